#include "serverfixture.h"
#include "skips.h"
#include "testfolders.h"

#include "core/clock.h"
#include "core/globalconsole.h"
#include "studio/exchangefiles.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;

QList<QJsonObject> lines(const QByteArray& out)
{
    QList<QJsonObject> list;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.trimmed().isEmpty())
            list.append(QJsonDocument::fromJson(line).object());
    }
    return list;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

QStringList names(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& name : value.toArray())
        list.append(name.toString());
    return list;
}

} // namespace

using serverfixture::Talk;

// The command server under careless and hostile clients on plain sockets: connections that end with the
// reply, bodies past the limit, crowds past the cap, and clients that go quiet.
class TestServerGuard : public QObject
{
    Q_OBJECT

    SteppedClock clock;
    HTWSServer* server = nullptr;
    int port = 0;
    Version version;
    SetSettings setSettings;
    ExistingFiles existingFiles;
    ListDevices listDevices;
    int bodies = 0;
    HTWSLimits testLimits;
    rlimit ownLimit{};

    // The file command, writing to a folder of its own, in place of the plain one, under a descriptor limit of
    // its own; both as before once it goes.
    struct FileUploads
    {
        FileUploads(TestServerGuard* test, int limit)
            : test(test)
            , files(folder.path(), [] { return 4 * kMB; })
        {
            ::getrlimit(RLIMIT_NOFILE, &own);
            rlimit raised = own;
            raised.rlim_cur = rlim_t(limit);
            limited = rlim_t(limit) <= own.rlim_max && ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
            files.attach(&command);
            test->server->commands = {&test->version, &test->setSettings, &command, &test->listDevices};
            test->server->updateCommandReference();
        }
        ~FileUploads()
        {
            test->server->commands = {&test->version, &test->setSettings, &test->existingFiles, &test->listDevices};
            test->server->updateCommandReference();
            ::setrlimit(RLIMIT_NOFILE, &own);
        }
        TestServerGuard* test;
        rlimit own{};
        bool limited = false;
        QTemporaryDir folder;
        ExchangeFiles files;
        ExistingFiles command;
    };

    serverfixture::Run client(const QStringList& arguments)
    {
        return serverfixture::run(QStringLiteral(SIGMORA_PYTHON),
                                  QStringList{SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py")} + arguments,
                                  {}, 60000);
    }

private slots:
    void initTestCase()
    {
        // The descriptor limit of many desktops; the server's cap must stay below it.
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &ownLimit) == 0);
        rlimit limit = ownLimit;
        limit.rlim_cur = std::min<rlim_t>(256, limit.rlim_max);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);

        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        server = new HTWSServer(port + 1000, port, QString(), "test", this);
        server->setClock(&clock);
        testLimits.maxConnections = 1000;
        testLimits.bodyLimitBytes = 1 * kMB;
        testLimits.queueLimitBytes = 1 * kMB;
        server->setLimits(testLimits);
        const auto countBody = [this](QJsonObject&, QMap<QString, QString>&, QByteArray&) {
            ++bodies;
            return true;
        };
        setSettings.setBodyHandler(this, countBody);
        existingFiles.setBodyHandler(this, countBody);
        existingFiles.setBodyLimit([] { return 4 * kMB; });
        listDevices.setHandler(this, [](QJsonObject& r, QMap<QString, QString>&) {
            r.insert("devices", QString(10000, 'd'));
            return true;
        });
        server->commands = {&version, &setSettings, &existingFiles, &listDevices};
        server->updateCommandReference();
        QVERIFY(server->start());
    }

    // Clients that read to the end of the stream get their end after the reply.
    void http10AndConnectionCloseEndTheConnection()
    {
        const serverfixture::Run run = client({"closing", QString::number(port + 1000)});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QList<QJsonObject> cases = lines(run.out);
        QCOMPARE(cases.size(), 4);
        for (int i : {0, 1}) {
            QCOMPARE(cases.at(i).value("status").toInt(), 200);
            QCOMPARE(cases.at(i).value("connection").toString(), QString("close"));
            QVERIFY2(cases.at(i).value("eof").toBool(), qPrintable(cases.at(i).value("version").toString()));
        }
        // asked to stay, they stay
        for (int i : {2, 3}) {
            QCOMPARE(cases.at(i).value("connection").toString(), QString());
            QCOMPARE(cases.at(i).value("second").toInt(), 200);
        }
    }

    void bodiesPastTheLimitAreRefusedBeforeTheyAreRead()
    {
        bodies = 0;
        const serverfixture::Run run = client({"body", QString::number(port + 1000)});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QList<QJsonObject> cases = lines(run.out);
        QCOMPARE(cases.size(), 8);
        QCOMPARE(cases.at(0).value("status").toInt(), 413);
        QVERIFY(cases.at(0).value("eof").toBool());
        QCOMPARE(QJsonDocument::fromJson(cases.at(0).value("body").toString().toUtf8()).object(),
                 (QJsonObject{{"result", false}, {"error", "The request body is larger than 1048576 bytes"}}));
        QCOMPARE(cases.at(1).value("status").toInt(), 413);
        QVERIFY(cases.at(1).value("eof").toBool());
        QCOMPARE(cases.at(2).value("status").toInt(), 200);
        // the file command takes files up to its own limit, the others do not
        QCOMPARE(cases.at(3).value("status").toInt(), 200);
        QCOMPARE(cases.at(4).value("status").toInt(), 413);
        QCOMPARE(bodies, 2);
        QCOMPARE(cases.at(5).value("status").toInt(), 400);
        QCOMPARE(cases.at(6).value("status").toInt(), 431);
        for (int i : {5, 6})
            QVERIFY(cases.at(i).value("eof").toBool());
        // a refused client still sending is not reset under it, so it gets to read the refusal
        QVERIFY(cases.at(7).value("sent").toBool());
        QCOMPARE(cases.at(7).value("status").toInt(), 413);
        QVERIFY(cases.at(7).value("eof").toBool());
    }

    // At the default settings, 500 clients that connect and never say a word, each back as soon as it is closed:
    // every request is answered, and none of them is refused either, only closed to make room.
    void silentConnectionsNeverLockOthersOut()
    {
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &ownLimit) == 0);
        server->setLimits(HTWSLimits());
        const auto restore = qScopeGuard([this] {
            rlimit limit = ownLimit;
            limit.rlim_cur = std::min<rlim_t>(256, limit.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &limit);
            server->setLimits(testLimits);
        });
        HTWSGuard* guard = server->guard();
        QCOMPARE(guard->connectionCap(), 256);
        Talk silent;
        QVERIFY(silent.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "silent",
                              QString::number(port + 1000), "500"}));
        QCOMPARE(silent.next(60000).value("open").toInt(), 500);
        QTRY_COMPARE_WITH_TIMEOUT(guard->connectionCount(), 256, 20000);

        // each request on a connection of its own
        QStringList arguments{"-s", "--max-time", "20", "-H", "Connection: close", "-w", " %{http_code}\n"};
        for (int i = 0; i < 20; ++i)
            arguments << QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000);
        const serverfixture::Run asked = serverfixture::run(serverfixture::curl(), arguments, {}, 60000);
        QCOMPARE(QString::fromLatin1(asked.out), QStringLiteral("{\"result\":true} 200\n").repeated(20));

        silent.say("report");
        const QJsonObject report = silent.next();
        QCOMPARE(report.value("open").toInt(), 500);
        QVERIFY2(report.value("closed").toInt() >= 244, qPrintable(QString::number(report.value("closed").toInt())));
        QCOMPARE(report.value("replies").toInt(), 0);
        silent.say("quit");
        silent.finish();
        QTRY_COMPARE_WITH_TIMEOUT(guard->connectionCount(), 0, 10000);
    }

    // At the default settings, 500 clients that open each connection again the moment the server closes it, with
    // no back-off: a client kept alive and every new one are still answered, each in its turn.
    void aCrowdThatReconnectsAtOnceLeavesRoom()
    {
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &ownLimit) == 0);
        const auto restore = qScopeGuard([this] {
            rlimit limit = ownLimit;
            limit.rlim_cur = std::min<rlim_t>(256, limit.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        Version answering;
        answering.setRunsOnServerThread(true);
        // served on a thread of its own, as in the studio, so that this one can tell when nobody is answered
        const int crowdPort = serverfixture::freePortPair();
        HTWSServer crowded(crowdPort + 1000, crowdPort, QString(), "test");
        crowded.serveOnOwnThread();
        crowded.commands = {&answering};
        crowded.updateCommandReference();
        QVERIFY(crowded.start());

        Talk crowd;
        QVERIFY(crowd.process.start(QStringLiteral(SIGMORA_CROWD_CLIENT), {QString::number(crowdPort + 1000), "500"}));
        QCOMPARE(crowd.next(60000).value("open").toInt(), 500);
        // the crowd comes back as fast as it is closed
        int again = 0;
        for (QDeadlineTimer deadline(30000); again < 2000 && !deadline.hasExpired();) {
            crowd.say("");
            again = crowd.next().value("again").toInt();
        }
        QVERIFY2(again >= 2000, qPrintable(QString::number(again)));

        const QString url = QStringLiteral("http://127.0.0.1:%1/version?less").arg(crowdPort + 1000);
        // each request on a connection of its own, then all on one kept alive
        QStringList fresh{"-s", "--max-time", "5", "-H", "Connection: close", "-w", " %{http_code}\n"};
        QStringList kept{"-s", "--max-time", "5", "-w", " %{http_code}\n"};
        for (int i = 0; i < 20; ++i) {
            fresh << url;
            kept << url;
        }
        const QString answered = QStringLiteral("{\"result\":true} 200\n").repeated(20);
        QCOMPARE(QString::fromLatin1(serverfixture::run(serverfixture::curl(), fresh, {}, 150000).out), answered);
        QCOMPARE(QString::fromLatin1(serverfixture::run(serverfixture::curl(), kept, {}, 150000).out), answered);
        crowd.finish();
    }

    // At the cap a newcomer takes the place of the connection idle longest, one kept alive between two
    // requests or one that never sent a byte; a request on its way and a WebSocket session keep theirs, and
    // once every connection holds one of those the newcomer is refused at once.
    void theIdlestConnectionMakesRoom()
    {
        HTWSLimits six = testLimits;
        six.maxConnections = 6;
        server->setLimits(six);
        const auto restore = qScopeGuard([this] { server->setLimits(testLimits); });
        HTWSGuard* guard = server->guard();
        Talk room;
        QVERIFY(room.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "room",
                            QString::number(port + 1000), QString::number(port)}));
        // one step a second on the studio's clock, each once the server holds what it made
        const auto step = [&](const QByteArray& line, int connections) {
            room.say(line);
            const QJsonObject answer = room.next();
            QDeadlineTimer deadline(10000);
            while (guard->connectionCount() != connections && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            clock.advanceMs(1000);
            return answer;
        };
        const auto closed = [&] {
            room.say("report");
            return names(room.next().value("closed"));
        };
        QCOMPARE(step("ask kept", 1).value("status").toInt(), 200);
        step("trickle trickle", 2);
        for (const char* name : {"silent1", "silent2", "silent3"})
            step(QByteArray("silent ") + name, guard->connectionCount() + 1);
        QVERIFY(step("session session1", 6).value("handshake").toString().startsWith("HTTP/1.1 101"));
        QCOMPARE(guard->connectionCount(), 6);

        QCOMPARE(step("ask new1", 6).value("status").toInt(), 200);
        QCOMPARE(step("ask new2", 6).value("status").toInt(), 200);
        QCOMPARE(closed(), (QStringList{"kept", "silent1"}));
        for (const char* name : {"session2", "session3", "session4", "session5"})
            QVERIFY(step(QByteArray("session ") + name, 6).value("handshake").toString().startsWith("HTTP/1.1 101"));
        QCOMPARE(closed(), (QStringList{"kept", "new1", "new2", "silent1", "silent2", "silent3"}));

        const QJsonObject late = step("ask late", 6);
        QCOMPARE(late.value("status").toInt(), 503);
        QCOMPARE(QJsonDocument::fromJson(late.value("body").toString().toUtf8()).object().value("error").toString(),
                 QString("Too many connections"));
        QVERIFY(!closed().contains("trickle"));
        room.finish();
        QTRY_COMPARE_WITH_TIMEOUT(guard->connectionCount(), 0, 10000);
    }

    // Out of descriptors the listeners would retry their accepting for ever; they wait, and say so.
    void withoutDescriptorsAcceptingWaits()
    {
        GlobalConsole::ClearText();
        QList<int> taken;
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            taken.append(fd);
        // a few back for the client's own pipes
        for (int i = 0; i < 8 && !taken.isEmpty(); ++i)
            ::close(taken.takeLast());
        server->guard()->sweep();
        QVERIFY2(GlobalConsole::currentText().contains("takes no new connections"), qPrintable(GlobalConsole::currentText()));
        for (int fd : std::as_const(taken))
            ::close(fd);
        server->guard()->sweep();
        QVERIFY(GlobalConsole::currentText().contains("takes new connections again"));
        const serverfixture::Run after = serverfixture::run(
            serverfixture::curl(), {"-s", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000)});
        QCOMPARE(after.out, QByteArray("{\"result\":true}"));
    }

    // A WebSocket client that asks and never reads the replies is dropped once they pass the queue limit.
    void aClientThatNeverReadsIsDropped()
    {
        const serverfixture::Run run = client({"flood", QString::number(port), "20000"});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QJsonObject result = lines(run.out).value(0);
        QVERIFY(result.value("handshake").toString().startsWith("HTTP/1.1 101"));
        QVERIFY2(result.value("dropped").toBool(), run.out.constData());
    }

    // Pings whose pongs it never reads hold the studio's memory as unread replies do, and count against the same
    // limit: the client is dropped.
    void aClientThatNeverReadsItsPongsIsDropped()
    {
        const serverfixture::Run run = client({"pings", QString::number(port), "64"});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QJsonObject result = lines(run.out).value(0);
        QVERIFY(result.value("handshake").toString().startsWith("HTTP/1.1 101"));
        QVERIFY2(result.value("dropped").toBool(), run.out.constData());
        QTRY_COMPARE_WITH_TIMEOUT(server->guard()->connectionCount(), 0, 10000);
    }

    // A client that reads a reply larger than the queue limit slowly keeps the pong to its ping meanwhile, as a
    // keepalive wants: the replies on their way count under their own rule, not again against the pongs.
    void aClientReadingALargeReplyGetsItsPong()
    {
        const serverfixture::Run run = client({"bigreply", QString::number(port)});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QJsonObject result = lines(run.out).value(0);
        QVERIFY(result.value("handshake").toString().startsWith("HTTP/1.1 101"));
        QVERIFY2(result.value("pong").toBool(), run.out.constData());
        QVERIFY(!result.value("closed").toBool());
        // the 900,000-byte name in the refusal and in its "command"
        QVERIFY2(result.value("reply").toInt() > 2 * 900000, run.out.constData());
    }

    // A client's frames must be masked: the first that is not closes the connection as a protocol error (1002),
    // unanswered, also after a request that was answered; masked ones close as the client asks.
    void unmaskedFramesEndTheConnection()
    {
        const serverfixture::Run run = client({"unmasked", QString::number(port)});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        const QList<QJsonObject> cases = lines(run.out);
        QCOMPARE(cases.size(), 3);
        const QList<QPair<int, int>> expected{{1002, 0}, {1002, 1}, {1000, 1}};
        for (int i = 0; i < cases.size(); ++i) {
            const QJsonObject& seen = cases.at(i);
            QVERIFY2(seen.value("close").toInt() == expected.at(i).first && seen.value("frames").toInt() == expected.at(i).second,
                     qPrintable(QJsonDocument(seen).toJson(QJsonDocument::Compact)));
        }
    }

    // An HTTP/1.1 request names its host in one Host header; without one, with an empty one or with two it is
    // refused with 400, on either port, whatever the first one names. HTTP/1.0 may leave it out.
    void requestsNameTheirHostOnce()
    {
        const serverfixture::Run run = client({"hosts", QString::number(port + 1000), QString::number(port)});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.right(2000).constData());
        QStringList seen;
        for (const QJsonObject& reply : lines(run.out))
            seen << QStringLiteral("%1 %2 %3: %4")
                        .arg(reply.value("port").toString(), reply.value("version").toString(), reply.value("case").toString())
                        .arg(reply.value("status").toInt());
        QCOMPARE(seen, (QStringList{"http 1.1 none: 400", "http 1.1 empty: 400", "http 1.1 two: 400",
                                    "http 1.1 two, the second foreign: 400", "http 1.1 one: 200",
                                    "http 1.0 none: 200", "http 1.0 empty: 400", "http 1.0 two: 400",
                                    "http 1.0 two, the second foreign: 400", "http 1.0 one: 200",
                                    "ws 1.1 none: 400", "ws 1.1 empty: 400", "ws 1.1 two: 400",
                                    "ws 1.1 two, the second foreign: 400", "ws 1.1 one: 101"}));
        QCOMPARE(lines(run.out).first().value("error").toString(), QString("The request must name its host in one Host header"));
    }

    // Quiet clients go after the time-out on the studio's clock; a WebSocket client that still reads
    // answers the server's ping and stays.
    void quietClientsAreClosedAfterTheTimeOut()
    {
        Talk quiet;
        QVERIFY(quiet.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "idle",
                             QString::number(port + 1000), QString::number(port)}));
        const QJsonObject opened = quiet.next();
        QCOMPARE(names(opened.value("open")), (QStringList{"deaf", "kept", "listening", "silent", "trickle"}));
        QVERIFY(opened.value("handshake").toString().startsWith("HTTP/1.1 101"));

        clock.advanceMs(16000);
        server->guard()->sweep();
        quiet.say("report");
        QCOMPARE(names(quiet.next().value("closed")), QStringList());

        clock.advanceMs(15000);
        server->guard()->sweep();
        quiet.say("report");
        QCOMPARE(names(quiet.next().value("closed")), (QStringList{"deaf", "kept", "silent", "trickle"}));
        // the refused one may finish sending for a moment before its connection goes
        clock.advanceMs(2500);
        server->guard()->sweep();
        QTRY_COMPARE(server->guard()->connectionCount(), 1);
        quiet.say("quit");
        quiet.finish();
    }

    // More slow uploads than the cap, 64 bytes every 5 s each: they may not take the last few connections,
    // so others are still answered, and once the time-out has passed a body that trickles below the least
    // rate is closed, however steadily its bytes come.
    void slowUploadsLeaveRoomAndRunOutOfTime()
    {
        bodies = 0;
        const int count = server->guard()->connectionCap() + 8;
        Talk slow;
        QVERIFY(slow.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "slow",
                            QString::number(port + 1000), QString::number(count)}));
        QJsonObject report = slow.next(60000);
        const int held = report.value("open").toInt();
        // the cap leaves out what the rest of the process holds, the client's pipes among it
        const int cap = server->guard()->connectionCap();
        QVERIFY2(held < cap && held >= cap - 16, qPrintable(QString::number(held)));
        QCOMPARE(report.value("statuses").toObject(), (QJsonObject{{"503", count - held}}));
        const serverfixture::Run other = serverfixture::run(
            serverfixture::curl(), {"-s", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000)});
        QCOMPARE(other.out, QByteArray("{\"result\":true}"));

        // 30 s on: 384 bytes have come, which buys them 0.375 s past the time-out
        for (int tick = 1; tick <= 6; ++tick) {
            clock.advanceMs(5000);
            server->guard()->sweep();
            slow.say("tick");
            report = slow.next();
            QCOMPARE(report.value("open").toInt(), held);
        }
        clock.advanceMs(5000);
        server->guard()->sweep();
        slow.say("tick");
        report = slow.next();
        QCOMPARE(report.value("open").toInt(), 0);
        QCOMPARE(report.value("statuses").toObject(), (QJsonObject{{"503", count - held}, {"408", held}}));
        QCOMPARE(bodies, 0);
        slow.say("quit");
        slow.finish();
        QTRY_COMPARE_WITH_TIMEOUT(server->guard()->connectionCount(), 0, 10000);
        QCOMPARE(server->guard()->unfinishedCount(), 0);
    }

    // Slow uploads of files each hold a file beside their connection: together they stay within the server's
    // share of the descriptors, three quarters of the process's limit, and a command still gets a connection,
    // also where the rest of the studio opened files since the server last counted them.
    void slowFileUploadsLeaveDescriptors_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::newRow("256, as many as the cap") << 256 << 192;
        QTest::newRow("512, 300 uploads") << 512 << 300;
        QTest::newRow("1024, 300 uploads") << 1024 << 300;
    }

    void slowFileUploadsLeaveDescriptors()
    {
        QFETCH(int, limit);
        QFETCH(int, count);
        FileUploads uploads(this, limit);
        if (!uploads.limited)
            SIGMORA_SKIP_HERE("the hard descriptor limit is lower");
        HTWSGuard* guard = server->guard();
        guard->sweep();
        std::vector<int> records;
        const auto closeRecords = qScopeGuard([&records] {
            for (int fd : records)
                ::close(fd);
        });
        for (int i = 0; i < 24; ++i)
            records.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        Talk slow;
        QVERIFY(slow.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "slow",
                            QString::number(port + 1000), QString::number(count),
                            "/existingfiles?writeFile&filename=slow.bin"}));
        const QJsonObject report = slow.next(60000);
        const int held = report.value("open").toInt();
        QVERIFY2(held > 0, qPrintable(QString::number(held)));
        const QJsonObject refused = held < count ? QJsonObject{{"503", count - held}} : QJsonObject();
        QCOMPARE(report.value("statuses").toObject(), refused);
        QCOMPARE(guard->descriptorsHeld(), 2 * held);
        QVERIFY2(guard->descriptorsHeld() + guard->reservedRoom() <= guard->descriptorRoom(),
                 qPrintable(QString::number(guard->descriptorsHeld())));
        QVERIFY2(openDescriptors() <= limit * 3 / 4, qPrintable(QString::number(openDescriptors())));
        const serverfixture::Run other = serverfixture::run(
            serverfixture::curl(), {"-s", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000)});
        QCOMPARE(other.out, QByteArray("{\"result\":true}"));
        slow.say("quit");
        slow.finish();
        QTRY_COMPARE_WITH_TIMEOUT(guard->connectionCount(), 0, 10000);
        QCOMPARE(guard->descriptorsHeld(), 0);
        QCOMPARE(QDir(uploads.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Uploads of files refused for want of room and tried again at once, more than there is room for: the studio
    // still holds no more than three quarters of its descriptor limit, and commands are answered.
    void retriedUploadsLeaveRoom_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::newRow("256") << 256 << 300;
        QTest::newRow("512") << 512 << 300;
        QTest::newRow("1024") << 1024 << 600;
    }

    void retriedUploadsLeaveRoom()
    {
        QFETCH(int, limit);
        QFETCH(int, count);
        FileUploads uploads(this, limit);
        if (!uploads.limited)
            SIGMORA_SKIP_HERE("the hard descriptor limit is lower");
        Talk careless;
        QVERIFY(careless.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "careless",
                                QString::number(port + 1000), QString::number(count),
                                "/existingfiles?writeFile&filename=again.bin"}));
        QCOMPARE(careless.next(60000).value("open").toInt(), count);
        int refused = 0;
        for (QDeadlineTimer deadline(30000); refused < count && !deadline.hasExpired();) {
            careless.say("report");
            refused = careless.next().value("statuses").toObject().value("503").toInt();
        }
        QVERIFY2(refused >= count, qPrintable(QString::number(refused)));
        for (int i = 0; i < 5; ++i) {
            const serverfixture::Run other = serverfixture::run(
                serverfixture::curl(), {"-s", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000)});
            QCOMPARE(other.out, QByteArray("{\"result\":true}"));
            QVERIFY2(openDescriptors() <= limit * 3 / 4, qPrintable(QString::number(openDescriptors())));
        }
        careless.say("quit");
        careless.finish();
        QTRY_COMPARE_WITH_TIMEOUT(server->guard()->connectionCount(), 0, 10000);
        QCOMPARE(server->guard()->descriptorsHeld(), 0);
        QCOMPARE(QDir(uploads.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestServerGuard)
#include "tst_serverguard.moc"
