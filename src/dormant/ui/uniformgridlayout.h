#pragma once

#include "dormant/ui/layoutitemlist.h"

#include <QLayout>
#include <QSize>

// A grid whose column count gives the largest cells of the cell size's aspect ratio in the current rectangle.
class UniformGridLayout : public QLayout
{
    Q_OBJECT
public:
    UniformGridLayout(QSize cellSize = QSize(1, 1), Qt::AspectRatioMode mode = Qt::KeepAspectRatio,
                      QWidget* parent = nullptr);

    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

private:
    LayoutItemList m_items;
    QSize m_cellSize;
    Qt::AspectRatioMode m_mode;
};
