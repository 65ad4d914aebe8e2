/*
 * Places items in a grid from their index alone, filling across the fixed lines first and opening
 * another row or column when they are full. The room inside the margins is divided evenly into
 * cells, which are then raised to the minimum size.
 */
#include "dormant/ui/fixedgridlayout.h"

#include <algorithm>
#include <cmath>

FixedGridLayout::FixedGridLayout(Qt::Orientation orientation, int lineCount, QSize minimumCellSize,
                                 QWidget* parent)
    : QLayout(parent)
    , m_orientation(orientation)
    // Every placement divides by the line count: fewer than one line is one line.
    , m_lineCount(std::max(1, lineCount))
    , m_minimumCellSize(minimumCellSize)
{
}

void FixedGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item, m_minimumCellSize);
}

QSize FixedGridLayout::minimumSize() const
{
    return m_items.largestMinimum(contentsMargins());
}

void FixedGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = m_items.count();
    if (n == 0)
        return;
    const QMargins m = contentsMargins();
    const int x0 = rect.x() + m.left();
    const int y0 = rect.y() + m.top();
    const int w = rect.width() - m.left() - m.right();
    const int h = rect.height() - m.top() - m.bottom();
    const int s = spacing();
    // Rows when vertical, columns when horizontal: 7 items on 3 lines give ceil(2.33) = 3. It is
    // never zero here, since an empty list has returned above.
    const int lines = int(std::ceil(float(n) / float(m_lineCount)));
    const bool vertical = m_orientation == Qt::Vertical;
    int cellW = vertical ? w / m_lineCount : w / lines;
    int cellH = vertical ? h / lines : h / m_lineCount;
    // A cell includes the spacing on both sides: a minimum width of 50 and a spacing of 4 make it
    // at least 58, which leaves the item 50.
    cellW = std::max(cellW, m_minimumCellSize.width() + 2 * s);
    cellH = std::max(cellH, m_minimumCellSize.height() + 2 * s);
    for (int i = 0; i < n; ++i) {
        // With 3 lines, item 5 lands in column 2, row 1 when vertical and in column 1, row 2 when
        // horizontal.
        const int column = vertical ? i % m_lineCount : i / m_lineCount;
        const int row = vertical ? i / m_lineCount : i % m_lineCount;
        m_items.at(i)->setGeometry(
            QRect(x0 + s + column * cellW, y0 + s + row * cellH, cellW - 2 * s, cellH - 2 * s));
    }
}

QLayoutItem* FixedGridLayout::itemAt(int index) const
{
    return m_items.at(index);
}

QLayoutItem* FixedGridLayout::takeAt(int index)
{
    return m_items.take(index);
}

int FixedGridLayout::count() const
{
    return m_items.count();
}

QSize FixedGridLayout::sizeHint() const
{
    return minimumSize();
}
