/*
 * Stacks widgets with two nested box layouts: the inner one holds the items, and the outer one
 * follows it with a stretch that keeps them packed at the start. A separate list records the items
 * in the order they were added and answers index and count queries. Adding, removing and clearing
 * therefore have to change layout and list together.
 */
#include "widgets/nstackpanel.h"

NStackPanel::NStackPanel(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation)
{
    // Reads m_orientation, which the initializer list has already set.
    m_outerLayout = new QBoxLayout(boxOrientation(), this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout = new QBoxLayout(boxOrientation());
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->addLayout(m_innerLayout);
    // The inner layout has stretch factor 0, so spare room goes here and not between the items.
    m_outerLayout->addStretch(100);
    setContentsMargins(0, 0, 0, 0);
}

QBoxLayout::Direction NStackPanel::boxOrientation() const
{
    return m_orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
}

void NStackPanel::add(QWidget* widget)
{
    if (!widget)
        return;
    m_innerLayout->addWidget(widget);
    m_items.append(widget);
}

NStackPanel& NStackPanel::operator<<(QWidget* widget)
{
    add(widget);
    return *this;
}

void NStackPanel::remove(QWidget* widget)
{
    const qsizetype index = m_items.indexOf(widget);
    // A widget that is not an item is left untouched.
    if (!widget || index < 0)
        return;
    m_innerLayout->removeWidget(widget);
    // The widget loses its parent but is not deleted, so the caller owns it from here on. clear()
    // deletes its items instead.
    widget->setParent(nullptr);
    m_items.removeAt(index);
}

void NStackPanel::clear()
{
    for (QWidget* item : std::as_const(m_items)) {
        item->hide();
        m_innerLayout->removeWidget(item);
        item->setParent(nullptr);
        // Deferred deletion, so clear() may be called from a handler of one of the items.
        item->deleteLater();
    }
    m_items.clear();
}

QWidget* NStackPanel::at(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void NStackPanel::setSpacing(int spacing)
{
    m_innerLayout->setSpacing(spacing);
}

void NStackPanel::setPadding(int padding)
{
    setPadding(padding, padding, padding, padding);
}

void NStackPanel::setPadding(int left, int top, int right, int bottom)
{
    m_padding[0] = left;
    m_padding[1] = top;
    m_padding[2] = right;
    m_padding[3] = bottom;
    // Set on the inner layout, so the padding surrounds the items and the trailing stretch stays
    // outside it.
    m_innerLayout->setContentsMargins(left, top, right, bottom);
}

void NStackPanel::setItemPadding(int padding)
{
    setItemPadding(padding, padding, padding, padding);
}

void NStackPanel::setItemPadding(int left, int top, int right, int bottom)
{
    // Reaches just the items present now; widgets added later keep their own margins.
    for (QWidget* item : std::as_const(m_items))
        item->setContentsMargins(left, top, right, bottom);
}

void NStackPanel::setItemAlignment(QWidget* widget, Qt::Alignment alignment)
{
    if (widget)
        m_innerLayout->setAlignment(widget, alignment);
}

void NStackPanel::setItemAlignmentByIndex(int index, Qt::Alignment alignment)
{
    setItemAlignment(at(index), alignment);
}

void NStackPanel::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    // Both layouts must turn together, or the stretch would end up beside the items instead of
    // after them.
    m_outerLayout->setDirection(boxOrientation());
    m_innerLayout->setDirection(boxOrientation());
}
