#pragma once

#include "core/connectionhelper.h"
#include "core/contextcall.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class EnhancedTreeWidget;
class NTreeItem;
class NTreeModel;
class QCheckBox;
class QTreeWidgetItem;
struct NTreeItemAction;

// Shows a tree model: its columns, one row per item with its icon, editing per column with a veto, a column of
// check boxes for a hierarchical selection, the context actions of each item, and drag and drop that asks the
// owner or, for a file-system model, moves the files on disk.
class NTreeWidget : public QWidget
{
    Q_OBJECT
public:
    // Whether an edited cell keeps its new text. A handler that rebuilt the tree answers true: the row that
    // was edited is gone.
    using EditHandler = std::function<bool(NTreeItem* item, const QString& column, const QString& newValue)>;
    // Whether the view moves the dragged row itself.
    using DragHandler = std::function<bool(NTreeItem* dragee, NTreeItem* destination)>;

    explicit NTreeWidget(QWidget* parent = nullptr);
    ~NTreeWidget() override;

    // Not owned: the model must outlive its use here.
    void setModel(NTreeModel* model);
    NTreeModel* model() const { return m_model; }
    void rebuild();
    EnhancedTreeWidget* treeWidget() const { return m_tree; }

    void selectOne(const QString& id);
    void expand(const QString& id);
    QList<QString> expandedIds(QTreeWidgetItem* from = nullptr) const;
    // Each once, by id.
    QList<NTreeItem*> selectedItems() const;
    void clearSelection();
    void updateFromItem(NTreeItem* item);
    void invokeAction(NTreeItem* item, NTreeItemAction* action);

    QString itemId(QTreeWidgetItem* row) const;
    NTreeItem* itemForTreeWidgetItem(QTreeWidgetItem* row) const;
    QTreeWidgetItem* treeWidgetForItem(NTreeItem* item, QTreeWidgetItem* from = nullptr) const;
    QCheckBox* itemCheckBox(QTreeWidgetItem* row) const;
    void checkItem(QTreeWidgetItem* row);
    void checkItemBox(QTreeWidgetItem* row, bool on);
    void deselect(QTreeWidgetItem* row);
    void addToSelection(QTreeWidgetItem* row, bool select, bool keep, bool notify, bool withChildren);
    void addOneRowToSelection(QTreeWidgetItem* row, bool select);
    void manageSelection();

    void setMinimumSectionSize(int column, int width);
    void manageMinSize(int column);
    void setSelectAllChildrenItems(bool on) { m_selectAllChildrenItems = on; }
    void setSelectableByCheckBoxRowRemainder(bool on) { m_selectableByCheckBoxRowRemainder = on; }

    // Without a handler, or once its context object is gone, every edit is taken back.
    void setEditHandler(const QObject* context, EditHandler handler);
    // For models other than the file tree; without a handler no row is moved.
    void setDragHandler(const QObject* context, DragHandler handler);

    // A dragged file moves with its companions, a dragged folder whole. The answer, whether the view is to
    // move the row, is always false: the rebuilt tree shows the result.
    bool defaultDrag(NTreeItem* dragee, NTreeItem* destination);

    // Where a row keeps its item's id: a data slot outside the shown columns.
    static constexpr int IdColumn = 100;
    static constexpr int IdRole = 100;

signals:
    void actionInvoked(NTreeItem* item, NTreeItemAction* action);
    void rebuilt();
    void selectionChanged();
    // A cell was edited; the edit handler decides next whether the text stays.
    void itemEdited(NTreeItem* item, QString column, QString newValue);
    // A row was dropped onto another; the move follows (the file tree's, or the drag handler's answer).
    void drag(NTreeItem* dragee, NTreeItem* destination);
    void onBeforeDefaultDrag();

protected slots:
    void handleContextMenu(QPoint pos);

private:
    QTreeWidgetItem* createTreeItem(NTreeItem* item, const QList<QString>& keys, const QList<int>& flags);
    void addCheckBoxes(QTreeWidgetItem* row);
    void expandByDefault(QTreeWidgetItem* row);
    void recolourIcons();
    void clicked(QTreeWidgetItem* row, int column);
    void doubleClicked(QTreeWidgetItem* row, int column);
    void changed(QTreeWidgetItem* row, int column);
    bool routeDrop(QTreeWidgetItem* dragee, QTreeWidgetItem* destination);
    void moveOnDisk(NTreeItem* dragee, NTreeItem* destination, bool folder);

    EnhancedTreeWidget* m_tree;
    QPointer<NTreeModel> m_model;
    QMap<QString, QCheckBox*> m_checkBoxes;
    bool m_selectableByCheckBoxRowRemainder = true;
    bool m_selectAllChildrenItems = true;
    QMap<int, int> m_minimumWidths;
    ConnectionHelper m_modelConnections;
    ContextCall<bool(NTreeItem*, const QString&, const QString&)> m_editHandler;
    ContextCall<bool(NTreeItem*, NTreeItem*)> m_dragHandler;
    bool m_restoring = false;
};
