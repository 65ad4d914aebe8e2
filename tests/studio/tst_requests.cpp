#include "core/clock.h"
#include "studio/htwsrequest.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

using Args = QMap<QString, QString>;
Q_DECLARE_METATYPE(Args)

namespace {

const QString kUnsupported = QStringLiteral("'. Please use 'help' command to see the list of supported commands");
const QString kMissing = QStringLiteral("Please specify a command (e.g. '{\"command\":\"listDevices\"}')");

} // namespace

// What the server makes of request texts; the commands record what reached them.
class TestRequests : public QObject
{
    Q_OBJECT

    HTWSServer* server = nullptr;
    // replies are stamped with a time that never moves
    SteppedClock replyClock{QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))};
    ListDevices listDevices;
    StartRecord startRecord;
    QString ranName;
    Args ranArgs;

    void record(const QString& name, Args& args)
    {
        ranName = name;
        ranArgs = args;
    }

private slots:
    void initTestCase()
    {
        server = new HTWSServer(0, 0, QString(), "test", this);
        server->setClock(&replyClock);
        connect(&listDevices, &SigmoraCommand::action, this,
                [this](QJsonObject& r, Args& a, bool&) { record("listdevices", a); r.insert("devices", 0); });
        connect(&startRecord, &SigmoraCommand::action, this,
                [this](QJsonObject&, Args& a, bool&) { record("startrecord", a); });
        server->commands = {&listDevices, &startRecord};
        server->updateCommandReference();
    }

    void init()
    {
        ranName.clear();
        ranArgs.clear();
    }

    void splitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Args>("args");
        QTest::addColumn<bool>("jsonError");
        QTest::newRow("plain name") << "listDevices" << "listDevices" << Args{} << false;
        QTest::newRow("empty query") << "cmd?" << "cmd" << Args{} << false;
        QTest::newRow("empty pieces") << "cmd?a&&b=2" << "cmd" << Args{{"a", ""}, {"b", "2"}} << false;
        QTest::newRow("second equals dropped") << "cmd?k=a=b" << "cmd" << Args{{"k", "a"}} << false;
        QTest::newRow("empty key kept") << "cmd?=v" << "cmd" << Args{{"", "v"}} << false;
        QTest::newRow("nothing decoded") << "cmd?a%20b=c+d" << "cmd" << Args{{"a%20b", "c+d"}} << false;
        QTest::newRow("three parts") << "a?b?c" << "" << Args{} << false;
        QTest::newRow("no name") << "?x=1" << "" << Args{{"x", "1"}} << false;
        QTest::newRow("leading blank is no JSON") << " {\"command\":\"x\"}" << " {\"command\":\"x\"}" << Args{} << false;
        QTest::newRow("JSON keys lower-cased")
            << "{\"COMMAND\":\"ListDevices\",\"Node\":\"0\"}" << "ListDevices" << Args{{"node", "0"}} << false;
        QTest::newRow("JSON values as text")
            << "{\"command\":\"c\",\"i\":5,\"f\":1.5,\"t\":true,\"n\":null,\"a\":[1],\"o\":{\"x\":1},\"s\":\"x\"}" << "c"
            << Args{{"i", "5"}, {"f", "1.5"}, {"t", "true"}, {"n", ""}, {"a", ""}, {"o", ""}, {"s", "x"}} << false;
        QTest::newRow("JSON command not a text") << "{\"command\":5}" << "" << Args{} << false;
        QTest::newRow("broken JSON") << "{" << "" << Args{} << true;
    }

    void splitting()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(Args, args);
        QFETCH(bool, jsonError);
        const HTWSRequest request = HTWSRequest::parse(text);
        QCOMPARE(request.name, name);
        QCOMPARE(request.args, args);
        QCOMPARE(!request.jsonError.isEmpty(), jsonError);
    }

    void worked_examples()
    {
        QJsonObject reply = server->processAnyMessage("{\"command\":\"ListDevices\"}", QByteArray());
        QCOMPARE(reply, (QJsonObject{{"command", "listdevices"}, {"result", true}, {"devices", 0},
                                      {"time", "2024.01.02-03.04.05.006"}}));

        reply = server->processAnyMessage("startRecord?less=1", QByteArray());
        QCOMPARE(reply, (QJsonObject{{"result", true}}));
        QCOMPARE(ranArgs, (Args{{"less", "1"}}));

        reply = server->processAnyMessage("foo", QByteArray());
        QCOMPARE(reply, (QJsonObject{{"command", "foo"}, {"result", false},
                                      {"error", "Unsupported command 'foo" + kUnsupported},
                                      {"time", "2024.01.02-03.04.05.006"}}));
    }

    void repliesWithoutAName()
    {
        QJsonObject reply = server->processAnyMessage("{", QByteArray());
        QVERIFY(reply.contains("jsonError"));
        QCOMPARE(reply.value("error").toString(), kMissing);
        QCOMPARE(reply.value("result").toBool(true), false);
        QVERIFY(reply.contains("time"));
        QVERIFY(!reply.contains("command"));

        for (const QString& text : {QString("a?b?c"), QString("?x=1"), QString("{\"command\":5}")}) {
            reply = server->processAnyMessage(text, QByteArray());
            QCOMPARE(reply.value("error").toString(), kMissing);
            QVERIFY(!reply.contains("jsonError"));
        }

        const QString blank = " {\"command\":\"listDevices\"}";
        reply = server->processAnyMessage(blank, QByteArray());
        QCOMPARE(reply.value("error").toString(), "Unsupported command '" + blank.toLower() + kUnsupported);
        QVERIFY(ranName.isEmpty());
    }

    void lessIsCaseSensitiveInTheTextFormOnly()
    {
        QJsonObject reply = server->processAnyMessage("listDevices?Less=1", QByteArray());
        QVERIFY(reply.contains("command"));
        QVERIFY(reply.contains("time"));
        QCOMPARE(ranArgs, (Args{{"Less", "1"}}));

        reply = server->processAnyMessage("{\"command\":\"listDevices\",\"Less\":1}", QByteArray());
        QVERIFY(!reply.contains("command"));
        QVERIFY(!reply.contains("time"));
        QCOMPARE(reply.value("result").toBool(), true);
    }

    void checkUserRewritesToSaveRecord()
    {
        QJsonObject reply = server->processAnyMessage("x:y?action=check_user", QByteArray());
        QCOMPARE(reply.value("command").toString(), QString("saverecord"));
        QCOMPARE(reply.value("error").toString(), "Unsupported command 'saverecord" + kUnsupported);
        // Only the exact value rewrites, and only a name with ":".
        reply = server->processAnyMessage("x:y?action=Check_User", QByteArray());
        QCOMPARE(reply.value("command").toString(), QString("x:y"));
        reply = server->processAnyMessage("xy?action=check_user", QByteArray());
        QCOMPARE(reply.value("command").toString(), QString("xy"));
    }

    void manualMessageIsCompactJson()
    {
        const QString text = server->processManualMessage("listdevices?less");
        QCOMPARE(text, QString("{\"devices\":0,\"result\":true}"));
    }

    void httpRequestText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nameKey");
        QTest::newRow("root") << "http://127.0.0.1:2336/" << "" << "";
        QTest::newRow("command") << "http://127.0.0.1:2336/listDevices?less=1" << "listDevices?less=1" << "listdevices";
        QTest::newRow("slashes removed") << "http://h/api/ListDevices" << "api/ListDevices" << "apilistdevices";
        QTest::newRow("query keeps http://") << "http://h/cmd?u=http://x/y" << "cmd?u=http://x/y" << "cmd";
        QTest::newRow("file") << "http://h/js/app.js?v=2" << "js/app.js?v=2" << "jsapp.js";
    }

    void httpRequestText()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(QString, nameKey);
        const QString made = HTWSRequest::httpRequestText(QUrl(url));
        QCOMPARE(made, text);
        QCOMPARE(HTWSRequest::httpNameKey(made), nameKey);
    }
};

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
