/*
 * Mirrors an item model in a tree widget and passes clicks, edits and drops on. Rows hold an
 * item's id, not a pointer: itemForTreeWidgetItem goes from row to model item and
 * treeWidgetForItem searches the other way, so a rebuild can replace rows and items alike.
 * rebuild() makes the rows, then the check boxes, then opens rows marked for it. Selection lives
 * in the tree widget; addToSelection changes it, manageSelection copies it to the boxes and
 * announces it. Code that alters rows blocks the tree's signals or sets m_restoring, because
 * changed() takes itemChanged for an edit.
 */
#include "dormant/ui/ntreewidget.h"

#include "core/fileutilities.h"
#include "dormant/nfilemoves.h"
#include "dormant/ntreeitem.h"
#include "dormant/ntreemodel.h"
#include "dormant/ui/enhancedtreewidget.h"
#include "dormant/ui/nfiletreemodel.h"
#include "shell/ui/studioprompts.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Where a row keeps the path of its icon, so a theme change can colour it again.
constexpr int IconPathRole = Qt::UserRole + 101;

QIcon rowIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

} // namespace

NTreeWidget::NTreeWidget(QWidget* parent)
    : QWidget(parent)
    , m_tree(new EnhancedTreeWidget(this))
{
    // A function-local static runs its initialiser once, so further widgets skip the registration.
    static const bool registered = [] {
        qRegisterMetaType<NTreeItem*>("NTreeItem");
        qRegisterMetaType<NTreeItemAction*>("TreeItemAction");
        return true;
    }();
    Q_UNUSED(registered);

    m_tree->setStyleSheet(
        QStringLiteral("QTextEdit { padding: 0 } QLineEdit { padding: 0 } QPlainTextEdit { padding: 0 }"));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click is kept for editing: doubleClicked() decides whether the cell may open an
    // editor.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setContentsMargins(0, 0, 0, 0);
    m_tree->header()->setFirstSectionMovable(false);

    connect(m_tree, &QWidget::customContextMenuRequested, this, &NTreeWidget::handleContextMenu);
    connect(m_tree, &QTreeWidget::itemClicked, this, &NTreeWidget::clicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &NTreeWidget::doubleClicked);
    connect(m_tree->header(), &QHeaderView::sectionResized, this, [this](int column) { manageMinSize(column); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &NTreeWidget::changed);
    m_tree->setDropHandler(this, [this](QTreeWidgetItem* dragee, QTreeWidgetItem* destination) {
        return routeDrop(dragee, destination);
    });
    // The dragged row replaces the selection before the drop. Notify is false, so this emits no
    // selectionChanged.
    connect(m_tree, &EnhancedTreeWidget::dragStarted, this,
            [this](QTreeWidgetItem* row) { addToSelection(row, true, false, true, false); });
    // Opening a row is the moment its children first need boxes; rebuild() gives them only to rows
    // already in view.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (m_model && m_model->selectionColumnEnabled())
            addCheckBoxes(row);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 100);
    setContentsMargins(0, 0, 0, 0);

    // One reaction for all rows: it walks the rows there are, so it never reaches one a rebuild deleted.
    StyleHelper::Link(this, [this] { recolourIcons(); }, false);
}

NTreeWidget::~NTreeWidget() = default;

void NTreeWidget::setEditHandler(const QObject* context, EditHandler handler)
{
    m_editHandler = ContextCall<bool(NTreeItem*, const QString&, const QString&)>(context, std::move(handler));
}

void NTreeWidget::setDragHandler(const QObject* context, DragHandler handler)
{
    m_dragHandler = ContextCall<bool(NTreeItem*, NTreeItem*)>(context, std::move(handler));
}

// A null model is allowed: rebuild() empties the tree before it looks at the model, so the old
// rows do not stay behind.
void NTreeWidget::setModel(NTreeModel* model)
{
    m_modelConnections.clear();
    m_model = model;
    if (model)
        m_modelConnections << connect(model, &NTreeModel::rebuilt, this, &NTreeWidget::rebuild);
    rebuild();
}

void NTreeWidget::rebuild()
{
    {
        // With signals blocked, clearing reaches no slot through the tree's own signals while its
        // rows are being deleted.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
    }
    // The boxes die with their rows, so the map must be emptied too or itemCheckBox() would hand
    // out dangling pointers.
    m_checkBoxes.clear();
    m_tree->clearSelection();
    // Sent while the tree is empty: a listener that asks for the selected items gets none, and
    // none of the new rows exist yet.
    emit selectionChanged();
    if (!m_model)
        return;
    const QList<QString> labels = m_model->headerLabels();
    const QList<QString> keys = m_model->headerKeys();
    const QList<int> flags = m_model->headerOptions();
    m_tree->setColumnCount(int(labels.size()));
    m_tree->setHeaderLabels(labels);
    QList<QTreeWidgetItem*> rows;
    const QList<NTreeItem*> items = m_model->items();
    rows.reserve(items.size());
    {
        // Building rows is no edit: the edit rule must not see it.
        const QSignalBlocker blocker(m_tree);
        for (NTreeItem* item : items)
            rows.append(createTreeItem(item, keys, flags));
        m_tree->insertTopLevelItems(0, rows);
    }
    const bool multiple = m_model->selectionColumnEnabled();
    m_tree->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // The new rows are still collapsed, so this pass gives boxes to the top level only. It runs
    // before expandByDefault, whose expansions then add the boxes below through itemExpanded.
    if (multiple) {
        for (QTreeWidgetItem* row : std::as_const(rows))
            addCheckBoxes(row);
    }
    for (QTreeWidgetItem* row : std::as_const(rows))
        expandByDefault(row);
}

// Builds the row and, by recursion, the whole subtree under it before anything is inserted into
// the tree. It reads m_model for icons, so the caller must have checked the model.
QTreeWidgetItem* NTreeWidget::createTreeItem(NTreeItem* item, const QList<QString>& keys, const QList<int>& flags)
{
    auto* row = new QTreeWidgetItem(QStringList(item->valuesOrderedStr(keys)));
    row->setData(IdColumn, IdRole, item->id());
    // The item's own icon wins over the one for its type. With neither, no path is stored and
    // recolourIcons() passes the row by.
    QString icon = item->iconPath();
    if (icon.isEmpty())
        icon = m_model->iconPathForType(item->itemType());
    if (!icon.isEmpty()) {
        row->setData(0, IconPathRole, icon);
        row->setIcon(0, rowIcon(icon));
    }
    Qt::ItemFlags rowFlags = row->flags();
    const qsizetype columns = qMin(keys.size(), flags.size());
    for (qsizetype i = 0; i < columns; ++i)
        rowFlags.setFlag(Qt::ItemIsEditable, (flags.at(i) & 2) != 0);
    rowFlags.setFlag(Qt::ItemIsDragEnabled, item->optionEnabled(NTreeItem::ItemDraggable));
    rowFlags.setFlag(Qt::ItemIsDropEnabled, item->optionEnabled(NTreeItem::ItemAcceptsDrops));
    row->setFlags(rowFlags);
    const QList<NTreeItem*> children = item->items();
    for (NTreeItem* child : children)
        row->addChild(createTreeItem(child, keys, flags));
    return row;
}

void NTreeWidget::recolourIcons()
{
    // setIcon raises itemChanged; unblocked, changed() would treat a theme change as an edit of
    // column 0 and emit itemEdited for it.
    const QSignalBlocker blocker(m_tree);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString path = (*it)->data(0, IconPathRole).toString();
        if (!path.isEmpty())
            (*it)->setIcon(0, rowIcon(path));
    }
}

// A row gets its box when it is first shown, as its parent opens: a box is a widget, and the view lays every
// row out again for each one it is given, which for a tree of a hundred thousand rows would take minutes.
void NTreeWidget::addCheckBoxes(QTreeWidgetItem* row)
{
    const QString id = itemId(row);
    // The box sits in the last column. The test makes repeated calls harmless: closing and opening
    // a parent again adds no second box.
    if (!m_tree->itemWidget(row, m_tree->columnCount() - 1)) {
        auto* box = new QCheckBox();
        box->setToolTip(id);
        // Set before the connection below, so taking over the row's present state does not count
        // as a click. Rows selected before their box existed get a ticked box this way.
        box->setChecked(row->isSelected());
        m_tree->setItemWidget(row, m_tree->columnCount() - 1, box);
        // A tick adds to the selection or takes away from it (keep is true), includes the children
        // and notifies. The row pointer holds because the box is deleted together with its row.
        connect(box, &QCheckBox::toggled, this,
                [this, row](bool checked) { addToSelection(row, checked, true, true, true); });
        m_checkBoxes.insert(id, box);
    }
    if (!row->isExpanded())
        return;
    for (int i = 0; i < row->childCount(); ++i)
        addCheckBoxes(row->child(i));
}

// Stops at the first row without the option, so a marked row beneath an unmarked one stays closed.
void NTreeWidget::expandByDefault(QTreeWidgetItem* row)
{
    NTreeItem* item = itemForTreeWidgetItem(row);
    if (!item || !item->optionEnabled(NTreeItem::ItemExpandedByDefault))
        return;
    row->setExpanded(true);
    for (int i = 0; i < row->childCount(); ++i)
        expandByDefault(row->child(i));
}

QString NTreeWidget::itemId(QTreeWidgetItem* row) const
{
    return row ? row->data(IdColumn, IdRole).toString() : QString();
}

// Resolves the id through the model on each call. The result is null for a null row or once the
// model is gone, and callers rely on that check.
NTreeItem* NTreeWidget::itemForTreeWidgetItem(QTreeWidgetItem* row) const
{
    if (!m_model || !row)
        return nullptr;
    return m_model->getItemById(itemId(row));
}

// Depth-first search by id, from the given row or, when that is null, over the top-level rows. The
// first match wins, so ids must be unique in the tree. The cost grows with the number of rows,
// since no index is kept.
QTreeWidgetItem* NTreeWidget::treeWidgetForItem(NTreeItem* item, QTreeWidgetItem* from) const
{
    if (!item)
        return nullptr;
    if (!from) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (QTreeWidgetItem* found = treeWidgetForItem(item, m_tree->topLevelItem(i)))
                return found;
        }
        return nullptr;
    }
    if (itemId(from) == item->id())
        return from;
    for (int i = 0; i < from->childCount(); ++i) {
        if (QTreeWidgetItem* found = treeWidgetForItem(item, from->child(i)))
            return found;
    }
    return nullptr;
}

QCheckBox* NTreeWidget::itemCheckBox(QTreeWidgetItem* row) const
{
    return row ? m_checkBoxes.value(itemId(row)) : nullptr;
}

// Shows a state without acting on it: unblocked, toggled would call addToSelection, which calls
// manageSelection, which comes back here. Rows without a box are skipped.
void NTreeWidget::checkItemBox(QTreeWidgetItem* row, bool on)
{
    if (QCheckBox* box = itemCheckBox(row)) {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
}

// Ticks the boxes of the row and its descendants but leaves the selection as it is, unlike
// deselect(), which changes both.
void NTreeWidget::checkItem(QTreeWidgetItem* row)
{
    if (!row)
        return;
    checkItemBox(row, true);
    for (int i = 0; i < row->childCount(); ++i)
        checkItem(row->child(i));
}

void NTreeWidget::deselect(QTreeWidgetItem* row)
{
    if (!row)
        return;
    row->setSelected(false);
    checkItemBox(row, false);
    for (int i = 0; i < row->childCount(); ++i)
        deselect(row->child(i));
}

void NTreeWidget::addOneRowToSelection(QTreeWidgetItem* row, bool select)
{
    if (!row)
        return;
    row->setSelected(select);
    if (!select)
        return;
    // Opens the ancestors so the selected row can be seen. Deselecting opens nothing.
    for (QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
}

// Selects or deselects a row, then its children if asked, then settles its parent. With keep false
// the former selection goes first. Only the outermost call should notify: the recursion passes
// notify false, so a branch of many rows gives one selectionChanged.
void NTreeWidget::addToSelection(QTreeWidgetItem* row, bool select, bool keep, bool notify, bool withChildren)
{
    if (!row)
        return;
    if (!keep)
        m_tree->clearSelection();
    addOneRowToSelection(row, select);
    if (row->childCount() > 0) {
        NTreeItem* item = itemForTreeWidgetItem(row);
        // Any one of three settings is enough to include the children: the caller's, the widget's
        // or the item's. As m_selectAllChildrenItems starts true, withChildren false has an effect
        // only after that is switched off.
        if (withChildren || m_selectAllChildrenItems || (item && item->optionEnabled(NTreeItem::ItemSelectsChildren))) {
            for (int i = 0; i < row->childCount(); ++i)
                addToSelection(row->child(i), select, true, false, false);
        }
        if (select && !row->isExpanded())
            row->setExpanded(true);
    }
    // A parent is selected exactly when all its children are. With three children and two
    // selected, selecting the third selects the parent; deselecting any one deselects it. While a
    // branch is being selected the parent drops out after the first child and returns after the
    // last.
    if (QTreeWidgetItem* parent = row->parent()) {
        bool all = select;
        for (int i = 0; all && i < parent->childCount(); ++i)
            all = parent->child(i)->isSelected();
        parent->setSelected(all);
    }
    if (notify)
        manageSelection();
}

void NTreeWidget::manageSelection()
{
    // The list is taken first because the loop below clears the selection it is read from.
    // Clearing and setting again brings the boxes into line with the selected rows.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        (*it)->setSelected(false);
        checkItemBox(*it, false);
    }
    for (QTreeWidgetItem* row : selected) {
        row->setSelected(true);
        checkItemBox(row, true);
    }
    emit selectionChanged();
}

void NTreeWidget::selectOne(const QString& id)
{
    if (!m_model)
        return;
    NTreeItem* item = m_model->getItemById(id);
    QTreeWidgetItem* row = treeWidgetForItem(item);
    // An id that gives no item gives no row either, so item is not null past this check.
    if (!row)
        return;
    addToSelection(row, true, false, true, item->optionEnabled(NTreeItem::ItemSelectsChildren));
}

void NTreeWidget::expand(const QString& id)
{
    if (!m_model)
        return;
    if (QTreeWidgetItem* row = treeWidgetForItem(m_model->getItemById(id)))
        row->setExpanded(true);
}

// Parents come before their children. The walk also enters closed rows, so an open row hidden
// under a closed one is listed too.
QList<QString> NTreeWidget::expandedIds(QTreeWidgetItem* from) const
{
    QList<QString> ids;
    if (!from) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            ids.append(expandedIds(m_tree->topLevelItem(i)));
        return ids;
    }
    if (from->isExpanded())
        ids.append(itemId(from));
    for (int i = 0; i < from->childCount(); ++i)
        ids.append(expandedIds(from->child(i)));
    return ids;
}

QList<NTreeItem*> NTreeWidget::selectedItems() const
{
    QList<NTreeItem*> items;
    const QList<QTreeWidgetItem*> rows = m_tree->selectedItems();
    for (QTreeWidgetItem* row : rows) {
        NTreeItem* item = itemForTreeWidgetItem(row);
        if (item && !items.contains(item))
            items.append(item);
    }
    // Ids compare as text, so "10" comes before "2". The order does not depend on where the rows
    // stand in the tree.
    std::sort(items.begin(), items.end(), [](NTreeItem* a, NTreeItem* b) { return a->id() < b->id(); });
    return items;
}

void NTreeWidget::clearSelection()
{
    m_tree->clearSelection();
    emit selectionChanged();
}

void NTreeWidget::updateFromItem(NTreeItem* item)
{
    QTreeWidgetItem* row = treeWidgetForItem(item);
    if (!row || !m_model)
        return;
    const QList<QString> texts = item->valuesOrderedStr(m_model->headerKeys());
    const QSignalBlocker blocker(m_tree);
    // Starts at 1: the text of the first column is left as it is. The blocker above keeps setText
    // from reaching changed() as an edit.
    for (int column = 1; column < texts.size(); ++column)
        row->setText(column, texts.at(column));
}

void NTreeWidget::invokeAction(NTreeItem* item, NTreeItemAction* action)
{
    if (item && action)
        emit actionInvoked(item, action);
}

void NTreeWidget::setMinimumSectionSize(int column, int width)
{
    m_minimumWidths.insert(column, width);
    manageMinSize(column);
}

// Runs on each resize and may itself cause one. With a minimum of 80, a drag to 50 is set back to
// 80; the second call finds 80 is not below 80 and ends there.
void NTreeWidget::manageMinSize(int column)
{
    QHeaderView* header = m_tree->header();
    const auto minimum = m_minimumWidths.constFind(column);
    if (minimum == m_minimumWidths.constEnd() || column < 0 || column >= header->count())
        return;
    if (header->sectionSize(column) < *minimum)
        header->resizeSection(column, *minimum);
}

void NTreeWidget::clicked(QTreeWidgetItem* row, int column)
{
    if (!m_model || !m_model->selectionColumnEnabled())
        return;
    if (column == m_tree->columnCount() - 1) {
        if (QCheckBox* box = itemCheckBox(row)) {
            // A square as wide as the box is high, at its left end: for a height of 20, 20 by 20
            // pixels. A click there is left to the box's toggled signal; handled here as well, a
            // plain click would drop the other selected rows.
            const QRect square(box->mapToGlobal(QPoint(0, 0)), QSize(box->height(), box->height()));
            if (square.contains(QCursor::pos()))
                return;
        }
    }
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    // With Shift or Control the view has already switched the row, so its new state is carried on
    // to children, parent and boxes. A plain click makes this row the new selection.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        addToSelection(row, row->isSelected(), true, true, false);
    else
        addToSelection(row, true, false, true, false);
}

// Qt keeps the editable flag per row, not per cell, so it is set afresh for the column just hit.
// Both the column's flag and the item's option must allow editing.
void NTreeWidget::doubleClicked(QTreeWidgetItem* row, int column)
{
    if (!m_model || column < 0 || column >= m_model->columns().size())
        return;
    NTreeItem* item = itemForTreeWidgetItem(row);
    const bool editable = (m_model->columns().at(column)->flags & 2) != 0 && item
                          && item->optionEnabled(NTreeItem::ItemEditable);
    // Changing flags raises itemChanged too, which must not look like an edit.
    const QSignalBlocker blocker(m_tree);
    row->setFlags(row->flags().setFlag(Qt::ItemIsEditable, editable));
}

void NTreeWidget::changed(QTreeWidgetItem* row, int column)
{
    if (m_restoring || !m_model || column < 0 || column >= m_model->columns().size())
        return;
    NTreeItem* item = itemForTreeWidgetItem(row);
    if (!item)
        return;
    const QString key = m_model->columns().at(column)->key;
    const QString text = row->text(column);
    emit itemEdited(item, key, text);
    // The item must not be touched after a true answer, as the handler may have rebuilt the tree.
    // Without a callable handler the old value returns.
    if (m_editHandler.isCallable() && m_editHandler(item, key, text))
        return;
    // The row is still there: only a listener that rebuilt the tree answers good.
    m_restoring = true;
    // The old text comes from the model, which this class has not changed. This setText raises
    // itemChanged again, and m_restoring makes that nested call return at once.
    row->setText(column, item->value(key).toString());
    m_restoring = false;
}

void NTreeWidget::handleContextMenu(QPoint pos)
{
    QTreeWidgetItem* row = m_tree->itemAt(pos);
    NTreeItem* item = itemForTreeWidgetItem(row);
    if (!item)
        return;
    // A found item implies a live model, so m_model needs no check of its own here.
    const QList<NTreeItemAction*> actions = m_model->actionsForType(item->itemType()) + item->customActions();
    if (actions.isEmpty())
        return;
    QMenu menu(this);
    for (NTreeItemAction* action : actions) {
        QAction* entry = action->iconPath.isEmpty() ? menu.addAction(action->title)
                                                    : menu.addAction(rowIcon(action->iconPath), action->title);
        connect(entry, &QAction::triggered, this, [this, item, action] { emit actionInvoked(item, action); });
    }
    StyleHelper::ShowIconsInMenu(&menu);
    // Blocks until the menu closes, so the menu can live on the stack while the connections above
    // are in use.
    menu.exec(QCursor::pos());
}

bool NTreeWidget::routeDrop(QTreeWidgetItem* dragee, QTreeWidgetItem* destination)
{
    NTreeItem* from = itemForTreeWidgetItem(dragee);
    NTreeItem* to = itemForTreeWidgetItem(destination);
    if (!from || !to)
        return false;
    // Listeners hear of the drop before anything moves, and also when it is refused afterwards.
    emit drag(from, to);
    if (qobject_cast<NFileTreeModel*>(m_model))
        return defaultDrag(from, to);
    return m_dragHandler.isCallable() && m_dragHandler(from, to);
}

bool NTreeWidget::defaultDrag(NTreeItem* dragee, NTreeItem* destination)
{
    if (!dragee || !destination)
        return false;
    // Comes before the type checks, so it is emitted even for a destination that is then turned
    // down.
    emit onBeforeDefaultDrag();
    const QString to = destination->itemType();
    if (to != QLatin1String(FILETREE_ROOT_FOLDER) && to != QLatin1String(FILETREE_FOLDER))
        return false;
    const QString from = dragee->itemType();
    if (from == QLatin1String(FILETREE_FILE))
        moveOnDisk(dragee, destination, false);
    else if (from == QLatin1String(FILETREE_FOLDER) || from == QLatin1String(FILETREE_FILEFOLDER))
        moveOnDisk(dragee, destination, true);
    return false;
}

void NTreeWidget::moveOnDisk(NTreeItem* dragee, NTreeItem* destination, bool folder)
{
    // The ids are kept: the rebuild below deletes the items.
    const QString from = dragee->id();
    const QString to = destination->id();
    const NFileMoves::Result result =
        folder ? NFileMoves::moveFolder(from, to) : NFileMoves::moveFileWithCompanions(from, to);
    const auto warn = [](const QString& text) { StudioPrompts::instance()->warn(text, QStringLiteral("negative")); };
    // Starts with a line end so the names follow the message on lines of their own: a and b give
    // "\r\na\r\nb".
    const QString names = QStringLiteral("\r\n") + result.names.join(QStringLiteral("\r\n"));
    switch (result.outcome) {
    case NFileMoves::Result::Ignored:
        return;
    case NFileMoves::Result::Conflict:
        warn((folder ? tr("Cannot move the folder, because the destination folder already holds one of this name:")
                     : tr("Cannot move files, because these files already exist in destination folder:"))
             + names);
        return;
    case NFileMoves::Result::CopyFailed:
        warn(folder ? tr("Cannot drag:") + QStringLiteral(" \r\n") + from + QStringLiteral("\r\n") + tr("to:")
                          + QStringLiteral("\r\n") + FileUtilities::FolderSlash(to)
                    : tr("There were errors while moving these files:") + names);
        return;
    case NFileMoves::Result::RemoveFailed:
        warn(tr("Cannot remove these original files:") + names + QStringLiteral("\r\n\r\n")
             + tr("There will be a copy of original files in destination folder"));
        // The copies have arrived although originals remain, so the tree must be read again, as
        // after a full success. The cases that return leave the tree alone.
        break;
    default:
        break;
    }
    const QString target = result.target;
    m_model->rebuild();
    // Comes after the rebuild, because the row for the new place does not exist before it.
    selectOne(target);
}
