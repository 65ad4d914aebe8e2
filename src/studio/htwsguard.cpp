#include "studio/htwsguard.h"

#include "studio/htwsrequest.h"

#include "core/clock.h"
#include "core/globalconsole.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketProtocol>

#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSweepMs = 250;
// How much of a streamed body is read off the socket at a time, and kept waiting there at most.
constexpr qint64 kStreamPiece = 256 * 1024;
constexpr qint64 kStreamBuffer = 1024 * 1024;
// How long a refused client may go on sending before its connection is closed under it.
constexpr qint64 kLingerNs = 2000000000;
// Descriptors that must stay free for accepting to go on, and to come back after it stopped.
constexpr int kLowDescriptors = 16;
constexpr int kEnoughDescriptors = 32;
// New connections taken at a time, and those the kernel keeps waiting meanwhile.
constexpr int kAcceptsPerPass = 4;
constexpr int kListenBacklog = 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
    }
}

QByteArray refusalBytes(int status, const QString& text)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("result"), false}, {QStringLiteral("error"), text}})
                                .toJson(QJsonDocument::Compact);
    return HTWSGuard::replyBytes(status,
                                 {{"Content-Type", "application/json; charset=UTF-8"},
                                  {"Content-Length", QByteArray::number(body.size())},
                                  {"Connection", "close"}},
                                 body);
}

// The descriptors the process holds, -1 where the system does not tell.
int openDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(folder))
        count += entry->d_name[0] != '.';
    ::closedir(folder);
    // the listing's own
    return count - 1;
}

// Whether the process could open this many more descriptors now.
bool descriptorsFree(int probe, int wanted)
{
    int taken[kEnoughDescriptors];
    int count = 0;
    while (count < wanted && count < kEnoughDescriptors) {
        const int fd = ::fcntl(probe, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            break;
        taken[count++] = fd;
    }
    for (int i = 0; i < count; ++i)
        ::close(taken[i]);
    return count == wanted;
}

} // namespace

class HTWSGuard::Listener : public QTcpServer
{
public:
    Listener(HTWSGuard* guard, Kind kind, QObject* parent)
        : QTcpServer(parent)
        , m_guard(guard)
        , m_kind(kind)
        , m_pending(maxPendingConnections())
    {
        // a crowd that comes at once waits its turn rather than being turned away by the kernel
        setListenBacklogSize(kListenBacklog);
    }

    // Off while the process is out of descriptors.
    void setAccepting(bool on)
    {
        m_accepting = on;
        if (!on)
            pauseAccepting();
        else if (!m_resting)
            resumeAccepting();
    }

    using QTcpServer::addPendingConnection;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QElapsedTimer took;
        took.start();
        if (m_guard)
            m_guard->incoming(descriptor, m_kind, this);
        else
            ::close(int(descriptor));
        m_spentNs += took.nsecsElapsed();
        // Qt accepts for as long as the kernel has a connection waiting, and a crowd that comes back the moment
        // it is closed always has one. After a few, the clients already in are served for as long again as these
        // took, and only then are the next few taken: at its pending maximum QTcpServer accepts no more.
        if (m_accepted++ == 0)
            QMetaObject::invokeMethod(this, [this] { nextPass(); }, Qt::QueuedConnection);
        if (m_accepted < kAcceptsPerPass)
            return;
        m_resting = true;
        setMaxPendingConnections(0);
        QTimer::singleShot(int((m_spentNs + 999999) / 1000000), Qt::PreciseTimer, this, [this] { rested(); });
    }

private:
    void nextPass()
    {
        if (m_resting)
            return;
        m_accepted = 0;
        m_spentNs = 0;
    }

    void rested()
    {
        m_resting = false;
        m_accepted = 0;
        m_spentNs = 0;
        setMaxPendingConnections(m_pending);
        if (m_accepting && isListening())
            resumeAccepting();
    }

    QPointer<HTWSGuard> m_guard;
    Kind m_kind;
    const int m_pending;
    int m_accepted = 0;
    qint64 m_spentNs = 0;
    bool m_resting = false;
    bool m_accepting = true;
};

// Once it carries a WebSocket session, what the library writes of its own accord, the pong to every ping,
// counts against the queue limit as the replies do: a client that sends pings and reads nothing is dropped. The
// replies still on their way are the replies' rule's and are not counted again, so a client reading a reply
// larger than the limit keeps its pongs while it reads.
class HTWSGuard::Socket : public QTcpSocket
{
public:
    explicit Socket(QObject* parent)
        : QTcpSocket(parent)
    {
        // the queue goes out in order; what goes out is taken from the replies first, which errs towards the limit
        connect(this, &QIODevice::bytesWritten, this,
                [this](qint64 sent) { m_repliesUnsent = qMax<qint64>(0, m_repliesUnsent - sent); });
    }

    // none before the session
    qint64 queueLimit = -1;
    bool replying = false;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_dropped)
            return -1;
        if (replying) {
            const qint64 written = QTcpSocket::writeData(data, size);
            m_repliesUnsent += qMax<qint64>(0, written);
            return written;
        }
        const qint64 unread = bytesToWrite() - qMin(m_repliesUnsent, bytesToWrite());
        if (queueLimit >= 0 && unread > 0 && unread + size > queueLimit) {
            m_dropped = true;
            // not from inside the library's reading, which is what writes this
            QMetaObject::invokeMethod(this, [this] { abort(); }, Qt::QueuedConnection);
            return -1;
        }
        return QTcpSocket::writeData(data, size);
    }

private:
    bool m_dropped = false;
    qint64 m_repliesUnsent = 0;
};

QByteArray HTWSGuard::replyBytes(int status, const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto& header : headers)
        bytes += header.first + ": " + header.second + "\r\n";
    return bytes + "\r\n" + body;
}

HTWSGuard::Connection::Connection(HTWSGuard* guard, Kind connectionKind, QTcpSocket* tcp, qint64 now)
    : kind(connectionKind)
    , socket(tcp)
    , framing(guard->m_limits.headLimitBytes,
              [guard, this](const HTWSFraming::Head& head) {
                  bodyWithHead.clear();
                  streamable = false;
                  // the command is asked only for a body it would take
                  if (!head.hasBody())
                      return guard->m_limits.bodyLimitBytes;
                  const QString key = HTWSRequest::httpNameKey(
                      HTWSRequest::httpRequestText(QUrl(QString::fromLatin1(head.target))));
                  streamable = guard->m_streams && guard->m_streams(key);
                  return guard->m_bodyLimit ? guard->m_bodyLimit(key) : guard->m_limits.bodyLimitBytes;
              })
    , lastActivityNs(now)
{
    framing.setBodyReceiver([this](const char* data, qint64 size) {
        if (stream)
            stream->write(data, size);
        else if (streamable)
            bodyWithHead.append(data, size);
    });
}

HTWSGuard::HTWSGuard(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
}

HTWSGuard::~HTWSGuard()
{
    qDeleteAll(m_connections);
}

void HTWSGuard::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void HTWSGuard::setLimits(const HTWSLimits& limits)
{
    m_limits = limits;
}

qint64 HTWSGuard::nowNs() const
{
    return m_clock->monotonicNs();
}

int HTWSGuard::descriptorRoom() const
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    // The last quarter is the studio's own: record files, devices, libraries. What it holds already, its
    // listeners among them, comes out of the rest, so that the whole studio stays within three quarters.
    return int(qBound(qint64(kLowDescriptors), qint64(limit.rlim_cur) * 3 / 4 - m_others,
                      qint64(std::numeric_limits<int>::max())));
}

void HTWSGuard::countOthers(int arriving)
{
    const int all = openDescriptors();
    m_others = all < 0 ? 0 : std::max(0, all - descriptorsHeld() - arriving);
}

void HTWSGuard::countOthersUnderPressure(int arriving)
{
    // Counted again where it matters, once half the room is taken: the rest of the studio may have opened files
    // since the last sweep, and a count from before (or none, before the first sweep) let the server take the
    // room it keeps for commands.
    if (2 * (descriptorsHeld() + reservedRoom()) >= descriptorRoom())
        countOthers(arriving);
}

int HTWSGuard::connectionCap() const
{
    return qMax(1, qMin(descriptorRoom(), m_limits.maxConnections));
}

QTcpServer* HTWSGuard::createListener(Kind kind, QObject* parent)
{
    auto* listener = new Listener(this, kind, parent);
    m_listeners.append(listener);
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kSweepMs);
        connect(m_timer, &QTimer::timeout, this, &HTWSGuard::sweep);
        m_timer->start();
    }
    return listener;
}

HTWSGuard::Connection* HTWSGuard::find(QTcpSocket* socket)
{
    return m_connections.value(socket, nullptr);
}

const HTWSGuard::Connection* HTWSGuard::find(QTcpSocket* socket) const
{
    return m_connections.value(socket, nullptr);
}

void HTWSGuard::incoming(qintptr descriptor, Kind kind, QTcpServer* server)
{
    auto* listener = static_cast<Listener*>(server);
    auto* socket = new Socket(listener);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    // As servers do with idle keep-alive connections: the idlest makes room, so quiet clients, however many,
    // never lock out one that asks.
    if (full()) {
        if (Connection* idle = idlest())
            closeNow(*idle, true);
    }
    if (full()) {
        // told at once, not left waiting in a queue; its descriptor goes back at once as well
        socket->write(refusalBytes(503, QStringLiteral("Too many connections")));
        socket->flush();
        ++m_refusing;
        connect(socket, &QAbstractSocket::disconnected, this, [this] { --m_refusing; });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
        socket->disconnectFromHost();
        return;
    }
    m_connections.insert(socket, new Connection(this, kind, socket, nowNs()));
    // before the HTTP library's own: the head is judged before it reads the body
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        received(socket);
        // closed meanwhile, here or by a reset that a reply met: the HTTP library, told next, reads nothing of it
        if (!socket->isOpen())
            QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { forget(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    listener->addPendingConnection(socket);
}

bool HTWSGuard::full()
{
    // the newcomer's own descriptor is open already
    countOthersUnderPressure(1);
    return connectionCount() >= connectionCap() || descriptorsHeld() >= descriptorRoom();
}

HTWSGuard::Connection* HTWSGuard::idlest() const
{
    Connection* idlest = nullptr;
    Connection* refused = nullptr;
    for (Connection* c : m_connections) {
        // a refused client still sending may finish, but not in the place of a newcomer
        if (c->lingering && c->socket && (!refused || c->closingSinceNs < refused->closingSinceNs))
            refused = c;
        if (!c->socket || c->webSocket || c->closingSinceNs >= 0 || c->unfinished || c->stream || c->answering
            || !c->closeAfter.isEmpty())
            continue;
        if (idlest && c->lastActivityNs >= idlest->lastActivityNs)
            continue;
        // bytes that came and were not read yet are a request on its way
        int waiting = 0;
        if (c->socket->bytesAvailable() > 0 || ::ioctl(int(c->socket->socketDescriptor()), FIONREAD, &waiting) != 0
            || waiting > 0)
            continue;
        idlest = c;
    }
    return idlest ? idlest : refused;
}

void HTWSGuard::forget(QTcpSocket* socket)
{
    Connection* c = m_connections.take(socket);
    if (!c)
        return;
    holdUnfinished(*c, false);
    endStream(*c);
    delete c;
}

int HTWSGuard::reservedRoom() const
{
    return qBound(1, connectionCap() / 8, 16);
}

bool HTWSGuard::holdUnfinished(Connection& c, bool unfinished)
{
    if (unfinished == c.unfinished)
        return true;
    if (unfinished)
        countOthersUnderPressure();
    if (unfinished && m_unfinished >= connectionCap() - reservedRoom()) {
        refuse(c, 503, QStringLiteral("Too many unfinished requests"));
        return false;
    }
    c.unfinished = unfinished;
    m_unfinished += unfinished ? 1 : -1;
    return true;
}

bool HTWSGuard::judged(Connection& c, HTWSFraming::Fault fault)
{
    switch (fault) {
    case HTWSFraming::Fault::None:
        return true;
    case HTWSFraming::Fault::Malformed:
        refuse(c, 400, QStringLiteral("Malformed request"));
        break;
    case HTWSFraming::Fault::HeadTooLarge:
        refuse(c, 431, QStringLiteral("The request head is larger than %1 bytes").arg(m_limits.headLimitBytes));
        break;
    case HTWSFraming::Fault::BodyTooLarge:
        refuse(c, 413, QStringLiteral("The request body is larger than %1 bytes").arg(c.framing.bodyLimit()));
        break;
    }
    return false;
}

void HTWSGuard::received(QTcpSocket* socket)
{
    Connection* c = find(socket);
    if (!c)
        return;
    if (c->closingSinceNs >= 0) {
        if (c->lingering || c->webSocket) {
            // nothing of it is kept, by the library either
            if (socket->isTransactionStarted())
                socket->commitTransaction();
            socket->skip(socket->bytesAvailable());
        }
        return;
    }
    const qint64 now = nowNs();
    c->lastActivityNs = now;
    c->pinged = false;
    if (c->webSocket) {
        followFrames(*c);
        return;
    }
    const qint64 available = socket->bytesAvailable();
    if (c->kind == Kind::WebSocket) {
        if (available > m_limits.headLimitBytes)
            refuse(*c, 431, QStringLiteral("The request head is larger than %1 bytes").arg(m_limits.headLimitBytes));
        else if (c->headStartNs < 0)
            c->headStartNs = now;
        judgeHandshake(*c, available);
        if (c->closingSinceNs < 0)
            holdUnfinished(*c, true);
        return;
    }
    if (c->stream) {
        streamBody(*c);
        return;
    }
    // The HTTP library reads all a socket holds each time it is told of new bytes, so what waits
    // here now is what came since the last time.
    const QByteArray bytes = socket->peek(available);
    QList<HTWSFraming::Head> heads;
    if (!judged(*c, c->framing.feed(bytes.constData(), bytes.size(), heads)) || !hostNamed(*c, heads))
        return;
    for (const HTWSFraming::Head& head : std::as_const(heads))
        c->closeAfter.append(head.close);
    if (!c->framing.inHead())
        c->headStartNs = -1;
    else if (c->headStartNs < 0)
        c->headStartNs = now;
    // a body's time runs from the read its head came in
    if (!c->framing.inBody())
        c->bodyStartNs = -1;
    else if (!heads.isEmpty())
        c->bodyStartNs = now;
    if (!holdUnfinished(*c, c->framing.inHead() || c->framing.inBody()))
        return;
    // A body that did not come whole with its head goes to the command's stream from here on; the
    // HTTP library keeps what it read with the head, and never sees the request complete.
    if (c->streamable && c->framing.inBody() && !heads.isEmpty() && m_openStream) {
        // its file takes a descriptor too, and other clients keep their room
        countOthersUnderPressure();
        if (descriptorsHeld() + reservedRoom() >= descriptorRoom()) {
            c->bodyWithHead.clear();
            refuse(*c, 503, QStringLiteral("Too many unfinished requests"));
            return;
        }
        c->stream = m_openStream(heads.constLast(), socket);
        if (c->stream)
            ++m_openStreams;
    }
    if (c->stream) {
        c->stream->write(c->bodyWithHead.constData(), c->bodyWithHead.size());
        c->framing.setStopAtBodyEnd(true);
        socket->setReadBufferSize(kStreamBuffer);
    }
    c->bodyWithHead.clear();
    c->streamable = false;
}

void HTWSGuard::judgeHandshake(Connection& c, qint64 available)
{
    if (c.closingSinceNs >= 0)
        return;
    const QByteArray bytes = c.socket->peek(std::min<qint64>(available, m_limits.headLimitBytes));
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // only the head: what comes after it is the session's
    HTWSFraming head(m_limits.headLimitBytes, [this](const HTWSFraming::Head&) { return m_limits.bodyLimitBytes; });
    QList<HTWSFraming::Head> heads;
    if (judged(c, head.feed(bytes.constData(), end + 4, heads)) && hostNamed(c, heads))
        return;
    // the library, told of the bytes next, finds none to answer
    c.socket->skip(c.socket->bytesAvailable());
}

bool HTWSGuard::hostNamed(Connection& c, const QList<HTWSFraming::Head>& heads)
{
    for (const HTWSFraming::Head& head : heads) {
        if (!head.namesHostOnce()) {
            refuse(c, 400, QStringLiteral("The request must name its host in one Host header"));
            return false;
        }
    }
    return true;
}

void HTWSGuard::followFrames(Connection& c)
{
    QTcpSocket* socket = c.socket;
    const qint64 available = socket->bytesAvailable();
    // fewer bytes than were looked at: read where this did not follow, so no frame's start is known any more
    if (available < c.examined)
        c.frames.stop();
    qint64 at = c.examined;
    c.examined = available;
    if (c.frames.state() != HTWSFrames::State::Following || at == available)
        return;
    // a large payload is passed over, not copied
    const quint64 passed = std::min(c.frames.payloadLeft(), quint64(available - at));
    c.frames.pass(passed);
    at += qint64(passed);
    if (at < available) {
        const QByteArray bytes = socket->peek(available);
        c.frames.feed(bytes.constData() + at, available - at);
    }
    if (c.frames.state() != HTWSFrames::State::Unmasked)
        return;
    // none of it reaches the library, which would answer it
    socket->skip(available);
    c.examined = 0;
    c.closingSinceNs = nowNs();
    c.webSocket->close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("A client's frames must be masked"));
}

void HTWSGuard::endStream(Connection& c)
{
    if (c.stream) {
        c.stream.reset();
        --m_openStreams;
    }
}

void HTWSGuard::streamBody(Connection& c)
{
    QTcpSocket* socket = c.socket;
    // The bytes the library took into its own reading are not needed again.
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    while (socket->bytesAvailable() > 0) {
        const QByteArray piece = socket->read(std::min(socket->bytesAvailable(), kStreamPiece));
        QList<HTWSFraming::Head> heads;
        if (!judged(c, c.framing.feed(piece.constData(), piece.size(), heads)))
            return;
        if (!c.framing.inBody()) {
            // what the client sent after the body goes unread: the connection ends with this reply
            const QByteArray reply = c.stream->finish();
            endStream(c);
            socket->write(reply);
            linger(c);
            return;
        }
    }
}

void HTWSGuard::refuse(Connection& connection, int status, const QString& text)
{
    if (connection.socket && connection.socket->state() == QAbstractSocket::ConnectedState)
        connection.socket->write(refusalBytes(status, text));
    linger(connection);
}

void HTWSGuard::linger(Connection& connection)
{
    if (connection.kind != Kind::Http || !connection.socket) {
        closeNow(connection, true);
        return;
    }
    connection.closingSinceNs = nowNs();
    endStream(connection);
    holdUnfinished(connection, false);
    // Only the sending side is shut once the reply is out: a client still sending would be reset by a
    // close with its bytes unread, and might then never read the reply.
    connection.lingering = true;
    QTcpSocket* socket = connection.socket;
    const auto shut = [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QIODevice::bytesWritten, socket, shut);
    socket->flush();
    shut();
}

void HTWSGuard::closeNow(Connection& connection, bool graceful)
{
    connection.closingSinceNs = nowNs();
    endStream(connection);
    holdUnfinished(connection, false);
    if (connection.webSocket) {
        connection.webSocket->abort();
        return;
    }
    if (!connection.socket)
        return;
    // no more reading: what the client still sends is not kept
    if (graceful)
        connection.socket->disconnectFromHost();
    else
        connection.socket->abort();
}

bool HTWSGuard::answering(QTcpSocket* socket, const QByteArray& connectionHeader)
{
    Connection* c = find(socket);
    if (c)
        c->answering = true;
    if (c && !c->closeAfter.isEmpty())
        return c->closeAfter.takeFirst();
    for (const QByteArray& token : connectionHeader.split(','))
        if (token.trimmed().compare("close", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void HTWSGuard::answered(QTcpSocket* socket, bool close)
{
    Connection* c = find(socket);
    if (c) {
        c->lastActivityNs = nowNs();
        c->answering = false;
    }
    if (!close)
        return;
    if (c)
        closeNow(*c, true);
    else if (socket)
        socket->disconnectFromHost();
}

bool HTWSGuard::isClosing(QTcpSocket* socket) const
{
    const Connection* c = find(socket);
    return c && c->closingSinceNs >= 0;
}

void HTWSGuard::upgraded(QWebSocket* webSocket)
{
    for (Connection* c : std::as_const(m_connections)) {
        if (c->kind != Kind::WebSocket || c->webSocket || !c->socket)
            continue;
        if (c->socket->peerPort() != webSocket->peerPort() || c->socket->localPort() != webSocket->localPort()
            || c->socket->peerAddress() != webSocket->peerAddress())
            continue;
        c->webSocket = webSocket;
        c->headStartNs = -1;
        holdUnfinished(*c, false);
        c->lastActivityNs = nowNs();
        auto* socket = static_cast<Socket*>(c->socket.data());
        socket->queueLimit = m_limits.queueLimitBytes;
        // After the library read what it was told of, what is left was looked at already; frames that came with
        // the handshake are looked at now.
        const auto lookedAt = [this, socket] {
            if (Connection* found = find(socket))
                found->examined = socket->bytesAvailable();
        };
        connect(socket, &QIODevice::readyRead, socket, lookedAt, Qt::QueuedConnection);
        QMetaObject::invokeMethod(socket, lookedAt, Qt::QueuedConnection);
        auto active = [this, socket] {
            if (Connection* found = find(socket)) {
                found->lastActivityNs = nowNs();
                found->pinged = false;
            }
        };
        connect(webSocket, &QWebSocket::textMessageReceived, this, active);
        connect(webSocket, &QWebSocket::binaryMessageReceived, this, active);
        connect(webSocket, &QWebSocket::pong, this, active);
        // last: it may end the session, and the connection with it
        followFrames(*c);
        return;
    }
}

void HTWSGuard::reply(QWebSocket* webSocket, const std::function<void()>& send)
{
    Socket* socket = nullptr;
    for (Connection* c : std::as_const(m_connections)) {
        if (c->webSocket == webSocket && c->socket) {
            socket = static_cast<Socket*>(c->socket.data());
            break;
        }
    }
    if (socket)
        socket->replying = true;
    send();
    if (socket)
        socket->replying = false;
}

void HTWSGuard::sweep()
{
    countOthers();
    const qint64 now = nowNs();
    const qint64 timeout = qint64(m_limits.idleTimeoutSeconds) * 1000000000;
    const QList<Connection*> connections = m_connections.values();
    for (Connection* c : connections) {
        if (!c->socket)
            continue;
        if (c->closingSinceNs >= 0) {
            // a client that reads nothing does not keep even a closing socket
            if (now - c->closingSinceNs > timeout) {
                c->webSocket ? c->webSocket->abort() : c->socket->abort();
            } else if (c->lingering && now - c->closingSinceNs > kLingerNs) {
                c->lingering = false;
                c->socket->disconnectFromHost();
            }
            continue;
        }
        if (c->headStartNs >= 0 && now - c->headStartNs > timeout) {
            if (c->kind == Kind::Http)
                refuse(*c, 408, QStringLiteral("The request did not arrive in time"));
            else
                closeNow(*c, false);
            continue;
        }
        if (c->bodyStartNs >= 0 && m_limits.bodyMinBytesPerSecond > 0
            && double(now - c->bodyStartNs) / 1e9
                   > m_limits.idleTimeoutSeconds + double(c->framing.bodyReceived()) / m_limits.bodyMinBytesPerSecond) {
            refuse(*c, 408, QStringLiteral("The request did not arrive in time"));
            continue;
        }
        const qint64 idle = now - c->lastActivityNs;
        if (idle > timeout)
            closeNow(*c, c->kind == Kind::Http);
        else if (c->webSocket && !c->pinged && idle > timeout / 2) {
            // a client that still reads answers, and stays
            c->webSocket->ping();
            c->pinged = true;
        }
    }

    int probe = -1;
    for (const QPointer<QTcpServer>& listener : std::as_const(m_listeners)) {
        if (listener && listener->isListening()) {
            probe = int(listener->socketDescriptor());
            break;
        }
    }
    if (probe < 0)
        return;
    // Out of descriptors, the listeners' accepting fails and is retried at once, for ever: they wait instead.
    if (!m_paused && !descriptorsFree(probe, kLowDescriptors)) {
        setAccepting(false);
        GlobalConsole::writeItem(tr("The command server takes no new connections: the studio has no file "
                                    "descriptors left"),
                                 QStringLiteral("Server"));
    } else if (m_paused && descriptorsFree(probe, kEnoughDescriptors)) {
        setAccepting(true);
        GlobalConsole::writeItem(tr("The command server takes new connections again"), QStringLiteral("Server"));
    }
}

void HTWSGuard::setAccepting(bool on)
{
    m_paused = !on;
    for (const QPointer<QTcpServer>& listener : std::as_const(m_listeners)) {
        if (!listener)
            continue;
        static_cast<Listener*>(listener.data())->setAccepting(on);
    }
}
