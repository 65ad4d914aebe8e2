/*
 * Opens the HTTP and WebSocket ports behind one connection guard and keeps the table that maps
 * lower-cased names to commands. The serving side hangs below one network object, which lives on
 * the owner's thread or, once asked for before the start, on a thread of its own. Calls between
 * the two sides go through onSide, which queues the work, posts an event and waits for the result.
 * While it waits, a side runs what the other sends it, so that the two may call each other. Ending
 * the thread wakes both and refuses further work across.
 */
#include "studio/htwsserver_p.h"

#include "studio/htwsdispatcher.h"
#include "studio/studiolog.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "core/threadhandoff.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

const QString HTWSServer::RETURNS_RESULT = QStringLiteral("result");
const QString HTWSServer::RETURNS_ERROR = QStringLiteral("error");

namespace {

const QEvent::Type kTasks = QEvent::Type(QEvent::registerEventType());

// Whether this machine can listen on the address at all, so that a failure there means a busy port.
bool addressUsable(const QHostAddress& address)
{
    // Port 0 lets the system pick a free port, so only the address itself can make this fail. The
    // probe closes again on return.
    QTcpServer probe;
    return probe.listen(address, 0);
}

} // namespace

HTWSServer::Network::Network(HTWSServer* server)
    : server(server)
{
}

// Runs on the thread the network object lives on, which is what brings queued tasks to the serving
// side. The takeOver here answers the handOver that onSide makes on the event before posting it.
bool HTWSServer::Network::event(QEvent* event)
{
    takeOver(event);
    if (event->type() != kTasks)
        return QObject::event(event);
    server->runTasks(Serving);
    return true;
}

// One piece of work waiting for the other side. The function is pointed to, not copied: it belongs
// to the caller waiting in onSide. The done flag is read and written under m_taskLock.
struct HTWSServer::Task
{
    const std::function<void()>* work = nullptr;
    bool done = false;
};

HTWSServer::HTWSServer(int httpPort, int webSocketPort, QString webFolder, QString serverName, QObject* parent)
    : QObject(parent)
    , m_webSocketPort(webSocketPort)
    , m_httpPort(httpPort)
    , m_webFolder(FileUtilities::FolderSlash(webFolder))
    , m_serverName(serverName)
    , m_clock(Clock::system())
{
    m_access.setHttpPort(httpPort);
    // Made without a parent, since Qt does not move an object that has one to another thread.
    // endServing deletes it.
    m_net = new Network(this);
    buildServing();
}

// Builds the guard and the HTTP side on the calling thread. It runs once in the constructor and
// again on the serving thread when there is one, so clock and limits come from the members kept
// here rather than from the earlier guard.
void HTWSServer::buildServing()
{
    m_guard = new HTWSGuard(m_net);
    m_guard->setClock(m_clock);
    m_guard->setLimits(m_limits);
    m_guard->setBodyLimit([this](const QString& nameKey) { return bodyLimitFor(nameKey); });
    m_guard->setBodyStreams(
        [this](const QString& nameKey) {
            // The guard asks from the serving side while updateCommandReference may be refilling
            // the table.
            QMutexLocker lock(&m_referenceLock);
            const HTWSCommand* command = m_commandReference.value(nameKey);
            return command && command->takesBodySink();
        },
        [this](const HTWSFraming::Head& head, QTcpSocket* socket) { return openUpload(head, socket); });
    m_http = new HTWSHttpListener(this, m_net);
}

// Moves serving to its own thread; without effect once the server has started or the thread
// exists.
void HTWSServer::serveOnOwnThread()
{
    if (m_thread || started)
        return;
    // nothing listens yet: the serving side is made again where it will run
    delete m_http;
    delete m_guard;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("Command server"));
    // Qt takes a dispatcher for a thread only before it starts; the thread then owns it.
    m_thread->setEventDispatcher(new HTWSDispatcher);
    m_net->moveToThread(m_thread);
    // The sockets go on their own thread as it ends, while its event loop still takes their last words. Made
    // before the thread starts, which hands it over; what the studio's thread did later is handed over at the end.
    connect(m_thread, &QThread::finished, m_thread, [this] {
        takeOver(this);
        endServing();
        handOver(this);
    }, Qt::DirectConnection);
    m_thread->start();
    // Waits until the new guard and HTTP side exist, so that m_guard and m_http are valid again
    // when this returns.
    onSide(Serving, [this] { buildServing(); });
    // a thread still serving while the program's statics go could crash its last moment
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HTWSServer::endThread);
}

HTWSServer::~HTWSServer()
{
    if (m_thread)
        endThread();
    else
        endServing();
}

// Stops the serving thread and waits for it. It may be called both as the application quits and
// from the destructor; the later call finds the thread finished and returns.
void HTWSServer::endThread()
{
    if (!m_thread || m_thread->isFinished())
        return;
    {
        // Must come before the wait below: the serving thread may itself be waiting in onSide for
        // this one, and without the wake-up each would wait for the other forever.
        QMutexLocker lock(&m_taskLock);
        m_ending = true;
        m_taskDone.wakeAll();
    }
    // what this thread did with the server until now comes before that end
    handOver(this);
    m_thread->quit();
    m_thread->wait();
    takeOver(this);
}

// Takes the serving side down, on the thread it lives on: the serving thread as it finishes, or
// the owner's when there is no other.
void HTWSServer::endServing()
{
    for (QWebSocket* socket : std::as_const(clients)) {
        // The signals are cut first, because abort can emit disconnected and no handler on m_net
        // may run in the middle of this loop over the clients.
        socket->disconnect(m_net);
        socket->abort();
        delete socket;
    }
    clients.clear();
    messageQueue.clear();
    // The guard, the WebSocket server, the queue timer and the listeners go with their parent, so
    // the pointers to them are cleared below.
    delete m_net;
    m_net = nullptr;
    m_guard = nullptr;
    m_http = nullptr;
    m_webSocket = nullptr;
    m_queueTimer = nullptr;
    m_tcp.clear();
    m_webSocketTcp.clear();
}

bool HTWSServer::event(QEvent* event)
{
    takeOver(event);
    if (event->type() != kTasks)
        return QObject::event(event);
    runTasks(Owner);
    return true;
}

// Runs work on the given side and returns once it is done; false means the server is ending and
// the work was not seen to finish. With a single thread, or when already on the right one, it is a
// plain call without a lock. Otherwise the caller is taken to be on the opposite side, so a third
// thread must not call it.
bool HTWSServer::onSide(Side side, const std::function<void()>& work)
{
    QThread* there = side == Owner ? thread() : (m_thread ? m_thread : thread());
    if (QThread::currentThread() == there) {
        work();
        return true;
    }
    auto task = std::make_shared<Task>();
    task->work = &work;
    const Side here = side == Owner ? Serving : Owner;
    QMutexLocker lock(&m_taskLock);
    if (m_ending)
        return false;
    m_tasks[side].append(task);
    // the other side may be waiting on this one
    m_taskDone.wakeAll();
    lock.unlock();
    // before the painting and the device blocks that wait on the same thread
    auto* event = new QEvent(kTasks);
    handOver(event);
    QCoreApplication::postEvent(side == Owner ? static_cast<QObject*>(this) : m_net, event, Qt::HighEventPriority);
    lock.relock();
    // Serves the caller's own queue while waiting. When the owner waits in start and the serving
    // side asks it for something, that request is run here; left to the event loop, it would never
    // be reached. One condition announces new tasks, finished tasks and the end, so everything is
    // checked again after each wake-up.
    while (!task->done && !m_ending) {
        if (!m_tasks[here].isEmpty()) {
            lock.unlock();
            runTasks(here);
            lock.relock();
            continue;
        }
        waitUnlocking(m_taskDone, &m_taskLock);
    }
    return task->done;
}

// Empties one side's queue in order. An event may find nothing left, because a side waiting in
// onSide has already run the task it was posted for.
void HTWSServer::runTasks(Side side)
{
    QMutexLocker lock(&m_taskLock);
    while (!m_tasks[side].isEmpty() && !m_ending) {
        const std::shared_ptr<Task> task = m_tasks[side].takeFirst();
        // The work runs unlocked, since it may call onSide itself and the other side must be able
        // to add tasks meanwhile.
        lock.unlock();
        (*task->work)();
        lock.relock();
        // Set under the lock, so that the waiting side cannot miss the wake-up between its check
        // and its wait.
        task->done = true;
        m_taskDone.wakeAll();
    }
}

void HTWSServer::setClock(Clock* clock)
{
    // Null brings back the system clock. The member is kept for a guard built later.
    m_clock = clock ? clock : Clock::system();
    onSide(Serving, [this] { m_guard->setClock(m_clock); });
}

void HTWSServer::setLimits(const HTWSLimits& limits)
{
    m_limits = limits;
    onSide(Serving, [this, limits] { m_guard->setLimits(limits); });
}

// Zero is a limit of its own; only a negative value falls back to the general one. That is also
// the result for an unknown command, or when the server is ending and the owner can no longer be
// asked.
qint64 HTWSServer::bodyLimitFor(const QString& nameKey)
{
    qint64 own = -1;
    // a command's own limit may read the studio's settings
    onSide(Owner, [this, &nameKey, &own] {
        const HTWSCommand* command = m_commandReference.value(nameKey);
        own = command ? command->bodyLimit() : -1;
    });
    return own >= 0 ? own : m_guard->limits().bodyLimitBytes;
}

bool HTWSServer::hasCommand(const QString& nameKey) const
{
    QMutexLocker lock(&m_referenceLock);
    return m_commandReference.value(nameKey);
}

QString HTWSServer::timeText() const
{
    return TextHelper::DateTimeFileString(m_clock->now(), true);
}

bool HTWSServer::openHttp()
{
    if (!m_tcp.isEmpty())
        return true;
    const QList<QHostAddress> addresses = m_access.listenAddresses();
    for (int i = 0; i < addresses.size(); ++i) {
        QTcpServer* tcp = m_guard->createListener(HTWSGuard::Kind::Http, m_http);
        if (!tcp->listen(addresses.at(i), quint16(m_httpPort))) {
            qCDebug(lcStudio).noquote() << "BAD LINK TCP" << m_httpPort << tcp->errorString();
            // Not yet bound to the HTTP side, so it can simply be deleted.
            delete tcp;
            // The IPv6 loopback may be missing; a port held by someone else is not.
            if (i == 0 || addressUsable(addresses.at(i))) {
                // The first address is required, and a busy port on a later one counts as failure
                // too. The listeners already open are given up, so that the next start tries all
                // of them afresh.
                for (QTcpServer* open : std::as_const(m_tcp))
                    delete open;
                m_tcp.clear();
                return false;
            }
            continue;
        }
        m_http->bind(tcp);
        m_tcp.append(tcp);
    }
    return true;
}

QList<QHostAddress> HTWSServer::httpListenAddresses() const
{
    return m_httpAddresses;
}

// Creates the WebSocket server and one listener for each address on the first call, then opens
// whichever listeners are closed. After stop, a new start therefore reuses them with their
// connections to the handshake code intact.
bool HTWSServer::openWebSockets()
{
    const QList<QHostAddress> addresses = m_access.listenAddresses();
    if (!m_webSocket) {
        // The handshakes run here; the guard's listeners take the connections and its time-outs
        // stand for the handshake time-out.
        m_webSocket = new QWebSocketServer(m_serverName, QWebSocketServer::NonSecureMode, m_net);
        m_webSocket->setHandshakeTimeout(-1);
        for (int i = 0; i < addresses.size(); ++i) {
            QTcpServer* tcp = m_guard->createListener(HTWSGuard::Kind::WebSocket, m_net);
            connect(tcp, &QTcpServer::newConnection, m_net, [this, tcp] {
                while (QTcpSocket* socket = tcp->nextPendingConnection()) {
                    // The WebSocket library reads a handshake in a call of its own, queued when the bytes came: once
                    // the socket is closed that call finds it gone rather than reading it.
                    connect(socket, &QAbstractSocket::disconnected, m_net, [this, socket] {
                        socket->disconnect(m_webSocket);
                        socket->deleteLater();
                    });
                    m_webSocket->handleConnection(socket);
                }
            });
            m_webSocketTcp.append(tcp);
        }
    }
    bool opened = true;
    // Listeners and addresses are matched by index, so the address list must keep its order
    // between calls.
    for (int i = 0; i < m_webSocketTcp.size() && i < addresses.size(); ++i) {
        QTcpServer* listener = m_webSocketTcp.at(i);
        if (listener->isListening())
            continue;
        if (!listener->listen(addresses.at(i), quint16(m_webSocketPort))) {
            qCDebug(lcStudio).noquote() << "BAD LINK WS" << m_webSocketPort << listener->errorString();
            // Unlike HTTP, a failure here leaves the other listeners open. If only a second
            // address is missing on this machine, the result stays true.
            if (i == 0 || addressUsable(addresses.at(i)))
                opened = false;
        }
    }
    return opened;
}

bool HTWSServer::start()
{
    bool opened = false;
    // The result is written through the reference before onSide returns; if the server is ending,
    // it stays false.
    onSide(Serving, [this, &opened] { opened = startServing(); });
    started = opened;
    return started;
}

bool HTWSServer::startServing()
{
    m_startError.clear();
    // Comes first because it creates m_webSocket, which the connections below need.
    const bool webSocketOpen = openWebSockets();
    if (!m_queueTimer) {
        m_queueTimer = new QTimer(m_net);
        m_queueTimer->setInterval(30);
        connect(m_queueTimer, &QTimer::timeout, m_net, [this] { drainQueue(); });
    }
    m_queueTimer->start();
    // Drops the connections of an earlier start; otherwise each new client would be handled twice
    // after a second one.
    m_webSocket->disconnect(m_net);
    connect(m_webSocket, &QWebSocketServer::newConnection, m_net, [this] {
        while (m_webSocket->hasPendingConnections()) {
            if (QWebSocket* socket = m_webSocket->nextPendingConnection())
                admitSocket(socket);
        }
    });
    connect(m_webSocket, &QWebSocketServer::sslErrors, m_net, [](const QList<QSslError>&) {
        qCDebug(lcStudio) << "Ssl errors occurred";
    });
    connect(m_webSocket, &QWebSocketServer::originAuthenticationRequired, m_net,
            [this](QWebSocketCorsAuthenticator* authenticator) {
                authenticator->setAllowed(m_access.originAllowed(authenticator->origin()));
            });
    const bool httpOpen = openHttp();
    m_http->hooked = true;
    // Only one error is kept, the WebSocket one first. The port that did open stays open although
    // the start counts as failed.
    if (!webSocketOpen)
        m_startError = QStringLiteral("WebSocket port %1 cannot be opened").arg(m_webSocketPort);
    else if (!httpOpen)
        m_startError = QStringLiteral("HTTP port %1 cannot be opened").arg(m_httpPort);
    m_httpAddresses.clear();
    for (const QTcpServer* tcp : std::as_const(m_tcp))
        if (tcp->isListening())
            m_httpAddresses.append(tcp->serverAddress());
    return webSocketOpen && httpOpen;
}

// Closes the WebSocket listeners and admits no further sessions. Clients already connected stay,
// and HTTP keeps its ports until releasePorts.
void HTWSServer::stop()
{
    onSide(Serving, [this] {
        for (QTcpServer* listener : std::as_const(m_webSocketTcp))
            listener->close();
        // A handshake still under way may finish after this; with the signal cut, its session is
        // not admitted. startServing connects it again.
        if (m_webSocket)
            m_webSocket->disconnect(m_net);
    });
    started = false;
}

void HTWSServer::releasePorts()
{
    stop();
    onSide(Serving, [this] {
        for (QTcpServer* listener : std::as_const(m_tcp))
            listener->close();
        m_httpAddresses.clear();
    });
}

// Rebuilds the lookup table under the lock, since the serving side reads it. It has to run again
// whenever the commands change.
void HTWSServer::updateCommandReference()
{
    QMutexLocker lock(&m_referenceLock);
    m_commandReference.clear();
    for (HTWSCommand* command : std::as_const(commands)) {
        if (!command)
            continue;
        // A name replaces whatever holds its key, even an earlier command's alias, while an alias
        // only takes a free key. If the first command has the alias "x" and the second is named
        // "X", "x" leads to the second.
        m_commandReference.insert(command->name().toLower(), command);
        const QList<QString> aliases = command->aliases();
        for (const QString& alias : aliases) {
            // Aliases are entered as they stand, and HTTP lookups use lower-cased keys, so an
            // alias has to be in lower case to be found.
            if (!m_commandReference.contains(alias))
                m_commandReference.insert(alias, command);
        }
    }
}

// A sorted copy, which the caller can walk without the lock; the commands themselves are shared,
// not copied.
QMap<QString, HTWSCommand*> HTWSServer::commandReference() const
{
    QMutexLocker lock(&m_referenceLock);
    QMap<QString, HTWSCommand*> map;
    for (auto it = m_commandReference.cbegin(); it != m_commandReference.cend(); ++it) {
        if (it.value())
            map.insert(it.key(), it.value());
    }
    return map;
}
