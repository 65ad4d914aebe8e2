/*
 * Checks which page types the view lists, which of them it can really make, and which files it
 * turns into tabs. Page types beyond the built-in ones exist only after registerFakePages. Each
 * test therefore starts without them and calls it at the point where it needs them, and cleanup
 * removes them again. Files are empty and created on the spot, as only their names and their
 * presence matter here. Results are read as tab ids, which join a page's type with its argument.
 */
#include "fakepages.h"
#include "shelltestmain.h"

#include "shell/ui/gallerywidget.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/pagelabsettings.h"
#include "shell/ui/pagestart.h"
#include "shell/ui/sigmoraview.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QMenu>
#include <QTabWidget>

// The studio's catalogue and factory, and what record opening makes of files.
class TestFactory : public QObject
{
    Q_OBJECT
private:
    SigmoraModel* model = nullptr;
    MainWindow* window = nullptr;
    SigmoraView* view = nullptr;
    RecordingPrompts* prompts = nullptr;
    QTemporaryDir files;

    // Creates an empty file and returns its full path. The file has to exist, since a missing one
    // is refused whatever its ending; closing is left to the destructor of QFile.
    QString file(const QString& name)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // In the order in which the view lists its pages. A page with an argument reads
    // "PageECG(/path)", one without just "PageStart".
    QStringList openTabIds() const
    {
        QStringList ids;
        for (AbstractPage* page : view->pages())
            ids.append(page->tabId());
        return ids;
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        model->sets()->setShowMaximized(false);
        model->sets()->setFramelessWindow(false);
        model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
    }

    void init()
    {
        // Installed before the view loads, so messages raised while pages are opened are collected
        // and can be checked.
        prompts = new RecordingPrompts();
        StudioPrompts::setInstance(prompts);
        window = new MainWindow();
        view = new SigmoraView();
        view->load(model, window);
    }

    void cleanup()
    {
        delete view;
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StudioPrompts::setInstance(nullptr);
        // Registrations are static and outlive the view. Left in place, they would make the tests
        // that expect unbuilt pages fail, depending on the order of the run. Types that were not
        // registered are passed too.
        for (const QString& type : {SG_PAGE_RIZERID, SG_PAGE_MULTIRIZERID, SG_PAGE_CAMERA, SG_PAGE_VIEWRECORD, SG_PAGE_ECG,
                                    SG_PAGE_RHYTHMIC})
            SigmoraView::unregisterPageType(type);
    }

    void catalogue()
    {
        QCOMPARE(view->pageTypes(),
                 (QStringList{"PageStart", "PageRizeRiD", "PageMultiRizeRiD", "PageCamera", "PageDatabase",
                              "PageViewRecord", "PageECG", "PageAbout", "PageSettings", "PageConsole"}));
        // The groups keep the order of the list above and share out its ten types as 1 + 4 + 2 +
        // 3. The second group has an empty name.
        const auto groups = view->pageTypesGrouped();
        QCOMPARE(groups.size(), 4);
        QCOMPARE(groups.at(0), qMakePair(QStringLiteral("1.Main"), QStringList{"PageStart"}));
        QCOMPARE(groups.at(1),
                 qMakePair(QString(), QStringList{"PageRizeRiD", "PageMultiRizeRiD", "PageCamera", "PageDatabase"}));
        QCOMPARE(groups.at(2), qMakePair(QStringLiteral("8.View"), QStringList{"PageViewRecord", "PageECG"}));
        QCOMPARE(groups.at(3),
                 qMakePair(QStringLiteral("9.System"), QStringList{"PageAbout", "PageSettings", "PageConsole"}));
        QCOMPARE(view->pageIcon(SG_PAGE_DB), QStringLiteral(":/resources/icons/users.svg"));
        // the rhythmic page stays out of the catalogue: no menu offers it
        QCOMPARE(view->pageIcon(SG_PAGE_RHYTHMIC), QString());
        QCOMPARE(view->startPage(), SG_PAGE_START);
        QVERIFY(view->canOpenAnyFile());
        QCOMPARE(SigmoraView::Inst(), view);
        // Each listed type must have an icon that exists among the resources, including types
        // whose page is not built.
        for (const QString& type : view->pageTypes())
            QVERIFY2(QFile::exists(view->pageIcon(type)), qPrintable(type));
    }

    // An empty second column means that no page is made. Names are matched exactly, so "pagestart"
    // fails where "PageStart" works.
    void factory_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("made");
        QTest::newRow("start") << "PageStart" << "PageStart";
        QTest::newRow("about") << "PageAbout" << "PageAbout";
        QTest::newRow("database") << "PageDatabase" << "PageDatabase";
        // The type is the name kept in tab ids, and the class behind it may be called differently,
        // as here.
        QTest::newRow("settings") << "PageSettings" << "PageLabSettings";
        QTest::newRow("console") << "PageConsole" << "PageConsole";
        QTest::newRow("live base") << "PageEXG" << "";
        QTest::newRow("dormant") << "PageNIRS" << "";
        QTest::newRow("other case") << "pagestart" << "";
        QTest::newRow("unknown") << "PageNope" << "";
        // Listed in the catalogue, yet nothing is made until a page is registered for it.
        QTest::newRow("not yet built") << "PageCamera" << "";
    }
    void factory()
    {
        QFETCH(QString, type);
        QFETCH(QString, made);
        // These pages take no argument, so the one given here must be dropped, as the check of
        // argument() below confirms.
        AbstractPage* page = view->newPageByType(type, QStringLiteral("ignored"));
        QCOMPARE(page ? QString::fromLatin1(page->metaObject()->className()) : QString(), made);
        if (page) {
            QCOMPARE(page->pageType(), type);
            QVERIFY(page->argument().isEmpty());
            // A new page has no parent and belongs to the caller, which deletes it at the end;
            // deleting null is harmless for the rows that make nothing.
            QVERIFY(!page->parent());
        }
        delete page;
    }

    void pluggedPages()
    {
        // Registration is refused for these two types and leaves no trace: adding a PageEXG tab
        // still fails further down.
        QVERIFY(!SigmoraView::registerPageType(SG_PAGE_EXG, [](const QString&) { return nullptr; }));
        QVERIFY(!SigmoraView::registerPageType(SG_PAGE_NIRS, [](const QString&) { return nullptr; }));
        registerFakePages();
        AbstractPage* viewer = view->newPageByType(SG_PAGE_VIEWRECORD, QString());
        // With an empty argument the tab id is the bare type, without brackets.
        QCOMPARE(viewer->tabId(), QStringLiteral("PageViewRecord"));
        delete viewer;
        // A saved tab id reopens the rhythmic page; the live page takes no argument.
        QVERIFY(!view->addPage(SG_PAGE_RHYTHMIC, false).isEmpty());
        view->addPage(QStringLiteral("PageRizeRiD(/x)"), false);
        QVERIFY(view->hasPage(SG_PAGE_RIZERID));
        // A type that cannot be made gives an empty id and no message to the user.
        QVERIFY(view->addPage(SG_PAGE_EXG, false).isEmpty());
        QVERIFY(prompts->said.isEmpty());
    }

    void unbuiltPagesAreNotOffered()
    {
        QMenu* menu = window->buildPopupMenu();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->text());
        delete menu;
        // Either the page's title or its type name is accepted as the menu text.
        QVERIFY(texts.contains(QStringLiteral("PageDatabase")) || texts.contains(QStringLiteral("Database")));
        QVERIFY(!texts.contains(QStringLiteral("PageCamera")) && !texts.contains(QStringLiteral("Video camera")));
        // Opening files needs a registered viewer, and there is none yet.
        QVERIFY(!texts.contains(QStringLiteral("Open file")));

        auto* start = static_cast<PageStart*>(view->pageByType(SG_PAGE_START, QString()));
        // Of the pages the gallery can offer only the database is built at this point.
        QCOMPARE(start->gallery()->count(), 1);
        registerFakePages();
        // The start page opened in init filled its gallery before the registration, so a second
        // one is loaded to see the effect.
        PageStart full;
        full.load();
        QCOMPARE(full.gallery()->count(), 7); // the database, the two live pages, the camera, the viewer, the ECG and the rhythmic page

        // With every page built the menu offers the viewer and the ECG page, but not the rhythmic page.
        menu = window->buildPopupMenu();
        texts.clear();
        // Searches all levels, unlike actions() above, so entries placed in submenus are found as
        // well.
        for (QAction* action : menu->findChildren<QAction*>())
            texts.append(action->text());
        delete menu;
        QVERIFY(texts.contains(QStringLiteral("View ECG")) || texts.contains(QStringLiteral("PageECG")));
        QVERIFY(!texts.contains(QStringLiteral("Rhythmic analysis")) && !texts.contains(QStringLiteral("PageRhythmic")));
    }

    void fileTypes()
    {
        const QMap<QString, QStringList> types = view->fileTypes();
        // The groups are the keys of a QMap and so come sorted by name. The extensions and the
        // filter below follow the same order, which is why images stand before experiments and
        // videos last.
        QCOMPARE(types.keys(), (QStringList{"EDF and BDF files", "Images", "Sigmora experiments", "Videos"}));
        QCOMPARE(view->fileExtensions(), (QStringList{"edf", "bdf", "jpg", "png", "jpeg", "bmp", "exml", "avi", "mpg",
                                                      "mpeg", "mp4", "mov", "mkv", "webm"}));
        QCOMPARE(view->fileFilter(),
                 QStringLiteral("All supported files (*.edf *.bdf *.jpg *.png *.jpeg *.bmp *.exml *.avi *.mpg *.mpeg "
                                "*.mp4 *.mov *.mkv *.webm);;EDF and BDF files (*.edf *.bdf);;Images (*.jpg *.png *.jpeg "
                                "*.bmp);;Sigmora experiments (*.exml);;Videos (*.avi *.mpg *.mpeg *.mp4 *.mov *.mkv *.webm);;"));
    }

    // Two ways of opening with different lists of endings: the viewer takes recordings and videos,
    // the ECG page takes the bdf file but neither the video nor the other formats tried.
    void openingFiles()
    {
        registerFakePages();
        // Endings are matched without regard to case, while the tab keeps the path as it was
        // written.
        const QString upper = file(QStringLiteral("REC.EDF"));
        const QString video = file(QStringLiteral("clip.Mp4"));
        const QString bdf = file(QStringLiteral("beat.bdf"));
        const QString bare = file(QStringLiteral("README"));
        const QString table = file(QStringLiteral("rows.ard"));
        QVERIFY(view->openRecord(upper));
        QVERIFY(view->openRecord(video));
        QVERIFY(!view->openRecord(bare));
        QVERIFY(!view->openRecord(table));
        // The ending is accepted, but the file was never created.
        QVERIFY(!view->openRecord(files.filePath(QStringLiteral("gone.edf"))));
        QVERIFY(view->openRecordECG(bdf));
        QVERIFY(!view->openRecordECG(table));
        QVERIFY(!view->openRecordECG(file(QStringLiteral("notes.tdf"))));
        QVERIFY(!view->openRecordECG(video));
        // Refused files leave no tab. The start page comes from loading the view.
        const QStringList expected{"PageStart", "PageViewRecord(" + upper + ")", "PageViewRecord(" + video + ")",
                                   "PageECG(" + bdf + ")"};
        QCOMPARE(openTabIds(), expected);
        // The same file again selects its tab.
        QVERIFY(view->openRecord(upper));
        QCOMPARE(openTabIds(), expected);
        QCOMPARE(window->pageAt(window->tabs()->currentIndex())->argument(), upper);
    }

    void dropsOpenInDropOrder()
    {
        registerFakePages();
        const QString a = file(QStringLiteral("a.bdf"));
        const QString b = file(QStringLiteral("b.txt"));
        const QString c = file(QStringLiteral("c.exml"));
        // The signal is emitted directly, without a real drag. The text file in the middle is
        // passed over and does not stop the one after it.
        emit window->onFilesDropped({a, b, c});
        QCOMPARE(openTabIds(), (QStringList{"PageStart", "PageViewRecord(" + a + ")", "PageViewRecord(" + c + ")"}));
    }

    void theOpenDialog()
    {
        registerFakePages();
        prompts->fileAnswer = QString();
        // An empty answer is a cancelled dialog. It counts as handled, so the result is true
        // although no tab is added.
        QVERIFY(view->openRecordPrompt(nullptr));
        QCOMPARE(prompts->lastFilter, view->fileFilter());
        QCOMPARE(openTabIds(), QStringList{"PageStart"});

        prompts->fileAnswer = file(QStringLiteral("first.edf"));
        QVERIFY(view->openRecordPrompt(nullptr));
        AbstractPage* viewer = view->pageByType(SG_PAGE_VIEWRECORD, prompts->fileAnswer);
        QVERIFY(viewer);
        // Asked from an open viewer, the file goes into that viewer.
        prompts->fileAnswer = file(QStringLiteral("second.edf"));
        QVERIFY(view->openRecordPrompt(viewer));
        QCOMPARE(viewer->argument(), prompts->fileAnswer);
        // The start page and the one viewer: the second file replaced the first and opened no
        // further tab.
        QCOMPARE(view->pages().size(), 2);
    }
};

SIGMORA_SHELL_TEST_MAIN(TestFactory)
#include "tst_factory.moc"
#include "moc_fakepages.cpp"
