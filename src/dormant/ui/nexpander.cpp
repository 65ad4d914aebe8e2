/*
 * Builds a header button above a content area and opens or closes the area through one method,
 * changeState(). Clicks, expand(), collapse() and the constructor all end there, and it keeps the
 * flag, the content's visibility, the button's checked state and the chevron in agreement before
 * and after telling listeners.
 */
#include "dormant/ui/nexpander.h"

#include "core/apphelper.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The closing semicolon matters: setHeaderTextColor() replaces the whole style sheet and appends
// its colour to this text.
const QString buttonStyle = QStringLiteral("background: transparent; border: 0; padding: 1px;");
}

NExpander::NExpander(QString header, QColor background, QColor headerBackground, QWidget* parent)
    : NRectangle(background, parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_headerRectangle = new NRectangle(headerBackground, this);
    m_button = new QPushButton(header);
    m_button->setStyleSheet(buttonStyle);
    m_button->setContentsMargins(0, 2, 0, 2);
    m_button->setCheckable(true);
    // clicked comes from the user and not from setChecked(), so changeState() can set the button
    // without causing a loop.
    connect(m_button, &QPushButton::clicked, this, [this]() { changeState(!m_expanded); });
    m_content = new QWidget();
    m_contentLayout = new QGridLayout(m_content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout = new QHBoxLayout(m_headerRectangle);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 100 gives the button the spare width, which pushes a widget from
    // setExtraWidget() to the right edge.
    m_headerLayout->addWidget(m_button, 100, Qt::AlignLeft);
    m_mainLayout->addWidget(m_headerRectangle, 0);
    m_mainLayout->addWidget(m_content, 100);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_button->setText(header);
    m_headerRectangle->setBackground(headerBackground);
    // The chevron is white on a dark theme and #303030 on a light one.
    StyleHelper::Link(this, [this]() { updateChevron(); }, false);
    // Runs after the content has joined the layout: it was made without a parent, and showing it
    // earlier would open it as a window of its own.
    changeState(true);
}

void NExpander::setHeader(QString header)
{
    m_button->setText(header);
}

void NExpander::setHeaderBackgroundColor(QColor color)
{
    m_headerRectangle->setBackground(color);
}

void NExpander::setHeaderTextColor(QColor color)
{
    m_button->setStyleSheet(buttonStyle + QStringLiteral(" color:") + color.name());
}

void NExpander::setHeaderStyle(QColor background, QColor border, float borderWidth)
{
    m_headerRectangle->setBackground(background);
    // The border width loses its fraction: 1.5 becomes 1.
    m_headerRectangle->setBorder(border, static_cast<unsigned short>(borderWidth));
}

void NExpander::setHeaderWidget(QWidget* widget)
{
    m_button->setText(QString());
    UIHelper::InsertToWidget(m_button, widget, 0);
}

void NExpander::setExtraWidget(QWidget* widget)
{
    m_headerLayout->addWidget(widget, 0);
}

void NExpander::setInnerWidget(QWidget* widget)
{
    // Each widget goes into the same cell, so a second one lies over the first and does not
    // replace it.
    m_contentLayout->addWidget(widget, 0, 0, 1, 1);
}

void NExpander::setInnerContentMargins(int margin)
{
    m_contentLayout->setContentsMargins(margin, margin, margin, margin);
}

void NExpander::setInnerContentMargins(int left, int top, int right, int bottom)
{
    m_contentLayout->setContentsMargins(left, top, right, bottom);
}

void NExpander::setHeaderContentMargins(int margin)
{
    m_headerLayout->setContentsMargins(margin, margin, margin, margin);
}

void NExpander::setHeaderContentMargins(int left, int top, int right, int bottom)
{
    m_headerLayout->setContentsMargins(left, top, right, bottom);
}

void NExpander::expand()
{
    changeState(true);
}

void NExpander::collapse()
{
    changeState(false);
}

// Signals are sent even when the state does not change. The flag and the content are updated
// first, so a handler that asks isExpanded() gets the new state.
void NExpander::changeState(bool isExpanded)
{
    m_expanded = isExpanded;
    m_content->setVisible(isExpanded);
    {
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(isExpanded);
    }
    if (isExpanded)
        emit expanded();
    else
        emit collapsed();
    emit changedState(isExpanded);
    // Done last because a handler may have called changeState() again. If an accordion reopens its
    // only tab while it closes, the button is checked by now and the chevron points down.
    updateChevron();
}

void NExpander::updateChevron()
{
    // The paths are looked up once and shared by all expanders.
    static const QString down = AppHelper::findInResources(QStringLiteral("chevron-down.svg"));
    static const QString right = AppHelper::findInResources(QStringLiteral("chevron-right.svg"));
    m_button->setIcon(StyleHelper::ColoredIcon(m_button->isChecked() ? down : right, QStringLiteral("#FFF"),
                                               QStringLiteral("#303030")));
}
