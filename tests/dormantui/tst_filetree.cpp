/*
 * Runs the file tree model and its widget against a real temporary folder and checks the outcome
 * on the disk, in the trash and in the selection. init() builds a fresh folder, model, widget and
 * recording prompts for each test, and cleanup() takes them down again. Tests act as a user would:
 * they set a row's text to rename, invoke an action by its id, or drag one item onto another.
 * Questions and warnings go to the recording prompts, which give the prepared answer and keep what
 * was said. Item ids are full paths, so the helpers translate between them and paths relative to
 * the root.
 */
#include "core/apphelper.h"
#include "dormant/ntreeitem.h"
#include "dormant/ui/enhancedtreewidget.h"
#include "dormant/ui/nfiletreemodel.h"
#include "dormant/ui/ntreewidget.h"
#include "widgets/stylehelper.h"
#include "widgets/textinputvalidationdialog.h"

#include "dormanttestutil.h"
#include "shelltestmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Makes the missing parent folders first, since opening a file for writing does not. The content
// is the file's own path. A failed open marks the test as failed but returns from this helper
// alone, not from its caller.
void write(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(path.toUtf8());
}

// Every file and folder below the folder, relative and sorted, as find lists them.
QStringList found(const QString& folder)
{
    // The doubled backslash hands find a literal \n, which its -printf turns into the line break.
    // %P leaves out the starting folder and -mindepth 1 drops the folder itself, so an empty
    // folder gives an empty list.
    QStringList entries = QString::fromUtf8(dormanttest::run("find", {folder, "-mindepth", "1", "-printf", "%P\\n"}))
                              .split('\n', Qt::SkipEmptyParts);
    // find lists in directory order. The sort is by character code, so capitals come before small
    // letters and "rec-bp.csv" before "rec.log"; expected lists must be written in that order.
    entries.sort();
    return entries;
}

// The files part of the home trash as the freedesktop layout has it. cleanup() removes this folder
// whole, so each test starts with nothing in it.
QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
}

// Receives the folders the model asks the desktop to show.
class FolderShower : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> shown;
public slots:
    void show(const QUrl& url) { shown.append(url); }
};

} // namespace

// A folder of records on disk shown in the tree: its renames, deletions and drags checked on the disk with
// find and in the trash's files.
class TestFileTree : public QObject
{
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Ends with a slash, which at() and selected() rely on: one appends a relative path, the other
    // cuts off exactly this prefix.
    QString m_root;
    NFileTreeModel* m_model = nullptr;
    NTreeWidget* m_widget = nullptr;
    RecordingPrompts* m_prompts = nullptr;

    QString at(const QString& relative) const { return m_root + relative; }
    // Null when the tree has no such item, which the tests use to check that a deleted entry is
    // gone. After a rename the item has to be asked for under its new path.
    NTreeItem* item(const QString& relative) const { return m_model->getItemById(at(relative)); }
    QTreeWidgetItem* row(const QString& relative) const { return m_widget->treeWidgetForItem(item(relative)); }

    // Relative paths in the order the widget reports them; the root folder itself would come out
    // as an empty string.
    QStringList selected() const
    {
        QStringList ids;
        for (NTreeItem* i : m_widget->selectedItems())
            ids << i->id().mid(m_root.size());
        return ids;
    }

    // Gives "type:title" in the collection's own order, so a comparison checks the sorting as well
    // as the content. It accepts an item or the model itself, which matters once the root folder
    // is switched off.
    static QStringList childTitles(NTreeCollection* collection)
    {
        QStringList titles;
        for (NTreeItem* child : collection->items())
            titles << child->itemType() + ":" + child->value(FILETREE_TITLE).toString();
        return titles;
    }

    // Runs the action with this id on an item, through the widget as a menu choice would. "."
    // stands for the first top-level item, the root folder, whose id is the root path itself. The
    // actions come from the item's type, so an id that the type does not offer fails the test; as
    // with any Qt Test macro in a helper, the caller still runs on.
    void invoke(const QString& relative, const QString& actionId)
    {
        NTreeItem* target = relative == "." ? m_model->items().first() : item(relative);
        QVERIFY2(target, qPrintable(relative));
        QList<NTreeItemAction*> actions = m_model->actionsForType(target->itemType());
        for (NTreeItemAction* action : actions) {
            if (action->id == actionId) {
                m_widget->invokeAction(target, action);
                return;
            }
        }
        QFAIL(qPrintable("no action " + actionId));
    }

private slots:
    void initTestCase()
    {
        // Loaded once for the whole class; init() builds its widgets with this theme already
        // selected.
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        // The home trash is made inside the data folder, which must be there.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    }

    void init()
    {
        m_dir = new QTemporaryDir();
        m_root = m_dir->filePath("root/");
        // Each name serves a case: "rec.edf.settings" and "rec.log" are companions of "rec.edf",
        // while "rec-bp.csv" only starts alike. "X.EDF" tests capitals, the folder "rec" is named
        // like its record, and "V" mixes a video with a record.
        for (const char* name : {"A/rec.edf", "A/rec.edf.settings", "A/rec.log", "A/rec-bp.csv", "A/X.EDF",
                                 "A/notes.txt", "A/Sub/y.bdf", "rec/rec.edf", "V/video.avi", "V/data.edf", "top.edf"})
            write(at(name));
        QDir().mkpath(at("B"));
        QDir().mkpath(at(".hidden"));
        // Only edf and bdf files become rows. The bdf entry has no icon of its own.
        m_model = new NFileTreeModel(m_root, {{"edf", "EDF", ":/icons/folder.svg"}, {"bdf", "BDF", QString()}});
        // V holds both an avi and an edf file and so becomes one leaf. A and rec have an edf but
        // no avi and stay ordinary folders. The capital "EDF" still matches data.edf here.
        m_model->setFileFolderInterpretations({{{"avi", "EDF"}, "video", ":/icons/plus.svg"}});
        m_prompts = new RecordingPrompts();
        StudioPrompts::setInstance(m_prompts);
        m_widget = new NTreeWidget();
        m_widget->resize(500, 600);
        // The widget gets its model and the model its widget before rebuild(), so the first build
        // already reaches the view.
        m_widget->setModel(m_model);
        m_model->attachWidget(m_widget);
        m_model->rebuild();
        m_widget->show();
    }

    // The widget goes before the model it shows, and the temporary folder after both. Resetting
    // the trash drops the one a test may have installed. The last call carries out pending
    // deleteLater() requests, so no such object lives on into the next test.
    void cleanup()
    {
        delete m_widget;
        delete m_model;
        StudioPrompts::setInstance(nullptr);
        TrashCan::setInstance(nullptr);
        QDir(trashFiles()).removeRecursively();
        delete m_dir;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void treeOfTheFolder()
    {
        QCOMPARE(m_model->count(), 1);
        NTreeItem* root = m_model->items().first();
        QCOMPARE(root->itemType(), QStringLiteral("root-folder"));
        QCOMPARE(root->value(FILETREE_TITLE).toString(), QStringLiteral("Root folder"));
        QVERIFY(root->optionEnabled(NTreeItem::ItemExpandedByDefault));
        // Folders come first, then folders taken as one file, then files. The folder .hidden is
        // left out.
        QCOMPARE(childTitles(root), (QStringList{"folder:A", "folder:B", "folder:rec", "filefolder:V", "file:top"}));
        // The capital suffix passes the filter and the lower-cased comparison; files of other types stay out.
        QCOMPARE(childTitles(item("A")), (QStringList{"folder:Sub", "file:rec", "file:X"}));
        QCOMPARE(childTitles(item("A/Sub")), QStringList{"file:y"});
        // V holds data.edf, but a folder taken as one file lists no children.
        QVERIFY(item("V")->items().isEmpty());
        QCOMPARE(item("V")->iconPath(), QStringLiteral(":/icons/plus.svg"));
        QCOMPARE(item("A/rec.edf")->iconPath(), QStringLiteral(":/icons/folder.svg"));
        QVERIFY(item("A")->optionEnabled(NTreeItem::ItemSelectsChildren));
        QVERIFY(!item("V")->optionEnabled(NTreeItem::ItemSelectsChildren));
        QCOMPARE(m_widget->expandedIds(), QList<QString>{m_root});
        QCOMPARE(m_widget->treeWidget()->headerItem()->text(0), QStringLiteral("Title"));

        // Created after the first build, the spies count the second one alone.
        QSignalSpy parsed(m_model, &NFileTreeModel::onFileParsed);
        QSignalSpy folders(m_model, &NFileTreeModel::onFileFolderParsed);
        // Both settings are followed by a rebuild, and the top level then holds the entries
        // themselves, with suffixes in the file titles.
        m_model->setUseRootFolder(false);
        m_model->setShowFileExtension(true);
        m_model->rebuild();
        QCOMPARE(childTitles(m_model), (QStringList{"folder:A", "folder:B", "folder:rec", "filefolder:V", "file:top.edf"}));
        // The five are A/rec.edf, A/X.EDF, A/Sub/y.bdf, rec/rec.edf and top.edf. V/data.edf is not
        // among them, as V is announced once as a folder.
        QCOMPARE(parsed.count(), 5);
        QCOMPARE(folders.count(), 1);
        QCOMPARE(folders.first().first().toString(), at("V"));
    }

    void interpretations()
    {
        // An extension given in capitals lists its files through the filter and then never matches them.
        NFileTreeModel upper(m_root, {{"BDF", "", ""}});
        upper.setFileInterpretations({{"EDF", "", ""}});
        // The types from the constructor and those set afterwards both count, in lower case.
        QCOMPARE(upper.nameFilters(), (QStringList{"*.bdf", "*.edf"}));
        upper.rebuild();
        // No file row for top.edf, although "*.edf" is in the filter. V is a plain folder here
        // because this model has no folder interpretations.
        QCOMPARE(childTitles(upper.items().first()), (QStringList{"folder:A", "folder:B", "folder:rec", "folder:V"}));

        // A folder interpretation without extensions makes every folder a leaf.
        NFileTreeModel leaves(m_root, {{"edf", "", ""}});
        leaves.setFileFolderInterpretations({{{}, "", ""}});
        leaves.rebuild();
        QCOMPARE(childTitles(leaves.items().first()),
                 (QStringList{"filefolder:A", "filefolder:B", "filefolder:rec", "filefolder:V", "file:top"}));

        // A root that does not exist still gives its one root item, without children.
        NFileTreeModel missing(m_dir->filePath("none"), {{"edf", "", ""}});
        missing.rebuild();
        QCOMPARE(missing.count(), 1);
        QVERIFY(missing.items().first()->items().isEmpty());
    }

    // The title changes in the file name only, with the companions a listener names.
    void fileRename()
    {
        // The filter receives the paths about to be renamed and returns the ones that really are.
        // Here it adds the settings file for A/rec.edf and leaves other renames as they come.
        m_model->setBeforeRename(this, [this](const QStringList& paths) {
            return paths.first().endsWith("A/rec.edf") ? paths + QStringList{at("A/rec.edf.settings")} : paths;
        });
        QSignalSpy renaming(m_model, &NFileTreeModel::onBeforeRename);
        // Setting the text of a row stands for the user's finished edit. "rec.log" was not named
        // by the filter, so it keeps its name, while "rec.edf.settings" becomes
        // "new.edf.settings".
        row("A/rec.edf")->setText(0, "new");
        QCOMPARE(found(at("A")), (QStringList{"Sub", "Sub/y.bdf", "X.EDF", "new.edf", "new.edf.settings", "notes.txt",
                                              "rec-bp.csv", "rec.log"}));
        QCOMPARE(selected(), QStringList{"A/new.edf"});
        QVERIFY(m_prompts->said.isEmpty());
        // The signal carries the list as the filter returned it, still with the old names.
        QCOMPARE(renaming.first().first().toStringList(), (QStringList{at("A/rec.edf"), at("A/rec.edf.settings")}));

        // The folder is named like the record: it keeps its name.
        row("rec/rec.edf")->setText(0, "other");
        QCOMPARE(found(at("rec")), QStringList{"other.edf"});
        // The folder's only row selected selects the folder too.
        QCOMPARE(selected(), (QStringList{"rec", "rec/other.edf"}));
    }

    void refusedFileRenames()
    {
        const QStringList before = found(m_root);
        // An empty name would leave ".edf"; a name with a slash would leave the folder.
        for (const char* name : {"", "  ", "../up", "a:b"}) {
            // Blanks count as empty and a colon is refused too. Each time the row falls back to
            // the old title, and no prompt appears.
            row("A/rec.edf")->setText(0, name);
            QCOMPARE(row("A/rec.edf")->text(0), QStringLiteral("rec"));
        }
        QCOMPARE(found(m_root), before);
        QVERIFY(m_prompts->said.isEmpty());

        // A name that is taken: nothing is renamed and the user learns which file is in the way.
        write(at("A/taken.edf"));
        // taken.edf was written after the rebuild and has no row, so the clash has to be found on
        // the disk.
        row("A/rec.edf")->setText(0, "taken");
        QCOMPARE(m_prompts->texts("warning"), QStringList{"Cannot rename, because these files already exist:\r\ntaken.edf"});
        QCOMPARE(row("A/rec.edf")->text(0), QStringLiteral("rec"));
        QVERIFY(QFile::exists(at("A/rec.edf")));
    }

    void folderRename()
    {
        QSignalSpy after(m_model, &NFileTreeModel::onAfterRename);
        // The unchanged name is no rename: it brings neither a warning nor a signal, and the first
        // warning below belongs to "a:b".
        row("A")->setText(0, "A");
        row("A")->setText(0, "a:b");
        QCOMPARE(m_prompts->texts("warning"), QStringList{"Unacceptable title:\r\na:b"});
        // B exists, so the row goes back to "A" and onAfterRename stays silent.
        row("A")->setText(0, "B");
        QCOMPARE(m_prompts->texts("warning").last(), QStringLiteral("Folder already exists"));
        QCOMPARE(row("A")->text(0), QStringLiteral("A"));
        QCOMPARE(after.count(), 0);

        row("A")->setText(0, "Renamed");
        QCOMPARE(after.count(), 1);
        // The signal carries the new path, without a trailing slash.
        QCOMPARE(after.first().first().toStringList(), QStringList{at("Renamed")});
        QVERIFY(item("Renamed"));
        // Six files, the folder Sub and the file within it: 8 entries, including those the tree
        // never showed.
        QCOMPARE(found(at("Renamed")).size(), 8);
        QVERIFY(!QFileInfo::exists(at("A")));
    }

    // Confirmed deletions go to the trash, whole; a declined one changes nothing.
    void deletions()
    {
        // Declined first, so that the same action on the same file shows the difference the answer
        // makes.
        m_prompts->confirmAnswer = false;
        invoke("top.edf", "delete");
        QCOMPARE(m_prompts->texts("confirm"), QStringList{"Move to trash:\n" + at("top.edf")});
        QVERIFY(QFile::exists(at("top.edf")));

        m_prompts->confirmAnswer = true;
        invoke("top.edf", "delete");
        QVERIFY(!QFile::exists(at("top.edf")));
        QVERIFY(!item("top.edf"));
        QCOMPARE(found(trashFiles()), QStringList{"top.edf"});

        // A folder goes whole whatever the filter leaves of its records.
        QStringList listed;
        // Returns an empty list to show that a folder's deletion does not depend on it. The paths
        // offered are copied out for the check below.
        m_model->setBeforeDelete(this, [&](const QStringList& paths) {
            listed = paths;
            return QStringList{};
        });
        QSignalSpy announced(m_model, &NFileTreeModel::onBeforeDelete);
        invoke("A", "delete");
        listed.sort();
        // Only the records directly in A are offered: neither Sub/y.bdf nor files of other types
        // such as notes.txt.
        QCOMPARE(listed, (QStringList{at("A/X.EDF"), at("A/rec.edf")}));
        // The signal follows the filter, so it carries the emptied list.
        QCOMPARE(announced.first().first().toStringList(), QStringList());
        QVERIFY(!QFileInfo::exists(at("A")));
        QVERIFY(!item("A"));
        QCOMPARE(found(trashFiles() + "/A"), (QStringList{"Sub", "Sub/y.bdf", "X.EDF", "notes.txt", "rec-bp.csv",
                                                          "rec.edf", "rec.edf.settings", "rec.log"}));
        invoke("V", "delete");
        QVERIFY(QFileInfo::exists(trashFiles() + "/V/video.avi"));

        // For a file the filter's paths are the ones that go.
        write(at("rec/rec.log"));
        // Replaces the earlier filter. rec.log has no row of its own and goes along because it is
        // in the returned list.
        m_model->setBeforeDelete(this, [this](const QStringList& paths) { return paths + QStringList{at("rec/rec.log")}; });
        invoke("rec/rec.edf", "delete");
        QVERIFY(found(at("rec")).isEmpty());
        QVERIFY(QFile::exists(trashFiles() + "/rec.log"));
    }

    void deletionsTheTrashRefuses()
    {
        // Lies beside the root folder, not in it, so the moved files do not turn up in the tree.
        // The paths in refuse are the ones whose move is to fail.
        auto* trash = new FolderTrash(m_dir->filePath("own-trash"));
        trash->refuse << at("B") << at("top.edf");
        TrashCan::setInstance(trash);
        invoke("B", "delete");
        QCOMPARE(m_prompts->texts("warning"), QStringList{"Cannot remove this folder"});
        // After a refusal the item stays in the tree, as its folder stays on the disk.
        QVERIFY(item("B"));
        invoke("top.edf", "delete");
        QCOMPARE(m_prompts->texts("warning").last(), QStringLiteral("Cannot move these files to the trash:\r\ntop.edf"));
        QVERIFY(QFile::exists(at("top.edf")));
        invoke("rec/rec.edf", "delete");
        // Just the accepted file is recorded; the two refused paths are missing from the list.
        QCOMPARE(trash->moved, QStringList{at("rec/rec.edf")});
    }

    void createFolder()
    {
        // Folder creation is off by default, leaving one action. Once switched on it comes last in
        // the list, under a title that depends on the type.
        QVERIFY(m_model->actionsForType("root-folder").size() == 1);
        m_model->setCanCreateFolders(true);
        QCOMPARE(m_model->actionsForType("root-folder").last()->title, QStringLiteral("Create folder"));
        QCOMPARE(m_model->actionsForType("folder").last()->title, QStringLiteral("Create subfolder"));

        QStringList errors;
        // Runs in place of the user while the dialog is open: it tries several titles and collects
        // the error shown after each. Any other kind of dialog is answered with 0, which is
        // Rejected.
        m_prompts->dialogAnswer = [&](QDialog* dialog) {
            auto* input = qobject_cast<TextInputValidationDialog*>(dialog);
            if (!input)
                return 0;
            errors << input->text() << input->descriptionLabel()->text();
            // "b" clashes with the folder B because case is ignored. "New" has to come last: it is
            // valid and stays in the field, so it is the name the accepted dialog creates.
            for (const char* text : {"", "b", "x/y", "..", "New"}) {
                input->lineEdit()->setText(text);
                errors << input->errorLabel()->text();
            }
            return int(QDialog::Accepted);
        };
        invoke(".", "createFolder");
        // The first two entries are the proposed title and the description; the other five are the
        // errors, in the order of the titles tried, ending with none for "New".
        QCOMPARE(errors, (QStringList{"New folder", "Create", "Title cannot be empty",
                                      "Folder with the same name already exists", "Unacceptable title",
                                      "Unacceptable title", ""}));
        QVERIFY(QFileInfo(at("New")).isDir());
        QCOMPARE(selected(), QStringList{"New"});

        // The proposal taken as it stands, where that folder exists: it is selected, nothing is made.
        QDir().mkpath(at("A/New folder"));
        m_prompts->dialogAnswer = [](QDialog*) { return int(QDialog::Accepted); };
        invoke("A", "createFolder");
        QCOMPARE(selected(), (QStringList{"A/New folder"}));
        // A rejected dialog leaves B empty.
        m_prompts->dialogAnswer = [](QDialog*) { return int(QDialog::Rejected); };
        invoke("B", "createFolder");
        QVERIFY(found(at("B")).isEmpty());
    }

    void showAndOtherActions()
    {
        FolderShower shower;
        // Catches the request instead of opening a file manager; true reports it as handled.
        AppHelper::setDesktopOpener([&shower](const QUrl& url) {
            shower.show(url);
            return true;
        });
        invoke("A/rec.edf", "showInExplorer");
        // The opener holds a reference to the local shower, so it must be taken out before the
        // test ends.
        AppHelper::setDesktopOpener({});
        // For a file it is the containing folder that is shown.
        QCOMPARE(shower.shown, QList<QUrl>{QUrl::fromLocalFile(at("A"))});

        QSignalSpy other(m_model, &NFileTreeModel::onAction);
        // The model does not handle the id "open" itself but passes it on with the item's id
        // through onAction.
        item("top.edf")->addCustomAction("open", "Open");
        m_widget->invokeAction(item("top.edf"), item("top.edf")->customActions().first());
        QCOMPARE(other.count(), 1);
        QCOMPARE(other.first().at(0).toString(), QStringLiteral("open"));
        QCOMPARE(other.first().at(1).toString(), at("top.edf"));
    }

    void dragFileWithCompanions()
    {
        QSignalSpy before(m_widget, &NTreeWidget::onBeforeDefaultDrag);
        // The result is false even though the files have moved, as the checks below show.
        QVERIFY(!m_widget->defaultDrag(item("A/rec.edf"), item("B")));
        QCOMPARE(before.count(), 1);
        // Files that share the part before the dot move together: rec.edf, rec.edf.settings and
        // rec.log. In "rec-bp.csv" a dash follows "rec", so it stays.
        QCOMPARE(found(at("B")), (QStringList{"rec.edf", "rec.edf.settings", "rec.log"}));
        QVERIFY(QFile::exists(at("A/rec-bp.csv")));
        // The moved record is the only row in B, so B is selected with it.
        QCOMPARE(selected(), (QStringList{"B", "B/rec.edf"}));

        // Onto its own folder: every companion is already there.
        m_widget->defaultDrag(item("B/rec.edf"), item("B"));
        QCOMPARE(m_prompts->texts("warn"), QStringList{"Cannot move files, because these files already exist in "
                                                       "destination folder:\r\nrec.edf\r\nrec.edf.settings\r\nrec.log"});
    }

    void dragFolders()
    {
        const QStringList before = found(m_root);
        // Into itself, onto a leaf or a file: nothing, and nothing said.
        m_widget->defaultDrag(item("A"), item("A/Sub"));
        m_widget->defaultDrag(item("A"), item("V"));
        m_widget->defaultDrag(item("A"), item("top.edf"));
        QVERIFY(m_prompts->said.isEmpty());
        // Onto its own parent, or beside a folder of the same name: refused, the folder stays whole.
        m_widget->defaultDrag(item("A/Sub"), item("A"));
        // Made on the disk alone, without a rebuild, so the tree does not show this folder when
        // rec is dropped on B.
        QDir().mkpath(at("B/rec"));
        m_widget->defaultDrag(item("rec"), item("B"));
        QCOMPARE(m_prompts->texts("warn"),
                 (QStringList{"Cannot move the folder, because the destination folder already holds one of this name:\r\nSub",
                              "Cannot move the folder, because the destination folder already holds one of this name:\r\nrec"}));
        // The folder made by the test is the one difference allowed; the refused drags left the
        // rest as it was.
        QStringList expected = QStringList(before) << "B/rec";
        expected.sort();
        QCOMPARE(found(m_root), expected);

        // A folder taken as one file moves with its whole content, including the video that has no
        // row.
        m_widget->defaultDrag(item("V"), item("A/Sub"));
        QCOMPARE(found(at("A/Sub")), (QStringList{"V", "V/data.edf", "V/video.avi", "y.bdf"}));
        // Sub now has V and y as rows, so selecting V does not select Sub as well.
        QCOMPARE(selected(), QStringList{"A/Sub/V"});
    }

    // The same move dropped through the view: a drag from the record's row onto a folder's.
    void dropThroughTheView()
    {
        // Without this the record's row is hidden under A and has no rectangle to aim at.
        m_widget->expand(at("A"));
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // The view's internal move takes only drags it started itself, which a test cannot start.
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        QMimeData mime;
        // The format name alone marks this as a drag of view items; the data can stay empty, since
        // the dragged row is told by where the drag enters.
        mime.setData("application/x-qabstractitemmodeldatalist", QByteArray());
        // Enters over the record's row, 12 pixels in and 5 down from its corner, which is what
        // makes this record the one dragged.
        QDragEnterEvent enter(tree->visualItemRect(row("A/rec.edf")).topLeft() + QPoint(12, 5), Qt::MoveAction, &mime,
                              Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        const QPoint target = tree->visualItemRect(row("B")).topLeft() + QPoint(12, 5);
        QDragMoveEvent move(target, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
        QCOMPARE(move.dropAction(), Qt::MoveAction);
        QDropEvent drop(target, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        QCOMPARE(found(at("B")), (QStringList{"rec.edf", "rec.edf.settings", "rec.log"}));
        QCOMPARE(selected(), (QStringList{"B", "B/rec.edf"}));
        // The drop event stays unaccepted even though the files have moved.
        QVERIFY(!drop.isAccepted());
    }
};

SIGMORA_SHELL_TEST_MAIN(TestFileTree)
#include "tst_filetree.moc"
