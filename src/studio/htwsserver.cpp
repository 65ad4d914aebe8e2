#include "studio/htwsserver.h"

#include "studio/htwsrequest.h"
#include "studio/studiolog.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "core/threadhandoff.h"
#include "core/urlquery.h"

#include "studio/htwsdispatcher.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

const QString HTWSServer::RETURNS_RESULT = QStringLiteral("result");
const QString HTWSServer::RETURNS_ERROR = QStringLiteral("error");

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using Status = QHttpServerResponder::StatusCode;

// Every HTTP request, whatever its method and path, comes to the one hook of the server.
class HTWSHttpListener : public QAbstractHttpServer
{
public:
    HTWSHttpListener(HTWSServer* owner, QObject* parent)
        : QAbstractHttpServer(parent)
        , m_owner(owner)
    {
    }

    bool hooked = false;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        if (!hooked)
            return false;
        HTWSGuard* guard = m_owner->m_guard;
        if (guard->isClosing(socket))
            return true;
        const bool close = guard->answering(socket, request.value("Connection"));
        {
            QHttpServerResponder responder = makeResponder(request, socket);
            m_owner->answerHttp(request, responder, close);
        }
        guard->answered(socket, close);
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(Status::NotFound);
    }

private:
    HTWSServer* m_owner;
};

namespace {

const QEvent::Type kTasks = QEvent::Type(QEvent::registerEventType());

const QString kLess = QStringLiteral("less");
const QString kPretty = QStringLiteral("pretty");
const QString kToken = QStringLiteral("token");
const QString kCommand = QStringLiteral("command");
const QString kTime = QStringLiteral("time");

void add(HeaderList& headers, const QByteArray& key, const QByteArray& value)
{
    headers.append(qMakePair(key, value));
}

// The permissive headers of every reply; the origin is named, never "*".
HeaderList corsHeaders(const QByteArray& origin)
{
    HeaderList headers{{"Allow", "*"}};
    if (!origin.isEmpty())
        add(headers, "Access-Control-Allow-Origin", origin);
    add(headers, "Access-Control-Allow-Language", "*");
    add(headers, "Access-Control-Allow-Encoding", "*");
    add(headers, "Access-Control-Allow-Method", "*");
    add(headers, "Access-Control-Allow-Headers", "*");
    if (!origin.isEmpty())
        add(headers, "Vary", "Origin");
    return headers;
}

QByteArray jsonBytes(const QJsonObject& object, bool pretty)
{
    return QJsonDocument(object).toJson(pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
}

QJsonObject refusal(const QString& text)
{
    return QJsonObject{{HTWSServer::RETURNS_RESULT, false}, {HTWSServer::RETURNS_ERROR, text}};
}

QString contentTypeOf(const QString& path, const QByteArray& bytes)
{
    static const QMimeDatabase database;
    QString type;
    if (path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
        type = QStringLiteral("application/javascript");
    else
        type = database.mimeTypeForFileNameAndData(path, bytes).name();
    for (const char* word : {"html", "javascript", "json", "plain"}) {
        if (type.contains(QLatin1String(word)))
            return type + QStringLiteral("; charset=UTF-8");
    }
    return type;
}

// Whether this machine can listen on the address at all, so that a failure there means a busy port.
bool addressUsable(const QHostAddress& address)
{
    QTcpServer probe;
    return probe.listen(address, 0);
}

} // namespace

// What the answer to an HTTP request reads of it: Qt's parsed request, or a head the guard followed.
struct HTWSServer::HttpHead
{
    QUrl url;
    QHostAddress peer;
    // not a HEAD request
    bool withBody = true;
    bool options = false;
    std::function<QByteArray(const QByteArray& name)> value;
};

// A request that passed the checks, as the file or the command takes it.
struct HTWSServer::HttpCall
{
    QString text;
    QMap<QString, QString> args;
    QByteArray origin;
    // the permissive headers, and "Connection: close" when the connection ends with the reply
    HeaderList headers;
};

// A reply before it goes out, through Qt's responder or as the guard's own bytes.
struct HTWSServer::HttpReply
{
    Status status = Status::Ok;
    HeaderList headers;
    QByteArray body;
    bool withBody = true;

    static HttpReply json(Status status, const QJsonObject& object, bool pretty, HeaderList headers, bool withBody)
    {
        QByteArray body = jsonBytes(object, pretty);
        add(headers, "Content-Type", "application/json; charset=UTF-8");
        add(headers, "Content-Length", QByteArray::number(body.size()));
        return HttpReply{status, headers, std::move(body), withBody};
    }
    void send(QHttpServerResponder& responder) const
    {
        responder.writeStatusLine(status);
        for (const auto& header : headers)
            responder.writeHeader(header.first, header.second);
        responder.writeBody(withBody ? body : QByteArray());
    }
    QByteArray bytes() const { return HTWSGuard::replyBytes(int(status), headers, withBody ? body : QByteArray()); }
};

// A request whose body a command takes as it comes: checked once its head is in, answered once the
// body is whole.
class HTWSServer::Upload : public HTWSBodyStream
{
public:
    explicit Upload(HTWSServer* server)
        : server(server)
    {
    }
    ~Upload() override
    {
        // the sink was opened on the owner's side and is dropped there
        if (sink)
            server->onSide(Owner, [this] { sink.reset(); });
    }
    void write(const char* data, qint64 size) override
    {
        if (sink)
            sink->write(data, size);
    }
    QByteArray finish() override
    {
        if (!screened)
            reply = server->commandReply(nameKey, call, withBody, QByteArray(), sink.get());
        return reply.bytes();
    }

    HTWSServer* server;
    HttpCall call;
    QString nameKey;
    bool withBody = true;
    // answered before any command: a refusal, or the preflight's answer
    bool screened = false;
    HttpReply reply;
    std::unique_ptr<HTWSBodySink> sink;
};

// The root of the serving side; it runs what the owner's side asks of it.
class HTWSServer::Network : public QObject
{
public:
    explicit Network(HTWSServer* server)
        : server(server)
    {
    }
    bool event(QEvent* event) override
    {
        takeOver(event);
        if (event->type() != kTasks)
            return QObject::event(event);
        server->runTasks(Serving);
        return true;
    }
    HTWSServer* server;
};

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
    m_net = new Network(this);
    buildServing();
}

void HTWSServer::buildServing()
{
    m_guard = new HTWSGuard(m_net);
    m_guard->setClock(m_clock);
    m_guard->setLimits(m_limits);
    m_guard->setBodyLimit([this](const QString& nameKey) { return bodyLimitFor(nameKey); });
    m_guard->setBodyStreams(
        [this](const QString& nameKey) {
            QMutexLocker lock(&m_referenceLock);
            const HTWSCommand* command = m_commandReference.value(nameKey);
            return command && command->takesBodySink();
        },
        [this](const HTWSFraming::Head& head, QTcpSocket* socket) { return openUpload(head, socket); });
    m_http = new HTWSHttpListener(this, m_net);
}

void HTWSServer::serveOnOwnThread()
{
    if (m_thread || started)
        return;
    // nothing listens yet: the serving side is made again where it will run
    delete m_http;
    delete m_guard;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("Command server"));
    m_thread->setEventDispatcher(new HTWSDispatcher);
    m_net->moveToThread(m_thread);
    m_thread->start();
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

void HTWSServer::endThread()
{
    if (!m_thread || m_thread->isFinished())
        return;
    {
        QMutexLocker lock(&m_taskLock);
        m_ending = true;
        m_taskDone.wakeAll();
    }
    // the sockets go on their own thread, while its event loop still takes their last words
    connect(m_thread, &QThread::finished, m_thread, [this] {
        takeOver(this);
        endServing();
        handOver(this);
    }, Qt::DirectConnection);
    // what this thread did with the server until now, the connection above among it, comes before that end
    handOver(this);
    m_thread->quit();
    m_thread->wait();
    takeOver(this);
}

void HTWSServer::endServing()
{
    for (QWebSocket* socket : std::as_const(clients)) {
        socket->disconnect(m_net);
        socket->abort();
        delete socket;
    }
    clients.clear();
    messageQueue.clear();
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

void HTWSServer::runTasks(Side side)
{
    QMutexLocker lock(&m_taskLock);
    while (!m_tasks[side].isEmpty() && !m_ending) {
        const std::shared_ptr<Task> task = m_tasks[side].takeFirst();
        lock.unlock();
        (*task->work)();
        lock.relock();
        task->done = true;
        m_taskDone.wakeAll();
    }
}

void HTWSServer::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
    onSide(Serving, [this] { m_guard->setClock(m_clock); });
}

void HTWSServer::setLimits(const HTWSLimits& limits)
{
    m_limits = limits;
    onSide(Serving, [this, limits] { m_guard->setLimits(limits); });
}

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
            delete tcp;
            // The IPv6 loopback may be missing; a port held by someone else is not.
            if (i == 0 || addressUsable(addresses.at(i))) {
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
    for (int i = 0; i < m_webSocketTcp.size() && i < addresses.size(); ++i) {
        QTcpServer* listener = m_webSocketTcp.at(i);
        if (listener->isListening())
            continue;
        if (!listener->listen(addresses.at(i), quint16(m_webSocketPort))) {
            qCDebug(lcStudio).noquote() << "BAD LINK WS" << m_webSocketPort << listener->errorString();
            if (i == 0 || addressUsable(addresses.at(i)))
                opened = false;
        }
    }
    return opened;
}

bool HTWSServer::start()
{
    bool opened = false;
    onSide(Serving, [this, &opened] { opened = startServing(); });
    started = opened;
    return started;
}

bool HTWSServer::startServing()
{
    m_startError.clear();
    const bool webSocketOpen = openWebSockets();
    if (!m_queueTimer) {
        m_queueTimer = new QTimer(m_net);
        m_queueTimer->setInterval(30);
        connect(m_queueTimer, &QTimer::timeout, m_net, [this] { drainQueue(); });
    }
    m_queueTimer->start();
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

void HTWSServer::stop()
{
    onSide(Serving, [this] {
        for (QTcpServer* listener : std::as_const(m_webSocketTcp))
            listener->close();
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

void HTWSServer::updateCommandReference()
{
    QMutexLocker lock(&m_referenceLock);
    m_commandReference.clear();
    for (HTWSCommand* command : std::as_const(commands)) {
        if (!command)
            continue;
        m_commandReference.insert(command->name().toLower(), command);
        const QList<QString> aliases = command->aliases();
        for (const QString& alias : aliases) {
            if (!m_commandReference.contains(alias))
                m_commandReference.insert(alias, command);
        }
    }
}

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

struct HTWSServer::Lookup
{
    QString name;
    // checked again where the command runs: its page may have closed meanwhile
    QPointer<HTWSCommand> command;
    bool serving = false;
};

QJsonObject HTWSServer::processAnyMessage(QString message, QByteArray body, QObject* sender)
{
    const HTWSRequest request = HTWSRequest::parse(message);
    return replyTo(request, lookup(request.name, request.args), body, sender);
}

QJsonObject HTWSServer::replyTo(HTWSRequest request, const Lookup& found, const QByteArray& body, QObject* sender)
{
    QJsonObject result;
    if (!request.jsonError.isEmpty())
        result.insert(QStringLiteral("jsonError"), request.jsonError);
    const bool less = request.args.contains(kLess);
    if (request.name.isEmpty()) {
        result.insert(RETURNS_ERROR,
                      QStringLiteral("Please specify a command (e.g. '{\"command\":\"listDevices\"}')"));
        result.insert(RETURNS_RESULT, false);
    } else {
        const bool flag = dispatch(found, Referrer::WebSocket, result, body, request.args, sender);
        result.insert(RETURNS_RESULT, flag);
    }
    if (!less)
        result.insert(kTime, timeText());
    return result;
}

QJsonObject HTWSServer::processAnyMessage(QString message, QByteArray body)
{
    return processAnyMessage(message, body, nullptr);
}

QString HTWSServer::lookupName(const QString& action, const QMap<QString, QString>& args)
{
    if (action.contains(QLatin1Char(':')) && args.contains(QStringLiteral("action"))
        && args.value(QStringLiteral("action")) == QLatin1String("check_user"))
        return QStringLiteral("saverecord");
    return action.toLower();
}

HTWSServer::Lookup HTWSServer::lookup(const QString& action, const QMap<QString, QString>& args) const
{
    Lookup found;
    found.name = lookupName(action, args);
    QMutexLocker lock(&m_referenceLock);
    found.command = m_commandReference.value(found.name);
    found.serving = m_thread && (!found.command || found.command->runsOnServerThread());
    return found;
}

HTWSCommand* HTWSServer::named(const Lookup& found, QJsonObject& result, const QMap<QString, QString>& args) const
{
    if (!args.contains(kLess))
        result.insert(kCommand, found.name);
    HTWSCommand* command = found.command.data();
    if (!command)
        result.insert(RETURNS_ERROR, QStringLiteral("Unsupported command '") + found.name
                                         + QStringLiteral("'. Please use 'help' command to see the list of supported commands"));
    return command;
}

bool HTWSServer::processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                                QMap<QString, QString>& args, QObject* sender)
{
    const Lookup found = lookup(action, args);
    action = found.name;
    return dispatch(found, referrer, result, body, args, sender);
}

bool HTWSServer::dispatch(const Lookup& found, Referrer referrer, QJsonObject& result, QByteArray body,
                          QMap<QString, QString>& args, QObject* sender)
{
    HTWSCommand* command = named(found, result, args);
    if (!command)
        return false;
    const bool flag = body.isEmpty() ? command->processCommand(referrer, result, args)
                                     : command->processCommandWithBody(referrer, result, args, body);
    if (command->handleClient())
        emit handleClient(sender, command, result, args);
    return flag;
}

bool HTWSServer::processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                                QMap<QString, QString>& args)
{
    return processMessage(referrer, action, result, body, args, nullptr);
}

QString HTWSServer::processManualMessage(QString message)
{
    return QString::fromUtf8(jsonBytes(processAnyMessage(message, QByteArray(), nullptr), false));
}

void HTWSServer::onNewConnection()
{
    auto* listener = qobject_cast<QWebSocketServer*>(QObject::sender());
    if (!listener)
        return;
    while (listener->hasPendingConnections()) {
        if (QWebSocket* socket = listener->nextPendingConnection())
            admitSocket(socket);
    }
}

void HTWSServer::admitSocket(QWebSocket* socket)
{
    // held by the serving side, so that none outlives it, and freed once closed, refused or not
    socket->setParent(m_net);
    connect(socket, &QWebSocket::disconnected, m_net, [this, socket] { dropClient(socket); });
    // a client may be gone before its socket is handed over: it tells of no close any more
    if (socket->state() != QAbstractSocket::ConnectedState) {
        dropClient(socket);
        return;
    }
    const QNetworkRequest handshake = socket->request();
    QString refusedBecause;
    if (!m_access.hostAllowed(QString::fromUtf8(handshake.rawHeader("Host")), socket->peerAddress())) {
        refusedBecause = QStringLiteral("Host not allowed");
    } else if (m_access.tokenRequired(socket->peerAddress())) {
        QString token = HTWSAccess::bearerToken(handshake.rawHeader("Authorization"));
        if (token.isEmpty())
            token = UrlQuery::parse(socket->requestUrl().toString()).value(kToken);
        if (!m_access.tokenMatches(token))
            refusedBecause = QStringLiteral("Access token required");
    }
    if (!refusedBecause.isEmpty()) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, refusedBecause);
        return;
    }
    // refused by its size before it is gathered
    const quint64 limit = quint64(m_guard->limits().bodyLimitBytes);
    socket->setMaxAllowedIncomingMessageSize(limit);
    socket->setMaxAllowedIncomingFrameSize(limit);
    connect(socket, &QWebSocket::textMessageReceived, m_net, [this, socket](const QString& message) {
        queueText(socket, message);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, m_net, [this, socket](const QByteArray& message) {
        echoBinary(socket, message);
    });
    clients.append(socket);
    m_guard->upgraded(socket);
}

bool HTWSServer::sendWithin(QWebSocket* socket, qint64 size, const std::function<void()>& send)
{
    const qint64 unread = socket->bytesToWrite();
    if (unread > 0 && unread + size > m_guard->limits().queueLimitBytes) {
        // a client that does not read its replies does not get the studio's memory for them
        dropClient(socket);
        return false;
    }
    send();
    return true;
}

void HTWSServer::onSslErrors(const QList<QSslError>& errors)
{
    Q_UNUSED(errors)
    qCDebug(lcStudio) << "Ssl errors occurred";
}

void HTWSServer::socketDisconnected()
{
    if (auto* socket = qobject_cast<QWebSocket*>(QObject::sender()))
        dropClient(socket);
}

void HTWSServer::dropClient(QWebSocket* socket)
{
    // only the server's own
    if (socket->parent() != m_net)
        return;
    clients.removeAll(socket);
    // nothing of it is answered, nor mistaken for a later client's at the same address
    messageQueue.removeIf([socket](const Mess& queued) { return queued.socket == socket; });
    socket->disconnect(m_net);
    socket->abort();
    socket->deleteLater();
}

void HTWSServer::processTextMessage(QString message)
{
    if (auto* socket = qobject_cast<QWebSocket*>(QObject::sender()))
        queueText(socket, message);
}

void HTWSServer::queueText(QWebSocket* socket, const QString& message)
{
    if (!clients.contains(socket))
        return;
    messageQueue.append(Mess{socket, m_counter, message});
    ++m_counter;
}

void HTWSServer::processBinaryMessage(QByteArray message)
{
    if (auto* socket = qobject_cast<QWebSocket*>(QObject::sender()))
        echoBinary(socket, message);
}

void HTWSServer::echoBinary(QWebSocket* socket, const QByteArray& message)
{
    if (clients.contains(socket))
        sendWithin(socket, message.size(), [socket, &message] { socket->sendBinaryMessage(message); });
}

void HTWSServer::drainQueue()
{
    while (!messageQueue.isEmpty()) {
        const Mess record = messageQueue.takeFirst();
        if (!clients.contains(record.socket))
            continue;
        const HTWSRequest request = HTWSRequest::parse(record.message);
        const Lookup found = lookup(request.name, request.args);
        QJsonObject reply;
        const auto answer = [&] { reply = replyTo(request, found, QByteArray(), record.socket); };
        if (found.serving)
            answer();
        else if (!onSide(Owner, answer))
            return;
        if (!clients.contains(record.socket))
            continue;
        const QByteArray bytes = jsonBytes(reply, false);
        QWebSocket* socket = record.socket;
        sendWithin(socket, bytes.size(), [socket, &bytes] { socket->sendTextMessage(QString::fromUtf8(bytes)); });
    }
}

QString HTWSServer::fileInsideFolder(const QString& folder, const QString& encodedPath)
{
    // Separators only count when written as such: encoded ones, backslashes, absolute paths and
    // dot segments are not file names.
    if (encodedPath.isEmpty() || encodedPath.startsWith(QLatin1Char('/'))
        || encodedPath.contains(QLatin1Char('\\'))
        || encodedPath.contains(QLatin1String("%2f"), Qt::CaseInsensitive)
        || encodedPath.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return QString();
    const QString decoded = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    if (decoded.contains(QChar(0)))
        return QString();
    const QStringList segments = decoded.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return QString();
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(FileUtilities::FolderSlash(folder) + decoded);
    const QString real = file.canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !file.isFile())
        return QString();
    return real;
}

bool HTWSServer::fileReply(const QString& path, const QByteArray& origin, bool close, bool withBody,
                           HttpReply& reply) const
{
    const QString real = fileInsideFolder(m_webFolder, path);
    if (real.isEmpty())
        return false;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString type = contentTypeOf(real, bytes);
    HeaderList headers = corsHeaders(origin);
    add(headers, "Content-Type", type.toUtf8());
    add(headers, "Content-Length", QByteArray::number(bytes.size()));
    add(headers, "Accept-Ranges", "bytes");
    if (close) {
        add(headers, "Connection", "close");
    } else {
        add(headers, "Connection", "keep-alive");
        add(headers, "Keep-Alive", "timeout=" + QByteArray::number(m_guard->limits().idleTimeoutSeconds) + ", max=1000");
    }
    if (type.endsWith(QLatin1String("mp4")) || type.endsWith(QLatin1String("webm"))) {
        const QByteArray size = QByteArray::number(bytes.size());
        add(headers, "Content-Range", "bytes 0-" + QByteArray::number(qMax<qsizetype>(0, bytes.size() - 1)) + '/' + size);
    }
    reply = HttpReply{Status::Ok, headers, bytes, withBody};
    return true;
}

bool HTWSServer::screenHttp(const HttpHead& request, bool close, HttpCall& call, HttpReply& refused) const
{
    // HTTP/1.0 and "Connection: close": the reply says so, and the guard closes after it
    const HeaderList ending = close ? HeaderList{{"Connection", "close"}} : HeaderList{};
    call.origin = request.value("Origin").trimmed();
    const QString origin = QString::fromUtf8(call.origin);

    if (!m_access.hostAllowed(QString::fromUtf8(request.value("Host")), request.peer)) {
        refused = HttpReply::json(Status::Forbidden, refusal(QStringLiteral("Refused: the Host header does not name this computer")),
                                  false, ending, request.withBody);
        return false;
    }
    if (!m_access.originAllowed(origin)
        || !m_access.fetchSiteAllowed(QString::fromUtf8(request.value("Sec-Fetch-Site")), origin)) {
        refused = HttpReply::json(Status::Forbidden,
                                  refusal(QStringLiteral("Refused: requests from the web page at '%1' are not allowed").arg(origin)),
                                  false, ending, request.withBody);
        return false;
    }
    call.headers = corsHeaders(call.origin) + ending;
    if (request.options) {
        // A browser's preflight asks only whether it may; the command runs with the request that follows.
        HeaderList headers = call.headers;
        add(headers, "Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        add(headers, "Access-Control-Allow-Headers", "Authorization, Content-Type");
        add(headers, "Content-Length", "0");
        refused = HttpReply{Status::NoContent, headers, QByteArray(), false};
        return false;
    }

    call.text = HTWSRequest::httpRequestText(request.url);
    call.args = UrlQuery::parse(call.text);
    if (m_access.tokenRequired(request.peer)) {
        QString token = HTWSAccess::bearerToken(request.value("Authorization"));
        if (token.isEmpty())
            token = call.args.value(kToken);
        if (!m_access.tokenMatches(token)) {
            HeaderList headers = call.headers;
            add(headers, "WWW-Authenticate", "Bearer");
            refused = HttpReply::json(Status::Unauthorized, refusal(QStringLiteral("Access token required")), false,
                                      headers, request.withBody);
            return false;
        }
    }
    call.args.remove(kToken);
    return true;
}

HTWSServer::HttpReply HTWSServer::commandReply(const QString& nameKey, HttpCall& call, bool withBody,
                                               const QByteArray& body, HTWSBodySink* sink)
{
    QJsonObject reply;
    const bool less = call.args.contains(kLess);
    const bool pretty = call.args.contains(kPretty);
    const Lookup found = lookup(nameKey, call.args);
    const auto answer = [&] {
        bool flag = false;
        if (!sink)
            flag = dispatch(found, Referrer::Http, reply, body, call.args, nullptr);
        else if (named(found, reply, call.args))
            flag = sink->finish(reply);
        reply.insert(RETURNS_RESULT, flag);
        if (!less)
            reply.insert(kTime, timeText());
    };
    if (!sink && found.serving)
        answer();
    else
        onSide(Owner, answer);

    if (reply.contains(QStringLiteral("outbody64"))) {
        const QByteArray bytes = FileUtilities::base64_decode_as_bytes(reply.value(QStringLiteral("outbody64")).toString());
        static const QMimeDatabase database;
        QString type = database.mimeTypeForData(bytes).name();
        if (type.isEmpty())
            type = QStringLiteral("application/octet-stream");
        HeaderList headers = call.headers;
        add(headers, "Content-Type", type.toUtf8());
        add(headers, "Content-Length", QByteArray::number(bytes.size()));
        return HttpReply{Status::Ok, headers, bytes, withBody};
    }
    return HttpReply::json(Status::Ok, reply, pretty, call.headers, withBody);
}

void HTWSServer::answerHttp(const QHttpServerRequest& request, QHttpServerResponder& responder, bool close)
{
    const HttpHead head{request.url(), request.remoteAddress(), request.method() != QHttpServerRequest::Method::Head,
                        request.method() == QHttpServerRequest::Method::Options,
                        [&request](const QByteArray& name) { return request.value(name); }};
    HttpCall call;
    HttpReply reply;
    if (!screenHttp(head, close, call, reply)) {
        reply.send(responder);
        return;
    }
    QString nameKey = HTWSRequest::httpNameKey(call.text);
    QString filePath;
    if (nameKey.contains(QLatin1Char('.')))
        filePath = request.url().path(QUrl::FullyEncoded).mid(1);
    else if (nameKey.isEmpty() && QFileInfo(m_webFolder + QStringLiteral("index.html")).isFile())
        filePath = QStringLiteral("index.html");
    if (!filePath.isEmpty() && fileReply(filePath, call.origin, close, head.withBody, reply)) {
        reply.send(responder);
        return;
    }
    // a file that is not there, or not ours to send, is not a command either
    if (nameKey.contains(QLatin1Char('.')) && !hasCommand(nameKey)) {
        HttpReply::json(Status::NotFound, refusal(QStringLiteral("No file '%1'").arg(HTWSRequest::httpPathPart(call.text))),
                        false, call.headers, head.withBody)
            .send(responder);
        return;
    }
    commandReply(nameKey, call, head.withBody, request.body(), nullptr).send(responder);
}

std::unique_ptr<HTWSBodyStream> HTWSServer::openUpload(const HTWSFraming::Head& framed, QTcpSocket* socket)
{
    const HttpHead head{QUrl::fromEncoded(framed.target), socket->peerAddress(), framed.method != "HEAD",
                        framed.method == "OPTIONS", [&framed](const QByteArray& name) { return framed.value(name); }};
    auto upload = std::make_unique<Upload>(this);
    upload->withBody = head.withBody;
    // the connection ends with the reply: the HTTP library never saw this request's end
    upload->screened = !screenHttp(head, true, upload->call, upload->reply);
    if (!upload->screened) {
        upload->nameKey = HTWSRequest::httpNameKey(upload->call.text);
        Upload* opening = upload.get();
        onSide(Owner, [this, opening] {
            HTWSCommand* command = m_commandReference.value(opening->nameKey);
            if (command && command->takesBodySink())
                opening->sink = command->openBodySink(opening->call.args);
        });
    }
    return upload;
}
