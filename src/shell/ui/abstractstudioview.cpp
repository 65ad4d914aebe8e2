/*
 * Owns the list of open pages and keeps the window's tabs and the server's commands in step with
 * it. load() restores the saved session through addPage(), which reuses an open page, settles
 * conflicts over devices and camera, and only then shows and loads a new one. closePage() undoes
 * this for one page, and finish() for the whole list once the window confirms closing. load() has
 * to run first, since the other methods take the model and window from it.
 */
#include "shell/ui/abstractstudioview.h"

#include "core/apphelper.h"
#include "core/texthelper.h"
#include "shell/tabidlist.h"
#include "shell/ui/abstractmainwindow.h"
#include "shell/ui/abstractpage.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "studio/htwsserver.h"
#include "widgets/stylehelper.h"
#include "widgets/versionchecker.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

AbstractStudioView* AbstractStudioView::_instance = nullptr;

namespace {
QString viewText(const char* text)
{
    return QCoreApplication::translate("AbstractStudioView", text);
}
} // namespace

AbstractStudioView::AbstractStudioView(QObject* parent)
    : QObject(parent)
{
    _instance = this;
}

AbstractStudioView::~AbstractStudioView()
{
    // If a later view has already taken the slot, destroying this one leaves it in place.
    if (_instance == this)
        _instance = nullptr;
}

AbstractStudioView* AbstractStudioView::Instance()
{
    return _instance;
}

void AbstractStudioView::load(AbstractStudioModel* model, AbstractMainWindow* window)
{
    if (!model)
        return;
    m_model = model;
    m_mainWindow = window;
    if (window)
        connect(window, &AbstractMainWindow::closeConfirmed, this, &AbstractStudioView::finish);

    AbstractStudioSettings* settings = model->settings();
    // Before the first page is built, so every page starts in the theme of the settings.
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    VersionChecker::InterlinkBaseUrl(settings, QStringLiteral("UpdateServiceAddress"));
    if (settings && settings->getStartupBehaviorAction() == AbstractStudioSettings::Startup_ShowPreviousSession) {
        const QStringList ids = TabIdList::split(settings->getTabs());
        // Restoring adds tabs without selecting them and without asking questions.
        for (const QString& id : ids)
            addPage(id, true);
    }
    // Also reached when a session was saved but none of its pages could be opened.
    if (m_pages.isEmpty())
        addPage(startPage(), false);

    const QString last = settings ? settings->getLastTab() : QString();
    if (!last.isEmpty() && window) {
        for (AbstractPage* page : std::as_const(m_pages)) {
            // The stored value may be a title, a type or a tab id; the first match in opening
            // order wins.
            if (page->title() == last || page->pageType() == last || page->tabId() == last) {
                window->selectTab(page->id());
                break;
            }
        }
    }
    if (window) {
        window->show();
        if (settings && settings->getShowMaximized()) {
            // The window is the timer's context, so the call is dropped if the window is destroyed
            // within the 500 ms.
            QTimer::singleShot(500, window, [window]() { window->setWindowState(Qt::WindowMaximized); });
        }
        window->setInitialized(true);
    }
    internalLoad();
}

QString AbstractStudioView::addPage(QString tabId, bool restoring)
{
    QString type;
    QString argument;
    TabIdList::parse(tabId, &type, &argument);
    if (type.isEmpty())
        return QString();

    // Type and argument together identify a page, so the same type with another argument gets its
    // own tab.
    if (AbstractPage* open = pageByType(type, argument)) {
        if (m_mainWindow)
            m_mainWindow->selectTab(open->id());
        return open->id();
    }

    QList<AbstractPage*> cameraPages;
    QList<AbstractPage*> devicePages;
    for (AbstractPage* open : std::as_const(m_pages)) {
        if (open->usesCamera())
            cameraPages.append(open);
        if (open->usesDevices())
            devicePages.append(open);
    }

    AbstractPage* page = newPageByType(type, argument);
    if (!page)
        return QString();

    // At most one page holds the devices and one the camera: the user may close the one that holds them.
    QStringList reasons;
    QList<AbstractPage*> blocking;
    auto block = [&](const QList<AbstractPage*>& pages, const char* reason) {
        for (AbstractPage* open : pages) {
            // A page holding both devices and camera adds two reasons but one entry to the
            // blocking list, so the question still says "Close it".
            reasons.append(viewText(reason).arg(QLatin1Char('\'') + open->title() + QLatin1Char('\'')));
            if (!blocking.contains(open))
                blocking.append(open);
        }
    };
    if (page->usesDevices())
        block(devicePages, "The devices are in use on the page %1.");
    if (page->usesCamera())
        block(cameraPages, "The camera is in use on the page %1.");
    if (!blocking.isEmpty()) {
        const QString question = reasons.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                                 + viewText(blocking.size() == 1 ? "Close it and open the new page?"
                                                                 : "Close them and open the new page?");
        // A restored page never displaces an open one: of two saved pages that use the devices,
        // the first opens and the second is dropped silently.
        if (restoring || !StudioPrompts::instance()->confirm(question, viewText("Close and open"),
                                                             QStringLiteral("negative"))) {
            // This page was neither listed nor loaded, so it is deleted without finish().
            page->deleteLater();
            return QString();
        }
        for (AbstractPage* open : std::as_const(blocking))
            closePage(open->id());
    }

    m_pages.append(page);
    if (m_mainWindow) {
        m_mainWindow->addTab(page);
        if (!restoring)
            m_mainWindow->selectTab(page->id());
    }
    // Commands are collected after load(), because a page may create them there.
    page->load();
    registerCommands(page);
    return page->id();
}

void AbstractStudioView::registerCommands(AbstractPage* page)
{
    // Without a server the page still opens, just with no commands registered.
    HTWSServer* server = m_model ? m_model->server() : nullptr;
    if (!server)
        return;
    const QList<HTWSCommand*> commands = page->commands();
    for (HTWSCommand* command : commands)
        server->commands.append(command);
    server->updateCommandReference();
}

void AbstractStudioView::unregisterCommands(AbstractPage* page)
{
    HTWSServer* server = m_model ? m_model->server() : nullptr;
    if (!server)
        return;
    const QList<HTWSCommand*> commands = page->commands();
    for (HTWSCommand* command : commands)
        server->commands.removeOne(command);
    server->updateCommandReference();
}

AbstractPage* AbstractStudioView::pageByType(QString type, QString argument) const
{
    for (AbstractPage* page : m_pages) {
        if (page->pageType() == type && page->argument() == argument)
            return page;
    }
    return nullptr;
}

bool AbstractStudioView::hasPage(QString type) const
{
    // Matches a page whose argument is empty; one opened with an argument does not count.
    return pageByType(type, QString()) != nullptr;
}

bool AbstractStudioView::closePage(const QString& id)
{
    AbstractPage* page = nullptr;
    for (AbstractPage* candidate : std::as_const(m_pages)) {
        if (candidate->id() == id) {
            page = candidate;
            break;
        }
    }
    if (!page)
        return false;
    // The server lets go of the command pointers before the page ends. Deletion is deferred to the
    // event loop, so a page may ask for its own closing from one of its slots.
    unregisterCommands(page);
    page->finish();
    if (m_mainWindow)
        m_mainWindow->removeTab(id);
    m_pages.removeOne(page);
    page->hide();
    page->deleteLater();
    return true;
}

int AbstractStudioView::closePagesContaining(const QString& text)
{
    // The ids are copied first because closePage() changes m_pages. Matching ignores case, so
    // "run" finds "Run(5)", and an empty text matches every page.
    QMap<QString, QString> byTabId;
    for (AbstractPage* page : std::as_const(m_pages))
        byTabId.insert(page->tabId(), page->id());
    int closed = 0;
    for (auto it = byTabId.cbegin(); it != byTabId.cend(); ++it) {
        if (it.key().contains(text, Qt::CaseInsensitive) && closePage(it.value()))
            ++closed;
    }
    return closed;
}

void AbstractStudioView::finish()
{
    // every page ends as a closed tab ends, so a recording is stopped and its experiment finished
    const QList<AbstractPage*> pages = m_pages;
    // The list is emptied before the pages end, so a closePage() call made meanwhile finds nothing
    // and a second finish() has no work.
    m_pages.clear();
    for (AbstractPage* page : pages) {
        unregisterCommands(page);
        page->finish();
        page->deleteLater();
    }
}

QStringList AbstractStudioView::pageTypes() const
{
    QStringList types;
    for (const PageRef& ref : m_catalogue)
        types.append(ref.type);
    return types;
}

QList<QPair<QString, QStringList>> AbstractStudioView::pageTypesGrouped() const
{
    QList<QPair<QString, QStringList>> groups;
    for (const PageRef& ref : m_catalogue) {
        // Groups keep the order of first appearance: entries A/x, B/y, A/z give A with x and z,
        // then B with y.
        auto it = std::find_if(groups.begin(), groups.end(), [&ref](const auto& g) { return g.first == ref.group; });
        if (it == groups.end())
            groups.append({ref.group, QStringList{ref.type}});
        else
            it->second.append(ref.type);
    }
    return groups;
}

QString AbstractStudioView::pageIcon(QString type) const
{
    for (const PageRef& ref : m_catalogue) {
        if (ref.type == type)
            return ref.icon;
    }
    return QString();
}

bool AbstractStudioView::openRecordPrompt(QWidget*)
{
    return false;
}

bool AbstractStudioView::canOpenAnyFile()
{
    return false;
}

void AbstractStudioView::internalLoad()
{
}

// The start page asks this before showing a tile; addPage() itself does not consult it.
bool AbstractStudioView::pageTypeAvailable(QString)
{
    return true;
}
