/*
 * Works the subject card dialog and the removal of subjects and records against a real folder tree
 * and database, then checks the card's texts, icons and keyboard path. Dialogs do not wait for a
 * user: a test stores a function in prompts->dialogAnswer that edits the card, presses a button
 * and returns the result. Files that a test writes itself become known to the database when it is
 * rebuilt. Removed folders go to a FolderTrash that records them. For each test init empties both
 * folders and makes a new window, view, prompts and trash.
 */
#include "fakepages.h"
#include "filesizelimit.h"
#include "shelltestmain.h"
#include "testfolders.h"

#include "core/languagecontext.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/subjectfolders.h"
#include "shell/tabidlist.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "shell/ui/subjecteditor.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "widgets/confirmdialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// One message of a translation catalogue in resources/ (numerus forms run together).
struct CatalogueEntry
{
    QString file;
    // Taken from the file name, in the form "ru-RU".
    QString language;
    QString context;
    QString source;
    QString text;
    // Leaves out the file name on purpose: entries from different catalogues for one place share a
    // key such as "ru-RU|Generic|Name", which is how the tests compare them.
    QString key() const { return language + '|' + context + '|' + source; }
};

// Reads the catalogues as a stream. One entry is filled as the elements pass: the context name
// first, then the source, and the translation completes it and appends a copy. This relies on the
// element order of the .ts format. If a file cannot be opened or parsed the whole result is empty,
// so the callers' minimum counts fail instead of passing on part of the texts.
QList<CatalogueEntry> catalogueEntries()
{
    QList<CatalogueEntry> entries;
    QDirIterator catalogues(SIGMORA_TEST_SOURCE_DIR + "/../../resources", {"*_en-US.ts", "*_ru-RU.ts"}, QDir::Files,
                            QDirIterator::Subdirectories);
    while (catalogues.hasNext()) {
        const QString path = catalogues.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("%s: %s", qPrintable(path), qPrintable(file.errorString()));
            return {};
        }
        CatalogueEntry entry;
        entry.file = QFileInfo(path).fileName();
        // For a path ending in "_ru-RU.ts" the part after the last underscore is "ru-RU.ts", and
        // the part of that before the first dot is "ru-RU".
        entry.language = path.section('_', -1).section('.', 0, 0);
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // A translation with plural forms has child elements. Without this option
            // readElementText treats them as an error and reading would stop there.
            const auto all = QXmlStreamReader::IncludeChildElements;
            if (xml.name() == QLatin1String("name")) {
                entry.context = xml.readElementText(all);
            } else if (xml.name() == QLatin1String("source")) {
                entry.source = xml.readElementText(all);
            } else if (xml.name() == QLatin1String("translation")) {
                // lrelease leaves out what the translators retired
                const auto type = xml.attributes().value(QLatin1String("type"));
                const bool retired = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                // Moves the reader on to the end tag, where the attributes are no longer at hand,
                // so the type is looked at first. An unfinished entry is kept, and its text may be
                // empty.
                entry.text = xml.readElementText(all);
                if (!retired)
                    entries.append(entry);
            }
        }
        // atEnd is also true after a parse error, so the loop's end alone does not show that the
        // file was read in full.
        if (xml.hasError()) {
            qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
            return {};
        }
    }
    return entries;
}

// Fills in the card dialog as a user would and presses one of its buttons.
std::function<int(QDialog*)> answer(std::function<void(SubjectInfo*)> edit, bool accept, bool* acceptWasEnabled = nullptr)
{
    // Captures by value because the function runs after answer has returned, when the dialog
    // opens. The flag behind acceptWasEnabled must still exist then.
    return [edit, accept, acceptWasEnabled](QDialog* dialog) {
        // The cast is unchecked, so this answer suits just those questions that are asked in a
        // ConfirmDialog.
        auto* confirm = static_cast<ConfirmDialog*>(dialog);
        auto* editor = dialog->findChild<SubjectEditor*>();
        // Noted before the edit, so it tells the state in which the dialog opened.
        if (acceptWasEnabled)
            *acceptWasEnabled = confirm->acceptButton()->isEnabled();
        if (editor && edit)
            edit(editor->card());
        (accept ? confirm->acceptButton() : confirm->cancelButton())->click();
        // The click may leave the dialog open, for example when saving fails; the result then is
        // not Accepted.
        return dialog->result();
    };
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a card with Python's XML parser, independent of the program's own reading code. The object
// maps the tag of each child of the root to its text, with the root's own tag under "root" and ""
// for an element without text. If the process fails the object is empty, and comparisons with
// expected texts fail.
QJsonObject readXml(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral(SIGMORA_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
                                 "print(json.dumps({'root': r.tag, **{c.tag: (c.text or '') for c in r}}))"),
                  path});
    python.waitForFinished(20000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// The subject card dialog with its folder rules, and removal of subjects and records to the trash.
class TestSubjects : public QObject
{
    Q_OBJECT
private:
    SigmoraModel* model = nullptr;
    SigmoraDatabase* db = nullptr;
    MainWindow* window = nullptr;
    SigmoraView* view = nullptr;
    RecordingPrompts* prompts = nullptr;
    FolderTrash* trash = nullptr;
    // Serves the whole run; each test's trash gets a subfolder of its own in it, named by the time
    // in milliseconds.
    QTemporaryDir trashDir;
    // Ends with a separator: the tests append folder names to it directly.
    QString subjects;

    // Gives the first card whose last name is exactly this, with letter case, or null. Look the
    // card up again after a rebuild or a rename, as the tests below do, instead of keeping an old
    // pointer.
    SubjectInfo* subjectByName(const QString& last)
    {
        for (SubjectInfo* card : db->subjects({}, QStringLiteral("name"), true))
            if (card->getLastName() == last)
                return card;
        return nullptr;
    }
    // Runs the real new-subject dialog and returns the GUID, or an empty string if it was not
    // accepted. It replaces prompts->dialogAnswer with a function that refers to the two
    // arguments, so set another answer before opening a dialog afterwards.
    QString createSubject(const QString& last, const QString& first)
    {
        QString guid;
        prompts->dialogAnswer = answer([&](SubjectInfo* card) {
            card->setLastName(last);
            card->setFirstName(first);
        }, true);
        if (!view->newSubjectDialog(nullptr, &guid))
            return QString();
        return guid;
    }
    // Makes an experiment folder on disk: the card Experiment.exml and an empty a.edf beside it.
    // Returns the card's path, or an empty string on failure, which callers check. Several
    // subjects are given as GUIDs joined by semicolons. The database learns of the folder at the
    // next rebuild.
    QString experimentIn(const QString& folder, const QString& guids, const QString& records = QStringLiteral("a.edf"))
    {
        QDir().mkpath(folder);
        ExperimentInfo card(folder + QStringLiteral("/Experiment.exml"));
        card.setSubjectGuid(guids);
        card.setRecords(records);
        QFile file(folder + QStringLiteral("/a.edf"));
        return card.save() && file.open(QIODevice::WriteOnly) ? card.getFilepath() : QString();
    }
    // Gives bare folder names, not paths, which lets tests compare the names including their
    // letter case.
    QStringList subjectFolders() const { return QDir(subjects).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        model->sets()->setShowMaximized(false);
        model->sets()->setFramelessWindow(false);
        // With the start page chosen, loading a view does not reopen the record pages that an
        // earlier test left in the saved tabs.
        model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        db = model->database();
        subjects = model->subjectsFolder();
        registerFakePages();
    }

    void init()
    {
        QDir(subjects).removeRecursively();
        QDir(model->recordsFolder()).removeRecursively();
        QDir().mkpath(subjects);
        QDir().mkpath(model->recordsFolder());
        // Comes after the folders are emptied, so that the database forgets the subjects and
        // experiments of the test before.
        db->rebuild(true, true);
        prompts = new RecordingPrompts();
        StudioPrompts::setInstance(prompts);
        // A new trash for each test also starts with nothing moved and nothing to refuse.
        trash = new FolderTrash(trashDir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch())));
        TrashCan::setInstance(trash);
        window = new MainWindow();
        view = new SigmoraView();
        view->load(model, window);
    }

    void cleanup()
    {
        delete view;
        delete window;
        // Pages closed late are deleted here, while the recording prompts and the trash are still
        // installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StudioPrompts::setInstance(nullptr);
        TrashCan::setInstance(nullptr);
    }

    void aNewSubjectLandsInItsOwnFolder()
    {
        // The text put in beforehand shows that the dialog appends the new GUID to the string and
        // does not replace it. The prefix has six characters, so mid(6) leaves the GUID alone.
        QString guid = QStringLiteral("given:");
        bool enabledAtFirst = true;
        prompts->dialogAnswer = answer([](SubjectInfo* card) {
            card->setLastName(QStringLiteral("Smith"));
            card->setFirstName(QStringLiteral("Anna"));
        }, true, &enabledAtFirst);
        QVERIFY(view->newSubjectDialog(nullptr, &guid));
        // The card opens without a name, so it could not be accepted yet.
        QVERIFY(!enabledAtFirst);
        QCOMPARE(prompts->said.first().text, QStringLiteral("New subject card"));
        QVERIFY(guid.startsWith(QStringLiteral("given:")));
        guid = guid.mid(6);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$")).match(guid).hasMatch());

        // The folder is named after the last name, the first name and the GUID in brackets, which
        // keeps two people of the same name apart.
        const QString card = subjects + QStringLiteral("Smith Anna [") + guid + QStringLiteral("]/Subject.sxml");
        QVERIFY(QFile::exists(card));
        const QJsonObject read = readXml(card);
        QCOMPARE(read.value(QStringLiteral("root")).toString(), QStringLiteral("SubjectInfo"));
        QCOMPARE(read.value(QStringLiteral("LastName")).toString(), QStringLiteral("Smith"));
        QCOMPARE(read.value(QStringLiteral("FirstName")).toString(), QStringLiteral("Anna"));
        QCOMPARE(read.value(QStringLiteral("GUID")).toString(), guid);
        // The new subject also becomes the current one, with no rebuild in between.
        QCOMPARE(db->currentSubjectGuid(), guid);
        QCOMPARE(db->subjects({}, QStringLiteral("name"), true).size(), 1);
    }

    void acceptNeedsAName()
    {
        bool afterName = false;
        bool afterErase = true;
        prompts->dialogAnswer = [&](QDialog* dialog) {
            auto* confirm = static_cast<ConfirmDialog*>(dialog);
            SubjectInfo* card = dialog->findChild<SubjectEditor*>()->card();
            // Any one name is enough, even a middle name with spaces around it. Spaces alone do
            // not count, so the next edit turns the button off again.
            card->setMiddleName(QStringLiteral("  M "));
            afterName = confirm->acceptButton()->isEnabled();
            card->setMiddleName(QStringLiteral("   "));
            afterErase = confirm->acceptButton()->isEnabled();
            confirm->cancelButton()->click();
            return dialog->result();
        };
        QString guid;
        QVERIFY(!view->newSubjectDialog(nullptr, &guid));
        QVERIFY(afterName);
        QVERIFY(!afterErase);
        QVERIFY(guid.isEmpty());
        QVERIFY(subjectFolders().isEmpty());
        // An editor without a card must not crash; it is simply invalid and says why.
        SubjectEditor none(nullptr);
        QVERIFY(!none.valid());
        QCOMPARE(none.validationErrors(), QStringList{"No subject specified"});
    }

    // A card that cannot be saved (a full disk; here a file-size limit), new or edited: the user is told why,
    // the dialog stays open with what was typed, no folder is left half made or renamed, and once there is
    // room the same dialog saves it.
    void aCardThatCannotBeSavedKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new card") << false;
        QTest::newRow("edited card, renamed") << true;
    }
    void aCardThatCannotBeSavedKeepsTheDialogOpen()
    {
        QFETCH(bool, editing);
        SubjectInfo* card = nullptr;
        QByteArray saved;
        if (editing) {
            createSubject(QStringLiteral("Smith"), QStringLiteral("Anna"));
            card = subjectByName(QStringLiteral("Smith"));
            QVERIFY(card);
            // The bytes on disk before the edit, against which the card is compared after the
            // refused save.
            saved = readAll(card->getFilepath());
        }
        const QStringList before = subjectFolders();
        // Starts at -1, a value that the dialog does not give, so the 0 expected below shows that
        // the answer ran and the dialog was still not accepted.
        int resultWhenRefused = -1;
        bool typedKept = false;
        QStringList foldersWhenRefused;
        QByteArray cardWhenRefused;
        prompts->dialogAnswer = [&](QDialog* dialog) {
            auto* confirm = static_cast<ConfirmDialog*>(dialog);
            SubjectInfo* edited = dialog->findChild<SubjectEditor*>()->card();
            edited->setLastName(QStringLiteral("Jones"));
            edited->setFirstName(QStringLiteral("Mary"));
            {
                // The limit lasts to the end of this inner block. The first click meets it; the
                // second, after the block, finds room again.
                sigmoratest::FileSizeLimit full(10);
                confirm->acceptButton()->click();
            }
            resultWhenRefused = dialog->result();
            typedKept = edited->getLastName() == QLatin1String("Jones") && edited->getFirstName() == QLatin1String("Mary");
            foldersWhenRefused = subjectFolders();
            // The folder is looked up because a refused rename must have left it under its old
            // name. For a new card there is nothing to read, and both byte arrays stay empty.
            if (editing)
                cardWhenRefused = readAll(SubjectFolders::currentFolder(edited, subjects) + QStringLiteral("Subject.sxml"));
            confirm->acceptButton()->click();
            return dialog->result();
        };
        QString guid;
        QVERIFY(editing ? view->subjectEditDialog(card, nullptr) : view->newSubjectDialog(nullptr, &guid));
        QCOMPARE(resultWhenRefused, 0);
        QVERIFY(typedKept);
        QCOMPARE(foldersWhenRefused, before);
        QCOMPARE(cardWhenRefused, saved);
        const QStringList warnings = prompts->texts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        // The message must carry the system's own reason, here the text for EFBIG, after the fixed
        // beginning.
        QVERIFY2(warnings.first().startsWith(QStringLiteral("The subject card could not be saved: "))
                     && warnings.first().contains(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(warnings.first()));
        SubjectInfo* jones = subjectByName(QStringLiteral("Jones"));
        QVERIFY(jones);
        // One folder remains and it bears the new name: the second click neither left the old
        // folder behind nor made another.
        QCOMPARE(subjectFolders(), QStringList{QStringLiteral("Jones Mary [") + jones->getGUID() + QLatin1Char(']')});
        QCOMPARE(readXml(jones->getFilepath()).value(QStringLiteral("FirstName")).toString(), QStringLiteral("Mary"));
    }

    void renamingMovesTheFolderWithItsRecords()
    {
        // The last name starts with a small letter so that the first edit can change nothing but
        // its case.
        const QString guid = createSubject(QStringLiteral("smith"), QStringLiteral("Anna"));
        QVERIFY(!guid.isEmpty());
        const QString folder = subjects + QStringLiteral("smith Anna [") + guid + QLatin1Char(']');
        QVERIFY(!experimentIn(folder + QStringLiteral("/2024-01-01_10-00-00"), guid).isEmpty());
        db->rebuild(true, true);
        SubjectInfo* card = subjectByName(QStringLiteral("smith"));
        QVERIFY(card);
        QVERIFY(card);

        // A change of letter case alone renames too.
        prompts->dialogAnswer = answer([](SubjectInfo* c) { c->setLastName(QStringLiteral("Smith")); }, true);
        QVERIFY(view->subjectEditDialog(card, nullptr));
        const QString renamed = subjects + QStringLiteral("Smith Anna [") + guid + QLatin1Char(']');
        // The listed name is compared with its case, so an unchanged "smith Anna" folder would
        // fail even on a file system that ignores case.
        QCOMPARE(subjectFolders(), QStringList{QFileInfo(renamed).fileName()});
        QVERIFY(QFile::exists(renamed + QStringLiteral("/2024-01-01_10-00-00/Experiment.exml")));
        QCOMPARE(db->subjects({}, QStringLiteral("name"), true).size(), 1);
        // There was no rebuild after the rename, so the dialog itself must have kept the database
        // in step with the moved experiment.
        QCOMPARE(db->experiments(guid, {}, QStringLiteral("name"), true).size(), 1);

        // Only the comment: the folder stays and the card is rewritten in place.
        card = subjectByName(QStringLiteral("Smith"));
        prompts->dialogAnswer = answer([](SubjectInfo* c) { c->setComment(QStringLiteral("left-handed")); }, true);
        QVERIFY(view->subjectEditDialog(card, nullptr));
        // The comment is not part of the folder name, so there is nothing to rename.
        QCOMPARE(subjectFolders(), QStringList{QFileInfo(renamed).fileName()});
        QCOMPARE(readXml(renamed + QStringLiteral("/Subject.sxml")).value(QStringLiteral("Comment")).toString(),
                 QStringLiteral("left-handed"));
    }

    void theCardsOwnFolderIsRenamedNotAComputedOne()
    {
        // A subject folder that the user named himself: its card is renamed from where it lies.
        const QString own = subjects + QStringLiteral("Patient 7");
        QDir().mkpath(own);
        // Written straight to disk without the dialog; the database makes its own card object from
        // the file at the rebuild, and the test edits that one.
        SubjectInfo written(own + QStringLiteral("/Subject.sxml"));
        written.setGUID(SubjectInfo::NewGuid());
        written.setLastName(QStringLiteral("Doe"));
        written.save();
        QVERIFY(!experimentIn(own + QStringLiteral("/2024-02-02_09-00-00"), written.getGUID()).isEmpty());
        db->rebuild(true, true);
        SubjectInfo* card = subjectByName(QStringLiteral("Doe"));
        QVERIFY(card);
        QVERIFY(card);

        prompts->dialogAnswer = answer([](SubjectInfo* c) { c->setLastName(QStringLiteral("Roe")); }, true);
        QVERIFY(view->subjectEditDialog(card, nullptr));
        // The card has no first name, and none may leave a double space: the name is "Roe"
        // followed directly by the bracketed GUID.
        const QString target = QStringLiteral("Roe [") + written.getGUID() + QLatin1Char(']');
        QCOMPARE(subjectFolders(), QStringList{target});
        QVERIFY(QFile::exists(subjects + target + QStringLiteral("/2024-02-02_09-00-00/Experiment.exml")));
        QCOMPARE(db->subjects({}, QStringLiteral("name"), true).size(), 1);

        // Removal takes the folder the card lies in.
        card = subjectByName(QStringLiteral("Roe"));
        QVERIFY(view->removeSubjectDialog(card, nullptr));
        QVERIFY(subjectFolders().isEmpty());
        // One move takes the folder with the card and the experiment inside it, so the experiment
        // is not sent to the trash separately.
        QCOMPARE(trash->moved.size(), 1);
        QCOMPARE(QFileInfo(trash->moved.first()).fileName(), target);
    }

    void cancelRestoresTheSavedCard()
    {
        QVERIFY(!createSubject(QStringLiteral("Keep"), QStringLiteral("Me")).isEmpty());
        SubjectInfo* card = subjectByName(QStringLiteral("Keep"));
        QVERIFY(card);
        prompts->dialogAnswer = answer([](SubjectInfo* c) {
            c->setLastName(QStringLiteral("Changed"));
            c->setComment(QStringLiteral("draft"));
        }, false);
        QVERIFY(!view->subjectEditDialog(card, nullptr));
        // The card must read as it was saved, in memory as well as on disk. Saving on change must
        // be on again too, or later edits to the card would be lost.
        QCOMPARE(card->getLastName(), QStringLiteral("Keep"));
        QVERIFY(card->getComment().isEmpty());
        QVERIFY(card->getAutoSave());
        QCOMPARE(subjectFolders().size(), 1);
    }

    void hostileNamesStayOneFolderBelowSubjects()
    {
        // The names try to climb out with ".." and to open folders with both kinds of slash. The
        // card is still accepted, under a folder name made harmless.
        const QString guid = createSubject(QStringLiteral("../../evil"), QStringLiteral("a/b\\c"));
        QVERIFY(!guid.isEmpty());
        const QStringList folders = subjectFolders();
        QCOMPARE(folders.size(), 1);
        QVERIFY(!folders.first().startsWith(QLatin1Char('.')));
        QVERIFY(!folders.first().contains(QLatin1Char('/')) && !folders.first().contains(QLatin1Char('\\')));
        QVERIFY(QFile::exists(subjects + folders.first() + QStringLiteral("/Subject.sxml")));
        // As subjects ends with a separator, dir() gives the subjects folder itself, and the path
        // tested lies beside it.
        QVERIFY(!QFileInfo::exists(QFileInfo(subjects).dir().absoluteFilePath(QStringLiteral("../evil"))));
    }

    void removingASubjectTakesItsExperimentsAndClosesTheirPages()
    {
        const QString a = createSubject(QStringLiteral("Alpha"), QStringLiteral("A"));
        QVERIFY(!a.isEmpty());
        const QString b = createSubject(QStringLiteral("Beta"), QStringLiteral("B"));
        QVERIFY(!b.isEmpty());
        // Three experiments tell the cases apart: one inside Alpha's folder, one in the records
        // folder shared by Alpha and Beta, and one of Beta's alone.
        const QString own = experimentIn(subjects + QStringLiteral("Alpha A [") + a + QStringLiteral("]/2024-03-03_08-00-00"), a);
        QVERIFY(!own.isEmpty());
        const QString group = experimentIn(model->recordsFolder() + QStringLiteral("2024-03-04_08-00-00"), a + QLatin1Char(';') + b);
        QVERIFY(!group.isEmpty());
        const QString other = experimentIn(model->recordsFolder() + QStringLiteral("2024-03-05_08-00-00"), b);
        QVERIFY(!other.isEmpty());
        db->rebuild(true, true);
        view->addPage(TabIdList::tabId(SG_PAGE_VIEWRECORD, group), false);
        view->addPage(TabIdList::tabId(SG_PAGE_VIEWRECORD, other), false);

        prompts->confirmAnswer = false;
        QVERIFY(!view->removeSubjectDialog(subjectByName(QStringLiteral("Alpha")), nullptr));
        QVERIFY(trash->moved.isEmpty());
        // The question ends with the name of the subject concerned, and after a refusal nothing
        // may have been moved.
        QVERIFY(prompts->texts(QStringLiteral("confirm")).first().endsWith(QStringLiteral("\r\n\r\n - Alpha A")));

        prompts->confirmAnswer = true;
        QVERIFY(view->removeSubjectDialog(subjectByName(QStringLiteral("Alpha")), nullptr));
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(!QFileInfo::exists(group));
        QVERIFY(QFileInfo::exists(other));
        // The two moves are Alpha's folder, with its own experiment inside, and the shared
        // experiment's folder. The shared one goes although Beta took part in it too.
        QCOMPARE(trash->moved.size(), 2);
        // The page on the removed record is closed, while the one on Beta's record stays open.
        QVERIFY(!view->pageByType(SG_PAGE_VIEWRECORD, group));
        QVERIFY(view->pageByType(SG_PAGE_VIEWRECORD, other));
        QCOMPARE(db->subjects({}, QStringLiteral("name"), true).size(), 1);
        QVERIFY(!view->removeSubjectDialog(nullptr, nullptr));
    }

    void aCardOutsideASubjectFolderIsNotRemoved()
    {
        // This card lies directly in the subjects folder. Taking "the folder the card lies in"
        // would send every subject to the trash, so there must be a warning and not even a
        // question.
        SubjectInfo loose(subjects + QStringLiteral("Subject.sxml"));
        loose.setGUID(SubjectInfo::NewGuid());
        loose.setLastName(QStringLiteral("Loose"));
        loose.save();
        QVERIFY(!view->removeSubjectDialog(&loose, nullptr));
        QVERIFY(prompts->texts(QStringLiteral("confirm")).isEmpty());
        QCOMPARE(prompts->texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(trash->moved.isEmpty());
        QVERIFY(QFileInfo::exists(subjects));
    }

    void removingRecordsTakesWholeExperimentFoldersOnce()
    {
        const QString first = experimentIn(model->recordsFolder() + QStringLiteral("2024-04-01_10-00-00"), QString());
        QVERIFY(!first.isEmpty());
        const QString second = experimentIn(model->recordsFolder() + QStringLiteral("2024-04-02_10-00-00"), QString());
        QVERIFY(!second.isEmpty());
        // The record file beside the first card stands for the same experiment, named by another
        // of its files.
        const QString sibling = QFileInfo(first).absolutePath() + QStringLiteral("/a.edf");
        db->rebuild(true, true);
        view->addPage(TabIdList::tabId(SG_PAGE_VIEWRECORD, sibling), false);

        // An empty list is refused without troubling the user with a question.
        QVERIFY(!view->removeRecordsDialog({}, nullptr));
        QVERIFY(prompts->said.isEmpty());

        // Three paths, but first and sibling share a folder, so the question lists two items and
        // two folders are moved.
        QVERIFY(view->removeRecordsDialog({first, sibling, second}, nullptr));
        const QString question = prompts->texts(QStringLiteral("confirm")).first();
        QVERIFY(question.startsWith(QStringLiteral("Remove these records to trash?<ul")));
        QCOMPARE(question.count(QStringLiteral("2024-04-01_10-00-00")), 1);
        QCOMPARE(question.count(QStringLiteral("<li")), 2);
        QCOMPARE(trash->moved.size(), 2);
        // The page was opened on the record file, not on the card, and must be closed as well
        // because its folder is gone.
        QVERIFY(!view->pageByType(SG_PAGE_VIEWRECORD, sibling));
        QVERIFY(db->experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true).isEmpty());
    }

    void onlyExperimentFoldersInsideTheDatabaseGo()
    {
        QTemporaryDir elsewhere;
        const QString outside = experimentIn(elsewhere.filePath(QStringLiteral("exp")), QString());
        QVERIFY(!outside.isEmpty());
        const QString guid = createSubject(QStringLiteral("Gamma"), QStringLiteral("G"));
        QVERIFY(!guid.isEmpty());
        const QString subjectFile = subjects + QStringLiteral("Gamma G [") + guid + QStringLiteral("]/Subject.sxml");
        const QString inside = experimentIn(model->recordsFolder() + QStringLiteral("2024-05-01_10-00-00"), QString());
        QVERIFY(!inside.isEmpty());
        db->rebuild(true, true);

        prompts->confirmAnswer = true;
        // Returns false as soon as something could not be removed, yet the one valid folder is
        // still taken. One path lies outside the database and another is a subject's card, not an
        // experiment.
        QVERIFY(!view->removeRecordsDialog({outside, subjectFile, inside}, nullptr));
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(subjectFile));
        QVERIFY(!QFileInfo::exists(inside));
        const QString said = prompts->texts(QStringLiteral("warn")).first();
        QVERIFY(said.startsWith(QStringLiteral("Unable to delete:<ul")));
        // The list shows the folder's name and not its whole path.
        QVERIFY(said.contains(QStringLiteral(">exp</li>")));
        QVERIFY(said.contains(QStringLiteral(">Gamma G [")));

        // A folder the trash refuses is named too; the database forgets the ones that went.
        const QString stuck = experimentIn(model->recordsFolder() + QStringLiteral("2024-05-02_10-00-00"), QString());
        QVERIFY(!stuck.isEmpty());
        const QString gone = experimentIn(model->recordsFolder() + QStringLiteral("2024-05-03_10-00-00"), QString());
        QVERIFY(!gone.isEmpty());
        db->rebuild(true, true);
        // The trash compares against the experiment's folder, not the path of the card in it.
        trash->refuse.append(QFileInfo(stuck).absolutePath());
        // Clears the earlier messages, so that first() below finds the new warning and not the one
        // from the first removal.
        prompts->said.clear();
        QVERIFY(!view->removeRecordsDialog({stuck, gone}, nullptr));
        QVERIFY(QFileInfo::exists(stuck));
        QVERIFY(!QFileInfo::exists(gone));
        const QString warned = prompts->texts(QStringLiteral("warn")).first();
        QVERIFY(warned.contains(QStringLiteral(">2024-05-02_10-00-00</li>")));
        QVERIFY(!warned.contains(QStringLiteral("2024-05-03")));
        // The refused experiment is the one left, since it is still on disk.
        QCOMPARE(db->experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true).size(), 1);
    }

    void subjectIcons_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("mono");
        // The kinds of subject are tried in turn. This row and the next have gender 0, which alone
        // would give the female icon, so the group and the incognito name must be decided first.
        QTest::newRow("group") << "Group" << "" << 0 << "multi-grid-exg" << false;
        QTest::newRow("incognito name") << "g1" << "incognito someone" << 0 << "incognito" << true;
        // Without a GUID the subject counts as incognito even though a name is given.
        QTest::newRow("no guid") << "" << "Anna" << 0 << "incognito" << true;
        QTest::newRow("female") << "g2" << "Anna" << 0 << "subject_female" << false;
        QTest::newRow("male") << "g3" << "Ivan" << 1 << "subject_male" << false;
        QTest::newRow("unspecified") << "g4" << "Sam" << -1 << "subject_human" << true;
    }
    void subjectIcons()
    {
        QFETCH(QString, guid);
        QFETCH(QString, first);
        QFETCH(int, gender);
        QFETCH(QString, icon);
        QFETCH(bool, mono);
        SubjectInfo card;
        // The card has no file, so the setters must not try to save it.
        card.setAutoSave(false);
        card.setGUID(guid);
        card.setFirstName(first);
        card.setGender(SubjectInfo::SubjectGender(gender));
        // Starts as the opposite of what is expected, so a call that leaves the flag alone fails.
        bool monochrome = !mono;
        const QString path = AbstractDatabasedStudioView::subjectIconPath(&card, &monochrome);
        QCOMPARE(path, QStringLiteral(":/resources/icons/") + icon + QStringLiteral(".svg"));
        QCOMPARE(monochrome, mono);
        // The path could be right and the icon still absent from the resources, so the file itself
        // is looked for.
        QVERIFY(QFile::exists(path));
        QVERIFY(!AbstractDatabasedStudioView::subjectIcon(&card).isNull());
    }

    // The card's editor lists its fields in the card's order with labels, in both languages.
    void theCardEditorShowsLabelsInTheCardsOrder()
    {
        SubjectInfo card;
        card.setAutoSave(false);
        SubjectEditor editor(&card);
        auto* list = editor.findChild<PropertyListControl*>();
        QVERIFY(list);
        QStringList order;
        // The list ends at the first index without a view, so a field appended to the card shows
        // up here and fails the comparison.
        for (int i = 0; list->getWidgetInfo(i).view; ++i)
            order << list->getWidgetInfo(i).propertyName;
        QCOMPARE(order, (QStringList{"LastName", "FirstName", "MiddleName", "DOB", "Gender", "Comment"}));
        const QStringList english{"Last name", "First name", "Middle name", "Date of birth", "Gender", "Comment"};
        const QStringList russian{"Фамилия", "Имя", "Отчество", "Дата рождения", "Пол", "Комментарий"};
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(LanguageContext::translate("Generic", order.at(i), "en-US"), english.at(i));
            QCOMPARE(LanguageContext::translate("Generic", order.at(i), "ru-RU"), russian.at(i));
        }
        QCOMPARE(LanguageContext::translate("SubjectGender", "Unspecified", "ru-RU"), QStringLiteral("Не указан"));
        // The program holds every library's catalogue and the last one installed answers: one that gave "DOB" for
        // "DOB" put the key on the English card. Every catalogue gives the card's texts alike.
        QMap<QString, QString> expected;
        for (int i = 0; i < order.size(); ++i) {
            // The keys are put together as in CatalogueEntry::key, for example
            // "ru-RU|Generic|DOB". Six fields in two languages and the one gender text make 14
            // keys.
            expected.insert("en-US|Generic|" + order.at(i), english.at(i));
            expected.insert("ru-RU|Generic|" + order.at(i), russian.at(i));
        }
        expected.insert("en-US|SubjectGender|Unspecified", "Unspecified");
        expected.insert("ru-RU|SubjectGender|Unspecified", QStringLiteral("Не указан"));
        int found = 0;
        for (const CatalogueEntry& entry : catalogueEntries()) {
            const auto it = expected.constFind(entry.key());
            if (it == expected.cend())
                continue;
            // An entry left empty in one catalogue fails as well, since nothing filters empty
            // texts out here.
            QVERIFY2(entry.text == *it, qPrintable(entry.file + ": " + entry.source + " = " + entry.text));
            ++found;
        }
        // A key is counted once for each catalogue that has it. If the catalogues could not be
        // read nothing is found, and the test fails instead of passing unseen.
        QVERIFY(found >= expected.size());
    }

    // Whichever catalogue the program installs last answers for a source text of a context, so two catalogues
    // that translate it differently show one place the other's text: every text of a context has one
    // translation in each language, and the places whose meanings differ have contexts of their own.
    void everyCatalogueGivesATextOneTranslation()
    {
        // Goes from place to text to the files that give it. One place with two texts has an inner
        // map of size two, and the file names then say where to look.
        QMap<QString, QMap<QString, QStringList>> translations;
        for (const CatalogueEntry& entry : catalogueEntries()) {
            // An entry without a text yet is no rival translation, so it is left out.
            if (!entry.text.isEmpty())
                translations[entry.key()][entry.text].append(entry.file);
        }
        // Catalogues that were not found or not readable would give no clashes; the size check
        // keeps that from looking like success.
        QVERIFY(translations.size() > 1000);
        QStringList clashes;
        for (auto it = translations.cbegin(); it != translations.cend(); ++it) {
            if (it.value().size() < 2)
                continue;
            QStringList texts;
            for (auto text = it.value().cbegin(); text != it.value().cend(); ++text)
                texts << "\"" + text.key() + "\" (" + text.value().join(", ") + ")";
            clashes << it.key() + ": " + texts.join(" / ");
        }
        // The clashes are gathered first and reported together, so a single run shows them all.
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));

        // the folder of the program (the database page) and of a record (the viewer); a thing's name and a
        // person's; the motion units as the live page and the viewer both show them
        const QList<std::pair<QString, QString>> places{
            {"ru-RU|PageDatabase|Show containing folder", QStringLiteral("Показать папку программы")},
            {"ru-RU|Generic|Show containing folder", QStringLiteral("Показать в папке")},
            {"en-US|PageDatabase|Show containing folder", "Show containing folder"},
            {"ru-RU|Generic|Name", QStringLiteral("Название")},
            {"ru-RU|PageViewRecord|Name", QStringLiteral("Имя")},
            {"en-US|PageViewRecord|Name", "Name"},
            {"en-US|Generic|m-g", "mg"},
            {"ru-RU|Generic|m-g", QStringLiteral("мg")},
            {"ru-RU|Generic|dps", "dps"},
            {"ru-RU|Generic|Cannot save file", QStringLiteral("Невозможно сохранить файл")},
            {"ru-RU|Generic|Cannot start because", QStringLiteral("Невозможно запуститься, так как")},
        };
        for (const auto& [key, text] : places) {
            // A place missing from the catalogues gives an empty list, which fails just as two
            // different texts do.
            const QStringList given = translations.value(key).keys();
            QVERIFY2(given == QStringList{text}, qPrintable(key + ": " + given.join(" / ")));
        }
    }

    // Tab walks the new card's fields and its two buttons and nothing else, each of which shows its focus; the
    // scroll area around the fields was a stop of its own that showed nothing.
    void tabWalksTheCardsFieldsAndButtons()
    {
        QStringList stops;
        prompts->dialogAnswer = [&stops](QDialog* dialog) {
            auto* confirm = static_cast<ConfirmDialog*>(dialog);
            dialog->show();
            // Focus and key presses need an active window. Without one the answer gives up, the
            // list of stops stays empty and the comparison at the end fails.
            if (!QTest::qWaitForWindowActive(dialog))
                return int(QDialog::Rejected);
            // With no name the accept button is disabled, and Tab passes over disabled widgets;
            // the name makes it a stop.
            dialog->findChild<SubjectEditor*>()->card()->setLastName(QStringLiteral("Smith"));
            QWidget* first = dialog->focusWidget();
            QWidget* last = first;
            // The date's day, month and year are one stop each, all in its editor.
            for (int i = 0; i < 20; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                // The walk is complete when focus comes back to where it began. The limit of 20
                // presses ends the loop if it never does.
                if (now == first)
                    break;
                // Several presses within one widget, as in the date's parts, are noted as one
                // stop.
                if (now != last)
                    stops << (now == confirm->acceptButton()   ? QStringLiteral("accept")
                              : now == confirm->cancelButton() ? QStringLiteral("cancel")
                                                               : QString::fromLatin1(now->metaObject()->className()));
                last = now;
            }
            confirm->cancelButton()->click();
            return dialog->result();
        };
        QString guid;
        QVERIFY(!view->newSubjectDialog(nullptr, &guid));
        // The starting field is not in the list, since the walk ends on reaching it. That leaves
        // first and middle name, date, gender and comment, then the two buttons.
        QCOMPARE(stops, (QStringList{"EditableLabel", "EditableLabel", "QDateEdit", "QComboBox", "EditableLabel",
                                     "accept", "cancel"}));
    }

    // The date of birth reads in the studio's language with the whole year, whatever the system's: a Russian card
    // showed "1 Jan 1980". An English one keeps an English system's ways (day or month first).
    void theCardsDateReadsInTheStudiosLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // An empty text means that the exact form is left open, as it depends on the system; the
        // year and the alphabet are checked all the same.
        QTest::newRow("English") << "en-US" << "";
        QTest::newRow("Russian") << "ru-RU" << "01.01.1980";
    }
    void theCardsDateReadsInTheStudiosLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QCOMPARE(LanguageContext::setLanguage(language), language);
        SubjectInfo card;
        card.setAutoSave(false);
        SubjectEditor editor(&card);
        auto* date = editor.findChild<QDateEdit*>();
        // English is set again before the first check, so a failing check cannot leave the Russian
        // setting to later tests. It also means that the editor must have taken its language when
        // it was built.
        LanguageContext::setLanguage("en-US");
        QVERIFY(date);
        // The date that a card shows before one is entered.
        QCOMPARE(date->date(), QDate(1980, 1, 1));
        if (!shown.isEmpty())
            QCOMPARE(date->text(), shown);
        QVERIFY2(date->text().contains("1980"), qPrintable(date->text()));
        // Applies to the English row: even on a Russian system an English card must not show a
        // month in Cyrillic.
        QVERIFY2(language != "en-US" || !date->text().contains(QRegularExpression("\\p{Cyrillic}")),
                 qPrintable(date->text()));
    }

    void subjectButtonFollowsItsCard()
    {
        SubjectInfo card;
        card.setAutoSave(false);
        card.setGUID(QStringLiteral("g-1"));
        card.setLastName(QStringLiteral("Ivanov"));
        QPushButton* button = AbstractDatabasedStudioView::subjectButton(&card);
        // The button carries the card's GUID as its object name, which lets a click be traced back
        // to the subject.
        QCOMPARE(button->objectName(), QStringLiteral("g-1"));
        QCOMPARE(button->text(), QStringLiteral("Ivanov"));
        QVERIFY(button->isFlat());
        card.setFirstName(QStringLiteral("Ivan"));
        // The text follows the card by itself; nothing is called on the button after the name
        // changes.
        QCOMPARE(button->text(), QStringLiteral("Ivanov Ivan"));
        delete button;
        // Changes the card once more after its button is gone: the card must no longer reach for
        // the deleted button.
        card.setMiddleName(QStringLiteral("I"));
        // A missing card gives the incognito icon, and the flag may be left out by passing null.
        QCOMPARE(AbstractDatabasedStudioView::subjectIconPath(nullptr, nullptr),
                 QStringLiteral(":/resources/icons/incognito.svg"));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestSubjects)
#include "tst_subjects.moc"
#include "moc_fakepages.cpp"
