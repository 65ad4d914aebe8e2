/*
 * Stacks widgets in a rounded panel whose single layout can switch between a column and a row.
 * Both constructors call load before anything is added, because add needs the layout, and each
 * resize checks the direction again.
 */
#include "pipeline/ui/buttonpanel.h"

#include "widgets/stylehelper.h"

#include <QBoxLayout>

ButtonPanel::ButtonPanel(QWidget* parent)
    : NRectangle(QColor(0x444444), parent)
{
    load();
}

ButtonPanel::ButtonPanel(QList<QWidget*> widgets, QWidget* parent)
    : NRectangle(QColor(0x444444), parent)
{
    load();
    add(widgets);
}

void ButtonPanel::load()
{
    if (m_layout)
        return;
    setBorderRadius(4);
    StyleHelper::setNRectColor(this, QStringLiteral("--n-sub-bg"), QString(), Qt::transparent);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(4);
}

void ButtonPanel::add(QList<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        add(widget);
}

void ButtonPanel::add(QWidget* widget)
{
    if (widget)
        m_layout->addWidget(widget);
}

void ButtonPanel::setAutoReorder(bool on)
{
    m_autoReorder = on;
    reorder();
}

void ButtonPanel::resizeEvent(QResizeEvent* event)
{
    NRectangle::resizeEvent(event);
    reorder();
}

void ButtonPanel::reorder()
{
    // With reordering on, a width of 320 keeps the column and 321 gives a row; with it off, the
    // panel is a column at any width.
    m_layout->setDirection(m_autoReorder && width() > 320 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
