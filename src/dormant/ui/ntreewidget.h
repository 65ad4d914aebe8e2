#pragma once

#include "core/connectionhelper.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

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

    // A dragged file moves with its companions, a dragged folder whole; accept stays false, the rebuilt tree
    // shows the result.
    void defaultDrag(NTreeItem* dragee, NTreeItem* destination, bool& accept);

    // Where a row keeps its item's id: a data slot outside the shown columns.
    static constexpr int IdColumn = 100;
    static constexpr int IdRole = 100;

signals:
    void actionInvoked(NTreeItem* item, NTreeItemAction* action);
    void rebuilt();
    void selectionChanged();
    // Listeners must be connected directly: good and accept are read once they have run.
    void itemEdited(NTreeItem* item, QString column, QString newValue, bool& good);
    void drag(NTreeItem* dragee, NTreeItem* destination, bool& accept);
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
    void routeDrop(QTreeWidgetItem* dragee, QTreeWidgetItem* destination, bool& accept);
    void moveOnDisk(NTreeItem* dragee, NTreeItem* destination, bool folder);

    EnhancedTreeWidget* m_tree;
    QPointer<NTreeModel> m_model;
    QMap<QString, QCheckBox*> m_checkBoxes;
    bool m_selectableByCheckBoxRowRemainder = true;
    bool m_selectAllChildrenItems = true;
    QMap<int, int> m_minimumWidths;
    ConnectionHelper m_modelConnections;
    bool m_restoring = false;
};
