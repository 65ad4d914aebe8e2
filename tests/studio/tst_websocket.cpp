/*
 * Starts three servers with different access rules, lets one Python process play every scenario
 * against them, and checks what it printed. All the network work happens in initTestCase(), which
 * fills the answers; the tests then pick their scenario's lines through client() and talk to no
 * server. They therefore do not depend on each other's order, but within a scenario the replies
 * are checked by index, in the order the client printed them.
 */
#include "serverfixture.h"
#include "skips.h"
#include "testfolders.h"

#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The WebSocket side driven by Python's websockets package, a client that is not ours.
class TestWebSocket : public QObject
{
    Q_OBJECT

    HTWSServer* server = nullptr;
    HTWSServer* open = nullptr;
    // Has the same listen address and token as the server above but keeps its own test for local
    // peers, so the client on this computer counts as local.
    HTWSServer* any = nullptr;
    // The WebSocket port of the first server; its HTTP port is this plus 1000, as with the other
    // two.
    int port = 0;
    // One command object serves all three servers. Their lists hold its address, so it is a member
    // rather than a local of initTestCase().
    ListDevices listDevices;
    QList<QJsonObject> answers;

    // What the client saw in one scenario; all of them ran in one client process.
    QList<QJsonObject> client(const QString& scenario)
    {
        QList<QJsonObject> lines;
        // The loop variable is a copy, so taking "scenario" out of it leaves the stored answers
        // whole for later calls. With that key gone, tests can compare a line with a complete
        // expected object.
        for (QJsonObject line : std::as_const(answers)) {
            if (line.take("scenario").toString() == scenario)
                lines.append(line);
        }
        return lines;
    }

private slots:
    // Qt Test calls this before the first test, and a failed QVERIFY here keeps the tests from
    // running.
    void initTestCase()
    {
        const serverfixture::Run probe =
            serverfixture::run(QStringLiteral(SIGMORA_PYTHON), {"-c", "import websockets"});
        if (!probe.finished || probe.exitCode != 0)
            SIGMORA_SKIP_MISSING("Python's websockets package is missing (make deps installs python3-websockets)");
        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        server = new HTWSServer(port + 1000, port, QString(), "test", this);
        // A fixed reply of two devices, "a" and "b", gives the tests known content to compare
        // with.
        listDevices.setHandler(this, [](QJsonObject& r, QMap<QString, QString>&) {
            r.insert("devices", QJsonArray{"a", "b"});
            return true;
        });
        server->commands.append(&listDevices);
        // Each server is set up in the same order: append the command, update the reference, then
        // start.
        server->updateCommandReference();
        QVERIFY(server->start());

        // Open to the network with a token; loopback stands in for a peer from elsewhere here.
        const int openPort = serverfixture::freePortPair();
        open = new HTWSServer(openPort + 1000, openPort, QString(), "test", this);
        open->access().setListenAddress("any");
        open->access().setAccessToken("tok-123");
        open->access().setLocalPeerTest([](const QHostAddress&) { return false; });
        open->commands.append(&listDevices);
        open->updateCommandReference();
        QVERIFY(open->start());

        // Open to the network, asked from this computer: no token, but the Host is checked.
        const int anyPort = serverfixture::freePortPair();
        any = new HTWSServer(anyPort + 1000, anyPort, QString(), "test", this);
        any->access().setListenAddress("any");
        any->access().setAccessToken("tok-123");
        any->commands.append(&listDevices);
        any->updateCommandReference();
        QVERIFY(any->start());

        const serverfixture::Run run = serverfixture::run(
            QStringLiteral(SIGMORA_PYTHON),
            {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/wsclient.py"), "all", QString::number(port),
             QStringLiteral("http://127.0.0.1:%1").arg(port + 1000), QString::number(openPort), "tok-123",
             QString::number(anyPort), QHostInfo::localHostName()},
            {}, 120000);
        // A failed client gives a warning and not a failure here. Lines it printed before failing
        // are still read, and each test judges its own scenario by the number and content of its
        // lines.
        if (!run.finished || run.exitCode != 0)
            qWarning().noquote() << "client failed:" << run.err.right(2000);
        for (const QByteArray& line : run.out.split('\n')) {
            // One JSON object per line. Splitting leaves an empty piece after the last line break,
            // which would otherwise count as an empty answer.
            if (!line.trimmed().isEmpty())
                answers.append(QJsonDocument::fromJson(line).object());
        }
    }

    void commandsAreAnsweredInOrder()
    {
        const QList<QJsonObject> replies = client("commands");
        QCOMPARE(replies.size(), 4);
        QJsonObject first = replies.at(0).value("reply").toObject();
        QCOMPARE(first.value("command").toString(), QString("listdevices"));
        QCOMPARE(first.value("result").toBool(), true);
        QCOMPARE(first.value("devices").toArray().size(), 2);
        QVERIFY(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}$")
                    .match(first.value("time").toString()).hasMatch());
        QJsonObject second = replies.at(1).value("reply").toObject();
        QCOMPARE(second.value("error").toString(),
                 QString("Unsupported command 'foo'. Please use 'help' command to see the list of supported commands"));
        // The default is the opposite of the expected value, so a reply without "result" fails
        // instead of passing as false.
        QCOMPARE(second.value("result").toBool(true), false);
        // The whole object is compared, so this reply must carry neither the "command" nor the
        // "time" field that the first one has.
        QCOMPARE(replies.at(2).value("reply").toObject(),
                 (QJsonObject{{"result", true}, {"devices", QJsonArray{"a", "b"}}}));
        QVERIFY(replies.at(3).value("reply").toObject().contains("jsonError"));
    }

    void binaryFramesComeBack()
    {
        const QList<QJsonObject> replies = client("binary");
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies.first().value("binary").toBool());
        QVERIFY(replies.first().value("same").toBool());
    }

    void tenMegabytesAreServedAndSeventeenRefused()
    {
        const QList<QJsonObject> replies = client("big");
        QCOMPARE(replies.size(), 3);
        QCOMPARE(replies.at(0).value("result").toBool(true), false);
        // The message is answered with result false, but the reported size must be the full
        // 10485760, so it was not cut short.
        QCOMPARE(replies.at(0).value("commandSize").toInt(), 10 * 1024 * 1024);
        QCOMPARE(replies.at(1).value("reply").toObject().value("result").toBool(), true);
        // past the 16 MB limit: 1009, "message too big"
        QCOMPARE(replies.at(2), (QJsonObject{{"closed", true}, {"code", 1009}}));
    }

    void aClientThatLeavesGetsNothing()
    {
        const QList<QJsonObject> replies = client("leave");
        // Exactly one line is expected, so any further line reported for this scenario fails the
        // test.
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("reply").toObject().value("result").toBool(), true);
    }

    void foreignOriginsAndHostsAreRefused()
    {
        const QList<QJsonObject> replies = client("origins");
        QCOMPARE(replies.size(), 4);
        // Refusal takes two forms: status 403 turns down the HTTP handshake before a WebSocket
        // exists, while close code 1008, "policy violation", ends one that was already opened.
        QCOMPARE(replies.at(0), (QJsonObject{{"refused", true}, {"status", 403}}));
        // A line without "refused" counts as refused through the default, so acceptance has to be
        // stated by the client.
        QCOMPARE(replies.at(1).value("refused").toBool(true), false);
        QCOMPARE(replies.at(2), (QJsonObject{{"refused", true}, {"close", 1008}}));
        QCOMPARE(replies.at(3).value("refused").toBool(true), false);
    }

    void rebindingIsRefusedOnEveryAddress()
    {
        const QList<QJsonObject> replies = client("rebinding");
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.at(0), (QJsonObject{{"refused", true}, {"close", 1008}}));
        QCOMPARE(replies.at(1).value("refused").toBool(true), false);
    }

    void remotePeersNeedTheToken()
    {
        const QList<QJsonObject> replies = client("token");
        // The order matters: the first two attempts must be closed with 1008 and the last two let
        // in.
        QCOMPARE(replies.size(), 4);
        QCOMPARE(replies.at(0), (QJsonObject{{"refused", true}, {"close", 1008}}));
        QCOMPARE(replies.at(1), (QJsonObject{{"refused", true}, {"close", 1008}}));
        QCOMPARE(replies.at(2).value("refused").toBool(true), false);
        QCOMPARE(replies.at(3).value("refused").toBool(true), false);
    }
};

QTEST_GUILESS_MAIN(TestWebSocket)
#include "tst_websocket.moc"
