#pragma once

#include "dormant/ui/layoutitemlist.h"

#include <QLayout>
#include <QSize>

// A grid with a fixed number of rows (horizontal) or columns (vertical) that grows the other way; cells never
// shrink below the minimum cell size, so the grid may reach past its rectangle.
class FixedGridLayout : public QLayout
{
    Q_OBJECT
public:
    FixedGridLayout(Qt::Orientation orientation = Qt::Horizontal, int lineCount = 1,
                    QSize minimumCellSize = QSize(), QWidget* parent = nullptr);

    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

private:
    LayoutItemList m_items;
    Qt::Orientation m_orientation;
    int m_lineCount;
    QSize m_minimumCellSize;
};
