/*
 * Mirrors a folder on disk as a tree of items whose ids are their paths, and carries out the
 * actions of an attached tree widget on the files. A scan turns subfolders into folders or file
 * folders and adds the files that match the wanted extensions. Trashing, creating and renaming
 * change the disk first and then call rebuild(), which replaces all items, so ids and not item
 * pointers carry over. Callers can widen or narrow the affected paths through two filters and
 * follow the steps through signals.
 */
#include "dormant/ui/nfiletreemodel.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "dormant/dormantlog.h"
#include "dormant/nfilemoves.h"
#include "dormant/ui/ntreewidget.h"
#include "shell/trashcan.h"
#include "shell/ui/studioprompts.h"
#include "widgets/textinputvalidationdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString lines(const QStringList& names)
{
    return names.join(QStringLiteral("\r\n"));
}

QString withoutSlash(QString path)
{
    // A lone slash stays, since it names the root: "/a/b//" becomes "/a/b" and "/" is unchanged.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

NFileTreeModel::NFileTreeModel(QObject* parent)
    : NTreeModel(parent)
{
}

// Sets up columns, icons and actions without reading the disk; rebuild() fills the tree.
NFileTreeModel::NFileTreeModel(QString folder, QList<NFileInterpretation> interpretations, QObject* parent)
    : NTreeModel(parent)
    , m_folder(std::move(folder))
{
    setFileInterpretations(std::move(interpretations));
    addColumn(QString::fromLatin1(FILETREE_TITLE), generic("Title"), 2);
    enableSelectionColumn(true);
    setItemTypeIcon(QString::fromLatin1(FILETREE_ROOT_FOLDER), QStringLiteral(":/icons/home.svg"));
    setItemTypeIcon(QString::fromLatin1(FILETREE_FOLDER), QStringLiteral(":/icons/folder.svg"));

    const QString show = QString::fromLatin1(FILETREE_ACTION_SHOW);
    const QString remove = QString::fromLatin1(FILETREE_ACTION_DELETE);
    const QString folderIcon = QStringLiteral(":/icons/folder.svg");
    const QString deleteIcon = QStringLiteral(":/icons/delete.svg");
    addItemTypeAction(QString::fromLatin1(FILETREE_ROOT_FOLDER), show, generic("Show in explorer"), folderIcon, -1);
    // The root folder has no entry here, so the tree offers no way to trash the folder it shows.
    for (const char* type : {FILETREE_FOLDER, FILETREE_FILEFOLDER, FILETREE_FILE}) {
        addItemTypeAction(QString::fromLatin1(type), show, generic("Show in explorer"), folderIcon, -1);
        addItemTypeAction(QString::fromLatin1(type), remove, generic("Move to trash"), deleteIcon, -1);
    }
}

NFileTreeModel::~NFileTreeModel()
{
    // Released first, so the widget cannot send an action to a model that is being destroyed.
    m_widgetConnections.clear();
    qDeleteAll(m_built);
}

void NFileTreeModel::setFileInterpretations(QList<NFileInterpretation> interpretations)
{
    m_fileInterpretations = std::move(interpretations);
    for (const NFileInterpretation& interpretation : std::as_const(m_fileInterpretations)) {
        const QString filter = QStringLiteral("*.") + interpretation.extension.toLower().trimmed();
        // Two interpretations of one extension share a single filter.
        if (!m_nameFilters.contains(filter))
            m_nameFilters.append(filter);
    }
}

void NFileTreeModel::setFileFolderInterpretations(QList<NFileFolderInterpretation> interpretations)
{
    m_folderInterpretations = std::move(interpretations);
}

void NFileTreeModel::setCanCreateFolders(bool on)
{
    m_canCreateFolders = on;
    if (!on)
        return;
    const QString id = QString::fromLatin1(FILETREE_ACTION_CREATE_FOLDER);
    const QString icon = QStringLiteral(":/icons/plus.svg");
    addItemTypeAction(QString::fromLatin1(FILETREE_ROOT_FOLDER), id, generic("Create folder"), icon, -1);
    // File folders do not get this action: scanFolder() does not enter them, so a subfolder made
    // there would not appear.
    addItemTypeAction(QString::fromLatin1(FILETREE_FOLDER), id, generic("Create subfolder"), icon, -1);
}

NTreeItem* NFileTreeModel::makeItem(const QString& id, const QString& type, const QString& title,
                                    NTreeItem::TreeItemOptions options)
{
    auto* item = new NTreeItem(id, type);
    item->setValue(QString::fromLatin1(FILETREE_TITLE), title);
    item->setOption(options, true);
    // The model owns what is in m_built, and rebuild() and the destructor free items from this
    // list. An item made in another way would not be freed by them.
    m_built.append(item);
    return item;
}

void NFileTreeModel::add(NTreeItem* target, NTreeItem* item)
{
    // No target means the top level, which is the case when the root folder is not shown as an
    // item.
    if (target)
        target->addItem(item);
    else
        addItem(item);
}

void NFileTreeModel::rebuild()
{
    // The rows of a view may still name the old items while this call returns; they go once the loop is back.
    const QList<NTreeItem*> old = std::exchange(m_built, {});
    // The list was emptied by the exchange, so the items made below are not mixed with the old
    // ones and nothing is deleted twice.
    for (NTreeItem* item : old)
        item->deleteLater();
    clear(false);
    if (m_useRootFolder) {
        NTreeItem* root = makeItem(m_folder, QString::fromLatin1(FILETREE_ROOT_FOLDER),
                                   QCoreApplication::translate("NFileTreeModel", "Root folder"),
                                   NTreeItem::ItemAcceptsDrops | NTreeItem::ItemExpandedByDefault);
        scanFolder(m_folder, root);
        addItem(root);
    } else {
        scanFolder(m_folder, nullptr);
    }
    // Sent once the whole tree stands, so a handler can look up items by path.
    emit rebuilt();
}

// Adds subfolders first and then files, each sorted by name without regard to case, and calls
// itself for plain folders.
void NFileTreeModel::scanFolder(const QString& path, NTreeItem* target)
{
    const QString folder = FileUtilities::FolderSlash(path);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        const QString sub = folder + name;
        const NFileFolderInterpretation* match = nullptr;
        if (!m_folderInterpretations.isEmpty()) {
            QSet<QString> suffixes;
            const QFileInfoList entries = QDir(sub).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries)
                suffixes.insert(entry.suffix().toLower().trimmed());
            // The first interpretation whose extensions all occur wins, so the order of the list
            // matters. For a folder with a.edf and b.txt, one that needs edf and fif fails and one
            // that needs only edf matches. One with no extensions matches every folder.
            for (const NFileFolderInterpretation& interpretation : std::as_const(m_folderInterpretations)) {
                bool all = true;
                for (const QString& extension : interpretation.extensions)
                    all = all && suffixes.contains(extension.toLower().trimmed());
                if (all) {
                    match = &interpretation;
                    break;
                }
            }
        }
        // A file folder is a leaf: its contents are not scanned, and a handler of the signal
        // receives the item to complete it.
        if (match) {
            NTreeItem* item = makeItem(sub, QString::fromLatin1(FILETREE_FILEFOLDER), name,
                                       NTreeItem::ItemEditable | NTreeItem::ItemAcceptsDrops | NTreeItem::ItemDraggable);
            item->setIconPath(match->iconPath);
            add(target, item);
            emit onFileFolderParsed(sub, item);
            continue;
        }
        NTreeItem* item = makeItem(sub, QString::fromLatin1(FILETREE_FOLDER), name,
                                   NTreeItem::ItemEditable | NTreeItem::ItemAcceptsDrops | NTreeItem::ItemDraggable
                                       | NTreeItem::ItemSelectsChildren);
        // A linked folder is shown but not entered: a link back to a parent would never end.
        if (!QFileInfo(sub).isSymLink())
            scanFolder(sub, item);
        add(target, item);
    }
    // QDir takes an empty filter list as no restriction, so without this return every file would
    // be listed.
    if (m_nameFilters.isEmpty())
        return;
    const QStringList files = dir.entryList(m_nameFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QList<QString> paths;
    paths.reserve(files.size());
    for (const QString& name : files)
        paths.append(folder + name);
    parseFiles(target, paths);
}

// Once interpretations are set, a file whose suffix matches none of them is left out; the first
// match gives the icon. With none set, each path passed in becomes an item.
void NFileTreeModel::parseFiles(NTreeItem* parent, QList<QString> files)
{
    for (const QString& path : std::as_const(files)) {
        const QFileInfo info(path);
        QString icon;
        if (!m_fileInterpretations.isEmpty()) {
            const QString suffix = info.suffix().toLower();
            const NFileInterpretation* match = nullptr;
            for (const NFileInterpretation& interpretation : std::as_const(m_fileInterpretations)) {
                if (interpretation.extension == suffix) {
                    match = &interpretation;
                    break;
                }
            }
            if (!match)
                continue;
            icon = match->iconPath;
        }
        const QString title = m_showFileExtension ? info.fileName() : FileUtilities::filename(path, false);
        NTreeItem* item = makeItem(path, QString::fromLatin1(FILETREE_FILE), title,
                                   NTreeItem::ItemEditable | NTreeItem::ItemDraggable | NTreeItem::ItemSelectsChildren);
        if (!icon.isEmpty())
            item->setIconPath(icon);
        add(parent, item);
        // Sent after the item has its icon and its place, so a handler can adjust both.
        emit onFileParsed(path, item);
    }
}

void NFileTreeModel::attachWidget(NTreeWidget* widget)
{
    // Dropped even when the same widget is attached again, otherwise one action would be handled
    // twice.
    m_widgetConnections.clear();
    // The former widget must give up its handler, or its edits would still rename files through
    // this model.
    if (m_widget && m_widget != widget)
        m_widget->setEditHandler(nullptr, {});
    m_widget = widget;
    if (!widget)
        return;
    m_widgetConnections << connect(widget, &NTreeWidget::actionInvoked, this, &NFileTreeModel::handleAction);
    widget->setEditHandler(this, [this](NTreeItem* item, const QString& column, const QString& newValue) {
        return handleEdit(item, column, newValue);
    });
}

// The filter receives the paths about to be trashed, and its result replaces them.
void NFileTreeModel::setBeforeDelete(const QObject* context, PathFilter filter)
{
    m_beforeDelete = ContextCall<QStringList(const QStringList&)>(context, std::move(filter));
}

void NFileTreeModel::setBeforeRename(const QObject* context, PathFilter filter)
{
    m_beforeRename = ContextCall<QStringList(const QStringList&)>(context, std::move(filter));
}

void NFileTreeModel::selectInWidget(const QString& id)
{
    if (m_widget)
        m_widget->selectOne(id);
}

// Actions this model does not know are passed on with the item's path.
void NFileTreeModel::handleAction(NTreeItem* item, NTreeItemAction* action)
{
    if (!item || !action)
        return;
    if (action->id == QLatin1String(FILETREE_ACTION_SHOW))
        AppHelper::showInFolder(item->id());
    else if (action->id == QLatin1String(FILETREE_ACTION_DELETE))
        deleteItem(item);
    else if (action->id == QLatin1String(FILETREE_ACTION_CREATE_FOLDER))
        createFolder(item);
    else
        emit onAction(action->id, item->id());
}

void NFileTreeModel::deleteItem(NTreeItem* item)
{
    const QString id = item->id();
    const bool folder = item->itemType() == QLatin1String(FILETREE_FOLDER)
                        || item->itemType() == QLatin1String(FILETREE_FILEFOLDER);
    // A folder goes whole; its records are announced, so their readers can let go of them first.
    QStringList paths = folder ? FileUtilities::getFilesOfType(id, QStringLiteral("edf"), true, true) : QStringList{id};
    // The question comes before the filter and the signal, so a refusal leaves listeners
    // undisturbed.
    StudioPrompts* prompts = StudioPrompts::instance();
    if (!prompts->confirm(generic("Move to trash") + QStringLiteral(":\n") + id, QString(), QStringLiteral("positive")))
        return;
    // For a folder the filter changes only what is announced, since the folder is moved as a
    // whole; for a file the returned paths are the ones moved, which lets a caller add companion
    // files.
    if (m_beforeDelete.isCallable())
        paths = m_beforeDelete(paths);
    emit onBeforeDelete(paths);
    TrashCan* trash = TrashCan::instance();
    if (folder) {
        if (!trash->moveToTrash(withoutSlash(id))) {
            prompts->warning(generic("Cannot remove this folder"), QString());
            // Nothing has moved, so the tree is still right and needs no rebuild. With single
            // files some may have gone before one failed, so that branch goes on to the rebuild.
            return;
        }
    } else {
        QStringList failed;
        for (const QString& path : std::as_const(paths)) {
            const bool moved = trash->moveToTrash(path);
            qCDebug(lcDormant) << "REMOVE" << moved;
            if (!moved)
                failed.append(QFileInfo(path).fileName());
        }
        if (!failed.isEmpty())
            prompts->warning(QCoreApplication::translate("NFileTreeModel", "Cannot move these files to the trash:")
                                 + QStringLiteral("\r\n") + lines(failed),
                             QString());
    }
    rebuild();
}

void NFileTreeModel::createFolder(NTreeItem* item)
{
    const QString parent = FileUtilities::FolderSlash(item->id());
    TextInputValidationDialog dialog(nullptr, generic("New folder"), generic("Create"));
    // The error of a name, or an empty text when the folder may be made.
    const auto check = [parent](const QString& text) -> QString {
        const QString name = text.trimmed();
        if (name.isEmpty())
            return generic("Title cannot be empty");
        if (!NFileMoves::acceptableName(name))
            return QCoreApplication::translate("NFileTreeModel", "Unacceptable title");
        const QStringList existing = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Compared without regard to case on every platform: "Data" is refused beside "data".
        for (const QString& folder : existing) {
            if (folder.compare(name, Qt::CaseInsensitive) == 0)
                return generic("Folder with the same name already exists");
        }
        return QString();
    };
    // The same check runs while the user types and again on the accepted text.
    dialog.setValidator([check](const QVariant& value) { return check(value.toString()); });
    if (StudioPrompts::instance()->run(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.text().trimmed();
    // The proposal is accepted untouched without a check: a name of an existing folder selects that folder.
    const QString error = check(name);
    // The kind of error is told by its text, so this text and the one in the check must stay the
    // same.
    if (!error.isEmpty() && error != generic("Folder with the same name already exists")) {
        StudioPrompts::instance()->warn(error, QStringLiteral("negative"));
        return;
    }
    const QString path = parent + name;
    // makeFolder() returns the reason for a failure, and an empty text means success.
    if (const QString why = FileUtilities::makeFolder(path); !why.isEmpty()) {
        StudioPrompts::instance()->warn(generic("Folder cannot be created") + QStringLiteral("\r\n") + why,
                                        QStringLiteral("negative"));
        return;
    }
    rebuild();
    // The path is joined just as scanFolder() joins it, so it equals the id of the new item, which
    // exists only after the rebuild.
    selectInWidget(path);
}

// Only the title can be edited, and not that of the root folder. The result is true only when the
// tree has been rebuilt.
bool NFileTreeModel::handleEdit(NTreeItem* item, const QString& column, const QString& newValue)
{
    if (!item || column != QLatin1String(FILETREE_TITLE))
        return false;
    const QString type = item->itemType();
    if (type == QLatin1String(FILETREE_FOLDER) || type == QLatin1String(FILETREE_FILEFOLDER))
        return renameFolder(item, newValue);
    if (type == QLatin1String(FILETREE_FILE))
        return renameFile(item, newValue);
    return false;
}

bool NFileTreeModel::renameFolder(NTreeItem* item, const QString& newValue)
{
    if (newValue == item->value(QString::fromLatin1(FILETREE_TITLE)).toString())
        return false;
    StudioPrompts* prompts = StudioPrompts::instance();
    if (!NFileMoves::acceptableName(newValue)) {
        prompts->warning(QCoreApplication::translate("NFileTreeModel", "Unacceptable title") + QStringLiteral(":\r\n")
                             + newValue,
                         QString());
        return false;
    }
    // With a slash at the end, QFileInfo would take the folder itself as the parent. "/data/old/"
    // becomes "/data/old", its parent is "/data", and the new name "new" gives "/data/new".
    const QString id = withoutSlash(item->id());
    if (QDir(id).isRoot())
        return false;
    const QString newPath = FileUtilities::FolderSlash(QFileInfo(id).absolutePath()) + newValue;
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately.
    if (QFileInfo(newPath).exists() || QFileInfo(newPath).isSymLink()) {
        prompts->warning(QCoreApplication::translate("NFileTreeModel", "Folder already exists"), QString());
        return false;
    }
    // Sent before the move, so that readers can let go of files in the folder.
    emit onBeforeRename({item->id()});
    if (!QDir().rename(id, newPath)) {
        prompts->warning(QCoreApplication::translate("NFileTreeModel", "Cannot rename folder") + QStringLiteral(":\r\n")
                             + item->id() + QStringLiteral("\r\n->\r\n") + newPath,
                         QString());
        return false;
    }
    // Rebuilt before the signal, so a handler finds the item under its new path.
    rebuild();
    emit onAfterRename({newPath});
    return true;
}

bool NFileTreeModel::renameFile(NTreeItem* item, const QString& newValue)
{
    const QString title = item->value(QString::fromLatin1(FILETREE_TITLE)).toString();
    if (newValue == title || !NFileMoves::acceptableName(newValue))
        return false;
    // The title and the id are copies, which keeps them usable after the rebuild replaces the
    // item.
    const QString id = item->id();
    QStringList paths{id};
    // The filter may add files that belong to this one or drop the file itself; what it returns is
    // what gets renamed.
    if (m_beforeRename.isCallable())
        paths = m_beforeRename(paths);
    emit onBeforeRename(paths);
    const NFileMoves::Result result = NFileMoves::renameFiles(paths, title, newValue);
    StudioPrompts* prompts = StudioPrompts::instance();
    if (result.outcome == NFileMoves::Result::Conflict) {
        prompts->warning(QCoreApplication::translate("NFileTreeModel", "Cannot rename, because these files already exist:")
                             + QStringLiteral("\r\n") + lines(result.names),
                         QString());
        return false;
    }
    // Only a warning, with no return: some files may have been renamed, so the tree is read again
    // below.
    if (result.outcome == NFileMoves::Result::RenameFailed)
        prompts->warning(QCoreApplication::translate("NFileTreeModel", "Cannot rename these files:")
                             + QStringLiteral("\r\n") + lines(result.names),
                         QString());
    const QString newId = NFileMoves::renamedPath(id, title, newValue);
    // Judged from the disk and not from the outcome, because a partial failure may still have
    // renamed this file. If the filter dropped it or the move failed, the old path is selected
    // again.
    const bool renamed = paths.contains(id) && !QFileInfo::exists(id) && QFileInfo::exists(newId);
    rebuild();
    selectInWidget(renamed ? newId : id);
    return true;
}
