/*
 * Checks the path from a request's text to its reply without opening a port. HTWSRequest::parse()
 * splits a text into name and arguments, and the server's processAnyMessage() looks up the
 * command, runs its handler and builds the reply. The two handlers set here note the name and
 * arguments that reached them, so a test can compare both ends. URL conversion and the framing of
 * a raw HTTP stream are tested apart from the server, on plain values.
 */
#include "core/clock.h"
#include "studio/htwsframing.h"
#include "studio/htwsrequest.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

using Args = QMap<QString, QString>;
// Lets the data tables carry the map. The macro takes a single argument and the comma in
// QMap<QString, QString> would split it, hence the alias.
Q_DECLARE_METATYPE(Args)

namespace {

// Starts with the quote that closes the command's name; tests put "Unsupported command '" and the
// lower-cased name in front.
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
    // The server's command list points to these two, so they are members and not locals of
    // initTestCase().
    ListDevices listDevices;
    StartRecord startRecord;
    // What the last handler run received; an empty name means that no handler ran.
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
        // Never started, so the port numbers 0 are not used: the tests hand their texts straight
        // to it.
        server = new HTWSServer(0, 0, QString(), "test", this);
        server->setClock(&replyClock);
        listDevices.setHandler(this, [this](QJsonObject& r, Args& a) {
            record("listdevices", a);
            // Marks the reply as this handler's work; startRecord adds nothing, which leaves its
            // short reply with "result" alone.
            r.insert("devices", 0);
            return true;
        });
        startRecord.setHandler(this, [this](QJsonObject&, Args& a) {
            record("startrecord", a);
            return true;
        });
        server->commands = {&listDevices, &startRecord};
        server->updateCommandReference();
    }

    // Qt Test calls this before each test function and each data row. Without it a name left by an
    // earlier test would spoil the check that no handler ran.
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
        // Splits into "a", "" and "b=2": the empty piece is dropped, while "a" stays with an empty
        // value.
        QTest::newRow("empty pieces") << "cmd?a&&b=2" << "cmd" << Args{{"a", ""}, {"b", "2"}} << false;
        QTest::newRow("second equals dropped") << "cmd?k=a=b" << "cmd" << Args{{"k", "a"}} << false;
        QTest::newRow("empty key kept") << "cmd?=v" << "cmd" << Args{{"", "v"}} << false;
        // Percent escapes and plus signs reach the command as they were sent.
        QTest::newRow("nothing decoded") << "cmd?a%20b=c+d" << "cmd" << Args{{"a%20b", "c+d"}} << false;
        // More than one "?" makes the whole text invalid: neither name nor arguments remain, yet
        // it isn't a JSON error.
        QTest::newRow("three parts") << "a?b?c" << "" << Args{} << false;
        QTest::newRow("no name") << "?x=1" << "" << Args{{"x", "1"}} << false;
        // Only a text whose very first character is "{" is read as JSON; with a blank before it
        // the whole text becomes the name.
        QTest::newRow("leading blank is no JSON") << " {\"command\":\"x\"}" << " {\"command\":\"x\"}" << Args{} << false;
        QTest::newRow("JSON keys lower-cased")
            << "{\"COMMAND\":\"ListDevices\",\"Node\":\"0\"}" << "ListDevices" << Args{{"node", "0"}} << false;
        // Numbers and booleans become their text. Null, arrays and objects become empty values,
        // but their keys stay.
        QTest::newRow("JSON values as text")
            << "{\"command\":\"c\",\"i\":5,\"f\":1.5,\"t\":true,\"n\":null,\"a\":[1],\"o\":{\"x\":1},\"s\":\"x\"}" << "c"
            << Args{{"i", "5"}, {"f", "1.5"}, {"t", "true"}, {"n", ""}, {"a", ""}, {"o", ""}, {"s", "x"}} << false;
        // The JSON itself is sound, so there is just no name, and no JSON error.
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
        // Only the presence of an error text counts; its wording is left open.
        QCOMPARE(!request.jsonError.isEmpty(), jsonError);
    }

    void worked_examples()
    {
        // The name comes back in lower case. The stamp is the stepped clock's 3:04:05 and 6 ms,
        // with the milliseconds padded to three digits.
        QJsonObject reply = server->processAnyMessage("{\"command\":\"ListDevices\"}", QByteArray());
        QCOMPARE(reply, (QJsonObject{{"command", "listdevices"}, {"result", true}, {"devices", 0},
                                      {"time", "2024.01.02-03.04.05.006"}}));

        // "less" strips "command" and "time" from the reply, but the argument still reaches the
        // handler.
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
        // The default true makes a missing "result" fail here, where a plain toBool() would let it
        // pass as false.
        QCOMPARE(reply.value("result").toBool(true), false);
        QVERIFY(reply.contains("time"));
        QVERIFY(!reply.contains("command"));

        // Three ways to end up without a name though nothing failed to parse: the error is the
        // same, but "jsonError" stays out.
        for (const QString& text : {QString("a?b?c"), QString("?x=1"), QString("{\"command\":5}")}) {
            reply = server->processAnyMessage(text, QByteArray());
            QCOMPARE(reply.value("error").toString(), kMissing);
            QVERIFY(!reply.contains("jsonError"));
        }

        const QString blank = " {\"command\":\"listDevices\"}";
        reply = server->processAnyMessage(blank, QByteArray());
        QCOMPARE(reply.value("error").toString(), "Unsupported command '" + blank.toLower() + kUnsupported);
        // None of the requests above may have reached a handler.
        QVERIFY(ranName.isEmpty());
    }

    void lessIsCaseSensitiveInTheTextFormOnly()
    {
        // "Less" with a capital is an ordinary argument here: it is passed on and the reply keeps
        // its full form.
        QJsonObject reply = server->processAnyMessage("listDevices?Less=1", QByteArray());
        QVERIFY(reply.contains("command"));
        QVERIFY(reply.contains("time"));
        QCOMPARE(ranArgs, (Args{{"Less", "1"}}));

        // Lower-casing turns the key into "less", so the same spelling shortens the reply in the
        // JSON form.
        reply = server->processAnyMessage("{\"command\":\"listDevices\",\"Less\":1}", QByteArray());
        QVERIFY(!reply.contains("command"));
        QVERIFY(!reply.contains("time"));
        QCOMPARE(reply.value("result").toBool(), true);
    }

    void checkUserRewritesToSaveRecord()
    {
        // The test server has no saverecord command, so the error shows which name was looked up
        // after the rewrite.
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
        // QJsonObject keeps its keys sorted, which makes the exact text predictable.
        QCOMPARE(text, QString("{\"devices\":0,\"result\":true}"));
    }

    void httpRequestText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nameKey");
        QTest::newRow("root") << "http://127.0.0.1:2336/" << "" << "";
        QTest::newRow("command") << "http://127.0.0.1:2336/listDevices?less=1" << "listDevices?less=1" << "listdevices";
        // The request text keeps the path as sent; only the name key loses its slashes, its
        // capitals and the query.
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
        // Made from the text just checked, so the key is tested on the form that httpRequestText()
        // really gives.
        QCOMPARE(HTWSRequest::httpNameKey(made), nameKey);
    }

    // The heads of a connection's stream, however the bytes are split, with bodies stepped over; one byte
    // at a time and all at once must agree.
    void framingFollowsRequestByRequest_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("heads");
        // Carried as an int, which Qt Test can store and print without a metatype for the enum.
        QTest::addColumn<int>("fault");
        using F = HTWSFraming::Fault;
        // Each body must be stepped over by its exact length, 5 and 2 bytes, because the next head
        // follows without a gap. HTTP/1.0 closes unless it asks to stay.
        QTest::newRow("two with bodies") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloPOST /c HTTP/1.0\r\n"
                                                        "content-length:2\r\n\r\nxyGET /d HTTP/1.1\r\n\r\n")
                                          << QStringList{"POST /a keep", "POST /c close", "GET /d keep"} << int(F::None);
        // The 4 data bytes "GET " look like the start of a request and must not be taken for one.
        // The next head begins only after the trailer's blank line. In the Connection list "Close"
        // wins over keep-alive, in either case of letters.
        QTest::newRow("chunked, extensions, trailer")
            << QByteArray("POST /e HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4;x=1\r\nGET \r\n0\r\nT: 1\r\n\r\n"
                          "GET /f HTTP/1.1\r\nConnection: keep-alive, Close\r\n\r\n")
            << QStringList{"POST /e keep", "GET /f close"} << int(F::None);
        QTest::newRow("bare line feeds, blank lines before") << QByteArray("\r\n\nGET /g HTTP/1.0\nConnection: keep-alive\n\n")
                                                             << QStringList{"GET /g keep"} << int(F::None);
        // One byte over the limit of 100 set below. The length is known from the head, so the
        // request is refused before it is listed.
        QTest::newRow("length past the limit") << QByteArray("POST /h HTTP/1.1\r\nContent-Length: 101\r\n\r\n")
                                               << QStringList() << int(F::BodyTooLarge);
        // Chunk sizes are hexadecimal: 40 is 64 bytes and 30 is 48, together 112 and past 100. The
        // total isn't known at the head, so the request is already listed when the fault comes.
        QTest::newRow("chunks past the limit") << QByteArray("POST /i HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                             "40\r\n") + QByteArray(64, 'x') + "\r\n30\r\n"
                                               << QStringList{"POST /i keep"} << int(F::BodyTooLarge);
        QTest::newRow("two lengths") << QByteArray("POST /j HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n")
                                     << QStringList() << int(F::Malformed);
        QTest::newRow("folded header") << QByteArray("GET /k HTTP/1.1\r\nX: a\r\n b\r\n\r\n") << QStringList()
                                       << int(F::Malformed);
        QTest::newRow("unknown version") << QByteArray("GET /l HTTP/2.0\r\n\r\n") << QStringList() << int(F::Malformed);
        // No line end ever comes, so the 300 bytes alone pass the head limit of 256.
        QTest::newRow("endless head") << QByteArray("GET /m HTTP/1.1\r\nX: ") + QByteArray(300, 'h') << QStringList()
                                      << int(F::HeadTooLarge);
    }
    void framingFollowsRequestByRequest()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, heads);
        QFETCH(int, fault);
        for (int step : {1, int(stream.size())}) {
            // Heads may take 256 bytes, and the callback allows each request a body of 100.
            HTWSFraming framing(256, [](const HTWSFraming::Head&) { return qint64(100); });
            QList<HTWSFraming::Head> seen;
            // The last piece is cut to what is left. Feeding goes on after a fault, so the later
            // bytes must neither add a head nor change the fault.
            for (qsizetype at = 0; at < stream.size(); at += step)
                framing.feed(stream.constData() + at, std::min<qsizetype>(step, stream.size() - at), seen);
            QStringList texts;
            for (const HTWSFraming::Head& head : std::as_const(seen))
                texts << QString::fromLatin1(head.method + ' ' + head.target + (head.close ? " close" : " keep"));
            QCOMPARE(texts, heads);
            QCOMPARE(int(framing.fault()), fault);
        }
    }
};

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
