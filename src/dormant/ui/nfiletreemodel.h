#pragma once

#include "core/connectionhelper.h"
#include "core/contextcall.h"
#include "dormant/ntreeitem.h"
#include "dormant/ntreemodel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class NTreeWidget;

inline constexpr char FILETREE_TITLE[] = "title";
inline constexpr char FILETREE_FILE[] = "file";
inline constexpr char FILETREE_FOLDER[] = "folder";
inline constexpr char FILETREE_FILEFOLDER[] = "filefolder";
inline constexpr char FILETREE_ROOT_FOLDER[] = "root-folder";
inline constexpr char FILETREE_ACTION_SHOW[] = "showInExplorer";
inline constexpr char FILETREE_ACTION_RENAME[] = "rename";
inline constexpr char FILETREE_ACTION_DELETE[] = "delete";
inline constexpr char FILETREE_ACTION_CREATE_FOLDER[] = "createFolder";

// A file type the tree shows: its extension in lower case without the dot, and its icon.
struct NFileInterpretation
{
    QString extension;
    QString text;
    QString iconPath;
};

// A folder shown as one leaf when it holds files of every one of these extensions.
struct NFileFolderInterpretation
{
    QList<QString> extensions;
    QString text;
    QString iconPath;
};

// The tree model of a folder on disk: its subfolders as a tree, the registered file types as file items, and
// folders of a registered combination of types as single leaves. Its actions reveal an item in the file
// manager, move it to the trash and create folders; editing a title renames on disk. Every question and
// message goes through the studio's prompts, every deletion to the trash.
class NFileTreeModel : public NTreeModel
{
    Q_OBJECT
public:
    // The paths an operation is to act on, given the ones it found: a record's companions added to a rename,
    // or readers' files taken out of a deletion.
    using PathFilter = std::function<QStringList(const QStringList& paths)>;

    explicit NFileTreeModel(QObject* parent = nullptr);
    NFileTreeModel(QString folder, QList<NFileInterpretation> interpretations, QObject* parent = nullptr);
    ~NFileTreeModel() override;

    void setFolder(QString folder) { m_folder = std::move(folder); }
    QString folder() const { return m_folder; }
    void setFileInterpretations(QList<NFileInterpretation> interpretations);
    void setFileFolderInterpretations(QList<NFileFolderInterpretation> interpretations);
    QStringList nameFilters() const { return m_nameFilters; }
    void setUseRootFolder(bool on) { m_useRootFolder = on; }
    void setShowFileExtension(bool on) { m_showFileExtension = on; }
    void setCanCreateFolders(bool on);

    void attachWidget(NTreeWidget* widget);
    // Without a filter, or once its context object is gone, the paths stay as found.
    void setBeforeDelete(const QObject* context, PathFilter filter);
    void setBeforeRename(const QObject* context, PathFilter filter);

public slots:
    void rebuild() override;
    virtual void parseFiles(NTreeItem* parent, QList<QString> files);

signals:
    void onFileParsed(QString file, NTreeItem* fileItem);
    void onFileFolderParsed(QString file, NTreeItem* fileItem);
    // After the user confirmed and the filter ran, before anything goes to the trash.
    void onBeforeDelete(QStringList paths);
    // The paths about to be renamed, as the filter left them.
    void onBeforeRename(QStringList paths);
    // A folder was renamed: its new path.
    void onAfterRename(QStringList paths);
    void onAction(QString action, QString itemId);

private:
    void scanFolder(const QString& folder, NTreeItem* target);
    void add(NTreeItem* target, NTreeItem* item);
    NTreeItem* makeItem(const QString& id, const QString& type, const QString& title, NTreeItem::TreeItemOptions options);
    void handleAction(NTreeItem* item, NTreeItemAction* action);
    bool handleEdit(NTreeItem* item, const QString& column, const QString& newValue);
    void deleteItem(NTreeItem* item);
    void createFolder(NTreeItem* item);
    bool renameFolder(NTreeItem* item, const QString& newValue);
    bool renameFile(NTreeItem* item, const QString& newValue);
    void selectInWidget(const QString& id);

    QList<NFileInterpretation> m_fileInterpretations;
    QList<NFileFolderInterpretation> m_folderInterpretations;
    QString m_folder;
    QStringList m_nameFilters;
    bool m_useRootFolder = true;
    bool m_showFileExtension = false;
    bool m_canCreateFolders = false;
    ConnectionHelper m_widgetConnections;
    ContextCall<QStringList(const QStringList&)> m_beforeDelete;
    ContextCall<QStringList(const QStringList&)> m_beforeRename;
    QPointer<NTreeWidget> m_widget;
    // Every item the model built; the tree of a rebuild is deleted once the event loop is back.
    QList<NTreeItem*> m_built;
};
