#pragma once

#include "studio/htwsframing.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>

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

// Bounds what clients hold of the server, below the Qt HTTP and WebSocket servers, which keep every
// socket open as long as the client likes, buffer any body whole and know nothing of HTTP/1.0: every
// connection comes in through the guard's listeners, which count it against the cap, follow each HTTP
// request's head before its body is read, and close what is idle, trickling or too large. Unfinished
// requests may not take the last few connections, so that a crowd of slow clients leaves room for others.
class HTWSGuard : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Http, WebSocket };

    explicit HTWSGuard(QObject* parent = nullptr);
    ~HTWSGuard() override;

    void setClock(Clock* clock);
    void setLimits(const HTWSLimits& limits);
    const HTWSLimits& limits() const { return m_limits; }
    // The body limit of an HTTP request, given the command name key of its target.
    void setBodyLimit(std::function<qint64(const QString& nameKey)> limit) { m_bodyLimit = std::move(limit); }

    // A listener whose connections pass the guard; owned by the parent.
    QTcpServer* createListener(Kind kind, QObject* parent);

    // The cap in force: the setting, held below the descriptor limit.
    int connectionCap() const;
    int connectionCount() const { return int(m_connections.size()); }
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
    // A WebSocket handshake passed: the client is followed by its messages and pings from now on.
    void upgraded(QWebSocket* webSocket);

    // Closes what has been idle past the time-out, pings idle WebSocket clients, and stops accepting
    // while the process is out of descriptors. Runs on the guard's timer; tests call it after stepping
    // the clock.
    void sweep();

private:
    struct Connection
    {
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
    };
    class Listener;
    friend class Listener;

    void incoming(qintptr descriptor, Kind kind, QTcpServer* listener);
    void received(QTcpSocket* socket);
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
    int m_unfinished = 0;
    QHash<QTcpSocket*, Connection*> m_connections;
    QList<QPointer<QTcpServer>> m_listeners;
    QTimer* m_timer = nullptr;
    bool m_paused = false;
};
