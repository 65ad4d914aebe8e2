#pragma once

// What the command server's source files share; no other code includes this.

#include "studio/htwsserver.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPair>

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

// The root of the serving side; it runs what the owner's side asks of it.
class HTWSServer::Network : public QObject
{
public:
    explicit Network(HTWSServer* server);
    bool event(QEvent* event) override;
    HTWSServer* server;
};

namespace htwsserver {

inline const QString kLess = QStringLiteral("less");
inline const QString kPretty = QStringLiteral("pretty");
inline const QString kToken = QStringLiteral("token");
inline const QString kCommand = QStringLiteral("command");
inline const QString kTime = QStringLiteral("time");

inline QByteArray jsonBytes(const QJsonObject& object, bool pretty)
{
    return QJsonDocument(object).toJson(pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
}

} // namespace htwsserver

struct HTWSServer::Lookup
{
    QString name;
    // checked again where the command runs: its page may have closed meanwhile
    QPointer<HTWSCommand> command;
    bool serving = false;
};
