#include "dormant/ui/squarelayout.h"

#include "dormant/ui/fixedgridlayout.h"

#include <algorithm>

SquareLayout::SquareLayout(int columns, int rows, QWidget* parent)
    : QLayout(parent)
    // The side divides by both counts: fewer than one is one.
    , m_columns(std::max(1, columns))
    , m_rows(std::max(1, rows))
{
}

SquareLayout::~SquareLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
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
    return largestItemMinimum(m_items, contentsMargins());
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
    const int side = std::min(cellW, cellH);
    const int offsetX = (rect.width() - side * m_columns) / 2;
    const int offsetY = (rect.height() - side * m_rows) / 2;
    const int n = int(m_items.size());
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
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* SquareLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int SquareLayout::count() const
{
    return int(m_items.size());
}

bool SquareLayout::hasHeightForWidth() const
{
    return false;
}

QSize SquareLayout::sizeHint() const
{
    return minimumSize();
}
