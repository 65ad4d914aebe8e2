/*
 * Declares a panel whose items are held both by a box layout and by a list, with indexes counted
 * from 0 in the order of adding.
 */
#pragma once

#include <QBoxLayout>
#include <QList>
#include <QWidget>

// A row or column of widgets packed at its start, with spacing, padding and per-item alignment.
class NStackPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NStackPanel(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    void add(QWidget* widget);
    NStackPanel& operator<<(QWidget* widget);
    void remove(QWidget* widget);
    void clear();
    QWidget* at(int index) const;
    int count() const { return int(m_items.size()); }
    void setSpacing(int spacing);
    void setPadding(int padding);
    void setPadding(int left, int top, int right, int bottom);
    void setItemPadding(int padding);
    void setItemPadding(int left, int top, int right, int bottom);
    void setItemAlignment(QWidget* widget, Qt::Alignment alignment);
    void setItemAlignmentByIndex(int index, Qt::Alignment alignment);
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    QBoxLayout::Direction boxOrientation() const;
    // Widgets added directly to this layout do not appear in count() or at().
    QBoxLayout* innerLayout() const { return m_innerLayout; }

private:
    Qt::Orientation m_orientation;
    QBoxLayout* m_outerLayout;
    QBoxLayout* m_innerLayout;
    // Does not own the widgets. Nothing here watches for their destruction, so take an item out
    // with remove() before deleting it elsewhere.
    QList<QWidget*> m_items;
    // Left, top, right, bottom.
    int m_padding[4] = {0, 0, 0, 0};
};
