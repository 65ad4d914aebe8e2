/*
 * Turns the tree's internal drag and drop into a question for a handler. Entering takes the row
 * under the pointer as the dragged one, moving shows whether the row below accepts a drop, and
 * dropping announces the pair before asking the handler. Only an answer of true passes the drop on
 * to QTreeWidget, which then moves the row.
 */
#include "dormant/ui/enhancedtreewidget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

EnhancedTreeWidget::EnhancedTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    viewport()->setAcceptDrops(true);
}

void EnhancedTreeWidget::setDropHandler(const QObject* context, DropHandler handler)
{
    m_dropHandler = ContextCall<bool(QTreeWidgetItem*, QTreeWidgetItem*)>(context, std::move(handler));
}

void EnhancedTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    clearSelection();
    m_dragee = itemAt(event->position().toPoint());
    m_dragging = true;
    if (m_dragee) {
        m_dragee->setSelected(true);
        emit dragStarted(m_dragee);
    }
    QTreeWidget::dragEnterEvent(event);
}

void EnhancedTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dragee) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
    if (QTreeWidgetItem* row = itemAt(event->position().toPoint())) {
        m_dragging = true;
        // Set after the base class has handled the event, so this answer replaces the one it
        // chose.
        event->setDropAction(row->flags().testFlag(Qt::ItemIsDropEnabled) ? Qt::MoveAction : Qt::IgnoreAction);
    }
}

void EnhancedTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    // Cleared before the signal and the handler run, so dragee() and isDragging() already report
    // no drag while they execute.
    QTreeWidgetItem* dragee = std::exchange(m_dragee, nullptr);
    m_dragging = false;
    if (!dragee || !row) {
        event->ignore();
        return;
    }
    emit drag(dragee, row);
    if (m_dropHandler.isCallable() && m_dropHandler(dragee, row)) {
        QTreeWidget::dropEvent(event);
        return;
    }
    // Not a move of the view's: it must not take the dragged row away after a handler rebuilt the tree.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}
