/*
 * Drives the database page inside a real view and main window and reads the outcome back from its
 * buttons, rows and menus. The model is loaded once for the whole run, while the window, view,
 * page, prompts and trash are made anew for each test on emptied folders. Tests put cards on disk
 * through the two helpers, then have the database rebuilt, and the page follows without being
 * told. Later clicks change the settings, the open tabs or the disk, and the test checks those as
 * well as the widgets.
 */
#include "fakepages.h"
#include "shelltestmain.h"

#include "records/edfwriter.h"
#include "shell/tabidlist.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/pagedatabase.h"
#include "shell/ui/sigmoraview.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// The count is not the button's own text but that of a label inside it, so it is looked up among
// the children. A button without a label gives an empty string, which matches none of the expected
// "[n]" texts.
QString countOf(QPushButton* button)
{
    auto* label = button->findChild<QLabel*>();
    return label ? label->text() : QString();
}

// The icon columns of a row: which of the five show an icon, and which take room at all.
QString columns(QWidget* row)
{
    // One character per column, left to right: "-" takes no room, "." takes room without an icon,
    // "x" shows an icon. A row with an icon only in the third of five shown columns reads "..x..".
    QString shown;
    // Direct children only: a button nested deeper in the row would add a character and shift the
    // columns after it.
    const QList<QPushButton*> icons = row->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Being hidden is tested first, so a hidden column reads "-" even if it holds an icon.
    // Visibility is asked relative to the row, which makes the answer independent of whether the
    // window is on screen.
    for (QPushButton* icon : icons)
        shown += !icon->isVisibleTo(row) ? QLatin1Char('-') : icon->icon().isNull() ? QLatin1Char('.') : QLatin1Char('x');
    return shown;
}

} // namespace

// The database browser: subjects with their counts, the pseudo entries, the icon columns of the
// experiments, selection and the new-record button.
class TestDatabasePage : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole run, so a setting changed by one test is still there in the next.
    SigmoraModel* model = nullptr;
    SigmoraDatabase* db = nullptr;
    MainWindow* window = nullptr;
    SigmoraView* view = nullptr;
    // Borrowed from the view and looked up again for each test; cleanup deletes the view and the
    // window, not the page directly.
    PageDatabase* page = nullptr;
    RecordingPrompts* prompts = nullptr;
    FolderTrash* trash = nullptr;
    // One folder for the whole run; init gives each test's trash its own path inside it.
    QTemporaryDir trashDir;

    // Writes a subject card to disk and returns its GUID, or an empty string if saving failed,
    // which is why callers check the result first. The database learns of the card only from a
    // later rebuild or from the page menu's own action.
    QString subject(const QString& last, SubjectInfo::SubjectGender gender = SubjectInfo::Unspecified)
    {
        SubjectInfo card;
        card.setGUID(SubjectInfo::NewGuid());
        card.setLastName(last);
        card.setGender(gender);
        // The folder name comes from the card itself, so it is asked for only after the GUID, name
        // and gender are set.
        card.setFilepath(model->subjectsFolder() + card.recommendedFolderName() + QStringLiteral("/Subject.sxml"));
        return card.save() ? card.getGUID() : QString();
    }
    // Writes an experiment card and returns its path, or an empty string on failure. Several
    // subjects are joined with ";" in guids and several records with a line break in records. The
    // name serves both as the folder and as the date, so it must have the form yyyy-MM-dd_hh-mm.
    QString experiment(const QString& name, const QString& guids, const QString& records, const QString& media = QString(),
                       bool script = false)
    {
        const QString folder = model->recordsFolder() + name;
        // The card is saved into this folder, so the folder is made first.
        QDir().mkpath(folder);
        ExperimentInfo card(folder + QStringLiteral("/Experiment.exml"));
        // "2024-01-02_10-00" becomes 2 January 2024, 10:00; the order of the rows is checked
        // against these dates.
        card.setDateTime(QDateTime::fromString(name, QStringLiteral("yyyy-MM-dd_hh-mm")));
        card.setSubjectGuid(guids);
        card.setRecords(records);
        card.setMedia(media);
        card.setHasVezuVedo(script);
        card.setTitle(QStringLiteral("Run ") + name);
        // In seconds: 3725 = 3600 + 2 * 60 + 5, which iconColumns expects to read as "01:02:05".
        card.setDuration(3725);
        return card.save() ? card.getFilepath() : QString();
    }
    // Entries carry their GUID as object name. An empty string therefore finds the incognito entry
    // and "multiUser" the group entry. Callers use the result at once, so the entry must exist.
    QPushButton* buttonOf(const QString& guid)
    {
        for (QPushButton* button : page->subjectButtons())
            if (button->objectName() == guid)
                return button;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        // These settings are made before any window exists, so every window of the run starts as a
        // plain framed one with the start page.
        model->sets()->setShowMaximized(false);
        model->sets()->setFramelessWindow(false);
        model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        db = model->database();
        // The live page and the record viewer come from these registrations; two tests below check
        // that such tabs open.
        registerFakePages();
    }

    void init()
    {
        // Cards left by the previous test would change the counts and rows, so both folders are
        // emptied and made again before the database reads them.
        QDir(model->subjectsFolder()).removeRecursively();
        QDir(model->recordsFolder()).removeRecursively();
        QDir().mkpath(model->subjectsFolder());
        QDir().mkpath(model->recordsFolder());
        // The rebuild makes the model match the emptied folders, and clearing the current subject
        // afterwards drops a choice made by the previous test. Both come before the page is built,
        // which therefore starts on the incognito entry.
        db->rebuild(true, true);
        db->setCurrentSubject(nullptr);
        prompts = new RecordingPrompts();
        // Prompts and trash are installed before the window and view exist, so nothing these do
        // can reach the real dialogs or the system's trash.
        StudioPrompts::setInstance(prompts);
        trash = new FolderTrash(trashDir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch())));
        TrashCan::setInstance(trash);
        window = new MainWindow();
        view = new SigmoraView();
        view->load(model, window);
        view->addPage(SG_PAGE_DB, false);
        // The database page has no argument, hence the empty string. The cast relies on the
        // factory making a PageDatabase for this type; the check after it catches only a missing
        // page.
        page = static_cast<PageDatabase*>(view->pageByType(SG_PAGE_DB, QString()));
        QVERIFY(page);
        // Children added to a shown page show on the next turn of the event loop.
        QCoreApplication::processEvents();
    }

    void cleanup()
    {
        delete view;
        delete window;
        // Objects handed to deleteLater would otherwise wait for the event loop. They are
        // destroyed here, while the prompts and the trash of this test are still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StudioPrompts::setInstance(nullptr);
        TrashCan::setInstance(nullptr);
    }

    // Without subjects the incognito entry is still there, chosen and counted as zero, while the
    // group entry is absent. Neither of these two can be edited or removed, so they have no
    // buttons and no menu.
    void anEmptyDatabase()
    {
        QCOMPARE(page->subjectButtons().size(), 1);
        QPushButton* incognito = page->subjectButtons().first();
        QVERIFY(incognito->objectName().isEmpty());
        QCOMPARE(countOf(incognito), QStringLiteral("[0]"));
        QVERIFY(incognito->isChecked());
        QVERIFY(page->experimentRows().isEmpty());
        QVERIFY(!page->editButton()->isVisibleTo(page));
        QVERIFY(!page->removeButton()->isVisibleTo(page));
        // A pseudo entry gives a null menu, not an empty one, so whoever asks must check before
        // showing it.
        QVERIFY(!page->subjectMenu(PageDatabase::incognitoCard()));
        QVERIFY(!page->subjectMenu(PageDatabase::groupCard()));
    }

    // Three experiments cover the cases of ownership: one subject, two subjects, and a GUID that
    // no subject has.
    void subjectsGroupsAndSelection()
    {
        const QString anna = subject(QStringLiteral("Anna"), SubjectInfo::Female);
        QVERIFY(!anna.isEmpty());
        const QString boris = subject(QStringLiteral("Boris"), SubjectInfo::Male);
        QVERIFY(!boris.isEmpty());
        QVERIFY(!experiment(QStringLiteral("2024-01-01_10-00"), anna, QStringLiteral("ECG-KORA 1.edf")).isEmpty());
        QVERIFY(!experiment(QStringLiteral("2024-01-02_10-00"), anna + QLatin1Char(';') + boris,
                            QStringLiteral("ECG-KORA 2.edf"))
                     .isEmpty());
        QVERIFY(!experiment(QStringLiteral("2024-01-03_10-00"), QStringLiteral("someone-gone"), QStringLiteral("x.edf"))
                     .isEmpty());
        db->rebuild(true, true);

        QStringList order;
        for (QPushButton* button : page->subjectButtons())
            order.append(button->objectName());
        // Real subjects come first, then the incognito entry with its empty name, then the group
        // entry.
        QCOMPARE(order, (QStringList{anna, boris, QString(), QStringLiteral("multiUser")}));
        // Anna has her own experiment and the shared one, so 2; Boris has only the shared one. The
        // experiment of the unknown GUID is counted under incognito, and the shared one is counted
        // once more under the group.
        QCOMPARE(countOf(buttonOf(anna)), QStringLiteral("[2]"));
        QCOMPARE(countOf(buttonOf(boris)), QStringLiteral("[1]"));
        QCOMPARE(countOf(buttonOf(QString())), QStringLiteral("[1]"));
        QCOMPARE(countOf(buttonOf(QStringLiteral("multiUser"))), QStringLiteral("[1]"));

        // Another subject: the choice is stored and the experiments follow.
        buttonOf(anna)->click();
        QCOMPARE(model->sets()->getLastUserGuid(), anna);
        QVERIFY(buttonOf(anna)->isChecked());
        QVERIFY(page->editButton()->isVisibleTo(page));
        QCOMPARE(page->experimentRows().size(), 2);
        // Newest first.
        QVERIFY(page->experimentRows().first()->findChildren<QLabel*>().at(0)->text() == QStringLiteral("2024/01/02"));
        QVERIFY(page->subjectMenu(db->currentSubject()));

        // The same subject again neither rewrites the setting nor refills.
        QWidget* row = page->experimentRows().first();
        // A value that no click would write: had the second click stored Anna's GUID again, the
        // marker would be gone.
        model->sets()->setLastUserGuid(QStringLiteral("marker"));
        buttonOf(anna)->click();
        QCOMPARE(model->sets()->getLastUserGuid(), QStringLiteral("marker"));
        // The same widget pointer as before the click shows that the row was kept and not built
        // again.
        QCOMPARE(page->experimentRows().first(), row);
        QVERIFY(buttonOf(anna)->isChecked());

        // The group entry lists the shared experiments with their frame and is never checked.
        buttonOf(QStringLiteral("multiUser"))->click();
        QCOMPARE(page->experimentRows().size(), 1);
        QCOMPARE(page->experimentRows().first()->objectName(), QStringLiteral("multiUser"));
        for (QPushButton* button : page->subjectButtons())
            QVERIFY(!button->isChecked());
        QVERIFY(!page->editButton()->isVisibleTo(page));
    }

    void iconColumns()
    {
        // No subject is given, so the experiment belongs to the incognito entry, which is chosen
        // from the start; no click is needed to see it.
        QVERIFY(!experiment(QStringLiteral("2024-02-01_10-00"), QString(), QStringLiteral("ECG-KORA 1.edf")).isEmpty());
        db->rebuild(true, true);
        QCOMPARE(page->experimentRows().size(), 1);
        // Only the Cardio column shows; columns no row uses take no room.
        QCOMPARE(columns(page->experimentRows().first()), QStringLiteral("--x--"));

        // An EMG record whose file has an ECG channel shows the cardiology icon there.
        const QString emg = experiment(QStringLiteral("2024-02-02_10-00"), QString(), QStringLiteral("EMG-KORA 5.bdf|leg"),
                                       QStringLiteral("cam.mp4;shot.png"), true);
        QVERIFY(!emg.isEmpty());
        {
            // The file lies beside the card under the record's name without the "|leg" part. It
            // has to be complete before the rebuild below, because the icon depends on the
            // channels found in it.
            EDFWriter writer(QFileInfo(emg).absolutePath() + QStringLiteral("/EMG-KORA 5.bdf"),
                             QList<QString>{QStringLiteral("EMG"), QStringLiteral("ECG")}, 250);
            // One list per channel in the order of the names above, 250 samples each.
            writer.writeData(QList<QList<float>>{QList<float>(250, 1.0f), QList<float>(250, 2.0f)});
            writer.close();
        }
        // Two records, parted by a line break. Neither file is on disk, so the icons can come from
        // the names alone.
        QVERIFY(!experiment(QStringLiteral("2024-02-03_10-00"), QString(), QStringLiteral("Ardena 2.edf\nEMG 1.bdf"))
                     .isEmpty());
        db->rebuild(true, true);
        QCOMPARE(page->experimentRows().size(), 3);
        // Newest first: 3 February fills the first two columns with its two records, 2 February
        // the first with its EMG record and the last two through its media and script, 1 February
        // the third. Every column is now used by some row, so unused ones read "." where the
        // single row above had "-".
        QCOMPARE(columns(page->experimentRows().at(0)), QStringLiteral("xx..."));
        QCOMPARE(columns(page->experimentRows().at(1)), QStringLiteral("x..xx"));
        QCOMPARE(columns(page->experimentRows().at(2)), QStringLiteral("..x.."));
        // Icons cannot be compared directly, so both sides are drawn at the same size and compared
        // as images.
        auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(24, 24)).toImage(); };
        const QImage cardiology = picture(QIcon(QStringLiteral(":/resources/icons/cardiology.svg")));
        const QImage emgIcon = picture(QIcon(QStringLiteral(":/resources/icons/gridemg.svg")));
        QCOMPARE(picture(page->experimentRows().at(1)->findChildren<QPushButton*>().first()->icon()), cardiology);
        // "EMG 1.bdf" has no file whose channels could be read, so its row keeps the plain EMG
        // icon.
        QCOMPARE(picture(page->experimentRows().at(0)->findChildren<QPushButton*>().first()->icon()), emgIcon);
        QCOMPARE(page->experimentRows().at(1)->findChildren<QLabel*>().last()->text(), QStringLiteral("01:02:05"));
    }

    void newRecordForTheChosenSubject()
    {
        QVERIFY(page->newRecordButton());
        // A value that cannot be the result: the incognito entry is chosen, so the click has to
        // replace it with an empty GUID.
        model->sets()->setSelectedSubject(QStringLiteral("before"));
        page->newRecordButton()->click();
        QVERIFY(view->hasPage(SG_PAGE_RIZERID));
        QCOMPARE(model->sets()->getSelectedSubject(), QString());
    }

    void removingAnExperimentClosesItsViewer()
    {
        const QString card = experiment(QStringLiteral("2024-03-01_10-00"), QString(), QStringLiteral("a.edf"));
        QVERIFY(!card.isEmpty());
        db->rebuild(true, true);
        // The row is itself a button, and clicking it opens a viewer whose argument is the path of
        // the card. That path is how the tab is found again after the removal.
        qobject_cast<QPushButton*>(page->experimentRows().first())->click();
        QVERIFY(view->pageByType(SG_PAGE_VIEWRECORD, card));
        // The database holds a single experiment, so the first of all is the one just opened. The
        // caller owns the menu and deletes it below.
        QMenu* menu = page->experimentMenu(db->experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true).first());
        QCOMPARE(menu->actions().size(), 3);
        menu->actions().last()->trigger();
        delete menu;
        QVERIFY(!view->pageByType(SG_PAGE_VIEWRECORD, card));
        QVERIFY(!QFileInfo::exists(card));
        // The card has left its place through the trash, in a single move.
        QCOMPARE(trash->moved.size(), 1);
        QVERIFY(page->experimentRows().isEmpty());
    }

    void pageMenu()
    {
        QMenu menu;
        QVERIFY(page->populateMenu(&menu));
        QCOMPARE(menu.actions().size(), 3);
        QVERIFY(!page->populateMenu(nullptr));
        // Saved without a rebuild, so the page does not list this subject until the menu's second
        // action reads the disk again. Then there are two entries: incognito and the new one.
        QVERIFY(!subject(QStringLiteral("Late")).isEmpty());
        menu.actions().at(1)->trigger();
        QCOMPARE(page->subjectButtons().size(), 2);
    }
};

SIGMORA_SHELL_TEST_MAIN(TestDatabasePage)
#include "tst_databasepage.moc"
#include "moc_fakepages.cpp"
