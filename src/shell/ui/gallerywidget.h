/*
 * Keeps the item list, the cell measures and the resulting content size of a scrolling grid whose
 * setters lay it out again at once.
 */
#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

class NScrollViewer;

// Fixed-size items in rows that wrap with the gallery's width, inside a vertical scroll area.
class GalleryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GalleryWidget(QWidget* parent = nullptr);

    void setFixedItemSize(QSize size);
    // Null is ignored. The item becomes a child of the gallery's widgets, which then delete it
    // with them.
    void addItem(QWidget* item);
    int count() const { return int(m_items.size()); }
    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);
    void setSpacing(int spacing);
    // Repeats the whole layout for the current width; item order is insertion order.
    void rebuild();

    QSize itemSize() const { return m_itemSize; }
    int horizontalSpacing() const { return m_horizontalSpacing; }
    int verticalSpacing() const { return m_verticalSpacing; }
    QWidget* content() const { return m_content; }
    QSize contentSize() const { return m_contentSize; }
    QList<QWidget*> items() const { return m_items; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_items;
    QSize m_itemSize{100, 100};
    int m_horizontalSpacing = 8;
    int m_verticalSpacing = 8;
    QWidget* m_content = nullptr;
    // Negative until the first rebuild().
    QSize m_contentSize{-1, -1};
    NScrollViewer* m_viewer = nullptr;
};
