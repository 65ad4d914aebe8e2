/*
 * Drives a real main window and view through the ways a record can be opened, then looks up the
 * resulting page by type and path and checks which files it shows. One model serves the whole run,
 * while window and view are built anew around each test, so saved settings, registered page types
 * and files in the temporary folder carry over from test to test. Dialogs are answered by a
 * prompts object whose answer must be set before the action that asks. Two tests also tear the
 * view down and rebuild it midway to imitate a restart.
 */
#include "review/ui/offlinesignalgraphic.h"
#include "fixtures.h"
#include "reviewtestutil.h"
#include "studio/sigmoradatabase.h"
#include "shell/shelltestmain.h"
#include "shell/ui/gallerywidget.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/pagestart.h"
#include "shell/ui/sigmoraview.h"
#include "shell/studiopagetypes.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "viewer/ui/pageviewrecord.h"
#include "viewertestutil.h"

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The ECG analysis page, as far as the viewer's button needs one.
class EcgPage : public AbstractPage
{
public:
    explicit EcgPage(const QString& path) { m_argument = path; }
    QString pageType() const override { return SG_PAGE_ECG; }
};

// Searches the whole widget tree under the page, which must not be null, and gives the first
// button whose text is exactly "ECG". Null means that the page offers none, which the test checks
// too.
QPushButton* ecgButton(PageViewRecord* page)
{
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == "ECG")
            return button;
    return nullptr;
}

} // namespace

// The studio's roads into the record viewer: menus, the start page, "Open file", drops, the database's
// experiments and the saved session.
class TestViewerOpening : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and kept by cleanup, so a setting changed here reaches the next
    // view that is loaded.
    SigmoraModel* m_model = nullptr;
    MainWindow* m_window = nullptr;
    SigmoraView* m_view = nullptr;
    ViewerPrompts* m_prompts = nullptr;
    QTemporaryDir m_dir;

    // Writes the file only on first use, so tests can share a name. The record lasts 3 s, which
    // the duration check in filesOpenIntoTheViewer relies on.
    QString record(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        if (!QFileInfo::exists(path))
            reviewtest::writeRecord(path, {"Fp1", "O2"}, 100, 3);
        return path;
    }
    // Null both when no page is open for the path and when the page found is not a PageViewRecord,
    // so one QVERIFY covers both cases.
    PageViewRecord* viewer(const QString& path) const
    {
        return qobject_cast<PageViewRecord*>(m_view->pageByType(SG_PAGE_VIEWRECORD, path));
    }
    // Loading applies the startup behaviour and saved tabs held in the model, so a test that wants
    // a restored session must set them before calling this.
    void start()
    {
        m_window = new MainWindow();
        m_view = new SigmoraView();
        m_view->load(m_model, m_window);
    }

private slots:
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        m_model->sets()->setShowMaximized(false);
        m_model->sets()->setFramelessWindow(false);
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        SigmoraView::registerPageType(SG_PAGE_VIEWRECORD, [](const QString& path) { return new PageViewRecord(path); });
        m_prompts = new ViewerPrompts();
        StudioPrompts::setInstance(m_prompts);
    }
    void init() { start(); }
    // Also called inside tests to end a session. The pointers are not reset and the framework runs
    // this again after the test, so such a call must be followed by start().
    void cleanup()
    {
        delete m_view;
        delete m_window;
        // No event loop runs here, so objects released with deleteLater are destroyed explicitly
        // before the next window is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { StudioPrompts::setInstance(nullptr); }

    void menusAndStartPageOfferTheViewer()
    {
        QMenu* menu = m_window->buildPopupMenu();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        delete menu;
        QVERIFY(texts.contains("Open file"));
        QVERIFY(texts.contains("Record view") || texts.contains("PageViewRecord"));
        PageStart page;
        page.load();
        // The database and the record viewer; the live and camera pages are not registered here.
        QCOMPARE(page.gallery()->count(), 2);
    }

    void filesOpenIntoTheViewer()
    {
        const QString edf = record("dropped.edf");
        const QString other = record("other.edf");
        // The text file is never created; only the record may end up among the page's data files.
        emit m_window->onFilesDropped({edf, m_dir.filePath("notes.txt")});
        PageViewRecord* page = viewer(edf);
        QVERIFY(page);
        QCOMPARE(page->dataFiles(), QStringList{edf});
        QCOMPARE(page->signalViews().first()->durationSeconds(), 3);

        m_prompts->openAnswer = other;
        QVERIFY(m_view->openRecordPrompt(nullptr));
        QVERIFY(viewer(other));
        // From inside a viewer the chosen file replaces what it shows.
        m_prompts->openAnswer = edf;
        QVERIFY(m_view->openRecordPrompt(viewer(other)));
        QCOMPARE(viewer(edf)->dataFiles(), QStringList{edf});
    }

    void experimentsOpenFromTheDatabase()
    {
        const QString folder = m_model->recordsFolder() + "2024.06.01-09.00.00";
        QDir().mkpath(folder);
        reviewtest::writeRecord(folder + "/Device-1.edf", {"C3"}, 100, 2);
        ExperimentInfo card(folder + "/Experiment.exml");
        card.setRecords("Device-1.edf");
        card.save();
        // The page is opened and looked up by the card's path, while its data files name the
        // record beside the card and its title is the folder's name.
        QVERIFY(m_view->openRecord(card.getFilepath()));
        PageViewRecord* page = viewer(card.getFilepath());
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("2024.06.01-09.00.00"));
        QCOMPARE(page->dataFiles(), QStringList{folder + "/Device-1.edf"});
    }

    // An experiment's page removes its folder to the system trash and closes; the folder is there whole.
    void removalGoesToTheTrash()
    {
        const QString folder = m_model->recordsFolder() + "2024.06.02-09.00.00";
        QDir().mkpath(folder);
        reviewtest::writeRecord(folder + "/Device-1.edf", {"C3"}, 100, 2);
        ExperimentInfo card(folder + "/Experiment.exml");
        card.setRecords("Device-1.edf");
        card.save();
        // The bytes are read before the removal, as the folder is gone afterwards, and the file is
        // closed again when the lambda returns.
        const QByteArray record = [&]() {
            QFile f(folder + "/Device-1.edf");
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        m_model->database()->rebuild(true, true);
        QVERIFY(m_view->openRecord(card.getFilepath()));
        PageViewRecord* page = viewer(card.getFilepath());
        QMenu menu;
        page->populateMenu(&menu);
        QAction* remove = nullptr;
        for (QAction* action : menu.actions())
            if (action->text() == "Remove record")
                remove = action;
        QVERIFY(remove);
        m_prompts->confirmAnswer = true;
        remove->trigger();
        // Finishes pending deletions, so the lookup below asks for the page by path instead of
        // touching the old pointer, which may no longer be valid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!viewer(card.getFilepath()));
        // This is the freedesktop home trash layout. The folder keeps its plain name there only if
        // the trash held no entry of that name before.
        const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + "/Trash/files/2024.06.02-09.00.00/Device-1.edf";
        QFile f(trashed);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(trashed));
        QCOMPARE(f.readAll(), record);
    }

    void fixturesOpenAsPages()
    {
        const QString fixtures = sigmoratest::fixturesDir();
        if (fixtures.isEmpty())
            SIGMORA_SKIP_MISSING(sigmoratest::missingFixturesLine());
        const QDir dir(fixtures + "/records");
        for (const QString& name : dir.entryList({"*.edf", "*.bdf"}, QDir::Files)) {
            QVERIFY2(m_view->openRecord(dir.filePath(name)), qPrintable(name));
            PageViewRecord* page = viewer(dir.filePath(name));
            QVERIFY2(page && page->dataFiles() == QStringList{dir.filePath(name)}, qPrintable(name));
            QVERIFY2(page->title() == name, qPrintable(name));
            // A file without signal channels, such as one with annotations alone, is not required
            // to have a duration.
            if (!page->signalViews().first()->channelNames().isEmpty())
                QVERIFY2(page->durationSeconds() > 0, qPrintable(name));
        }
    }

    void ecgButtonOnlyWithTheEcgPage()
    {
        const QString path = m_dir.filePath("heart.edf");
        reviewtest::writeRecord(path, {"ECG"}, 100, 2);
        QVERIFY(m_view->openRecord(path));
        QVERIFY(!ecgButton(viewer(path)));
        SigmoraView::registerPageType(SG_PAGE_ECG, [](const QString& p) { return new EcgPage(p); });
        // The page opened before the registration had no button; setting the same path again has
        // to bring it.
        QVERIFY(viewer(path)->setPath(path, true));
        QPushButton* button = ecgButton(viewer(path));
        QVERIFY(button);
        button->click();
        QVERIFY(m_view->pageByType(SG_PAGE_ECG, path));
        // The registry is static and outlives the view, so the type is taken out again for the
        // tests that follow.
        SigmoraView::unregisterPageType(SG_PAGE_ECG);
    }

    void savedTabsComeBack()
    {
        const QString edf = record("session.edf");
        m_view->openRecord(edf);
        // Closing the window is what puts the open tabs into the settings, so it comes before they
        // are read.
        m_window->close();
        const QString tabs = m_model->sets()->getTabs();
        QVERIFY2(tabs.contains("PageViewRecord(" + edf + ")"), qPrintable(tabs));
        cleanup();
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowPreviousSession);
        start();
        // Put back at once, because the next init() loads a view from the same settings.
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        PageViewRecord* page = viewer(edf);
        QVERIFY(page);
        QCOMPARE(page->dataFiles(), QStringList{edf});
    }

    // A viewer tab restored at start fills its page: its signal stands across what the sources list leaves,
    // not in the part the page had before the window took its size.
    void restoredTabsFillThePage()
    {
        const QString edf = m_dir.filePath("restored.edf");
        QVERIFY(reviewtest::writeRecord(edf, {"Fp1", "O2"}, 100, 30, {}, {{2000, "Start"}, {4000, "End"}}));
        cleanup();
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowPreviousSession);
        // The session is written by hand, with tabs separated by semicolons. The viewer is also
        // named as the last tab, so that it is the current one and can become visible.
        m_model->sets()->setTabs("PageStart;PageViewRecord(" + edf + ")");
        m_model->sets()->setLastTab("PageViewRecord(" + edf + ")");
        start();
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        // The size changes only after the tabs were restored, so the page has to follow a resize
        // that comes after its creation.
        m_window->resize(1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        PageViewRecord* page = viewer(edf);
        QVERIFY(page && page->isVisible());
        auto* view = page->findChild<OfflineSignalGraphic*>();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QCoreApplication::processEvents();
        // nothing stands right of the signal on a page without videos
        const int right = view->mapTo(page, QPoint(view->width(), 0)).x();
        // The signal's right edge, in page coordinates, may fall at most 20 pixels short: on a
        // page 1600 wide it must reach 1580.
        QVERIFY2(right >= page->width() - 20, qPrintable(QStringLiteral("the signal ends at %1 of %2").arg(right).arg(page->width())));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestViewerOpening)
#include "tst_vieweropening.moc"
