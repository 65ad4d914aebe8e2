/*
 * Drives a studio view against a real MainWindow and model, with fake pages in place of real ones,
 * and checks the open tabs, the prompts and the saved settings. TestView turns a type and an
 * argument into a FakePage, and loadWith writes the saved state before it loads the view. The
 * model and its settings live for the whole run, while the window, view and prompts are made anew
 * for each test. FakePage counts pages made and destroyed in static counters, so tests compare
 * differences with a value taken earlier. Qt Test runs the slots in the order they are declared,
 * which the last test depends on.
 */
#include "fakepages.h"
#include "shelltestmain.h"

#include "shell/tabidlist.h"
#include "shell/ui/abstractstudioview.h"
#include "shell/ui/mainwindow.h"
#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTabWidget>

namespace {

// A registry with page types made for the rules: which page uses what, and the titles that the
// refusal names.
class TestView : public AbstractStudioView
{
public:
    // A type that matches no branch gives null. The match is case-sensitive, so "plain" is as
    // unknown as "Nope"; startPageWhenAskedOrWhenNothingReopens relies on both.
    AbstractPage* newPageByType(QString type, QString argument) override
    {
        FakePage* page = nullptr;
        // The two flags say whether the page uses the devices and whether it uses the camera.
        // "Live" sets both and so clashes with "Devices" as well as "Camera", while those two can
        // be open together.
        if (type == QLatin1String("Home") || type == QLatin1String("Plain"))
            page = new FakePage(type, false, false);
        else if (type == QLatin1String("Viewer"))
            page = new FakePage(type, false, false, argument);
        else if (type == QLatin1String("Live"))
            page = new FakePage(type, true, true);
        else if (type == QLatin1String("Devices"))
            page = new FakePage(type, true, false);
        else if (type == QLatin1String("Camera"))
            page = new FakePage(type, false, true);
        else if (type == QLatin1String("Commands")) {
            page = new FakePage(type, false, false);
            page->commandNames = {QStringLiteral("alpha"), QStringLiteral("beta")};
        }
        // A null title is filled in; one already set is kept, even an empty one. "Camera" becomes
        // "Camera page", the text that the refusal questions quote.
        if (page && page->titleText.isNull())
            page->titleText = type + QStringLiteral(" page");
        return page;
    }
    QString startPage() override { return QStringLiteral("Home"); }
};

// Plain processEvents does not run deleteLater requests made in the running test function, so the
// deferred deletes are sent by name first. Call this before checking that a closed page is gone or
// counting destroyed pages.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// The page registry: restore order, the device and camera rule with its texts, closing by id and by
// folder, command registration, and the saved tab list.
class TestRegistry : public QObject
{
    Q_OBJECT
private:
    SigmoraModel* model = nullptr;
    SigmoraSettings* settings = nullptr;
    MainWindow* window = nullptr;
    TestView* view = nullptr;
    RecordingPrompts* prompts = nullptr;

    // Reads the tabs by position, so a comparison with its result checks the order as well as the
    // set of pages.
    QStringList openTabIds() const
    {
        QStringList ids;
        for (int i = 0; i < window->tabs()->count(); ++i)
            ids.append(window->pageAt(i)->tabId());
        return ids;
    }
    // Needs an open tab: on an empty tab widget the current index is -1, and the page looked up is
    // used unchecked.
    QString currentTabId() const { return window->pageAt(window->tabs()->currentIndex())->tabId(); }
    // The settings go in first because the view decides during load what to reopen. All three are
    // written each time, as the settings object still holds what the test before left there.
    void loadWith(const QString& tabs, const QString& lastTab,
                  AbstractStudioSettings::StartupBehavior behavior = AbstractStudioSettings::Startup_ShowPreviousSession)
    {
        settings->setStartupBehaviorAction(behavior);
        settings->setTabs(tabs);
        settings->setLastTab(lastTab);
        view->load(model, window);
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(true);
        settings = model->sets();
        settings->setShowMaximized(false);
        settings->setFramelessWindow(false);
        // The command test needs the server. A failure here makes Qt Test skip the test functions
        // instead of letting them use a null pointer.
        QVERIFY(model->server());
    }

    void init()
    {
        // The recorder is installed before the window and the view exist, so a question asked
        // while they are built or loaded is recorded too.
        prompts = new RecordingPrompts();
        StudioPrompts::setInstance(prompts);
        window = new MainWindow();
        view = new TestView();
    }

    void cleanup()
    {
        // The view was loaded with this window, so it goes first, while the window still exists.
        delete view;
        delete window;
        view = nullptr;
        window = nullptr;
        // Pages still waiting for deletion go now; left over, they would raise FakePage::destroyed
        // in the middle of the next test.
        flushDeletes();
        StudioPrompts::setInstance(nullptr);
    }

    void restoresSavedTabsInOrderAndSelectsTheLastOne()
    {
        // The empty entry between the two semicolons must be dropped: the list splits into three
        // parts but gives two tabs.
        const QString saved = QStringLiteral("Plain;;Viewer(/records/a.edf)");
        loadWith(saved, QStringLiteral("Viewer(/records/a.edf)"));
        QCOMPARE(openTabIds(), (QStringList{"Plain", "Viewer(/records/a.edf)"}));
        QCOMPARE(currentTabId(), QStringLiteral("Viewer(/records/a.edf)"));
        QVERIFY(window->isInitialized());
        // The restore itself writes nothing back.
        QCOMPARE(settings->getTabs(), saved);
        for (AbstractPage* page : view->pages())
            QCOMPARE(static_cast<FakePage*>(page)->loads, 1);
    }

    void restoringDoesNotSelectTheRestoredTabs()
    {
        // The last tab matches none of the three, so the first stays current. Had restoring
        // selected each tab as it was added, the index would be 2.
        loadWith(QStringLiteral("Plain;Viewer(/a.edf);Camera"), QStringLiteral("no such tab"));
        QCOMPARE(openTabIds().size(), 3);
        QCOMPARE(window->tabs()->currentIndex(), 0);
    }

    void startPageWhenAskedOrWhenNothingReopens_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<QString>("tabs");
        QTest::newRow("start page asked") << int(AbstractStudioSettings::Startup_ShowStartPage) << "Plain;Viewer(/a.edf)";
        // No entry here may open a page: an unknown type, a known type in the wrong case, and an
        // argument with no type before it.
        QTest::newRow("unknown types") << int(AbstractStudioSettings::Startup_ShowPreviousSession) << "Nope;plain;(x)";
        QTest::newRow("nothing saved") << int(AbstractStudioSettings::Startup_ShowPreviousSession) << "";
    }
    void startPageWhenAskedOrWhenNothingReopens()
    {
        QFETCH(int, behavior);
        QFETCH(QString, tabs);
        // "Plain" is named as the last tab even where it is not to be opened: when the start page
        // is asked for, neither the saved list nor the last tab counts.
        loadWith(tabs, QStringLiteral("Plain"), AbstractStudioSettings::StartupBehavior(behavior));
        QCOMPARE(openTabIds(), QStringList{"Home"});
        QCOMPARE(window->tabs()->currentIndex(), 0);
        QVERIFY(prompts->said.isEmpty());
    }

    void theSameTabIdSelectsTheOpenPage()
    {
        loadWith(QString(), QString());
        const int made = FakePage::made;
        // Home holds index 0 after the empty load, so the Viewer page lands at 1 and Plain at 2.
        // Asking for the Viewer again must return the first id, go back to index 1 and make no
        // third page.
        const QString first = view->addPage(QStringLiteral("Viewer(/a.edf)"), false);
        view->addPage(QStringLiteral("Plain"), false);
        QCOMPARE(window->tabs()->currentIndex(), 2);
        QCOMPARE(view->addPage(QStringLiteral("Viewer(/a.edf)"), false), first);
        QCOMPARE(FakePage::made, made + 2);
        QCOMPARE(window->tabs()->currentIndex(), 1);
        QVERIFY(view->hasPage(QStringLiteral("Plain")));
        // The argument is part of the identity, so "Viewer" alone does not find the open page. It
        // is compared with its case: "/A.edf" is not "/a.edf", unlike the folder match in
        // closePagesContaining.
        QVERIFY(!view->hasPage(QStringLiteral("Viewer")));
        QVERIFY(view->pageByType(QStringLiteral("Viewer"), QStringLiteral("/A.edf")) == nullptr);
    }

    void aSecondSavedLivePageIsRefusedSilently()
    {
        const int destroyed = FakePage::destroyed;
        loadWith(QStringLiteral("Live;Devices;Camera"), QString());
        QCOMPARE(openTabIds(), QStringList{"Live"});
        QVERIFY(prompts->said.isEmpty());
        flushDeletes();
        // Devices and Camera were both made and then refused because Live holds what they use.
        // They are destroyed through deferred deletion, hence the flush before the count of two.
        QCOMPARE(FakePage::destroyed, destroyed + 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("text");
        QTest::newRow("live while camera")
            << QStringList{"Camera"} << "Live"
            << "The camera is in use on the page 'Camera page'.\n\nClose it and open the new page?";
        QTest::newRow("camera while live")
            << QStringList{"Live"} << "Camera"
            << "The camera is in use on the page 'Live page'.\n\nClose it and open the new page?";
        // Two pages block at once: the question names both in one text and says "them" instead of
        // "it".
        QTest::newRow("live while devices and camera")
            << QStringList{"Devices", "Camera"} << "Live"
            << "The devices are in use on the page 'Devices page'.\n"
               "The camera is in use on the page 'Camera page'.\n\nClose them and open the new page?";
    }
    // A page whose devices or camera another page holds is refused unless the user closes that page: the
    // question says which page blocks, once, and offers to close it.
    void refusals()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, asked);
        QFETCH(QString, text);
        loadWith(open.join(QLatin1Char(';')), QString());
        QCOMPARE(openTabIds(), open);
        const int made = FakePage::made;
        const int destroyed = FakePage::destroyed;
        prompts->confirmAnswer = false;
        QVERIFY(view->addPage(asked, false).isEmpty());
        // The refused page is made all the same and thrown away after the answer, so one more is
        // made here and one more destroyed after the flush.
        QCOMPARE(FakePage::made, made + 1);
        QCOMPARE(prompts->said.size(), 1);
        QCOMPARE(prompts->said.first().kind, QStringLiteral("confirm"));
        QCOMPARE(prompts->said.first().text, text);
        QCOMPARE(openTabIds(), open);
        flushDeletes();
        QCOMPARE(FakePage::destroyed, destroyed + 1);

        // Accepted, the blocking pages close and the new one opens.
        prompts->confirmAnswer = true;
        QVERIFY(!view->addPage(asked, false).isEmpty());
        QCOMPARE(openTabIds(), QStringList{asked});
    }

    void closingByIdAndByFolder()
    {
        loadWith(QStringLiteral("Viewer(/Data/Exp1/a.edf);Viewer(/data/exp1/b.edf);Viewer(/data/exp2/c.edf);Plain"), QString());
        // The folder match ignores case: "/DATA/EXP1/" takes the pages below "/Data/Exp1/" and
        // "/data/exp1/" but not the one below "/data/exp2/", which makes two.
        QCOMPARE(view->closePagesContaining(QStringLiteral("/DATA/EXP1/")), 2);
        QCOMPARE(openTabIds(), (QStringList{"Viewer(/data/exp2/c.edf)", "Plain"}));
        QCOMPARE(view->closePagesContaining(QStringLiteral("/nowhere/")), 0);
        QVERIFY(!view->closePage(QStringLiteral("{not-open}")));

        auto* plain = static_cast<FakePage*>(view->pageByType(QStringLiteral("Plain"), QString()));
        QPointer<FakePage> guarded(plain);
        QVERIFY(view->closePage(plain->id()));
        // closePage finishes the page but leaves its deletion to the event loop, so the raw
        // pointer can still be read here. After flushDeletes it must not be.
        QCOMPARE(plain->finishes, 1);
        QCOMPARE(openTabIds(), QStringList{"Viewer(/data/exp2/c.edf)"});
        QVERIFY(guarded);
        flushDeletes();
        QVERIFY(!guarded);
        // Closing through the tab's own button goes the same way.
        emit window->tabs()->tabCloseRequested(0);
        QVERIFY(view->pages().isEmpty());
    }

    void commandsAreKnownWhileThePageIsOpen()
    {
        loadWith(QString(), QString());
        HTWSServer* server = model->server();
        const QString id = view->addPage(QStringLiteral("Commands"), false);
        QVERIFY(server->commandReference().contains(QStringLiteral("alpha")));
        QVERIFY(server->commandReference().contains(QStringLiteral("beta")));
        QVERIFY(view->closePage(id));
        // Nothing is flushed between the close and this check: the names must leave the reference
        // when the page closes, not when it is destroyed later.
        QVERIFY(!server->commandReference().contains(QStringLiteral("alpha")));
        QVERIFY(!server->commandReference().contains(QStringLiteral("beta")));
    }

    void tabsOfAnyPathComeBackAfterARestart()
    {
        // The path holds the list's own separators: a semicolon divides tabs and parentheses
        // enclose the argument. Unescaped, this one tab would be read back as two.
        const QString hostile = QStringLiteral("/data/a;b/x((1))/rec [2].edf");
        loadWith(QString(), QString());
        view->addPage(TabIdList::tabId(QStringLiteral("Viewer"), hostile), false);
        view->addPage(QStringLiteral("Plain"), false);
        // Selecting a tab must write LastTab to the settings at once; no save is called before the
        // check.
        window->selectTab(view->pageByType(QStringLiteral("Viewer"), hostile)->id());
        const QString lastTab = TabIdList::tabId(QStringLiteral("Viewer"), hostile);
        QCOMPARE(settings->getLastTab(), lastTab);

        // What was written is read back by an XML parser we did not write.
        QProcess python;
        python.start(QStringLiteral(SIGMORA_PYTHON),
                     {QStringLiteral("-c"), QStringLiteral("import sys, json, xml.etree.ElementTree as E; "
                                                           "r = E.parse(sys.argv[1]).getroot(); "
                                                           "print(json.dumps([r.findtext('Tabs'), r.findtext('LastTab')]))"),
                      settings->getFilepath()});
        QVERIFY(python.waitForFinished(20000));
        const QByteArray out = python.readAllStandardOutput();
        const QJsonArray read = QJsonDocument::fromJson(out).array();
        QCOMPARE(TabIdList::split(read.at(0).toString()), (QStringList{"Home", lastTab, "Plain"}));
        QCOMPARE(read.at(1).toString(), lastTab);

        // A restart is played by new window and view objects and by rereading the settings from
        // the file. The new objects go into the same members because cleanup deletes them from
        // there.
        delete view;
        delete window;
        flushDeletes();
        window = new MainWindow();
        view = new TestView();
        settings->reload();
        view->load(model, window);
        QCOMPARE(openTabIds(), (QStringList{"Home", lastTab, "Plain"}));
        QCOMPARE(view->pageByType(QStringLiteral("Viewer"), hostile)->argument(), hostile);
        QCOMPARE(currentTabId(), lastTab);
    }

    // Last: a close that goes ahead ends the model and the toolkit's global links.
    void aVetoedCloseKeepsEveryPage()
    {
        loadWith(QStringLiteral("Plain;Viewer(/a.edf)"), QString());
        bool allow = false;
        // The guard holds allow by reference, so setting it to true further down changes the
        // answer without registering a new guard.
        window->addCloseGuard(this, [&allow] { return allow; });
        QList<QPointer<AbstractPage>> pages;
        for (AbstractPage* page : view->pages())
            pages.append(page);
        window->close();
        // Without the flush, pages already queued for deletion would still look alive and the
        // check would pass wrongly.
        flushDeletes();
        for (const auto& page : pages)
            QVERIFY(page);
        QCOMPARE(openTabIds().size(), 2);
        QVERIFY(window->isInitialized());

        allow = true;
        window->close();
        QVERIFY(!window->isInitialized());
        QVERIFY(view->pages().isEmpty());
        flushDeletes();
        for (const auto& page : pages)
            QVERIFY(!page);
        // The pages are closed by now, yet the saved list must still name both: closing the window
        // must not empty the tabs for the next start.
        QCOMPARE(TabIdList::split(settings->getTabs()), (QStringList{"Plain", "Viewer(/a.edf)"}));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
#include "moc_fakepages.cpp"
