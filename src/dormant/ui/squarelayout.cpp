/*
 * Places items in equal square cells, filling a row from left to right before starting the next.
 * setGeometry records the rectangle through the base class and then hands it to doLayout, which
 * derives the cell side afresh and stores nothing. Items beyond columns times rows stay in the
 * list and are counted, but get no geometry here.
 */
#include "dormant/ui/squarelayout.h"

#include <algorithm>

SquareLayout::SquareLayout(int columns, int rows, QWidget* parent)
    : QLayout(parent)
    // The side divides by both counts: fewer than one is one.
    , m_columns(std::max(1, columns))
    , m_rows(std::max(1, rows))
{
}

void SquareLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

Qt::Orientations SquareLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

QSize SquareLayout::minimumSize() const
{
    return m_items.largestMinimum(contentsMargins());
}

void SquareLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect);
}

void SquareLayout::doLayout(const QRect& rect) const
{
    const QMargins m = contentsMargins();
    const int cellW = (rect.width() - m.left() - m.right()) / m_columns;
    const int cellH = (rect.height() - m.top() - m.bottom()) / m_rows;
    // The smaller quotient fits both ways: two columns and one row in 100 by 40 without margins
    // give 50 and 40, so the side is 40 and offsetX is 10.
    const int side = std::min(cellW, cellH);
    const int offsetX = (rect.width() - side * m_columns) / 2;
    const int offsetY = (rect.height() - side * m_rows) / 2;
    const int n = m_items.count();
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int index = row * m_columns + column;
            if (index >= n)
                return;
            m_items.at(index)->setGeometry(
                QRect(rect.x() + offsetX + column * side, rect.y() + offsetY + row * side, side, side));
        }
    }
}

QLayoutItem* SquareLayout::itemAt(int index) const
{
    return m_items.at(index);
}

QLayoutItem* SquareLayout::takeAt(int index)
{
    return m_items.take(index);
}

int SquareLayout::count() const
{
    return m_items.count();
}

bool SquareLayout::hasHeightForWidth() const
{
    return false;
}

QSize SquareLayout::sizeHint() const
{
    return minimumSize();
}
