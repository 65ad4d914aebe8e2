#pragma once

#include <QTreeWidget>

// The tree view of NTreeWidget: reports which row is dragged onto which, and moves a row itself only when the
// listener accepts the drop.
class EnhancedTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit EnhancedTreeWidget(QWidget* parent = nullptr);

    bool isDragging() const { return m_dragging; }
    QTreeWidgetItem* dragee() const { return m_dragee; }

signals:
    // Listeners must be connected directly: accept is read once they have run.
    void drag(QTreeWidgetItem* dragee, QTreeWidgetItem* destination, bool& accept);
    void dragStarted(QTreeWidgetItem* dragee);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* m_dragee = nullptr;
    bool m_dragging = false;
};
