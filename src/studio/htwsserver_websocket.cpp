/*
 * Takes in WebSocket clients, queues their text messages and sends the replies. admitSocket checks
 * a new socket and adds it to clients; from then on, being in that list is what lets its messages
 * be queued, echoed or answered. Text goes through queueText into messageQueue and is answered by
 * drainQueue in arrival order, while binary messages are echoed at once. Both kinds go out through
 * sendWithin. dropClient takes a socket out of the list and the queue before freeing it.
 */
#include "studio/htwsserver_p.h"

#include "studio/htwsrequest.h"
#include "studio/studiolog.h"

#include "core/urlquery.h"

#include <QWebSocket>
#include <QWebSocketServer>

using namespace htwsserver;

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
    // Connected before the state test below, so that a close between the two is not missed. With
    // m_net as the receiver, dropClient can cut all of these connections in one call.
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
        // A refused socket is not in clients and has no message handlers, so nothing it sends is
        // answered. Its disconnected signal leads to dropClient, which frees it.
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
    // With a limit of 1000 and 600 bytes unread, 500 more would make 1100, and the client is
    // dropped. With nothing unread a reply of any size passes, so one large reply does not cost a
    // client its connection.
    if (unread > 0 && unread + size > m_guard->limits().queueLimitBytes) {
        // a client that does not read its replies does not get the studio's memory for them
        dropClient(socket);
        return false;
    }
    // The callers' send holds references to their local data, so it has to run before this method
    // returns.
    m_guard->reply(socket, send);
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
    // Cut before abort, whose disconnected signal would otherwise lead back into this method.
    socket->disconnect(m_net);
    socket->abort();
    // Deferred, since this can run inside one of the socket's own signals.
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
        // When onSide returns false the server has ended, so the loop leaves without touching the
        // queue again.
        if (found.serving)
            answer();
        else if (!onSide(Owner, answer))
            return;
        // Checked again because the client may have left while the command ran, and the pointer
        // could then lead to a freed socket.
        if (!clients.contains(record.socket))
            continue;
        const QByteArray bytes = jsonBytes(reply, false);
        QWebSocket* socket = record.socket;
        sendWithin(socket, bytes.size(), [socket, &bytes] { socket->sendTextMessage(QString::fromUtf8(bytes)); });
    }
}
