/*
 * Lays a wrapping label over a progress bar by putting both in one grid cell, and passes range,
 * value and orientation to the bar and text settings to the label. The two are independent, so the
 * text does not follow the value.
 */
#include "dormant/ui/multilineprogressbar.h"

#include "widgets/stylehelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

MultilineProgressBar::MultilineProgressBar(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QProgressBar())
    , m_label(new QLabel())
{
    m_bar->setOrientation(Qt::Vertical);
    // The label is the bar's text; the bar's own percentage would run into it.
    m_bar->setTextVisible(false);
    m_label->setWordWrap(true);
    // The groove in the theme's field colour, so a themed text stays readable on it.
    StyleHelper::Link(this, [this]() {
        QPalette palette = m_bar->palette();
        palette.setColor(QPalette::Base, StyleHelper::ThemeColor(QStringLiteral("--n-field-bg"), Qt::white));
        m_bar->setPalette(palette);
    });
    auto* layout = new QGridLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    // Both share cell (0, 0); the label is added second and so is drawn above the bar.
    layout->addWidget(m_bar, 0, 0);
    layout->addWidget(m_label, 0, 0);
    setLayout(layout);
}

void MultilineProgressBar::setOrientation(Qt::Orientation orientation)
{
    m_bar->setOrientation(orientation);
}

void MultilineProgressBar::setMin(int minimum)
{
    m_bar->setMinimum(minimum);
}

void MultilineProgressBar::setMax(int maximum)
{
    m_bar->setMaximum(maximum);
}

// QProgressBar ignores a value outside its range, so the range comes first: with the default 0 to
// 100, a value of 150 set before setMax(200) is lost.
void MultilineProgressBar::setValue(int value)
{
    m_bar->setValue(value);
}

void MultilineProgressBar::setText(QString text)
{
    m_label->setText(text);
}

void MultilineProgressBar::setTextAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

void MultilineProgressBar::setTextVisible(bool visible)
{
    m_label->setVisible(visible);
}

void MultilineProgressBar::setTextColor(QColor color)
{
    // name() gives #rrggbb, so an alpha value in the colour is dropped.
    m_label->setStyleSheet(QStringLiteral("QLabel { color : ") + color.name() + QStringLiteral("}"));
}

void MultilineProgressBar::setBarColor(QColor color)
{
    m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk {background:") + color.name() + QStringLiteral("}"));
}

void MultilineProgressBar::setTextOutline(QColor, int)
{
}
