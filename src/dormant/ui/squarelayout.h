/*
 * Declares a layout whose column and row counts are set once, at construction, while items are
 * appended later and found by index.
 */
#pragma once

#include "dormant/ui/layoutitemlist.h"

#include <QLayout>

// A fixed number of columns and rows of square cells, centred in the rectangle.
class SquareLayout : public QLayout
{
    Q_OBJECT
public:
    SquareLayout(int columns = 1, int rows = 1, QWidget* parent = nullptr);

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;

    // Const because it changes the geometry of the items, not the members of the layout.
    void doLayout(const QRect& rect) const;

private:
    int m_columns;
    int m_rows;
    LayoutItemList m_items;
};
