#pragma once

#include "studio/htwsframes.h"
#include "studio/htwsframing.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class Clock;
class QTcpSocket;
class QTimer;
class QWebSocket;

// What one client may hold of the command server.
struct HTWSLimits
{
    // A connection with nothing coming for this long, or a request head not complete after it, is closed.
    int idleTimeoutSeconds = 30;
    // A body gets the time-out and one second more for every this many bytes that came of it; one that
    // trickles slower is closed, however steadily its bytes come.
    qint64 bodyMinBytesPerSecond = 1024;
    // Connections open at once, both ports together; kept below the process's descriptor limit.
    int maxConnections = 256;
    // The largest request body or WebSocket message, unless a command allows more.
    qint64 bodyLimitBytes = 16 * 1024 * 1024;
    // Replies a WebSocket client has not read yet; a client past it is dropped.
    qint64 queueLimitBytes = 16 * 1024 * 1024;
    int headLimitBytes = 64 * 1024;
};

// A request body the guard takes off the socket as it comes, for a command that keeps it elsewhere than in
// memory. Dropped unfinished, it leaves nothing behind.
class HTWSBodyStream
{
public:
    virtual ~HTWSBodyStream() = default;
    virtual void write(const char* data, qint64 size) = 0;
    // The body is whole: the complete reply, after which the connection closes.
    virtual QByteArray finish() = 0;
};

// Bounds what clients hold of the server, below the Qt HTTP and WebSocket servers, which keep every
// socket open as long as the client likes, buffer any body whole and know nothing of HTTP/1.0: every
// connection comes in through the guard's listeners, which count it against the cap, follow each HTTP
// request's head before its body is read, and close what is idle, trickling or too large. At the cap the
// connection idle longest makes room for a new one; unfinished requests may not take the last few
// connections, so that a crowd of slow clients leaves room for others.
class HTWSGuard : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Http, WebSocket };

    explicit HTWSGuard(QObject* parent = nullptr);
    ~HTWSGuard() override;

    // A reply as the guard writes it itself, in the form the HTTP library writes its own.
    static QByteArray replyBytes(int status, const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body);

    void setClock(Clock* clock);
    void setLimits(const HTWSLimits& limits);
    const HTWSLimits& limits() const { return m_limits; }
    // The body limit of an HTTP request, given the command name key of its target.
    void setBodyLimit(std::function<qint64(const QString& nameKey)> limit) { m_bodyLimit = std::move(limit); }
    using StreamOpener = std::function<std::unique_ptr<HTWSBodyStream>(const HTWSFraming::Head& head, QTcpSocket* socket)>;
    // Requests whose body goes to a stream rather than whole into the HTTP library: whether a command name
    // key takes one, and the stream for a request whose body did not come whole with its head.
    void setBodyStreams(std::function<bool(const QString& nameKey)> streams, StreamOpener open)
    {
        m_streams = std::move(streams);
        m_openStream = std::move(open);
    }

    // A listener whose connections pass the guard; owned by the parent.
    QTcpServer* createListener(Kind kind, QObject* parent);

    // The cap in force: the setting, held below the descriptor limit.
    int connectionCap() const;
    int connectionCount() const { return int(m_connections.size()); }
    // Descriptors the server may hold, what is left of three quarters of the process's limit once the rest of
    // the studio has its own, and those it holds: its connections, the files that streamed bodies are written to,
    // and the connections refused at once until they are closed.
    int descriptorRoom() const;
    int descriptorsHeld() const { return connectionCount() + m_openStreams + m_refusing; }
    // Connections in the middle of a request head or body; they may take all of the cap but this room.
    int unfinishedCount() const { return m_unfinished; }
    int reservedRoom() const;

    // An HTTP request is answered: whether the connection ends with this reply. The client's
    // "Connection" header counts where the head was not followed.
    bool answering(QTcpSocket* socket, const QByteArray& connectionHeader);
    // The reply went out; closes the connection when the request asked for it.
    void answered(QTcpSocket* socket, bool close);
    // The connection is being closed by the guard and gets no other answer.
    bool isClosing(QTcpSocket* socket) const;
    // A WebSocket handshake passed: the client is followed by its messages, frames and pings from now on, and
    // what it leaves unread counts against the queue limit.
    void upgraded(QWebSocket* webSocket);
    // Sends a reply to a WebSocket client, judged whole against the queue limit beforehand and not again piece by
    // piece as it is written.
    void reply(QWebSocket* webSocket, const std::function<void()>& send);

    // Closes what has been idle past the time-out, pings idle WebSocket clients, and stops accepting
    // while the process is out of descriptors. Runs on the guard's timer; tests call it after stepping
    // the clock.
    void sweep();

private:
    struct Connection
    {
        Connection(HTWSGuard* guard, Kind connectionKind, QTcpSocket* tcp, qint64 now);

        Kind kind = Kind::Http;
        QPointer<QTcpSocket> socket;
        QPointer<QWebSocket> webSocket;
        HTWSFraming framing;
        QList<bool> closeAfter;
        qint64 lastActivityNs = 0;
        qint64 headStartNs = -1;
        qint64 bodyStartNs = -1;
        qint64 closingSinceNs = -1;
        bool pinged = false;
        // refused: the reply is out and what still comes is dropped, until the client closes
        bool lingering = false;
        bool unfinished = false;
        // the HTTP library is answering a request of it
        bool answering = false;
        // The body of the last head may go to a stream; what of it came with the head waits here.
        bool streamable = false;
        QByteArray bodyWithHead;
        std::unique_ptr<HTWSBodyStream> stream;
        // A WebSocket session's frames, and how much of the socket's buffer was looked at: the library reads the
        // buffer only after it was told of new bytes, after this.
        HTWSFrames frames;
        qint64 examined = 0;
    };
    class Listener;
    friend class Listener;
    class Socket;

    void incoming(qintptr descriptor, Kind kind, QTcpServer* listener);
    bool full();
    // The connection idle longest with no request under way: one that never sent a byte, or one between
    // two requests; else the one refused longest ago, whose reply is out. None when every connection holds a
    // request or a WebSocket session.
    Connection* idlest() const;
    // Counts the descriptors the rest of the studio holds, but for those of connections about to be taken.
    void countOthers(int arriving = 0);
    // The same, once half the server's room is taken.
    void countOthersUnderPressure(int arriving = 0);
    void received(QTcpSocket* socket);
    // A WebSocket handshake is an HTTP request as well: judged by its head before the library reads it.
    void judgeHandshake(Connection& connection, qint64 available);
    // Refuses the connection at a head that does not name its host once.
    bool hostNamed(Connection& connection, const QList<HTWSFraming::Head>& heads);
    // Closes a session at its first frame without a mask, before the library reads the frame.
    void followFrames(Connection& connection);
    void streamBody(Connection& connection);
    bool judged(Connection& connection, HTWSFraming::Fault fault);
    void endStream(Connection& connection);
    // Counts the connection among the unfinished ones, or refuses it when they have taken their share.
    bool holdUnfinished(Connection& connection, bool unfinished);
    void forget(QTcpSocket* socket);
    void refuse(Connection& connection, int status, const QString& text);
    // Ends a connection in the middle of a request, after its reply.
    void linger(Connection& connection);
    void closeNow(Connection& connection, bool graceful);
    void setAccepting(bool on);
    Connection* find(QTcpSocket* socket);
    const Connection* find(QTcpSocket* socket) const;
    qint64 nowNs() const;

    Clock* m_clock;
    HTWSLimits m_limits;
    std::function<qint64(const QString&)> m_bodyLimit;
    std::function<bool(const QString&)> m_streams;
    StreamOpener m_openStream;
    int m_unfinished = 0;
    int m_openStreams = 0;
    int m_others = 0;
    int m_refusing = 0;
    QHash<QTcpSocket*, Connection*> m_connections;
    QList<QPointer<QTcpServer>> m_listeners;
    QTimer* m_timer = nullptr;
    bool m_paused = false;
};
