#include "live/ui/scrollablehbox.h"

#include "widgets/stylehelper.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QPushButton* chevron(const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFixedWidth(14);
    button->setMinimumHeight(28);
    button->setIconSize(QSize(12, 12));
    button->setAutoRepeat(true);
    StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    return button;
}

} // namespace

ScrollableHBox::ScrollableHBox(QWidget* parent)
    : QWidget(parent)
{
    m_left = chevron(QStringLiteral(":/icons/chevron-left.svg"), this);
    m_right = chevron(QStringLiteral(":/icons/chevron-right.svg"), this);

    m_area = new QScrollArea(this);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: 0; } "
                                         "QScrollArea > QWidget > QWidget { background: transparent; } "
                                         "QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
    auto* content = new QWidget();
    m_content = new QHBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(2);
    m_area->setWidget(content);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_area);
    layout->addWidget(m_left);
    layout->addWidget(m_right);

    QScrollBar* bar = m_area->horizontalScrollBar();
    connect(m_left, &QPushButton::clicked, this, [bar] { bar->setValue(bar->value() - 50); });
    connect(m_right, &QPushButton::clicked, this, [bar] { bar->setValue(bar->value() + 50); });
    connect(bar, &QScrollBar::valueChanged, this, &ScrollableHBox::updateButtons);
    // the range follows the content's size only after a layout pass
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollableHBox::updateButtons);
    updateButtons();
}

void ScrollableHBox::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    m_content->addWidget(widget, stretch, alignment);
    updateButtons();
}

void ScrollableHBox::addSpacing(int size)
{
    if (size > 0)
        m_content->addSpacing(size);
}

void ScrollableHBox::addStretch(int stretch)
{
    if (stretch > 0)
        m_content->addStretch(stretch);
}

void ScrollableHBox::updateButtons()
{
    const QScrollBar* bar = m_area->horizontalScrollBar();
    const int maximum = bar->maximum();
    const int value = bar->value();
    m_left->setVisible(maximum > 0);
    m_right->setVisible(maximum > 0);
    m_left->setEnabled(value > 0);
    m_right->setEnabled(value < maximum);
}

void ScrollableHBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateButtons();
}
