#pragma once

#include "core/clock.h"
#include "studio/htwsaccess.h"
#include "studio/htwscommand.h"
#include "studio/htwsguard.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;
class QTcpSocket;
class QThread;
class QTimer;
class QWebSocket;
class QWebSocketServer;
class HTWSHttpListener;
struct HTWSRequest;

// The command server: WebSocket clients and HTTP requests name a command and its text arguments,
// the registered command fills a JSON reply, and the reply goes back. The HTTP side also serves the
// files of the web folder.
class HTWSServer : public QObject
{
    Q_OBJECT
public:
    // One WebSocket text message waiting for the next queue tick.
    struct Mess
    {
        QWebSocket* socket = nullptr;
        qint64 id = 0;
        QString message;
    };

    static const QString RETURNS_RESULT;
    static const QString RETURNS_ERROR;

    HTWSServer(int httpPort, int webSocketPort, QString webFolder, QString serverName, QObject* parent = nullptr);
    ~HTWSServer() override;

    // Registered commands in registration order; reachable after the next updateCommandReference.
    QList<HTWSCommand*> commands;

    // Who may connect; set before start.
    HTWSAccess& access() { return m_access; }
    // What each client may hold: connections, idle time, body and queue sizes; in force from the next
    // connection, message or request on.
    void setLimits(const HTWSLimits& limits);
    const HTWSLimits& limits() const { return m_limits; }
    // Lives on the serving thread once it runs; none once the server has ended.
    HTWSGuard* guard() const { return m_guard; }

    // Sockets, time-outs and files are served on a thread of the server's own, whose event loop does not
    // walk idle clients, and painting does not hold up; the commands still run on this object's thread,
    // one at a time and in arrival order, with the same replies. Set before the first start.
    void serveOnOwnThread();
    bool servesOnOwnThread() const { return m_thread != nullptr; }

    // Opens both listeners; true only when both are open.
    bool start();
    void stop();
    // Stops and lets the HTTP port go as well, for a process about to end: another one can then listen on both.
    void releasePorts();
    bool isStarted() const { return started; }
    int portWebSocket() const { return m_webSocketPort; }
    int portHTTP() const { return m_httpPort; }
    // The addresses its HTTP side listens on, as opened; empty while it listens on none.
    QList<QHostAddress> httpListenAddresses() const;
    QString webFolder() const { return m_webFolder; }
    // Why the last start failed, empty after a full start.
    QString startError() const { return m_startError; }

    // The real path of a file that lies inside the folder, for a request path as sent (percent
    // encoded, no leading "/"); empty for anything that is not such a file.
    static QString fileInsideFolder(const QString& folder, const QString& encodedPath);

    void updateCommandReference();
    QMap<QString, HTWSCommand*> commandReference() const;

    // Replies are stamped with its wall time, and the time-outs run on it. Not owned.
    void setClock(Clock* clock);

public slots:
    QJsonObject processAnyMessage(QString message, QByteArray body, QObject* sender);
    QJsonObject processAnyMessage(QString message, QByteArray body);
    bool processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                        QMap<QString, QString>& args, QObject* sender);
    bool processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                        QMap<QString, QString>& args);
    QString processManualMessage(QString message);

    void onNewConnection();
    void onSslErrors(const QList<QSslError>& errors);
    void socketDisconnected();
    void processTextMessage(QString message);
    void processBinaryMessage(QByteArray message);

signals:
    // A command that asks for it ran, with its reply.
    void handleClient(QObject* sender, HTWSCommand* command, const QJsonObject& result, QMap<QString, QString> subArgs);

protected:
    bool event(QEvent* event) override;

private:
    friend class HTWSHttpListener;
    class Network;
    struct Task;
    enum Side { Owner = 0, Serving = 1 };

    // Runs the work on that side and waits for it; while waiting, does what the other side asks of this one,
    // so that neither waits on the other for ever. Without a thread of its own both sides are this one.
    // False when the server ended first.
    bool onSide(Side side, const std::function<void()>& work);
    void runTasks(Side side);
    // The guard and the HTTP listener, made on the serving side.
    void buildServing();
    bool startServing();
    void endServing();
    // Ends the serving thread with its sockets; nothing is served after it.
    void endThread();
    bool hasCommand(const QString& nameKey) const;
    // The name a request's command is looked up by: lower case, with the one rewrite of old clients.
    static QString lookupName(const QString& action, const QMap<QString, QString>& args);
    struct Lookup;
    // The one look-up of a request's command, under one lock: its name, the command registered under it, and
    // whether the serving thread answers it (one that asks for it, or none), so that a page registering the name
    // meanwhile cannot move its command to the wrong thread.
    Lookup lookup(const QString& action, const QMap<QString, QString>& args) const;
    // Names the looked-up command in the reply, or says that there is none; the command, or none.
    HTWSCommand* named(const Lookup& found, QJsonObject& result, const QMap<QString, QString>& args) const;
    bool dispatch(const Lookup& found, Referrer referrer, QJsonObject& result, QByteArray body,
                  QMap<QString, QString>& args, QObject* sender);
    // The whole reply to a WebSocket request, its command looked up.
    QJsonObject replyTo(HTWSRequest request, const Lookup& found, const QByteArray& body, QObject* sender);
    void queueText(QWebSocket* socket, const QString& message);
    void echoBinary(QWebSocket* socket, const QByteArray& message);
    void dropClient(QWebSocket* socket);

    void drainQueue();
    QString timeText() const;
    bool openHttp();
    bool openWebSockets();
    void admitSocket(QWebSocket* socket);
    // Sends unless the client's unread replies would pass the queue limit with it; such a client is dropped.
    bool sendWithin(QWebSocket* socket, qint64 size, const std::function<void()>& send);
    qint64 bodyLimitFor(const QString& nameKey);

    struct HttpHead;
    struct HttpCall;
    struct HttpReply;
    class Upload;
    void answerHttp(const QHttpServerRequest& request, QHttpServerResponder& responder, bool close);
    // The Host, origin and token checks and a browser's preflight: false with the reply that answers the
    // request before any file or command.
    bool screenHttp(const HttpHead& request, bool close, HttpCall& call, HttpReply& refused) const;
    bool fileReply(const QString& path, const QByteArray& origin, bool close, bool withBody, HttpReply& reply) const;
    // A command's reply; with a sink, the command's body came through it.
    HttpReply commandReply(const QString& nameKey, HttpCall& call, bool withBody, const QByteArray& body, HTWSBodySink* sink);
    std::unique_ptr<HTWSBodyStream> openUpload(const HTWSFraming::Head& head, QTcpSocket* socket);

    // The network side: the guard, the listeners, the sockets and the queue timer, on the serving thread.
    Network* m_net = nullptr;
    QThread* m_thread = nullptr;
    QMutex m_taskLock;
    QWaitCondition m_taskDone;
    QList<std::shared_ptr<Task>> m_tasks[2];
    bool m_ending = false;
    // the name map is read on the serving thread and rebuilt on this one
    mutable QMutex m_referenceLock;
    HTWSLimits m_limits;
    QList<QHostAddress> m_httpAddresses;

    QWebSocketServer* m_webSocket = nullptr;
    QList<QTcpServer*> m_webSocketTcp;
    QList<QWebSocket*> clients;
    QList<Mess> messageQueue;
    QTimer* m_queueTimer = nullptr;
    HTWSHttpListener* m_http = nullptr;
    QList<QTcpServer*> m_tcp;
    qint64 m_counter = 0;
    QMap<QString, QPointer<HTWSCommand>> m_commandReference;
    int m_webSocketPort = 0;
    int m_httpPort = 0;
    QString m_webFolder;
    QString m_serverName;
    bool started = false;
    bool m_hooked = false;
    QString m_startError;
    HTWSAccess m_access;
    HTWSGuard* m_guard = nullptr;
    Clock* m_clock = Clock::system();
};
