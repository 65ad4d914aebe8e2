#pragma once

// Runs the grid node simulator (nodesim.py) on pseudo-terminals and reads what it reports: the commands each node
// received and the samples of every packet it relayed.

#include "testfolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"

class Clock;

// Ends the test, saying why, when the simulator did not come up: none of its terminals may be used then.
#define VERIFY_SIMULATOR(sim) QVERIFY2((sim).ready(), qPrintable((sim).failure()))

class NodeSimulator
{
public:
    explicit NodeSimulator(const QJsonArray& nodes)
    {
        m_process.setProgram(QStringLiteral(SIGMORA_PYTHON));
        // Beside this header, whichever test folder includes it.
        m_process.setArguments({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../receivers/nodesim.py"),
                                QString::fromUtf8(QJsonDocument(QJsonObject{{"nodes", nodes}}).toJson(
                                    QJsonDocument::Compact))});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.start();
        // Up once it says so, or down for good once it ended; the bound only keeps a simulator that hangs from
        // outlasting the test's own time-out.
        waitFor([this] { return ready() || m_process.state() == QProcess::NotRunning; }, StartLimitMs);
        if (ready())
            return;
        if (m_process.state() == QProcess::NotRunning && m_process.error() == QProcess::FailedToStart)
            m_failure = QStringLiteral("The node simulator did not start: ") + m_process.errorString();
        else if (m_process.state() == QProcess::NotRunning)
            m_failure = QStringLiteral("The node simulator ended with code %1 before its terminals were ready (its "
                                       "error output is above)").arg(m_process.exitCode());
        else
            m_failure = QStringLiteral("The node simulator's terminals were not ready within %1 s").arg(StartLimitMs / 1000);
    }

    ~NodeSimulator()
    {
        m_process.write(R"({"do":"quit"})" "\n");
        m_process.waitForBytesWritten(1000);
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    bool ready() const { return !ptys.isEmpty(); }
    // Why it is not ready, for the test's failure.
    QString failure() const { return m_failure; }

    // The ports as the receiver's injectable list gives them.
    QList<Vori3r6Receiver::PortEntry> ports() const
    {
        QList<Vori3r6Receiver::PortEntry> list;
        for (const QString& pty : ptys)
            list.append({portName(pty), pty, QStringLiteral("Grid node"), QStringLiteral("Simulated")});
        return list;
    }

    // What QSerialPort calls a port opened by its path under /dev.
    static QString portName(const QString& path) { return path.mid(5); }

    // Sends an order and waits until the simulator says it is done: it serves the terminals before its orders in
    // each round, so an order not waited for could come into force after what the host sends next.
    bool send(const QJsonObject& order)
    {
        const int awaited = ++m_orders;
        m_process.write(QJsonDocument(order).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(1000);
        return waitFor([this, awaited] { return m_done >= awaited; }, StartLimitMs);
    }

    bool say(int node, const QString& text) { return send({{"do", "say"}, {"node", node}, {"text", text}}); }
    bool raw(int node, const QByteArray& bytes)
    {
        return send({{"do", "raw"}, {"node", node}, {"hex", QString::fromLatin1(bytes.toHex())}});
    }
    bool silent(int node, bool on) { return send({{"do", "silent"}, {"node", node}, {"on", on}}); }
    bool stream(int node, int count) { return send({{"do", "stream"}, {"node", node}, {"count", count}}); }
    // Returns once the host has read everything the node was told to send.
    bool drain(int node) { return send({{"do", "drain"}, {"node", node}}); }

    // Returns once what the link was asked to send before this call has reached the node: a mark asked for
    // after it, through the same queue, comes out after all of it, so what has not come by then was never sent.
    bool passedThrough(VoruRero* link, int node)
    {
        const QString mark = QStringLiteral("mark%1").arg(++m_marks);
        QMetaObject::invokeMethod(link, [link, mark] { link->sendMessage(mark); }, Qt::QueuedConnection);
        return waitFor([&] { return commands(node).contains(mark); });
    }

    QStringList commands(int node) const
    {
        QStringList out;
        for (const QJsonObject& e : events)
            if (e.value("event") == "cmd" && e.value("node").toInt() == node)
                out << e.value("cmd").toString();
        return out;
    }

    QList<QJsonObject> sent(int node) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& e : events)
            if (e.value("event") == "sent" && e.value("node").toInt() == node)
                out << e;
        return out;
    }

    // Runs the event loop until the condition holds or the time is up (the simulator runs in real time). The
    // time is a bound for a condition that never comes, wide enough for a machine under load.
    template<typename F>
    static bool waitFor(F condition, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(2);
        }
        return true;
    }

    QStringList ptys;
    QList<QJsonObject> events;

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        for (qsizetype end; (end = m_buffer.indexOf('\n')) >= 0;) {
            const QJsonObject event = QJsonDocument::fromJson(m_buffer.left(end)).object();
            m_buffer.remove(0, end + 1);
            if (event.value("event") == "ready")
                for (const QJsonValue& pty : event.value("ptys").toArray())
                    ptys << pty.toString();
            else if (event.value("event") == "done")
                ++m_done;
            events << event;
        }
    }

    static constexpr int StartLimitMs = 120000;

    QProcess m_process;
    QString m_failure;
    QByteArray m_buffer;
    int m_orders = 0;
    int m_done = 0;
    int m_marks = 0;
};

// A node link on its own thread over the simulator's terminal, as the grid receiver runs it, with what it
// reports gathered on this thread.
class NodeLinkOnThread : public QObject
{
public:
    NodeLinkOnThread(const QString& pty, Clock* clock, const QString& logFolder = QString(), bool log = false)
    {
        port = new QSerialPort();
        port->setPortName(pty);
        port->setBaudRate(500000);
        opened = port->open(QIODevice::ReadWrite);
        node = new VoruRero(port, nullptr, clock);
        if (!logFolder.isEmpty())
            node->setLogFolder(logFolder);
        node->setLogOutput(log);
        node->moveToThread(&thread);
        port->moveToThread(&thread);
        connect(&thread, &QThread::started, node, &VoruRero::begin);
        const auto q = Qt::QueuedConnection;
        connect(node, &VoruRero::onCommand, this, [this](QString c) { commands << c; }, q);
        connect(node, &VoruRero::gotSerialNumber, this, [this](QString s) { serials << s; }, q);
        connect(node, &VoruRero::connectedChanged, this, [this](bool c) { connectedChanges << c; }, q);
        connect(node, &VoruRero::onDisconnected, this, [this] { ++disconnects; }, q);
        thread.start();
    }

    ~NodeLinkOnThread() override
    {
        QMetaObject::invokeMethod(node, [n = node] {
            n->shutdown();
            QThread::currentThread()->quit();
        }, Qt::QueuedConnection);
        thread.wait(5000);
        delete node;
        delete port;
    }

    template<typename F>
    void onNode(F call)
    {
        QMetaObject::invokeMethod(node, [n = node, call] { call(n); }, Qt::QueuedConnection);
    }

    // Returns once the link's thread has drained twice since this call, and what it reported meanwhile has
    // reached this thread: a status tick due now has been made and what it asked written. The drain is a timer
    // of 10 ms there, so a timer of twice that started there after it fires after its next pass; the tick that
    // pass queued runs before what the timer queues, and the second timer's pass writes what the tick asked.
    bool drainedTwice()
    {
        const int awaited = ++m_drainsAsked;
        static constexpr int interval = 2 * VoruRero::DrainIntervalMs;
        onNode([this](VoruRero* n) {
            QTimer::singleShot(interval, Qt::PreciseTimer, n, [this, n] {
                QMetaObject::invokeMethod(n, [this, n] {
                    QTimer::singleShot(interval, Qt::PreciseTimer, n, [this] {
                        QMetaObject::invokeMethod(this, [this] { ++m_drainsDone; }, Qt::QueuedConnection);
                    });
                }, Qt::QueuedConnection);
            });
        });
        return NodeSimulator::waitFor([&] { return m_drainsDone >= awaited; });
    }

    QThread thread;
    QSerialPort* port = nullptr;
    VoruRero* node = nullptr;
    bool opened = false;
    QStringList commands;
    QStringList serials;
    QList<bool> connectedChanges;
    int disconnects = 0;

private:
    int m_drainsAsked = 0;
    int m_drainsDone = 0;
};
