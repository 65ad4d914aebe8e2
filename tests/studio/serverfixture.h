#pragma once

// Helpers for tests that drive the command server with outside clients (curl, Python websockets)
// on loopback ports picked free by the test.

#include "childprocess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpServer>
#include <QtDebug>

namespace serverfixture {

// A WebSocket port whose HTTP twin (port + 1000) is free as well.
inline int freePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        const int port = probe.serverPort();
        if (port + 1000 > 65535)
            continue;
        QTcpServer twin;
        if (twin.listen(QHostAddress::LocalHost, quint16(port + 1000)))
            return port;
    }
    return 0;
}

struct Run
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a client while this thread's event loop keeps serving it, asleep until there is something to serve or the
// client ends (a loop that spun meanwhile took the cores from the very client it waited for); bounded by the
// deadline.
inline Run run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray(),
               int timeoutMs = 20000)
{
    ChildProcess process;
    Run result;
    if (!process.start(program, arguments))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitServing(timeoutMs))
        return result;
    result.finished = true;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline QString curl()
{
    return QStringLiteral("curl");
}

// A client process spoken to line by line while this thread's event loop serves it.
struct Talk
{
    ChildProcess process;
    QByteArray pending;

    bool start(const QStringList& arguments) { return process.start(QStringLiteral(SIGMORA_PYTHON), arguments); }
    QJsonObject next(int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!pending.contains('\n') && !deadline.hasExpired() && process.running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            pending += process.readAllStandardOutput();
        }
        pending += process.readAllStandardOutput();
        const qsizetype end = pending.indexOf('\n');
        if (end < 0) {
            qWarning().noquote() << "client said nothing:" << process.readAllStandardError().right(2000);
            return {};
        }
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        return QJsonDocument::fromJson(line).object();
    }
    void say(const QByteArray& line) { process.write(line + '\n'); }
    void finish()
    {
        process.closeWriteChannel();
        QDeadlineTimer deadline(20000);
        while (process.running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        process.kill();
    }
};

} // namespace serverfixture
