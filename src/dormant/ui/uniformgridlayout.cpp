/*
 * Fits items into equal cells, trying each column count from one to the number of items and
 * keeping the one that scores the largest total cell area. The search works with the cell ratio in
 * every mode; m_mode matters just in the final sizing, where modes other than Qt::KeepAspectRatio
 * give a cell its full share of the height. Each setGeometry call searches afresh, so the column
 * count can change with the rectangle.
 */
#include "dormant/ui/uniformgridlayout.h"

#include <cmath>

UniformGridLayout::UniformGridLayout(QSize cellSize, Qt::AspectRatioMode mode, QWidget* parent)
    : QLayout(parent)
    , m_cellSize(cellSize)
    , m_mode(mode)
{
}

void UniformGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item, m_cellSize);
}

QSize UniformGridLayout::minimumSize() const
{
    return m_items.largestMinimum(contentsMargins());
}

void UniformGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int n = m_items.count();
    if (n == 0)
        return;
    const QMargins m = contentsMargins();
    const int x0 = rect.x() + m.left();
    const int y0 = rect.y() + m.top();
    const int W = rect.width() - m.left() - m.right();
    const int H = rect.height() - m.top() - m.bottom();
    const int s = spacing();
    // An empty cell size has no ratio to keep: square cells then.
    const float ratio = m_cellSize.isEmpty() ? 1.0f : float(m_cellSize.width()) / float(m_cellSize.height());

    int columns = 1;
    qint64 bestArea = -1;
    for (int c = 1; c <= n; ++c) {
        const int rows = n / c;
        int w = W / c;
        int h = int(float(w) / ratio);
        if (qint64(h) * rows > H) {
            h = H / rows;
            w = int(float(h) * ratio);
        }
        const qint64 area = qint64(n) * w * h;
        // Strictly greater, so a tie keeps fewer columns. Four square items in 200 by 200 score
        // 10000, 40000, 17424 and 10000 for one to four columns, so two wins.
        if (area > bestArea) {
            bestArea = area;
            columns = c;
        }
    }

    const int rows = std::max(1, int(std::ceil(float(n) / float(columns))));
    int w = W / columns;
    int h;
    if (m_mode == Qt::KeepAspectRatio) {
        h = int(float(w) / ratio);
        if (rows * h > H) {
            h = H / rows;
            w = int(ratio * float(h));
        }
    } else {
        h = H / rows;
    }
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // An item is inset by s on all four sides, so neighbours stand 2 * s apart but the first
        // column starts s from the margin.
        m_items.at(i)->setGeometry(QRect(x0 + s + column * w, y0 + s + row * h, w - 2 * s, h - 2 * s));
    }
}

QLayoutItem* UniformGridLayout::itemAt(int index) const
{
    return m_items.at(index);
}

QLayoutItem* UniformGridLayout::takeAt(int index)
{
    return m_items.take(index);
}

int UniformGridLayout::count() const
{
    return m_items.count();
}

QSize UniformGridLayout::sizeHint() const
{
    return minimumSize();
}
