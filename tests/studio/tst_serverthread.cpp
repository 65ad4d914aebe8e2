#include "serverfixture.h"
#include "testfolders.h"

#include "core/clock.h"
#include "core/threadhandoff.h"
#include "studio/exchangefiles.h"
#include "studio/htwsdispatcher.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

extern quintptr Q_CORE_EXPORT qtHookData[];

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace {

// One server with the commands of the studio that matter here, every reply stamped with one fixed time.
struct Served
{
    explicit Served(bool ownThread)
        : port(serverfixture::freePortPair())
        , server(port + 1000, port, QString(), QStringLiteral("test"))
        , files(folder.path(), [] { return qint64(64) * 1024 * 1024; })
    {
        if (ownThread)
            server.serveOnOwnThread();
        server.setClock(&clock);
        HTWSLimits limits;
        limits.bodyLimitBytes = 1024 * 1024;
        server.setLimits(limits);
        version.setRunsOnServerThread(true);
        version.setHandler(&version, [this](QJsonObject& r, QMap<QString, QString>& args) {
            versionRanOn = QThread::currentThread();
            r.insert(QStringLiteral("version"), QStringLiteral("1.2.3"));
            r.insert(QStringLiteral("args"), QStringList(args.keys()).join(QLatin1Char(',')));
            return true;
        });
        listDevices.setHandler(&listDevices, [this](QJsonObject& r, QMap<QString, QString>&) {
            ranOn = QThread::currentThread();
            r.insert(QStringLiteral("devices"), QString(3000, QLatin1Char('d')));
            return true;
        });
        // a setting changed by a command reaches the server's limits, as the studio's settings do
        setSettings.setBodyHandler(&setSettings, [this](QJsonObject& r, QMap<QString, QString>&, QByteArray& body) {
            HTWSLimits changed = server.limits();
            changed.idleTimeoutSeconds = 31;
            server.setLimits(changed);
            r.insert(QStringLiteral("body"), QString::fromUtf8(body));
            return true;
        });
        files.attach(&existingFiles);
        server.commands = {&version, &listDevices, &setSettings, &existingFiles};
        server.updateCommandReference();
        started = server.start();
    }

    int port;
    SteppedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10))};
    QTemporaryDir folder;
    // the commands outlive the server, which may be answering one of them on its thread until it ends
    Version version;
    ListDevices listDevices;
    SetSettings setSettings;
    ExistingFiles existingFiles;
    HTWSServer server;
    ExchangeFiles files;
    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<QThread*> versionRanOn{nullptr};
    bool started = false;
};

QByteArray head(const QByteArray& line, const QByteArray& more = QByteArray())
{
    return line + "\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
}

// Requests of every kind the HTTP side answers, each as the pieces sent on one connection.
QList<QList<QByteArray>> requests()
{
    const QByteArray close = "Connection: close\r\n";
    const QByteArray upload(300000, 'u');
    return {
        {head("GET /version HTTP/1.1", close)},
        {head("GET /version?less&pretty&x=%C3%A9 HTTP/1.1", close)},
        {head("HEAD /version HTTP/1.1", close)},
        {head("GET /listDevices?less=1 HTTP/1.0")},
        {head("GET / HTTP/1.1", close)},
        {head("GET /missing.js HTTP/1.1", close)},
        {head("GET /../etc/passwd HTTP/1.1", close)},
        {head("POST /setsettings HTTP/1.1", close + "Content-Length: 5\r\n") + "a=1&b"},
        {head("OPTIONS /version HTTP/1.1", close + "Origin: http://127.0.0.1:1\r\n")},
        {head("GET /version HTTP/1.1", close + "Origin: http://evil.example\r\n")},
        {"GET /version HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n"},
        {head("POST /setsettings HTTP/1.1", "Content-Length: 2000000\r\n")},
        {"NOT HTTP AT ALL\r\n\r\n"},
        // kept alive, then a second request on the same connection
        {head("GET /version?less HTTP/1.1") + head("GET /listdevices?less HTTP/1.1", close)},
        // a body that comes in pieces goes to the file command's stream
        {head("POST /existingfiles?writeFile&filename=up.bin&less HTTP/1.1",
              "Content-Length: " + QByteArray::number(upload.size()) + "\r\n")
             + upload.left(1000),
         upload.mid(1000)},
        {head("GET /existingfiles?less HTTP/1.1", close)},
    };
}

QList<QByteArray> replay(int httpPort)
{
    QJsonArray list;
    for (const QList<QByteArray>& pieces : requests()) {
        QJsonArray encoded;
        for (const QByteArray& piece : pieces)
            encoded.append(QString::fromLatin1(piece.toBase64()));
        list.append(encoded);
    }
    const serverfixture::Run run =
        serverfixture::run(QStringLiteral(SIGMORA_PYTHON),
                           {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/replayclient.py"), QString::number(httpPort)},
                           QJsonDocument(list).toJson(QJsonDocument::Compact), 120000);
    if (!run.finished || run.exitCode != 0) {
        qWarning().noquote() << run.err.right(2000);
        return {};
    }
    QList<QByteArray> replies;
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.isEmpty())
            replies.append(QByteArray::fromBase64(line));
    return replies;
}

// Every object made and not yet destroyed, through Qt's object hooks, so that a test sees even sockets that no
// one holds any more.
class LiveObjects
{
public:
    LiveObjects()
    {
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        qtHookData[kAdd] = 0;
        qtHookData[kRemove] = 0;
    }
    static int count(const char* className)
    {
        QMutexLocker lock(&s_lock);
        // Objects that another thread is still making are looked at as they stand, which ThreadSanitizer takes
        // for a race: one counted as its base class meanwhile is counted again by the test's next look.
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
        int n = 0;
        for (const QObject* object : std::as_const(s_live))
            n += qstrcmp(object->metaObject()->className(), className) == 0;
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
        return n;
    }

private:
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;
    static void added(QObject* object)
    {
        QMutexLocker lock(&s_lock);
        s_live.insert(object);
    }
    static void removed(QObject* object)
    {
        QMutexLocker lock(&s_lock);
        s_live.remove(object);
    }
    static inline QMutex s_lock;
    static inline QSet<const QObject*> s_live;
};

std::atomic<int> readsAfterClose{0};
QtMessageHandler testHandler = nullptr;

void countReadsAfterClose(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("device not open")))
        ++readsAfterClose;
    testHandler(type, context, message);
}

} // namespace

// The command server serving on a thread of its own: every reply as the server on the studio's thread gives
// it, the commands still run on the studio's thread, and the thread ends with the server.
class TestServerThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testHandler = qInstallMessageHandler(countReadsAfterClose); }
    void cleanupTestCase() { qInstallMessageHandler(testHandler); }

    void httpRepliesAreByteForByteTheSame()
    {
        Served plain(false);
        Served threaded(true);
        QVERIFY(plain.started && threaded.started);
        QVERIFY(threaded.server.servesOnOwnThread());
        QVERIFY(threaded.server.guard()->thread() != QThread::currentThread());

        const QList<QByteArray> expected = replay(plain.port + 1000);
        QCOMPARE(expected.size(), requests().size());
        QCOMPARE(plain.ranOn, QThread::currentThread());
        const QList<QByteArray> got = replay(threaded.port + 1000);
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY2(!expected.at(i).isEmpty(), qPrintable(QString::number(i)));
            QVERIFY2(got.at(i) == expected.at(i), qPrintable(QStringLiteral("request %1:\n%2\n---\n%3")
                                                                 .arg(i)
                                                                 .arg(QString::fromLatin1(got.at(i).left(600)))
                                                                 .arg(QString::fromLatin1(expected.at(i).left(600)))));
        }
        // a command ran where the studio's objects live, the one that asks for it where the sockets are, and the
        // setting a command changed is in force
        QCOMPARE(threaded.ranOn, QThread::currentThread());
        QCOMPARE(plain.versionRanOn, QThread::currentThread());
        QCOMPARE(threaded.versionRanOn, threaded.server.guard()->thread());
        QCOMPARE(threaded.server.limits().idleTimeoutSeconds, 31);
        QCOMPARE(threaded.server.guard()->limits().idleTimeoutSeconds, 31);
        QFile uploaded(threaded.folder.filePath(QStringLiteral("up.bin")));
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        QCOMPARE(uploaded.readAll(), QByteArray(300000, 'u'));
    }

    void webSocketRepliesAreTheSameAndInOrder()
    {
        Served plain(false);
        Served threaded(true);
        QVERIFY(plain.started && threaded.started);
        QByteArray outs[2];
        for (int i = 0; i < 2; ++i) {
            const int port = i == 0 ? plain.port : threaded.port;
            QByteArray out;
            for (const char* scenario : {"commands", "binary"}) {
                const serverfixture::Run run = serverfixture::run(
                    QStringLiteral(SIGMORA_PYTHON),
                    {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/wsclient.py"), QString::fromLatin1(scenario), QString::number(port)});
                QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
                out += run.out;
            }
            outs[i] = out;
        }
        QCOMPARE(outs[1], outs[0]);
        QCOMPARE(outs[0].count('\n'), 5);
        QVERIFY(outs[0].contains("\"same\": true"));
    }

    // A page's command registered and removed again and again while clients send it: every request that found
    // it ran on the studio's thread, the others were told there is no such command.
    void pageCommandsComeAndGoWhileClientsAsk()
    {
        Served served(true);
        QVERIFY(served.started);
        StartRecord page;
        int ran = 0;
        std::atomic<int> elsewhere{0};
        page.setHandler(&page, [&](QJsonObject&, QMap<QString, QString>&) {
            if (QThread::currentThread() == served.server.thread())
                ++ran;
            else
                ++elsewhere;
            return true;
        });
        const int count = 2000;
        ChildProcess client;
        QVERIFY(client.start(QStringLiteral(SIGMORA_PYTHON),
                             {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "ask",
                              QString::number(served.port + 1000), QString::number(served.port), "startrecord",
                              QString::number(count)}));
        bool registered = false;
        QDeadlineTimer deadline(120000);
        while (client.running() && !deadline.hasExpired()) {
            for (int i = 0; i < 50; ++i) {
                if (registered)
                    served.server.commands.removeOne(&page);
                else
                    served.server.commands.append(&page);
                registered = !registered;
                served.server.updateCommandReference();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        QVERIFY2(!client.running() && client.exitCode() == 0, client.readAllStandardError().right(2000).constData());
        const QJsonObject tally = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
        QCOMPARE(elsewhere.load(), 0);
        int replies = 0;
        int answered = 0;
        for (const char* side : {"ws", "http"}) {
            const QJsonObject kinds = tally.value(side).toObject();
            QVERIFY2(!kinds.contains("other"), qPrintable(QJsonDocument(tally).toJson()));
            answered += kinds.value("ran").toInt();
            replies += kinds.value("ran").toInt() + kinds.value("unsupported").toInt();
        }
        QCOMPARE(replies, 2 * count);
        QCOMPARE(ran, answered);
        QVERIFY2(ran > 0 && ran < replies, qPrintable(QJsonDocument(tally).toJson()));
    }

    // Handshakes for this computer and for another, whole, cut or followed by garbage, and HTTP requests whole,
    // cut and one after the other, each closed, reset or held a while: once the clients are gone, so are all of
    // their sockets, and none was read after its close.
    void hostileClientsLeaveNoSocketBehind_data()
    {
        QTest::addColumn<bool>("ownThread");
        QTest::newRow("studio's thread") << false;
        QTest::newRow("own thread") << true;
    }

    void hostileClientsLeaveNoSocketBehind()
    {
        QFETCH(bool, ownThread);
        LiveObjects live;
        Served served(ownThread);
        QVERIFY(served.started);
        readsAfterClose = 0;
        const int webSockets = live.count("QWebSocket");
        const int sockets = live.count("QTcpSocket");
        const serverfixture::Run run = serverfixture::run(
            QStringLiteral(SIGMORA_PYTHON),
            {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "hostile", QString::number(served.port + 1000),
             QString::number(served.port), "600", "7"},
            {}, 120000);
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        QTRY_COMPARE_WITH_TIMEOUT(live.count("QTcpSocket"), sockets, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(live.count("QWebSocket"), webSockets, 20000);
        QCOMPARE(readsAfterClose.load(), 0);
    }

    // Connections still open, a WebSocket client among them: the server ends at once and lets its ports go.
    void theThreadEndsWithTheServer()
    {
        auto served = std::make_unique<Served>(true);
        QVERIFY(served->started);
        const int port = served->port;
        QPointer<QThread> thread = served->server.guard()->thread();
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, quint16(port + 1000));
        QVERIFY(idle.waitForConnected(5000));
        serverfixture::Talk ws;
        QVERIFY(ws.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "idle", QString::number(port + 1000),
                          QString::number(port)}));
        ws.say("report");
        QVERIFY(!ws.next().isEmpty());
        served.reset();
        QVERIFY(thread.isNull());
        for (int p : {port, port + 1000}) {
            QTcpServer again;
            QVERIFY2(again.listen(QHostAddress::LocalHost, quint16(p)), qPrintable(again.errorString()));
        }
        ws.say("quit");
        ws.finish();
    }

    // The serving thread's loop: timers in the order they fall due, also those that fall due in one pass, sockets,
    // and work posted from elsewhere.
    void dispatcherRunsTimersSocketsAndPostedWork()
    {
        QThread thread;
        thread.setEventDispatcher(new HTWSDispatcher);
        QObject context;
        context.moveToThread(&thread);
        QStringList order;
        std::atomic<int> fired{0};
        std::atomic<quint16> port{0};
        // written on the thread, read here once all have fired
        auto note = [&](const QString& what) {
            order.append(what);
            ++fired;
        };
        QTcpServer* listener = nullptr;
        // on the thread as it starts and as it ends, before and after its loop
        connect(&thread, &QThread::started, &context, [&] {
            for (int ms : {70, 60, 50, 40, 30, 20, 10}) {
                QTimer::singleShot(ms, &context, [&, ms] { note(QString::number(ms)); });
            }
            // the loop's first pass finds them all due
            QDeadlineTimer due(80);
            while (!due.hasExpired()) {
            }
            listener = new QTcpServer(&context);
            listener->listen(QHostAddress::LocalHost);
            QObject::connect(listener, &QTcpServer::newConnection, &context, [&] {
                QTcpSocket* peer = listener->nextPendingConnection();
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->write(peer->readAll().toUpper()); });
            });
            port = listener->serverPort();
        });
        // the thread's end is handed over to this one as the server hands over its own
        connect(&thread, &QThread::finished, &context, [&] {
            takeOver(&thread);
            delete listener;
            handOver(&thread);
        }, Qt::DirectConnection);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(port.load() != 0, 5000);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port.load());
        QVERIFY(client.waitForConnected(5000));
        client.write("ping");
        QByteArray echoed;
        QTRY_VERIFY_WITH_TIMEOUT((echoed += client.readAll()) == "PING", 5000);
        QTRY_COMPARE_WITH_TIMEOUT(fired.load(), 7, 5000);
        QCOMPARE(order, (QStringList{"10", "20", "30", "40", "50", "60", "70"}));
        handOver(&thread);
        thread.quit();
        QVERIFY(thread.wait(5000));
        takeOver(&thread);
    }
};

QTEST_GUILESS_MAIN(TestServerThread)
#include "tst_serverthread.moc"
