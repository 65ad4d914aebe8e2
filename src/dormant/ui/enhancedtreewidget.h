#pragma once

#include "core/contextcall.h"

#include <QTreeWidget>

#include <functional>

// The tree view of NTreeWidget: reports which row is dragged onto which, and moves a row itself only when its
// drop handler answers that it should.
class EnhancedTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    // Whether the view is to move the dragged row itself; the handler may have done the move its own way.
    using DropHandler = std::function<bool(QTreeWidgetItem* dragee, QTreeWidgetItem* destination)>;

    explicit EnhancedTreeWidget(QWidget* parent = nullptr);

    bool isDragging() const { return m_dragging; }
    QTreeWidgetItem* dragee() const { return m_dragee; }
    // Without a handler, or once its context object is gone, no row is moved.
    void setDropHandler(const QObject* context, DropHandler handler);

signals:
    // A row was dropped onto another; the drop handler is asked next.
    void drag(QTreeWidgetItem* dragee, QTreeWidgetItem* destination);
    void dragStarted(QTreeWidgetItem* dragee);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ContextCall<bool(QTreeWidgetItem*, QTreeWidgetItem*)> m_dropHandler;
    QTreeWidgetItem* m_dragee = nullptr;
    bool m_dragging = false;
};
