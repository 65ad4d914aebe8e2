/*
 * Exercises the main window by sending it real key, mouse and drop events and by triggering the
 * actions of the menus it builds. One model with its settings serves the whole run, so init resets
 * the saved tabs and the startup choice, and tests that change other settings put them back. The
 * view is only constructed in init; a test that needs pages or the start page loads it itself,
 * which also leaves room to test the window before that. Prompts and the process runner are
 * replaced by recorders, so no dialog blocks the run and a restart starts nothing.
 */
#include "fakepages.h"
#include "shelltestmain.h"

#include "core/apphelper.h"
#include "core/globalconsole.h"
#include "core/languagecontext.h"
#include "core/processrunner.h"
#include "shell/tabidlist.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/confirmdialog.h"
#include "widgets/globalconsolewidget.h"
#include "widgets/nrectangle.h"
#include "widgets/stylehelper.h"
#include "widgets/versionchecker.h"
#include "widgets/windowstatecontrolwidget.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

// Notes what would be started and reports success, so Restart can be tested without launching a
// second copy of the program. It is installed once for the run, so tests clear the list before
// they count.
class RecordingRunner : public ProcessRunner
{
public:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append(program);
        lastArguments = arguments;
        return true;
    }
    QStringList started;
    QStringList lastArguments;
};

// The texts of the menu's top level in order, with "|" for a separator, so that the position of
// separators can be compared too.
QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Matches the full text and returns the first hit or null. Callers trigger the result at once, so
// the entry must be there.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// The main window: the saved tab structure, tab texts and menus, the language prompt, frameless
// dragging, the keys and file drops.
class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    SigmoraModel* model = nullptr;
    SigmoraSettings* settings = nullptr;
    MainWindow* window = nullptr;
    SigmoraView* view = nullptr;
    RecordingPrompts* prompts = nullptr;
    RecordingRunner* runner = nullptr;

    // Opens a viewer tab for a path and returns its page. The path goes into the tab id, as in
    // "PageViewRecord(/r/b.edf)", and no file is needed. The cast holds because initTestCase
    // registered the fake pages for this type.
    FakePage* openViewer(const QString& path)
    {
        view->addPage(TabIdList::tabId(SG_PAGE_VIEWRECORD, path), false);
        return static_cast<FakePage*>(view->pageByType(SG_PAGE_VIEWRECORD, path));
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        settings = model->sets();
        settings->setShowMaximized(false);
        settings->setFramelessWindow(false);
        // The interface in English, so the prompt's other language is Russian.
        LanguageContext::setLanguage(QStringLiteral("en-US"));
        runner = new RecordingRunner();
        AppHelper::setProcessRunner(runner);
        registerFakePages();
    }

    void init()
    {
        prompts = new RecordingPrompts();
        StudioPrompts::setInstance(prompts);
        // The settings outlive the window, so tabs saved by the previous test would otherwise be
        // found again by this one.
        settings->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        settings->setTabs(QString());
        settings->setLastTab(QString());
        window = new MainWindow();
        view = new SigmoraView();
    }

    void cleanup()
    {
        delete view;
        delete window;
        // Runs the pending deleteLater calls now, before the prompts that belong to this test are
        // taken away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StudioPrompts::setInstance(nullptr);
    }

    void title()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Sigmora ") + AppHelper::appVersion(true));
        QCOMPARE(window->tabs()->objectName(), QStringLiteral("mainTabs"));
        QVERIFY(window->tabs()->isMovable());
        QVERIFY(window->tabs()->tabsClosable());
    }

    void themeFollowsTheSetting()
    {
        StyleHelper* style = StyleHelper::Instance();
        // The themes are made known under their names before the view is loaded and the setting is
        // changed.
        style->addThemeFile(":/themes/light.css", "light");
        style->addThemeFile(":/themes/dark.css", "dark");
        view->load(model, window);
        // By the setting's stored numbers: 2 is dark, 1 light.
        settings->setValue(QStringLiteral("ColorTheme"), 2);
        QCOMPARE(style->currentTheme(), QString("dark"));
        settings->setValue(QStringLiteral("ColorTheme"), 1);
        QCOMPARE(style->currentTheme(), QString("light"));
    }

    void tabStructureIsSavedOnlyOnceRestored()
    {
        // Added before the view is loaded. A save at this point would overwrite the saved
        // structure with a single tab before it could be restored, so nothing may be written.
        window->addTab(new FakePage(QStringLiteral("PageAbout"), false, false));
        QVERIFY(settings->getTabs().isEmpty());
        view->load(model, window);
        FakePage* viewer = openViewer(QStringLiteral("/r/b.edf"));
        // The page added early keeps its place in front of the start page. The new tab is the
        // current one and is saved as the last tab as well.
        QCOMPARE(settings->getTabs(), QStringLiteral("PageAbout;PageStart;PageViewRecord(/r/b.edf)"));
        QCOMPARE(settings->getLastTab(), QStringLiteral("PageViewRecord(/r/b.edf)"));

        // After a tab is dragged to the front, the next save lists it first.
        window->tabs()->tabBar()->moveTab(2, 0);
        window->saveTabStructure();
        QCOMPARE(settings->getTabs(), QStringLiteral("PageViewRecord(/r/b.edf);PageAbout;PageStart"));

        // A new title shows at once and saves; an empty one shows the type.
        viewer->setTitleText(QStringLiteral("b.edf"));
        // The index is looked up by the page's id each time, because the move above changed it.
        QCOMPARE(window->tabs()->tabText(window->pageTabIndex(viewer->id())), QStringLiteral("b.edf"));
        viewer->setTitleText(QString(""));
        QCOMPARE(window->tabs()->tabText(window->pageTabIndex(viewer->id())), QStringLiteral("Record view"));
        // an "&" of a name is shown as it stands, not taken for a shortcut's mark
        viewer->setTitleText(QStringLiteral("a&b <x>.edf"));
        QCOMPARE(window->tabs()->tabText(window->pageTabIndex(viewer->id())), QStringLiteral("a&&b <x>.edf"));
        std::unique_ptr<QMenu> menu(window->buildTabMenu(window->pageTabIndex(viewer->id())));
        QVERIFY(actionTexts(menu.get()).contains(QStringLiteral("Close \"a&&b <x>.edf\"")));

        // An unknown id changes nothing.
        window->removeTab(QStringLiteral("{none}"));
        QCOMPARE(window->tabs()->count(), 3);
        // With saving switched off, closing a tab leaves the stored list alone: the viewer is gone
        // from the window but still listed for the next start.
        window->setInitialized(false);
        window->removeTab(viewer->id());
        QCOMPARE(settings->getTabs(), QStringLiteral("PageViewRecord(/r/b.edf);PageAbout;PageStart"));
    }

    void tabMenu()
    {
        view->load(model, window);
        QStringList ids{view->pages().first()->id()};
        for (const QString& path : {QStringLiteral("/1.edf"), QStringLiteral("/2.edf"), QStringLiteral("/3.edf")})
            ids.append(openViewer(path)->id());
        // Four tabs are open, so index 3 is the last one and has nothing to its right to close.
        QMenu* last = window->buildTabMenu(3);
        QCOMPARE(actionTexts(last), QStringList{"Close \"Record view\""});
        delete last;
        // An index without a tab gives null instead of an empty menu.
        QVERIFY(!window->buildTabMenu(7));

        QStringList closedOrder;
        // Notes the argument of each page as it finishes, which shows the order of closing and not
        // just its result.
        for (AbstractPage* page : view->pages())
            connect(page, &AbstractPage::onFinish, this, [&closedOrder, page]() { closedOrder.append(page->argument()); });
        QMenu* first = window->buildTabMenu(0);
        QCOMPARE(actionTexts(first), (QStringList{"Close tabs to the right", "Close \"Home\""}));
        actionNamed(first, QStringLiteral("Close tabs to the right"))->trigger();
        delete first;
        // Tabs are closed from the right end inwards, so the indexes of those still to be closed
        // do not shift.
        QCOMPARE(closedOrder, (QStringList{"/3.edf", "/2.edf", "/1.edf"}));
        QCOMPARE(window->tabs()->count(), 1);

        // Entries of the page itself stand above the closing entries in its tab menu.
        static_cast<FakePage*>(openViewer(QStringLiteral("/4.edf")))->menuEntries = true;
        QMenu* own = window->buildTabMenu(1);
        QCOMPARE(actionTexts(own).first(), QStringLiteral("Page entry"));
        delete own;
    }

    void popupMenu()
    {
        view->load(model, window);
        QMenu* menu = window->buildPopupMenu();
        QStringList texts = actionTexts(menu);
        delete menu;
        // The start page has no entries of its own, so there is no submenu for them.
        QVERIFY(!texts.contains(QStringLiteral("Actions")));
        QCOMPARE(texts.mid(0, 2), (QStringList{"Open file", "|"}));
        QCOMPARE(texts.mid(texts.size() - 2), (QStringList{"Restart", "Close"}));
        QCOMPARE(texts.count(QStringLiteral("|")), 5);

        FakePage* viewer = openViewer(QStringLiteral("/m.edf"));
        viewer->menuEntries = true;
        // The window takes over a page's entries when the page reports a change; setting the flag
        // alone is not enough.
        emit viewer->menuUpdated();
        QVERIFY(window->pageMenu());
        menu = window->buildPopupMenu();
        QCOMPARE(actionTexts(menu).first(), QStringLiteral("Actions"));
        delete menu;
        // The page menu hangs in the popup as "Actions" but belongs to the window, so deleting the
        // popup must leave it alive for the next one.
        QVERIFY(window->pageMenu());

        // Restart starts the program again with the arguments it was started with.
        runner->started.clear();
        menu = window->buildPopupMenu();
        actionNamed(menu, QStringLiteral("Restart"))->trigger();
        delete menu;
        QCOMPARE(runner->started.size(), 1);
        // The first argument is the program itself and is passed separately, hence mid(1).
        QCOMPARE(runner->lastArguments, QCoreApplication::arguments().mid(1));

        QVERIFY(!window->newVersionDot()->isVisibleTo(window));
        window->setHasNewVersion(true);
        QVERIFY(window->newVersionDot()->isVisibleTo(window));
        menu = window->buildPopupMenu();
        delete menu;
        window->setHasNewVersion(false);
    }

    // The three answers to the prompt: OK keeps the new language and restarts, "Not now" keeps it
    // without a restart, and Cancel goes back to the old language.
    void languagePrompt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("restarts");
        QTest::newRow("ok") << "accept" << int(AbstractStudioSettings::ru_RU) << 1;
        QTest::newRow("not now") << "third" << int(AbstractStudioSettings::ru_RU) << 0;
        QTest::newRow("cancel") << "cancel" << int(AbstractStudioSettings::en_US) << 0;
    }
    void languagePrompt()
    {
        QFETCH(QString, button);
        QFETCH(int, language);
        QFETCH(int, restarts);
        // The window asks on the settings' change signal. With signals blocked, going back to
        // English at the start of each row raises no prompt.
        settings->blockSignals(true);
        settings->setLanguage(AbstractStudioSettings::en_US);
        settings->blockSignals(false);
        int asked = 0;
        QStringList labels;
        // Called with the dialog where it would otherwise wait for the user. The button texts are
        // read here because the dialog is only at hand during this call.
        prompts->dialogAnswer = [&](QDialog* dialog) {
            ++asked;
            auto* confirm = static_cast<ConfirmDialog*>(dialog);
            labels = {confirm->acceptButton()->text(), confirm->cancelButton()->text(), confirm->thirdButton()->text(),
                      confirm->windowTitle()};
            // A disabled button would ignore the click, so the answer is then -1 and the checks
            // below fail.
            if (!confirm->acceptButton()->isEnabled())
                return -1;
            QPushButton* pressed = button == QLatin1String("accept")   ? confirm->acceptButton()
                                   : button == QLatin1String("cancel") ? confirm->cancelButton()
                                                                       : confirm->thirdButton();
            // The click goes through the dialog's own handling, so the result returned is the one
            // a user's press would give.
            pressed->click();
            return dialog->result();
        };
        runner->started.clear();
        // The prompt opens and is answered inside this call, which is why the counts can be
        // checked right after it.
        settings->setLanguage(AbstractStudioSettings::ru_RU);
        // The change made by Cancel does not ask again.
        QCOMPARE(asked, 1);
        QCOMPARE(int(settings->getLanguage()), language);
        QCOMPARE(runner->started.size(), restarts);
        if (restarts)
            QCOMPARE(runner->lastArguments, QCoreApplication::arguments().mid(1));
        // "OK" reads the same in both languages (Latin and Cyrillic letters alike): once.
        QCOMPARE(labels, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel/Отмена"),
                                      QStringLiteral("Not now/Не сейчас"), QStringLiteral("Language change/Смена языка")}));
    }

    // The update check asks the address the settings give, empty by default: nothing is asked then.
    void theUpdateCheckFollowsItsSetting()
    {
        view->load(model, window);
        QVERIFY(!VersionChecker::hasUsableBaseUrl());
        // The address reaches the version checker as soon as the setting changes, with no reload
        // of the view.
        settings->setUpdateServiceAddress(QStringLiteral("https://updates.example.org"));
        QCOMPARE(VersionChecker::baseUrl, QStringLiteral("https://updates.example.org"));
        // Besides checking the way back, this leaves the checker without an address for the tests
        // that follow.
        settings->resetUpdateServiceAddress();
        QVERIFY(VersionChecker::baseUrl.isEmpty());
    }

    // The frame is chosen before the first show; the deferred call that follows at start-up leaves the shown
    // window mapped instead of hiding and showing it again.
    void theFrameIsSetBeforeTheWindowShows()
    {
        // Set before the window is constructed, because the window takes its frame from the
        // setting at that moment.
        settings->setFramelessWindow(true);
        MainWindow fresh;
        QVERIFY(fresh.isBorderless());
        QVERIFY(fresh.windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!fresh.windowFlags().testFlag(Qt::WindowTitleHint));
        int hidden = 0;
        // Counts hide events. Changing window flags makes Qt hide a shown window, so a needless
        // change shows up here even if the window is visible again afterwards.
        struct HideCounter : QObject
        {
            int* count;
            explicit HideCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Hide)
                    ++*count;
                // The event is only watched and goes on to the window.
                return false;
            }
        } counter(&hidden);
        fresh.installEventFilter(&counter);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        // Asks for the state the window already has, so it must return without touching the flags.
        fresh.setBorderless(true);
        QCOMPARE(hidden, 0);
        QVERIFY(fresh.isVisible());
        // A real change still takes effect, and the window comes back.
        fresh.setBorderless(false);
        QVERIFY(fresh.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(fresh.isVisible());
        fresh.removeEventFilter(&counter);
        settings->setFramelessWindow(false);
    }

    void framelessDragAndDoubleClick()
    {
        window->setBorderless(false);
        window->resize(800, 600);
        // With a frame the system's title bar has this role, so a double click inside the window
        // must not maximise it.
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        QCOMPARE(window->windowState() & Qt::WindowMaximized, Qt::WindowStates());
        window->setBorderless(true);
        QVERIFY(window->isBorderless());
        QVERIFY(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(window->windowControls()->isVisibleTo(window));
        // The title strip covers y from 0 to 32: 33 is just below it and does nothing, 32 is its
        // last row and maximises, and 0 at the top edge restores.
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 33));
        QCOMPARE(window->windowState() & Qt::WindowMaximized, Qt::WindowStates());
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 32));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 0));
        QCOMPARE(window->windowState() & Qt::WindowMaximized, Qt::WindowStates());

        // Pressing in the title strip and moving moves the window by the cursor's way.
        window->move(100, 100);
        QCoreApplication::processEvents();
        const QPoint before = window->pos();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
        // Built by hand so that it carries the left button as held, which is what tells a drag
        // from a mere passing of the cursor.
        QMouseEvent move(QEvent::MouseMove, QPointF(230, 50), window->mapToGlobal(QPointF(230, 50)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        // From (200, 10) to (230, 50) is 30 to the right and 40 down, and the window moves by just
        // that.
        QCOMPARE(window->pos(), before + QPoint(30, 40));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(230, 50));
        window->setBorderless(false);
        QVERIFY(!window->windowControls()->isVisibleTo(window));
    }

    // From the keyboard alone: Tab reaches the menu button and the page tabs but never the frameless window's own
    // buttons (Space on minimise hid a window no taskbar brought back), and F10 opens the menu on its first entry.
    void keyboardReachesTheMenu()
    {
        settings->setFramelessWindow(true);
        view->load(model, window);
        FakePage* page = openViewer(QStringLiteral("/k.edf"));
        // A field inside the page gives the tour with Tab a known start and end.
        auto* field = new QLineEdit(page);
        field->show();
        window->selectTab(page->id());
        window->show();
        window->activateWindow();
        // Focus and key events need an active window, so the test waits for it before giving focus
        // to the field.
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QList<QWidget*> stops;
        // Goes on until the focus is back at the field. The limit of ten keeps a broken tab order
        // from looping for ever.
        for (int i = 0; i < 10; ++i) {
            // Sent to whichever widget holds the focus, as a real key press would be.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == field)
                break;
            stops << QApplication::focusWidget();
        }
        QCOMPARE(stops, (QList<QWidget*>{window->menuButton(), window->tabs()->tabBar()}));
        QVERIFY(window->menuButton()->toolTip().contains(QStringLiteral("F10")));

        QStringList texts;
        QString active;
        // F10 does not return while the menu is open, so the checks are scheduled beforehand and
        // run inside the menu's own event loop.
        QTimer::singleShot(0, this, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            texts = actionTexts(menu);
            // The first entry may become active a moment after the menu appears, hence the wait.
            if (QTest::qWaitFor([menu]() { return menu->activeAction() != nullptr; }))
                active = menu->activeAction()->text();
            // Without this the key press below would never return.
            menu->close();
        });
        QTest::keyClick(field, Qt::Key_F10);
        QCOMPARE(texts.mid(0, 2), (QStringList{"Open file", "|"}));
        QCOMPARE(active, QStringLiteral("Open file"));
        // The button is released again once the menu has closed.
        QVERIFY(!window->menuButton()->isChecked());
        settings->setFramelessWindow(false);
    }

    void keys()
    {
        // Starts maximised to show that leaving full screen gives a normal window and not the
        // earlier maximised one.
        window->setWindowState(Qt::WindowMaximized);
        QTest::keyRelease(window, Qt::Key_F11, Qt::ControlModifier);
        QCOMPARE(window->windowState(), Qt::WindowFullScreen);
        QTest::keyRelease(window, Qt::Key_F11, Qt::ControlModifier);
        QCOMPARE(window->windowState(), Qt::WindowActive);
        // F11 without Ctrl leaves the window as it is.
        QTest::keyRelease(window, Qt::Key_F11);
        QCOMPARE(window->windowState(), Qt::WindowActive);

        QVERIFY(!window->consoleWindow());
        QTest::keyRelease(window, Qt::Key_QuoteLeft, Qt::ControlModifier);
        QVERIFY(window->consoleWindow());
        QVERIFY(window->consoleWindow()->isVisible());
        QCOMPARE(window->consoleWindow()->minimumSize(), QSize(400, 300));
        GlobalConsoleWidget* console = window->consoleWindow();
        // A second press keeps the open console instead of making another one.
        QTest::keyRelease(window, Qt::Key_QuoteLeft, Qt::ControlModifier);
        QCOMPARE(window->consoleWindow(), console);
        window->showConsole(false);
        QVERIFY(!window->consoleWindow());

        // The console's own window is named, larger than its least size, shows a long line whole, and Esc closes it.
        GlobalConsole::writeItem(QString(300, QLatin1Char('x')));
        window->showConsole(true);
        console = window->consoleWindow();
        QCOMPARE(console->windowTitle(), QStringLiteral("Console"));
        QVERIFY(QTest::qWaitForWindowExposed(console));
        QVERIFY2(console->width() > 400 && console->height() > 300, qPrintable(QString("%1x%2").arg(console->width()).arg(console->height())));
        // Console lines are collected and written to the widget later; flushing makes the long
        // line present before the range is read.
        console->flushPending();
        QCoreApplication::processEvents();
        QCOMPARE(console->horizontalScrollBar()->maximum(), 0);
        QTest::keyClick(console, Qt::Key_Escape);
        // Closing may finish only on a later turn of the event loop, so the check is repeated
        // until it holds.
        QTRY_VERIFY(!window->consoleWindow());
    }

    void drops()
    {
        QSignalSpy dropped(window, &AbstractMainWindow::onFilesDropped);
        window->show();
        // Delivers the enter event before the drop, in the order of a real drag. Both are handled
        // before sendEvent returns, so the data can be deleted straight after.
        auto drop = [this](QMimeData* data) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &enter);
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &event);
            delete data;
        };
        auto* files = new QMimeData();
        files->setUrls({QUrl::fromLocalFile(QStringLiteral("/a/one.edf")), QUrl::fromLocalFile(QStringLiteral("/b/two.bdf"))});
        drop(files);
        auto* text = new QMimeData();
        // Plain text is taken as a path, as some programs drag files that way.
        text->setText(QStringLiteral("/c/three.edf"));
        drop(text);
        // Data with neither links nor text gives no signal, so three drops make two.
        drop(new QMimeData());
        QCOMPARE(dropped.count(), 2);
        QCOMPARE(dropped.at(0).at(0).toStringList(), (QStringList{"/a/one.edf", "/b/two.bdf"}));
        QCOMPARE(dropped.at(1).at(0).toStringList(), QStringList{"/c/three.edf"});
    }
};

SIGMORA_SHELL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
#include "moc_fakepages.cpp"
