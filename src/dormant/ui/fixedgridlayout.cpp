#include "dormant/ui/fixedgridlayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

QSize largestItemMinimum(const QList<QLayoutItem*>& items, const QMargins& margins)
{
    int width = -1;
    int height = -1;
    for (const QLayoutItem* item : items) {
        const QSize size = item->minimumSize();
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

FixedGridLayout::FixedGridLayout(Qt::Orientation orientation, int lineCount, QSize minimumCellSize,
                                 QWidget* parent)
    : QLayout(parent)
    , m_orientation(orientation)
    // Every placement divides by the line count: fewer than one line is one line.
    , m_lineCount(std::max(1, lineCount))
    , m_minimumCellSize(minimumCellSize)
{
}

FixedGridLayout::~FixedGridLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FixedGridLayout::addItem(QLayoutItem* item)
{
    if (QWidget* widget = item->widget())
        widget->setMinimumSize(m_minimumCellSize);
    m_items.append(item);
}

QSize FixedGridLayout::minimumSize() const
{
    return largestItemMinimum(m_items, contentsMargins());
}

void FixedGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = int(m_items.size());
    if (n == 0)
        return;
    const QMargins m = contentsMargins();
    const int x0 = rect.x() + m.left();
    const int y0 = rect.y() + m.top();
    const int w = rect.width() - m.left() - m.right();
    const int h = rect.height() - m.top() - m.bottom();
    const int s = spacing();
    const int lines = int(std::ceil(float(n) / float(m_lineCount)));
    const bool vertical = m_orientation == Qt::Vertical;
    int cellW = vertical ? w / m_lineCount : w / lines;
    int cellH = vertical ? h / lines : h / m_lineCount;
    cellW = std::max(cellW, m_minimumCellSize.width() + 2 * s);
    cellH = std::max(cellH, m_minimumCellSize.height() + 2 * s);
    for (int i = 0; i < n; ++i) {
        const int column = vertical ? i % m_lineCount : i / m_lineCount;
        const int row = vertical ? i / m_lineCount : i % m_lineCount;
        m_items.at(i)->setGeometry(
            QRect(x0 + s + column * cellW, y0 + s + row * cellH, cellW - 2 * s, cellH - 2 * s));
    }
}

QLayoutItem* FixedGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FixedGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FixedGridLayout::count() const
{
    return int(m_items.size());
}

QSize FixedGridLayout::sizeHint() const
{
    return minimumSize();
}
