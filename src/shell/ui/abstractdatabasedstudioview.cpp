/*
 * Runs the dialogs that create, edit and remove subjects and records, and supplies a subject's
 * icon and button. Saving goes through acceptCard, which settles the subject's folder, writes the
 * card and rebuilds the database. Removals first check that a folder may go, then ask the user,
 * close the pages that show it, move it to the trash and rebuild the database. Model and database
 * are fetched at each use, and either may be null.
 */
#include "shell/ui/abstractdatabasedstudioview.h"

#include "core/connectionhelper.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "shell/recordfolders.h"
#include "shell/shelllog.h"
#include "shell/subjectfolders.h"
#include "shell/trashcan.h"
#include "shell/ui/studioprompts.h"
#include "shell/ui/subjecteditor.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "widgets/confirmdialog.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>


namespace {

// Translates at each call, so a text follows the translator installed at that moment.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

AbstractDatabasedStudioModel* databasedModel()
{
    return AbstractDatabasedStudioModel::Instance();
}

SigmoraDatabase* database()
{
    AbstractDatabasedStudioModel* model = databasedModel();
    return model ? model->database() : nullptr;
}

// Gives paths the form without a trailing "/" that the trash and the page search receive here; the
// root "/" stays as it is.
QString noSlash(QString path)
{
    while (path.length() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

const QString kListStart = QStringLiteral("<ul style=\"margin-left:16px; -qt-list-indent: 0\">");

} // namespace

AbstractDatabasedStudioView::AbstractDatabasedStudioView(QObject* parent)
    : AbstractGridStudioView(parent)
{
}

// Null when the running studio view is of another kind.
AbstractDatabasedStudioView* AbstractDatabasedStudioView::Instance()
{
    return qobject_cast<AbstractDatabasedStudioView*>(AbstractStudioView::Instance());
}

bool AbstractDatabasedStudioView::newSubjectDialog(QWidget* parent, QString* guid)
{
    // The card lives on the stack only for the dialog; its empty GUID is what marks it as new.
    // What remains is the saved file and the GUID, which is appended to whatever the caller's
    // string already holds.
    SubjectInfo card(QString(), nullptr);
    const bool accepted = subjectEditDialog(&card, parent);
    if (accepted && guid)
        guid->append(card.getGUID());
    return accepted;
}

bool AbstractDatabasedStudioView::subjectEditDialog(SubjectInfo* card, QWidget* parent)
{
    if (!card)
        return false;
    // With auto-save off, edits stay in memory until the dialog is accepted, so that cancelling
    // can still drop them.
    card->setAutoSave(false);
    // Settled before the dialog opens, because acceptCard gives the card a GUID and the test would
    // no longer tell new from old.
    const bool isNew = card->getGUID().isEmpty();
    const QString title = isNew ? generic("New subject card") : generic("Edit subject card");
    const QString accept = isNew ? generic("Create") : generic("Save");

    auto* dialog = new ConfirmDialog(parent, accept, QString(), QString());
    dialog->setWindowTitle(title);
    auto* editor = new SubjectEditor(card, dialog);
    connect(editor, &SubjectEditor::validationChanged, dialog, &ConfirmDialog::setAcceptEnabled);
    dialog->addToLayout(editor);

    // The QPointer turns null if the card is deleted while the dialog is open, so both callbacks
    // test it before use.
    QPointer<SubjectInfo> guarded(card);
    // a card that could not be saved keeps the dialog open with what was typed, and says why
    dialog->setAcceptCheck([this, guarded, isNew] {
        if (!guarded)
            return false;
        const QString problem = acceptCard(guarded, isNew);
        if (problem.isEmpty())
            return true;
        StudioPrompts::instance()->warning(generic("The subject card could not be saved: %1").arg(problem), QString());
        return false;
    });
    // Cancelling an edit reads the stored values back while auto-save is still off, and only then
    // turns it on again. A new card has nothing stored to go back to.
    connect(dialog, &ConfirmDialog::canceled, this, [guarded, isNew]() {
        if (!guarded || isNew)
            return;
        guarded->reload();
        guarded->setAutoSave(true);
    });
    // run() gives non-zero for acceptance, which the check above allows only after a successful
    // save.
    const bool accepted = StudioPrompts::instance()->run(dialog) != 0;
    dialog->deleteLater();
    return accepted;
}

// Saves the card and returns an empty string, or returns the reason for the failure as text for
// the user. In order: give a GUID, rename or choose the folder, create it if needed, set the file
// path, save, rebuild the database.
QString AbstractDatabasedStudioView::acceptCard(SubjectInfo* card, bool isNew)
{
    AbstractDatabasedStudioModel* model = databasedModel();
    const QString subjects = model ? model->subjectsFolder() : QString();
    // Comes before the target folder is worked out, as the recommended name may draw on the GUID.
    // After a failed save the GUID stays, so another try uses the same one.
    if (card->getGUID().isEmpty())
        card->setGUID(SubjectInfo::NewGuid());

    // The card's own folder is where it lies; the names only say what that folder should be called.
    const QString oldFile = card->getFilepath();
    QString current = SubjectFolders::currentFolder(card, subjects);
    const QString target = SubjectFolders::targetFolder(card, current, subjects);
    QString renamedFrom;
    // Renames only an existing folder that lies strictly inside the subjects folder and has the
    // wrong name. With the card in /S/Old/ and the recommended name New, current goes from /S/Old/
    // to /S/New/.
    if (!current.isEmpty() && current != target && QFileInfo::exists(current)
        && SubjectFolders::mayMove(current, subjects)) {
        const bool renamed = SubjectFolders::renameFolder(current, target);
        qCDebug(lcShell) << "Subject folder renamed:" << (renamed ? "done" : "failed");
        // A failed rename does not stop the save: current keeps the old folder and the card is
        // written there.
        if (renamed) {
            renamedFrom = current;
            current = target;
        }
    } else if (current.isEmpty() || !QFileInfo::exists(current)) {
        // There is no folder on disk to rename, so the card goes straight to the target.
        current = target;
    }
    if (current.isEmpty())
        return generic("the subjects folder is not known");
    // Noted before makeFolder runs, since afterwards the folder exists either way and the clean-up
    // could not tell a new one from an old one.
    const bool made = !QFileInfo::exists(current);
    if (const QString why = FileUtilities::makeFolder(current); !why.isEmpty())
        return why;
    // An existing card keeps its file name; only its folder may change.
    const QString fileName = oldFile.isEmpty() ? QStringLiteral("Subject.") + SubjectInfo::SUBJECT_INFO_EXT
                                               : QFileInfo(oldFile).fileName();
    const QString path = current + fileName;
    if (path != oldFile)
        card->setFilepath(path);
    if (!card->save()) {
        // Read before the clean-up below, which works on the same card.
        const QString reason = card->lastSaveError();
        // nothing half made stays behind: a new folder goes, a renamed one gets its name back
        if (made)
            QDir().rmdir(current);
        // renamedFrom is filled only after a successful rename, so nothing is renamed back
        // otherwise.
        if (!renamedFrom.isEmpty() && SubjectFolders::renameFolder(current, renamedFrom))
            current = renamedFrom;
        // The old path returns only if its folder is there again. If renaming back failed, the
        // card's file now lies in the new folder, and the card keeps that path.
        if (path != oldFile && (oldFile.isEmpty() || QFileInfo(oldFile).absoluteDir().exists()))
            card->setFilepath(oldFile);
        return reason.isEmpty() ? generic("the card file could not be written") : reason;
    }
    // From here on the card has a file, so later changes can be saved as they are made.
    card->setAutoSave(true);
    if (SigmoraDatabase* db = database()) {
        // The rebuild comes before the selection, so that the database can pick up the new card
        // before it is looked up by GUID.
        db->rebuild(true, true);
        if (isNew)
            db->setCurrentSubjectByGuid(card->getGUID());
    }
    return QString();
}

// The folders below which records may be removed. The model's app folder stands in only when the
// database is missing or lists no folders; without a model too, the list is empty and isRemovable
// refuses everything.
QStringList AbstractDatabasedStudioView::databaseRoots() const
{
    QStringList roots;
    if (SigmoraDatabase* db = database())
        roots = db->folders();
    if (roots.isEmpty()) {
        if (AbstractDatabasedStudioModel* model = databasedModel())
            roots.append(model->appFolder());
    }
    return roots;
}

bool AbstractDatabasedStudioView::removeSubjectDialog(SubjectInfo* card, QWidget*)
{
    AbstractDatabasedStudioModel* model = databasedModel();
    if (!card || !model)
        return false;
    const QString subjects = model->subjectsFolder();
    const QString folder = SubjectFolders::currentFolder(card, subjects);
    // A card with neither a file nor a folder name points to no folder of its own.
    if (folder.isEmpty() || (card->getFilepath().isEmpty() && card->folderName().isEmpty()))
        return false;
    StudioPrompts* prompts = StudioPrompts::instance();
    const QString refused = generic("Cannot remove subject folder");
    // Only a subject's own folder below the subjects folder ever goes, never the subjects folder itself.
    if (!SubjectFolders::mayMove(folder, subjects)) {
        prompts->warning(refused + QStringLiteral(":\r\n") + folder, QString());
        return false;
    }
    const QString question = generic("Move this subject with all records to trash?") + QStringLiteral("\r\n\r\n - ")
                             + card->fullName();
    if (!prompts->confirm(question, generic("Remove"), QStringLiteral("negative")))
        return false;

    QStringList experimentFolders;
    if (SigmoraDatabase* db = database()) {
        // The paths are copied into strings before anything is moved, so the later loop does not
        // need the database's experiment objects.
        const QList<ExperimentInfo*> experiments = db->experiments(card->getGUID(), {}, QStringLiteral("name"), true);
        for (ExperimentInfo* experiment : experiments) {
            const QString where = noSlash(QFileInfo(experiment->getFilepath()).absolutePath());
            experimentFolders.append(where);
            // Pages showing these records are closed before their files move away.
            closePagesContaining(where);
        }
    }
    const bool removed = TrashCan::instance()->moveToTrash(noSlash(folder));
    const QStringList roots = databaseRoots();
    // Catches experiments stored outside the subject's folder. For a subject in /S/A with records
    // in /S/A/E1 and /D/E2, moving /S/A takes E1 along, so E1 no longer exists here and only E2 is
    // moved, provided it passes isRemovable.
    for (const QString& where : std::as_const(experimentFolders)) {
        if (QFileInfo::exists(where) && RecordFolders::isRemovable(where, roots))
            TrashCan::instance()->moveToTrash(where);
    }
    if (!removed) {
        prompts->warning(refused, QString());
        return false;
    }
    if (SigmoraDatabase* db = database())
        db->rebuild(true, true);
    return true;
}

bool AbstractDatabasedStudioView::removeRecordDialog(QString path, QWidget* parent)
{
    return removeRecordsDialog(QList<QString>{path}, parent);
}

// Removes the experiment folders that hold the given files. Returns true only if each of those
// folders went to the trash; a refused folder or a failed move gives false, even though others
// were moved.
bool AbstractDatabasedStudioView::removeRecordsDialog(QList<QString> paths, QWidget*)
{
    if (paths.isEmpty())
        return false;
    StudioPrompts* prompts = StudioPrompts::instance();
    const QStringList roots = databaseRoots();
    QStringList folders;
    QStringList notRemoved;
    // Several files of one experiment give a single folder, so it is listed and moved once.
    for (const QString& folder : RecordFolders::containingFolders(paths)) {
        // Only whole experiment folders inside the database go; never the folder of an arbitrary file.
        if (RecordFolders::isRemovable(folder, roots))
            folders.append(folder);
        else
            notRemoved.append(QFileInfo(folder).completeBaseName());
    }
    // Shows the names as an HTML list; used both when nothing can be removed and for what is left
    // over at the end.
    auto report = [prompts](const QStringList& names) {
        prompts->warn(generic("Unable to delete") + QLatin1Char(':') + kListStart
                          + TextHelper::join(names, QString(), QStringLiteral("<li style=\"margin-left: 0; padding-left: 0\">"),
                                             QStringLiteral("</li>"))
                          + QStringLiteral("</ul>"),
                      QStringLiteral("negative"));
    };
    // Nothing qualifies, so the user is told at once instead of being asked to confirm an empty
    // list.
    if (folders.isEmpty()) {
        report(notRemoved);
        return false;
    }

    QString question = paths.size() == 1 ? generic("Remove this record to trash?") : generic("Remove these records to trash?");
    question += kListStart;
    for (const QString& folder : std::as_const(folders))
        question += QStringLiteral("<li style=\"margin: 0; padding: 0\">") + QFileInfo(folder).fileName()
                    + QStringLiteral("</li>");
    question += QStringLiteral("</ul><br>");
    if (!prompts->confirm(question, generic("Remove"), QStringLiteral("negative")))
        return false;

    // All affected pages are closed before the first move, and only after the user has agreed.
    for (const QString& folder : std::as_const(folders))
        closePagesContaining(folder);
    int moved = 0;
    for (const QString& folder : std::as_const(folders)) {
        // A failed move does not end the loop; the name joins those refused earlier and is
        // reported with them.
        if (TrashCan::instance()->moveToTrash(folder))
            ++moved;
        else
            notRemoved.append(QFileInfo(folder).completeBaseName());
    }
    // Whatever went is gone from the lists too, even when something stayed.
    if (moved > 0) {
        if (SigmoraDatabase* db = database())
            db->rebuild(true, true);
    }
    if (!notRemoved.isEmpty()) {
        report(notRemoved);
        return false;
    }
    return true;
}

// Chooses the icon by the first test that fits, so the order matters: a card whose first name is
// "incognito 2" gets the incognito icon whatever its gender. No card at all and a card without a
// GUID get it too. `monochrome` may be null; otherwise it tells whether the icon is to be
// recoloured.
QString AbstractDatabasedStudioView::subjectIconPath(SubjectInfo* card, bool* monochrome)
{
    QString name;
    bool mono = false;
    if (!card) {
        name = QStringLiteral("incognito");
        mono = true;
    } else if (card->getGUID() == QLatin1String("Group")) {
        name = QStringLiteral("multi-grid-exg");
    } else if (card->getFirstName().startsWith(QLatin1String("Incognito"), Qt::CaseInsensitive)
               || card->getGUID().isEmpty()) {
        name = QStringLiteral("incognito");
        mono = true;
    } else if (card->getGender() == SubjectInfo::Female) {
        name = QStringLiteral("subject_female");
    } else if (card->getGender() == SubjectInfo::Male) {
        name = QStringLiteral("subject_male");
    } else {
        name = QStringLiteral("subject_human");
        mono = true;
    }
    if (monochrome)
        *monochrome = mono;
    return QStringLiteral(":/resources/icons/") + name + QStringLiteral(".svg");
}

QIcon AbstractDatabasedStudioView::subjectIcon(SubjectInfo* card)
{
    bool mono = false;
    const QString path = subjectIconPath(card, &mono);
    // Single-colour icons are tinted with the two given colours, while the others keep their own.
    return mono ? StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030")) : MediaHelper::icon(path);
}

QPushButton* AbstractDatabasedStudioView::subjectButton(SubjectInfo* card)
{
    QPushButton* button = UIHelper::btn(QString(), QString(), QString(), QSize(16, 16));
    // The object name carries the GUID, which ties the button to its subject; it is empty without
    // a card.
    button->setObjectName(card ? card->getGUID() : QString());
    button->setFlat(true);
    button->setContentsMargins(0, 0, 0, 0);
    button->setStyleSheet(QStringLiteral("text-align: left"));
    button->setIconSize(QSize(20, 20));
    // The refresh function may outlive both objects. It does nothing once the button is gone; once
    // the card is gone, it clears the text and shows the incognito icon.
    QPointer<SubjectInfo> guarded(card);
    QPointer<QPushButton> target(button);
    auto refresh = [guarded, target]() {
        if (!target)
            return;
        target->setText(guarded ? guarded->fullName() : QString());
        target->setIcon(subjectIcon(guarded));
    };
    StyleHelper::Link(button, refresh, true);
    // Any property change of the card refreshes the button. The button is the connection's context
    // object, so Qt drops the connection when either of the two is destroyed.
    if (card)
        ConnectionHelper::Global()->append(QObject::connect(card, &AbstractSettings::propertyChanged, button, refresh),
                                           card, button);
    return button;
}
