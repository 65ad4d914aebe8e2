/*
 * Holds the pages as tabs, keeps the stored tab list up to date and adds the menus, the console,
 * frameless dragging and file drops around them. Pages are opened and closed through
 * AbstractStudioView; the window finds a tab again by its page's id, since tabs can move. A change
 * of the current tab goes through manageCurrentPage, which rebuilds m_pageMenu, and the popup menu
 * then shows that as a submenu. Closing follows a fixed order: mayClose, closing, a last save of
 * the tabs, closeConfirmed, then the model's finish.
 */
#include "shell/ui/abstractmainwindow.h"

#include "core/languagecontext.h"
#include "shell/shelllog.h"
#include "shell/studiopagetypes.h"
#include "shell/studiorestart.h"
#include "shell/tabidlist.h"
#include "shell/ui/abstractpage.h"
#include "shell/ui/abstractstudioview.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/confirmdialog.h"
#include "widgets/globalconsolewidget.h"
#include "widgets/mediahelper.h"
#include "widgets/newversionbutton.h"
#include "widgets/nrectangle.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"
#include "widgets/windowstatecontrolwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>

#include <algorithm>

// Static, so while one window shows the language prompt no other window opens a second one. It is
// lowered again after the dialog has been run.
bool AbstractMainWindow::languagePromptOpen = false;
// Set once the console has been tied to the closing signal, so that showing it again does not add
// another connection.
bool AbstractMainWindow::consoleLinkedToClosing = false;

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// The text as the eye reads it: Cyrillic letters drawn like Latin ones count as those ("ОК" is "OK").
QString lookAlike(const QString& text)
{
    // The two strings pair by position: a letter added to one needs its twin at the same place in
    // the other, or the lookup below picks a wrong letter or runs past the end.
    static const QString cyrillic = QStringLiteral("АВЕКМНОРСТХаеорсух");
    static const QString latin = QStringLiteral("ABEKMHOPCTXaeopcyx");
    QString folded = text;
    for (QChar& c : folded) {
        const qsizetype at = cyrillic.indexOf(c);
        if (at >= 0)
            c = latin.at(at);
    }
    return folded;
}

QIcon themedIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

// Null as long as there is no model, so callers test the result each time instead of keeping it.
AbstractStudioSettings* studioSettings()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

// Lends a widget that outlives the menus to one menu at a time: the menu shows it but never
// deletes it.
class LentWidgetAction : public QWidgetAction
{
public:
    LentWidgetAction(QWidget* widget, QObject* parent)
        : QWidgetAction(parent), m_widget(widget)
    {
    }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        if (!m_widget)
            return nullptr;
        // The widget moves into the menu that is about to show it, which also takes it out of any
        // earlier parent.
        m_widget->setParent(parent);
        m_widget->show();
        return m_widget;
    }
    void deleteWidget(QWidget* widget) override
    {
        // Qt would delete the widget here by default. Hiding it and cutting it from its parent
        // keeps it from being destroyed along with the menu, so the next menu can borrow it.
        if (widget && widget == m_widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }

private:
    QPointer<QWidget> m_widget;
};

} // namespace

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : OTMainWindow(parent)
    , m_connections(QStringLiteral("AbstractMainWindow"))
    , m_pageMenuConnections(QString())
{
    auto* central = new QWidget(this);
    central->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);
    // The size it shows at when not maximised, or where no window manager maximises it: most of the
    // screen rather than the few pixels the layout asks for.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // On a free area of 1920 by 1040 this gives 1536 by 832, centred. The resize has to come
        // before the move, because rect() is read for the centring.
        const QRect area = screen->availableGeometry();
        resize(area.size() * 0.8);
        move(area.center() - rect().center());
    }

    // Made without a parent because the popup menus only borrow it; the destructor deletes it.
    m_newVersionButton = new NewVersionButton(generic("New version") + QLatin1Char(' '), QString(), nullptr);
    m_newVersionButton->button()->setIcon(
        MediaHelper::iconColored(QStringLiteral(":/icons/star.svg"), QStringLiteral("#FFCC00"), QStringLiteral("#303030")));

    m_windowControls = new WindowStateControlWidget(this, central);
    m_windowControls->hide();
    connect(this, &OTMainWindow::resized, this, &AbstractMainWindow::onResized);

    // Made before the tabs, the button is the first stop of the focus chain, before the tab bar and the pages.
    m_menuButton = new QPushButton(QString(), central);
    StyleHelper::SetButtonIcon(m_menuButton, QStringLiteral(":/icons/menu.svg"), QStringLiteral("#FFF"));
    m_menuButton->move(4, 4);
    m_menuButton->setFixedSize(32, 32);
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setFlat(true);
    m_menuButton->setCheckable(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    auto* dotLayout = new QGridLayout(m_menuButton);
    dotLayout->setContentsMargins(0, 3, 0, 0);
    m_newVersionDot = new NRectangle(QColor(QStringLiteral("#0CF")), 12, 12, m_menuButton);
    m_newVersionDot->setBorderRadius(6);
    m_newVersionDot->hide();
    dotLayout->addWidget(m_newVersionDot, 0, 0, Qt::AlignTop | Qt::AlignRight);
    connect(m_newVersionButton, &NewVersionButton::onHasNewVersionChanged, this,
            &AbstractMainWindow::setHasNewVersion);
    connect(m_menuButton, &QPushButton::clicked, this, [this]() { showPopupMenu(false); });
    // The menu from the keyboard: F10 opens it, as it opens a menu bar elsewhere.
    const QKeySequence menuKey(Qt::Key_F10);
    auto* menuShortcut = new QShortcut(menuKey, this);
    connect(menuShortcut, &QShortcut::activated, this, [this]() { showPopupMenu(true); });
    m_menuButton->setToolTip(QCoreApplication::translate("AbstractMainWindow", "Menu") + QStringLiteral(" (")
                             + menuKey.toString(QKeySequence::NativeText) + QLatin1Char(')'));

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("mainTabs"));
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_tabs, 0, 0);
    connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this, &AbstractMainWindow::showTabMenu);
    // The cross does not remove the tab itself. The request goes to the view by page id, and the
    // tab leaves through removeTab.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        AbstractPage* page = pageAt(index);
        AbstractStudioView* view = AbstractStudioView::Instance();
        if (page && view)
            view->closePage(page->id());
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        manageCurrentPage();
        saveTabStructure();
    });
    // The tab widget hands its focus to its bar: as a stop of its own it would come before the button.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->tabBar()->setFocusPolicy(Qt::TabFocus);
    m_menuButton->raise();

    if (AbstractStudioSettings* settings = studioSettings()) {
        m_connections << connect(settings, &AbstractStudioSettings::changedFramelessWindow, this,
                                 [this, settings]() { setBorderless(settings->getFramelessWindow()); });
        m_connections << connect(settings, &AbstractStudioSettings::changedLanguage, this,
                                 &AbstractMainWindow::promptLanguageChange);
        // The frame is chosen before the window is first shown: new flags on a shown window unmap and map it
        // again, and at start-up that raced with the window manager's first mapping, so that now and then the
        // window never came up. The later call changes nothing unless the setting did meanwhile.
        setBorderless(settings->getFramelessWindow());
        QTimer::singleShot(300, this, [this]() {
            if (AbstractStudioSettings* s = studioSettings())
                setBorderless(s->getFramelessWindow());
        });
    }

    central->setAcceptDrops(false);
    setAcceptDrops(true);
}

AbstractMainWindow::~AbstractMainWindow()
{
    // The connections go first, so that deleting the widgets below does not call back into a
    // window that is half torn down.
    m_connections.clear();
    m_pageMenuConnections.clear();
    delete m_newVersionButton;
    delete m_consoleWidget;
}

// Accepts any index: -1, as currentIndex() and tabAt() give when there is no tab, yields null, and
// so does a tab whose widget is not an AbstractPage.
AbstractPage* AbstractMainWindow::pageAt(int index) const
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return nullptr;
    return qobject_cast<AbstractPage*>(m_tabs->widget(index));
}

void AbstractMainWindow::onResized()
{
    // With a window 1000 wide and controls 100 wide, the controls move to x = 896 and the tab bar
    // may take 1000 - 52 - 100 = 848. Framed, the controls take no room. The lower bound of 0
    // keeps a very narrow window from asking for a negative width.
    const int controls = m_windowControls ? m_windowControls->width() : 0;
    if (m_borderless && m_windowControls)
        m_windowControls->move(width() - controls - 4, 4);
    if (m_tabs)
        m_tabs->tabBar()->setMaximumWidth(qMax(0, width() - 52 - (m_borderless ? controls : 0)));
}

QString AbstractMainWindow::tabText(AbstractPage* page) const
{
    // a record named "a&b.edf" showed as "ab.edf" with its "b" underlined
    const QString title = page->title();
    if (!title.isEmpty())
        return UIHelper::withoutMnemonic(title);
    // Without a title the page type itself is the key looked up in the "Studio" translations. The
    // bytes are kept in a variable because constData() points into them.
    const QByteArray type = page->pageType().toLocal8Bit();
    return QCoreApplication::translate("Studio", type.constData());
}

void AbstractMainWindow::addTab(AbstractPage* page)
{
    if (!page || !m_tabs)
        return;
    AbstractStudioView* view = AbstractStudioView::Instance();
    const QString iconPath = view ? view->pageIcon(page->pageType()) : QString();
    // The first tab added becomes current at once, so currentChanged, and with it
    // manageCurrentPage, runs before the lines below.
    const int index = m_tabs->addTab(page, tabText(page));
    const QString id = page->id();
    QPointer<AbstractPage> guarded(page);
    StyleHelper::Link(page, [this, guarded, iconPath]() {
        if (!guarded || !m_tabs)
            return;
        // The position is looked up on each call, since tabs can be dragged or closed after the
        // link was made; the guard covers a page that has been deleted.
        const int at = m_tabs->indexOf(guarded);
        if (at >= 0)
            m_tabs->setTabIcon(at, iconPath.isEmpty() ? QIcon() : themedIcon(iconPath));
    }, true);
    // The style decides on which side the close button sits, so there may be none on the right.
    if (QWidget* close = m_tabs->tabBar()->tabButton(index, QTabBar::RightSide))
        close->setToolTip(QCoreApplication::translate("AbstractMainWindow", "Close tab"));
    m_tabs->setTabToolTip(index, page->tooltip());

    // The slots capture the id and not the index or the page, so they still hit the right tab
    // after tabs were moved and do nothing once it is gone.
    m_connections << connect(page, &AbstractPage::titleChanged, this, [this, id]() {
        refreshTab(id);
        saveTabStructure();
    });
    m_connections << connect(page, &AbstractPage::tabExtraWidgetChange, this, [this, id](QWidget* widget) {
        const int at = pageTabIndex(id);
        if (at >= 0)
            m_tabs->tabBar()->setTabButton(at, QTabBar::LeftSide, widget);
    });
    saveTabStructure();
}

void AbstractMainWindow::refreshTab(const QString& id)
{
    const int at = pageTabIndex(id);
    if (at < 0)
        return;
    AbstractPage* page = pageAt(at);
    m_tabs->setTabText(at, tabText(page));
    m_tabs->setTabToolTip(at, page->tooltip());
}

// QTabWidget does not delete the page it lets go of, so the page must be disposed of elsewhere.
// The save is explicit because removing a tab that is not current emits no currentChanged.
void AbstractMainWindow::removeTab(QString id)
{
    const int at = pageTabIndex(id);
    if (at >= 0)
        m_tabs->removeTab(at);
    saveTabStructure();
}

// Compares id(), not the tabId() that saveTabStructure stores; callers have to pass the former.
// Returns -1 when no tab matches.
int AbstractMainWindow::pageTabIndex(QString id) const
{
    if (!m_tabs)
        return -1;
    for (int i = 0; i < m_tabs->count(); ++i) {
        AbstractPage* page = pageAt(i);
        if (page && page->id() == id)
            return i;
    }
    return -1;
}

void AbstractMainWindow::selectTab(QString id)
{
    const int at = pageTabIndex(id);
    if (at >= 0)
        m_tabs->setCurrentIndex(at);
    saveTabStructure();
}

void AbstractMainWindow::openPage(QString type)
{
    AbstractStudioView* view = AbstractStudioView::Instance();
    if (!view)
        return;
    // An empty id means that no page came of it, and the current tab stays as it is.
    const QString id = view->addPage(type, false);
    if (!id.isEmpty())
        selectTab(id);
}

// Writes the tab ids in their present order together with the current one. While m_initialized is
// false nothing is written, so tab changes in that time leave the stored list alone. Without a
// current page the stored last tab is kept.
void AbstractMainWindow::saveTabStructure()
{
    if (!m_initialized || !m_tabs)
        return;
    AbstractStudioSettings* settings = studioSettings();
    if (!settings)
        return;
    QStringList ids;
    QString current;
    for (int i = 0; i < m_tabs->count(); ++i) {
        AbstractPage* page = pageAt(i);
        if (!page)
            continue;
        const QString id = page->tabId();
        if (i == m_tabs->currentIndex())
            current = id;
        ids.append(id);
    }
    settings->setTabs(TabIdList::join(ids));
    if (!current.isEmpty())
        settings->setLastTab(current);
}

// The menu is taken from the window and deleted later, not at once, because the call may come from
// one of its own actions through menuUpdated.
void AbstractMainWindow::discardPageMenu()
{
    if (!m_pageMenu)
        return;
    m_pageMenu->setParent(nullptr);
    m_pageMenu->deleteLater();
    m_pageMenu = nullptr;
}

// Replaces the menu of the current page. It is kept only if populateMenu returns true; otherwise
// m_pageMenu stays null and the popup menu leaves out "Actions".
void AbstractMainWindow::rebuildPageMenu()
{
    discardPageMenu();
    AbstractPage* page = m_tabs ? pageAt(m_tabs->currentIndex()) : nullptr;
    if (!page)
        return;
    auto* menu = new QMenu(generic("Actions"), this);
    if (page->populateMenu(menu))
        m_pageMenu = menu;
    else
        menu->deleteLater();
}

void AbstractMainWindow::manageCurrentPage()
{
    // Drops the link to the page that was current before, so that just the current page's
    // menuUpdated rebuilds the menu.
    m_pageMenuConnections.clear();
    AbstractPage* page = m_tabs ? pageAt(m_tabs->currentIndex()) : nullptr;
    if (!page) {
        discardPageMenu();
        return;
    }
    m_pageMenuConnections << connect(page, &AbstractPage::menuUpdated, this, &AbstractMainWindow::rebuildPageMenu);
    rebuildPageMenu();
}

void AbstractMainWindow::setBorderless(bool value)
{
    m_borderless = value;
    // New flags hide the window; only a window that was up comes back, not one closed meanwhile.
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = windowFlags();
    flags |= Qt::Window;
    flags.setFlag(Qt::CustomizeWindowHint, value);
    // The title bar and its buttons are the reverse of the customised frame: all of these go when
    // the window is borderless and come back together.
    for (Qt::WindowType hint : {Qt::WindowMinMaxButtonsHint, Qt::WindowCloseButtonHint, Qt::WindowFullscreenButtonHint,
                                Qt::WindowTitleHint, Qt::WindowSystemMenuHint})
        flags.setFlag(hint, !value);
    // Setting flags hides a shown window even when they are the same, so equal flags are skipped;
    // that makes a repeated call with an unchanged value harmless to the mapping.
    if (flags != windowFlags())
        setWindowFlags(flags);
    if (m_windowControls) {
        m_windowControls->setVisible(value);
        m_windowControls->raise();
    }
    // Called by hand without an event, so any override of resizeEvent along the way has to cope
    // with null.
    resizeEvent(nullptr);
    if (wasVisible) {
        show();
        raise();
    }
}

void AbstractMainWindow::setHasNewVersion(bool value)
{
    m_hasNewVersion = value;
    if (m_newVersionDot)
        m_newVersionDot->setVisible(value);
}

// Builds a fresh menu for each opening, so it reflects the current page, the page types available
// now and a new version found meanwhile. The caller has to delete it.
QMenu* AbstractMainWindow::buildPopupMenu()
{
    auto* menu = new QMenu(generic("File"), this);
    menu->setCursor(Qt::PointingHandCursor);
    AbstractStudioView* view = AbstractStudioView::Instance();
    if (m_pageMenu) {
        // addMenu does not take ownership: m_pageMenu outlives this popup and goes only through
        // discardPageMenu.
        QAction* actions = menu->addMenu(m_pageMenu);
        actions->setIcon(themedIcon(QStringLiteral(":/icons/flash.svg")));
        menu->addSeparator();
    }
    if (view && view->canOpenAnyFile() && view->pageTypeAvailable(SG_PAGE_VIEWRECORD)) {
        menu->addAction(themedIcon(QStringLiteral(":/icons/folder-open.svg")), generic("Open file"), this, []() {
            if (AbstractStudioView* v = AbstractStudioView::Instance())
                v->openRecordPrompt(nullptr);
        });
        menu->addSeparator();
    }
    if (view) {
        const auto groups = view->pageTypesGrouped();
        for (const auto& group : groups) {
            // Tracks whether the group added an entry, so a group with nothing available leaves no
            // stray separator.
            bool any = false;
            for (const QString& type : group.second) {
                if (!view->pageTypeAvailable(type))
                    continue;
                any = true;
                const QByteArray text = type.toLocal8Bit();
                const QString icon = view->pageIcon(type);
                menu->addAction(icon.isEmpty() ? QIcon() : themedIcon(icon),
                                QCoreApplication::translate("Studio", text.constData()), this,
                                [this, type]() { openPage(type); });
            }
            if (any)
                menu->addSeparator();
        }
    }
    if (m_hasNewVersion && m_newVersionButton) {
        // The action belongs to the menu and dies with it, while the button it shows is handed
        // back through deleteWidget.
        menu->addAction(new LentWidgetAction(m_newVersionButton, menu));
        menu->addSeparator();
    }
    // The first argument is the program itself and is cut off: "app -c" restarts with just "-c".
    menu->addAction(generic("Restart"), this, []() { StudioRestart::restart(QCoreApplication::arguments().mid(1)); });
    menu->addAction(themedIcon(QStringLiteral(":/icons/close.svg")), generic("Close"), this, [this]() { close(); });
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

void AbstractMainWindow::showPopupMenu(bool fromKeyboard)
{
    // A click has toggled the checkable button already, but F10 has not; setting it here makes it
    // look pressed in both cases until exec returns.
    m_menuButton->setChecked(true);
    QMenu* menu = buildPopupMenu();
    // Opened by a key, the menu starts on its first entry so that the arrows and Enter go on from there.
    const QList<QAction*> actions = menu->actions();
    const auto first = std::find_if(actions.cbegin(), actions.cend(),
                                    [](QAction* action) { return !action->isSeparator() && action->isEnabled(); });
    // Posted with no delay, it runs inside the event loop of exec, when the menu is on screen.
    // With the menu as context it is dropped if the menu goes first.
    if (fromKeyboard && first != actions.cend())
        QTimer::singleShot(0, menu, [menu, action = *first]() { menu->setActiveAction(action); });
    menu->exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    m_menuButton->setChecked(false);
    menu->deleteLater();
}

// Returns null when the index has no page, else a menu that the caller deletes. What populateMenu
// returns does not matter here, because the close entry is added in any case.
QMenu* AbstractMainWindow::buildTabMenu(int index)
{
    AbstractPage* page = pageAt(index);
    if (!page)
        return nullptr;
    auto* menu = new QMenu(this);
    page->populateMenu(menu);
    const QString id = page->id();
    if (index < m_tabs->count() - 1) {
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/tab_close_right.svg")),
                        generic("Close tabs to the right"), this, [this, id]() {
                            AbstractStudioView* view = AbstractStudioView::Instance();
                            // Looked up again when the entry is chosen, since the tabs may have
                            // changed while the menu was open.
                            const int at = pageTabIndex(id);
                            if (!view || at < 0)
                                return;
                            const int count = m_tabs->count();
                            // Goes from the last tab down, so a closed tab does not shift those
                            // still to be visited: with five tabs and at = 1 it closes 4, 3 and 2.
                            for (int i = count - 1; i > at; --i) {
                                if (AbstractPage* p = pageAt(i))
                                    view->closePage(p->id());
                            }
                        });
    }
    menu->addAction(themedIcon(QStringLiteral(":/icons/close.svg")),
                    generic("Close") + QStringLiteral(" \"") + tabText(page) + QLatin1Char('"'), this, [id]() {
                        if (AbstractStudioView* view = AbstractStudioView::Instance())
                            view->closePage(id);
                    });
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

void AbstractMainWindow::showTabMenu(const QPoint& position)
{
    // A click on the empty part of the bar gives -1, for which buildTabMenu returns null and no
    // menu appears.
    const int index = m_tabs->tabBar()->tabAt(position);
    QMenu* menu = buildTabMenu(index);
    if (!menu)
        return;
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void AbstractMainWindow::promptLanguageChange()
{
    if (languagePromptOpen)
        return;
    languagePromptOpen = true;
    const QString inUse = LanguageContext::currentLanguage();
    // The app knows two languages here, so the other one follows from the one in use: "en-US"
    // gives "ru-RU", and anything without "en" gives "en-US".
    const QString other = inUse.contains(QLatin1String("en"), Qt::CaseInsensitive) ? QStringLiteral("ru-RU")
                                                                                      : QStringLiteral("en-US");
    // Joins the text in both languages so that it can be read whichever one the user knows. If the
    // two look the same, as "OK" and its Cyrillic twin do, it is shown once, unless always is set
    // as for the title.
    auto both = [&other](const char* text, bool always) {
        const QString here = generic(text);
        const QString there = LanguageContext::translate(QStringLiteral("Generic"), QString::fromUtf8(text), other);
        return (always || lookAlike(here) != lookAlike(there)) ? here + QLatin1Char('/') + there : here;
    };
    const char* question = "To translate the app to the other language a restart is required. \nRestart now?";
    const QString questionHere = generic(question);
    const QString questionThere = LanguageContext::translate(QStringLiteral("Generic"), QString::fromUtf8(question), other);

    auto* dialog = new ConfirmDialog(this, both("OK", false), both("Cancel", false), both("Not now", false));
    dialog->setText(questionHere + QStringLiteral("\r\n\r\n") + questionThere);
    dialog->setWindowTitle(both("Language change", true));
    dialog->setAcceptEnabled(true);
    connect(dialog, &QDialog::accepted, this, [] {
        // Saved before the restart, so that a language held only in memory is not lost with this
        // process.
        if (AbstractStudioSettings* settings = studioSettings())
            settings->save();
        // The command line comes back with the restart: a session started with "-c" stays without a server.
        StudioRestart::restart(QCoreApplication::arguments().mid(1));
    });
    // The setting has already been changed when the prompt appears, so cancelling puts back the
    // language in use: while English runs, other is "ru-RU" and en_US is stored.
    connect(dialog, &ConfirmDialog::canceled, this, [other]() {
        if (AbstractStudioSettings* settings = studioSettings()) {
            settings->setLanguage(other.startsWith(QLatin1String("en")) ? AbstractStudioSettings::ru_RU
                                                                         : AbstractStudioSettings::en_US);
            settings->save();
        }
    });
    StudioPrompts::instance()->run(dialog);
    dialog->deleteLater();
    languagePromptOpen = false;
}

void AbstractMainWindow::showConsole(bool show)
{
    if (!show) {
        // The console deletes itself on close, so the pointer is cleared and must not be used
        // after this.
        if (m_consoleWidget) {
            m_consoleWidget->close();
            m_consoleWidget = nullptr;
        }
        return;
    }
    if (!m_consoleWidget) {
        m_consoleWidget = new GlobalConsoleWidget(nullptr);
        m_consoleWidget->setAttribute(Qt::WA_DeleteOnClose);
        m_consoleWidget->setMinimumSize(400, 300);
        // A window of its own, named as its page is, wide enough for most lines and wrapping the rest.
        m_consoleWidget->setWindowTitle(QCoreApplication::translate("Studio", "PageConsole"));
        m_consoleWidget->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        const QRect area = screen()->availableGeometry();
        // Takes 1000 by 600 where it fits, at most 80 percent of the free screen, but never less
        // than the minimum: an area of 800 by 600 gives 640 by 480.
        m_consoleWidget->resize(QSize(1000, 600).boundedTo(area.size() * 0.8).expandedTo(QSize(400, 300)));
        m_consoleWidget->move(geometry().center() - m_consoleWidget->rect().center());
        // Closing by the user or destruction clears the pointer, so the next showConsole(true)
        // builds a new console.
        m_connections << connect(m_consoleWidget, &GlobalConsoleWidget::closing, this,
                                 [this]() { m_consoleWidget = nullptr; });
        m_connections << connect(m_consoleWidget, &QObject::destroyed, this, [this]() { m_consoleWidget = nullptr; });
    }
    if (!consoleLinkedToClosing) {
        consoleLinkedToClosing = true;
        connect(this, &OTMainWindow::closing, this, [this] { showConsole(false); });
    }
    m_consoleWidget->show();
    m_consoleWidget->activateWindow();
    m_consoleWidget->raise();
}

// Starts a drag of the frameless window. A press on its top strip records where the window and the
// cursor were, and mouseMoveEvent moves the window by the difference; a left press elsewhere ends
// any drag.
void AbstractMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_borderless || event->button() != Qt::LeftButton) {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
        return;
    }
    const QPoint cursor = event->globalPosition().toPoint();
    // In screen coordinates, from 5 pixels above the window's top edge to 35 below it.
    const QRect strip(mapToGlobal(QPoint(0, -5)), QSize(width(), 40));
    if (!strip.contains(cursor)) {
        m_dragging = false;
        return;
    }
    // Taken before the state is reset, so for a maximised window this is its maximised position.
    m_dragStartWindowPos = pos();
    m_dragStartCursorPos = cursor;
    const Qt::WindowStates before = windowState();
    const int widthBefore = width();
    setWindowState(Qt::WindowNoState);
    m_dragging = true;
    if (before == Qt::WindowMaximized) {
        // Lets the change of state take effect, so that width() below is the restored width.
        QCoreApplication::processEvents();
        // Keeps the restored window under the cursor. Maximised at x = 0 and 1920 wide, restored
        // to 1200 and pressed at 1500: 1500 is beyond 1200, so the start becomes 720 and the
        // window spans 720 to 1920.
        if (m_dragStartWindowPos.x() + m_dragStartCursorPos.x() > width())
            m_dragStartWindowPos.rx() += widthBefore - width();
    }
}

void AbstractMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_borderless || !m_dragging)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    // Counted from the start of the drag, not from the last event, so rounding or skipped events
    // do not add up: a window at 100 pressed at 150 stands at 130 when the cursor is at 180.
    move(cursor.x() - m_dragStartCursorPos.x() + m_dragStartWindowPos.x(),
         cursor.y() - m_dragStartCursorPos.y() + m_dragStartWindowPos.y());
}

void AbstractMainWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void AbstractMainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_borderless)
        return;
    // Only the top 32 pixels stand in for a title bar; double clicks further down are left alone.
    const int y = mapFromGlobal(event->globalPosition().toPoint()).y();
    if (y < 0 || y > 32)
        return;
    setWindowState(windowState() == Qt::WindowMaximized ? Qt::WindowNoState : Qt::WindowMaximized);
}

void AbstractMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Ctrl must still be held when the key comes up: with the backquote it opens the console, with
    // F11 it switches full screen.
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_QuoteLeft)
        showConsole(true);
    else if (event->key() == Qt::Key_F11)
        setWindowState(windowState() == Qt::WindowFullScreen ? Qt::WindowActive : Qt::WindowFullScreen);
}

void AbstractMainWindow::closeEvent(QCloseEvent* event)
{
    // A refusal leaves everything untouched: no signal is sent, nothing is saved and the window
    // stays open.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    emit closing();
    saveTabStructure();
    // From here on saveTabStructure returns at once, so tabs that go away during the shutdown
    // cannot shrink the list just saved.
    m_initialized = false;
    emit closeConfirmed();
    if (AbstractStudioModel* model = AbstractStudioModel::Instance())
        model->finish();
    OTMainWindow::finish();
    event->accept();
    // Other top-level windows would otherwise keep the application running after this one has
    // closed.
    QApplication::closeAllWindows();
}

void AbstractMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void AbstractMainWindow::dropEvent(QDropEvent* event)
{
    QStringList items;
    const QMimeData* data = event->mimeData();
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // A URL that is not a local file gives an empty string, which openRecord turns down.
        for (const QUrl& url : urls)
            items.append(url.toLocalFile());
    } else if (data->hasText()) {
        // Dropped text is passed on whole as a single path and is not split into lines.
        items.append(data->text());
    }
    if (!items.isEmpty()) {
        qCDebug(lcShell) << "Dropped" << items.size() << "items";
        emit onFilesDropped(items);
    }
    event->acceptProposedAction();
}
