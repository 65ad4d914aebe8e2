#pragma once

#include <QLayoutItem>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QWidget>

#include <algorithm>

// The flat, owned list of items the grid layouts keep, in insertion order.
class LayoutItemList
{
public:
    LayoutItemList() = default;
    LayoutItemList(const LayoutItemList&) = delete;
    LayoutItemList& operator=(const LayoutItemList&) = delete;
    // Deleting a widget item does not delete its widget.
    ~LayoutItemList()
    {
        while (QLayoutItem* item = take(0))
            delete item;
    }

    // An item holding a widget first gets the size as the widget's minimum, when one is given.
    void append(QLayoutItem* item, QSize minimumWidgetSize = QSize())
    {
        if (QWidget* widget = item->widget(); widget && minimumWidgetSize.isValid())
            widget->setMinimumSize(minimumWidgetSize);
        m_items.append(item);
    }
    QLayoutItem* at(int index) const { return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr; }
    QLayoutItem* take(int index) { return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr; }
    int count() const { return int(m_items.size()); }

    // The largest minimum width and height of the items plus the margins; -1 each for no items.
    QSize largestMinimum(const QMargins& margins) const
    {
        int width = -1;
        int height = -1;
        for (const QLayoutItem* item : m_items) {
            const QSize size = item->minimumSize();
            width = std::max(width, size.width());
            height = std::max(height, size.height());
        }
        return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
    }

private:
    QList<QLayoutItem*> m_items;
};
