/*
 * Serves canned replies from the event loop: start() listens, accept() wires up each connection,
 * and read() gathers bytes until the header is complete, then records the target and replies. The
 * public fields are read when a request arrives, so a test can change them between requests.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 for the update-check tests: it records every request line and
// answers with a fixed body, drips it byte by byte, or never answers at all.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

class StubUpdateServer : public QObject
{
    Q_OBJECT
public:
    QByteArray body = R"({"valid":true,"version":"2.0.1","link":"https://example.org/get"})";
    bool hang = false;
    bool drip = false; // sends the head, then one byte of the body every 100 ms
    QList<QByteArray> targets;

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &StubUpdateServer::accept);
        // Port 0 lets the system pick a free port, so base() is useful only after start() has
        // returned true.
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QString("http://127.0.0.1:%1/repo/version.php").arg(m_server.serverPort()); }
    int requests() const { return int(targets.size()); }

signals:
    void requested();

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void read(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so its bytes are kept per socket until the blank line
        // that ends the header.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> request = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        // "GET /a?b=1 HTTP/1.1" splits into three parts and gives "/a?b=1"; a line without spaces
        // gives an empty target.
        targets.append(request.value(1));
        // Comes before the reply, so a directly connected slot can still change how this request
        // is answered.
        emit requested();
        if (hang)
            return;
        if (drip) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n");
            // As a child of the socket the timer goes away with the connection.
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, timer, rest = body]() mutable {
                socket->write(rest.left(1));
                rest.remove(0, 1);
                if (rest.isEmpty())
                    timer->stop();
            });
            timer->start(100);
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
