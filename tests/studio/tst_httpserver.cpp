/*
 * Starts a real server on a free port pair and sends it requests with curl, then checks the raw
 * replies. initTestCase() fills a web folder, puts a text file outside it, installs command
 * handlers that record what they were given, and starts the server the tests share. The get
 * helpers run curl and cut its output into Reply values. Tests that need other access settings
 * start a second server and point the port member at it for a while, because the helpers build
 * their URLs from that member. Handlers and tests also share the run counters, the last seen
 * arguments and the image text.
 */
#include "serverfixture.h"

#include "core/clock.h"
#include "skips.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Headers stay in a list, not a map, so a test can check their order and notice one sent twice. A
// status of 0 means that no reply could be parsed.
struct Reply
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Gives the first match, whatever its case. A missing header and an empty one both come back
    // empty, so use hasHeader() where the difference matters.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return QByteArray();
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        for (const auto& h : headers)
            names.append(h.first);
        return names;
    }
    // A body that is not a JSON object yields an empty object. Tests that expect a false "result"
    // therefore read it with toBool(true), so that a missing field fails the check instead of
    // passing as false.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One reply from the front of the raw output; the rest stays for the next one.
Reply takeReply(QByteArray& raw)
{
    Reply reply;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Without the blank line that ends the headers there is nothing to parse. Emptying the buffer
    // is what ends the loop in getMany(), which runs until no bytes are left.
    if (end < 0) {
        raw.clear();
        return reply;
    }
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // The status line splits at spaces, so "HTTP/1.1 200 OK" gives 200 as its second part. A line
    // with no second part leaves the status at 0.
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    reply.status = status.size() > 1 ? status.at(1).toInt() : 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // Content-Length marks where the next reply begins when several follow each other. Without it
    // the body is taken to be all that remains; the length is then larger than the rest, but mid()
    // stops at the end.
    const qsizetype length = reply.hasHeader("Content-Length") ? reply.header("Content-Length").toLongLong() : raw.size();
    reply.body = raw.mid(end + 4, length);
    // Removes what was really taken, not what was announced, so a body cut short still leaves the
    // buffer consistent. At least the header block goes each time, so repeated calls come to an
    // end.
    raw.remove(0, end + 4 + reply.body.size());
    return reply;
}

// Takes its argument by value because takeReply() eats the buffer it is given. Bytes after the
// first reply are dropped.
Reply parseCurl(QByteArray raw)
{
    return takeReply(raw);
}

// Begins with the quote that closes the command name, so a test puts "Unsupported command '" and
// the name in front of it.
const QString kUnsupported = QStringLiteral("'. Please use 'help' command to see the list of supported commands");

} // namespace

// The HTTP side driven by curl: static files, command requests and who may send them.
class TestHttpServer : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    // Ends with a slash, so relative names can be appended to it directly.
    QString web;
    HTWSServer* server = nullptr;
    // replies are stamped with a time that never moves
    SteppedClock replyClock{QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))};
    // The WebSocket port; HTTP is always 1000 above it. The get helpers read this member at each
    // call, so a test that changes it must put it back before it ends, or the tests after it would
    // talk to a server that is gone.
    int port = 0;
    // The server's command list holds pointers to these objects, so they are members and live as
    // long as the test class, not just for the length of initTestCase().
    ListDevices listDevices;
    SetSettings setSettings;
    Version version;
    GetSettings getSettings;
    int plainRuns = 0;
    int bodyRuns = 0;
    QMap<QString, QString> seenArgs;
    QString outbody64;

    Reply get(const QString& path, const QStringList& extra = {})
    {
        // The -i option puts the headers into the output for takeReply(). With --path-as-is curl
        // sends "/../" as written; otherwise it would tidy the path itself and the server would
        // never see it.
        QStringList arguments{"-s", "-i", "--path-as-is", "--max-time", "10"};
        arguments << extra << QStringLiteral("http://127.0.0.1:%1%2").arg(port + 1000).arg(path);
        const serverfixture::Run run = serverfixture::run(serverfixture::curl(), arguments);
        // A failed run only warns here. With no output the reply has status 0, so the status check
        // in the calling test is what fails.
        if (!run.finished || run.exitCode != 0)
            qWarning() << "curl" << arguments << run.exitCode << run.err;
        return parseCurl(run.out);
    }

    // Several paths in one curl run, one reply each.
    QList<Reply> getMany(const QStringList& paths)
    {
        QStringList arguments{"-s", "-i", "--path-as-is", "--max-time", "20"};
        for (const QString& path : paths)
            arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port + 1000).arg(path);
        const serverfixture::Run run = serverfixture::run(serverfixture::curl(), arguments);
        QByteArray raw = run.out;
        QList<Reply> replies;
        // curl writes the replies one after the other in the order of the paths, so reply i
        // belongs to path i. Callers compare the two sizes before they index.
        while (!raw.isEmpty())
            replies.append(takeReply(raw));
        return replies;
    }

    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = web + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("curl").isEmpty())
            SIGMORA_SKIP_MISSING("curl is not installed (make deps installs it)");
        QVERIFY(root.isValid());
        web = root.filePath("http") + "/";
        QDir().mkpath(web);
        // This file lies beside the web folder, not in it. Its text is the marker that no reply
        // may contain in nothingOutsideTheWebFolder().
        QFile secret(root.filePath("secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("TOP SECRET");
        secret.close();
        write("js/app.js", "console.log('app');\n");
        write("css/site.css", "body { color: red; }\n");
        write("data.json", "{\"a\":1}");
        write("video.mp4", QByteArray(1000, 'v'));
        // Two ways out of the web folder that need no ".." in the path: a link to the file itself
        // and a link to the folder that holds it.
        QVERIFY(QFile::link(root.filePath("secret.txt"), web + "link.txt"));
        QVERIFY(QFile::link(root.path(), web + "up"));

        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        server = new HTWSServer(port + 1000, port, web, "test", this);
        // The trailing slash is deliberate input: foreignPagesAreRefused() sends this origin
        // without it and must still be served.
        server->access().setAllowedOrigins({"http://lab-tablet:8080/"});
        server->setClock(&replyClock);
        listDevices.setHandler(this, [this](QJsonObject& r, QMap<QString, QString>& a) {
            seenArgs = a;
            r.insert("devices", 2);
            return true;
        });
        // The same command gets two handlers, one for requests without a body and one for those
        // with. Each has its own counter, so a test can tell which of them ran.
        setSettings.setHandler(this, [this](QJsonObject&, QMap<QString, QString>&) {
            ++plainRuns;
            return true;
        });
        setSettings.setBodyHandler(this, [this](QJsonObject& r, QMap<QString, QString>&, QByteArray& body) {
            ++bodyRuns;
            r.insert("body", QString::fromUtf8(body));
            return true;
        });
        version.setHandler(this, [](QJsonObject& r, QMap<QString, QString>&) {
            r.insert("version", "1.0.0");
            r.insert("app", "x");
            return true;
        });
        getSettings.setHandler(this, [this](QJsonObject& r, QMap<QString, QString>&) {
            r.insert("outbody64", outbody64);
            return true;
        });
        // The list is filled first, then updateCommandReference() is called, and only then the
        // server starts. The other servers in these tests that take commands keep the same order.
        server->commands = {&listDevices, &setSettings, &version, &getSettings};
        server->updateCommandReference();
        QVERIFY(server->start());
        QVERIFY(server->isStarted());
        QCOMPARE(server->portHTTP(), port + 1000);
        QCOMPARE(server->portWebSocket(), port);
    }

    void indexAndItsAbsence()
    {
        // There is no index.html yet, so "/" is answered as a command with an empty name. An
        // unknown command is still sent with status 200; the error is in the JSON.
        Reply reply = get("/");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value("error").toString(), "Unsupported command '" + kUnsupported);
        QCOMPARE(reply.json().value("result").toBool(true), false);
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));

        // The server is already running, so the page must be found at the time of the request and
        // not from a listing made at the start.
        write("index.html", "<html><body>Sigmora</body></html>");
        reply = get("/");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("Content-Type"), QByteArray("text/html; charset=UTF-8"));
        QCOMPARE(reply.body, QByteArray("<html><body>Sigmora</body></html>"));
        // The headers of a file, each once and in this order; no origin was sent, so none is named.
        QCOMPARE(reply.headerNames(),
                 (QList<QByteArray>{"Allow", "Access-Control-Allow-Language", "Access-Control-Allow-Encoding",
                                    "Access-Control-Allow-Method", "Access-Control-Allow-Headers", "Content-Type",
                                    "Content-Length", "Accept-Ranges", "Connection", "Keep-Alive"}));
        QCOMPARE(reply.header("Content-Length"), QByteArray("33"));
        QCOMPARE(reply.header("Keep-Alive"), QByteArray("timeout=30, max=1000"));
        // Puts the folder back as it was, so "/" has no page again for the tests that follow.
        QFile::remove(web + "index.html");
    }

    void contentTypes()
    {
        const QList<std::pair<QString, QByteArray>> table{
            {"/js/app.js", "application/javascript; charset=UTF-8"},
            {"/js/app.js?v=2", "application/javascript; charset=UTF-8"},
            {"/css/site.css", "text/css"},
            {"/data.json", "application/json; charset=UTF-8"}};
        QStringList paths;
        for (const auto& row : table)
            paths << row.first;
        const QList<Reply> replies = getMany(paths);
        QCOMPARE(replies.size(), table.size());
        for (int i = 0; i < table.size(); ++i) {
            const QString& path = table.at(i).first;
            QCOMPARE(replies.at(i).status, 200);
            QVERIFY2(replies.at(i).header("Content-Type") == table.at(i).second, qPrintable(path));
            // Maps the URL to its file: "/js/app.js?v=2" loses the query, then the leading slash,
            // and becomes "js/app.js" under the web folder.
            QFile file(web + path.section('?', 0, 0).mid(1));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(replies.at(i).body, file.readAll());
        }
    }

    void videoIsSentWholeWhateverTheRange()
    {
        // The request asks for 100 bytes, but the reply is a plain 200 with all 1000, and its
        // Content-Range says so: 0-999 of 1000.
        const Reply reply = get("/video.mp4", {"-H", "Range: bytes=100-199"});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("Content-Type"), QByteArray("video/mp4"));
        QCOMPARE(reply.header("Accept-Ranges"), QByteArray("bytes"));
        QCOMPARE(reply.header("Content-Range"), QByteArray("bytes 0-999/1000"));
        QCOMPARE(reply.body.size(), 1000);
    }

    void missingFileIsNotFound()
    {
        const Reply reply = get("/js/page.js?v=2");
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        // The error names the path without its leading slash and without the query.
        QCOMPARE(reply.json(), (QJsonObject{{"result", false}, {"error", "No file 'js/page.js'"}}));
    }

    void nothingOutsideTheWebFolder()
    {
        // The same escape is tried in several spellings: plain, with encoded dots, with encoded
        // slashes, with backslashes, as an absolute path after extra slashes, and through the two
        // links. A check made before decoding, or one that does not resolve links, would let some
        // of them through.
        const QStringList paths{"/../secret.txt",
                                "/%2e%2e/secret.txt",
                                "/js/%2E%2E/%2E%2E/secret.txt",
                                "/js%2f..%2f..%2fsecret.txt",
                                "/js\\..\\..\\secret.txt",
                                "//" + root.filePath("secret.txt"),
                                "/link.txt",      // a link to a file outside
                                "/up/secret.txt"}; // through a link to a folder outside
        const QList<Reply> replies = getMany(paths);
        QCOMPARE(replies.size(), paths.size());
        for (int i = 0; i < paths.size(); ++i) {
            const Reply& reply = replies.at(i);
            QVERIFY2(!reply.body.contains("TOP SECRET"), qPrintable(paths.at(i)));
            // refused as if missing, so nothing tells what lies outside
            QVERIFY2(reply.status == 404, qPrintable(paths.at(i)));
            QVERIFY2(reply.header("Content-Type") == "application/json; charset=UTF-8", qPrintable(paths.at(i)));
            QVERIFY(reply.json().value("error").toString().startsWith("No file '"));
            QCOMPARE(reply.json().value("result").toBool(true), false);
        }
    }

    void commandOptions()
    {
        // With less=1 the reply holds just the handler's fields and the result, with no command
        // name or time.
        Reply reply = get("/listDevices?less=1");
        QCOMPARE(reply.json(), (QJsonObject{{"devices", 2}, {"result", true}}));
        // Option names are case-sensitive, so "Less" is an ordinary argument and the full reply
        // comes back. The command name is not: it is matched and reported in lower case. The time
        // is that of the fixed reply clock.
        reply = get("/listDevices?Less=1");
        QCOMPARE(reply.json().value("command").toString(), QString("listdevices"));
        QCOMPARE(reply.json().value("time").toString(), QString("2024.01.02-03.04.05.006"));
        // The slash inside the path is dropped from the name, so "api/listdevices" is looked up as
        // "apilistdevices" and does not reach the listdevices command.
        reply = get("/api/listdevices");
        QCOMPARE(reply.json().value("error").toString(), "Unsupported command 'apilistdevices" + kUnsupported);

        // The pretty option gives indented JSON with line breaks; without it, as in the next
        // request, the body is a single line.
        reply = get("/version?pretty");
        QVERIFY(reply.body.contains("\n    \"app\": \"x\",\n"));
        QVERIFY(reply.json().value("result").toBool());
        reply = get("/version");
        QVERIFY(!reply.body.contains('\n'));
    }

    void argumentsAreDecodedAndKeepTheirText()
    {
        get("/listdevices?a=x%20y&b=%C3%A9&c=1+2&u=http://host/p&K=v");
        // Percent codes are decoded, but a plus stays a plus and does not turn into a space. A
        // value may hold colons and slashes, and the key K keeps its upper case although command
        // names are lowered.
        QCOMPARE(seenArgs, (QMap<QString, QString>{{"a", "x y"}, {"b", QString::fromUtf8("\xc3\xa9")}, {"c", "1+2"},
                                                   {"u", "http://host/p"}, {"K", "v"}}));
    }

    void bodiesReachTheBodyOperation()
    {
        // The counters are shared by the whole class, so they start from zero here and the numbers
        // below belong to this test alone.
        plainRuns = bodyRuns = 0;
        // A POST without content counts as having no body and runs the plain handler. What decides
        // is the content, not the method.
        Reply reply = get("/setsettings", {"-X", "POST"});
        QCOMPARE(plainRuns, 1);
        QCOMPARE(bodyRuns, 0);
        reply = get("/setsettings", {"--data-binary", "{\"Antialiasing\":true}"});
        QCOMPARE(plainRuns, 1);
        QCOMPARE(bodyRuns, 1);
        QCOMPARE(reply.json().value("body").toString(), QString("{\"Antialiasing\":true}"));
    }

    void outbody64IsTheWholeBody()
    {
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        // The handler returns this text in its outbody64 field. The server decodes it and sends
        // the bytes alone, with no JSON around them and with an image type in place of the JSON
        // one.
        outbody64 = QString::fromLatin1(png.toBase64());
        const Reply reply = get("/getsettings");
        QCOMPARE(reply.body, png);
        QCOMPARE(reply.header("Content-Type"), QByteArray("image/png"));
    }

    void foreignPagesAreRefused()
    {
        // A page elsewhere, and one at a name that resolves here (DNS rebinding).
        Reply reply = get("/listdevices", {"-H", "Origin: http://evil.example"});
        QCOMPARE(reply.status, 403);
        QVERIFY(!reply.hasHeader("Access-Control-Allow-Origin"));
        QCOMPARE(reply.json().value("result").toBool(true), false);
        // The refusal covers static files as well as commands, so a foreign page gets no script
        // text either.
        reply = get("/js/app.js", {"-H", "Origin: http://evil.example"});
        QCOMPARE(reply.status, 403);
        QVERIFY(!reply.body.contains("console.log"));
        // No Origin is sent here, so the Host name alone must lead to the refusal. The next
        // request does the same for Sec-Fetch-Site.
        reply = get("/listdevices", {"-H", "Host: evil.example"});
        QCOMPARE(reply.status, 403);
        reply = get("/listdevices", {"-H", "Sec-Fetch-Site: cross-site"});
        QCOMPARE(reply.status, 403);

        // Our own origin, a listed one, loopback names and origin-less clients are served, and the
        // origin is named back, never "*".
        const QByteArray own = QStringLiteral("http://127.0.0.1:%1").arg(port + 1000).toUtf8();
        for (const QByteArray& origin : {own, QByteArray("http://lab-tablet:8080"),
                                         QStringLiteral("http://localhost:%1").arg(port + 1000).toUtf8()}) {
            // The header has to repeat the exact origin that was sent. Since the reply then
            // differs by origin, Vary must say so, or a cache could hand one origin's reply to
            // another.
            reply = get("/listdevices", {"-H", "Origin: " + origin});
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.header("Access-Control-Allow-Origin"), origin);
            QCOMPARE(reply.header("Vary"), QByteArray("Origin"));
        }
        reply = get("/listdevices", {"-H", QStringLiteral("Host: localhost:%1").arg(port + 1000)});
        QCOMPARE(reply.status, 200);
        QVERIFY(!reply.hasHeader("Access-Control-Allow-Origin"));
    }

    void preflightRunsNothing()
    {
        plainRuns = bodyRuns = 0;
        const QByteArray own = QStringLiteral("http://127.0.0.1:%1").arg(port + 1000).toUtf8();
        // A browser sends such a request by itself before the real one, so it must be answered
        // without running either handler. The sum of both counters checks that.
        const Reply reply = get("/setsettings", {"-X", "OPTIONS", "-H", "Origin: " + own, "-H",
                                                 "Access-Control-Request-Method: POST"});
        QCOMPARE(reply.status, 204);
        QCOMPARE(reply.header("Access-Control-Allow-Origin"), own);
        QCOMPARE(plainRuns + bodyRuns, 0);
    }

    // By default only this computer reaches the server: its HTTP side listens on loopback and nowhere else.
    void httpListensOnLoopbackByDefault()
    {
        const QList<QHostAddress> addresses = server->httpListenAddresses();
        QVERIFY(addresses.contains(QHostAddress(QHostAddress::LocalHost)));
        for (const QHostAddress& address : addresses)
            QVERIFY2(address.isLoopback(), qPrintable(address.toString()));
    }

    void busyPortsLeaveTheServerNotStarted()
    {
        // The offset picks the port that is taken: 0 blocks the WebSocket port and 1000 the HTTP
        // port. The other port of the pair stays free, so the start error must name the side that
        // failed.
        for (int busy : {0, 1000}) {
            const int free = serverfixture::freePortPair();
            QTcpServer holder;
            QVERIFY(holder.listen(QHostAddress::LocalHost, quint16(free + busy)));
            HTWSServer other(free + 1000, free, web, "test");
            QVERIFY(!other.start());
            QVERIFY(!other.isStarted());
            QVERIFY(other.startError().contains(busy ? "HTTP" : "WebSocket"));
        }
    }

    // Listening on every address changes nothing for a peer on this computer: its Host must name this
    // computer, or a page whose own name was resolved here (DNS rebinding) could start a recording.
    void rebindingIsRefusedOnEveryAddress()
    {
        const int free = serverfixture::freePortPair();
        HTWSServer open(free + 1000, free, web, "test");
        open.access().setListenAddress("any");
        // The requests below never send this token. They come from this computer, so the Host
        // check alone decides between 200 and 403.
        open.access().setAccessToken("s3cret-token");
        open.access().setAllowedOrigins({"http://lab-tablet:8080"});
        StartRecord start;
        int starts = 0;
        start.setHandler(this, [&starts](QJsonObject&, QMap<QString, QString>&) {
            ++starts;
            return true;
        });
        open.commands.append(&start);
        open.updateCommandReference();
        QVERIFY(open.start());
        const int saved = port;
        // From here get() talks to the second server, until the old port is put back at the end.
        port = free;
        const QString hostPort = QStringLiteral(":%1").arg(free + 1000);
        // The last name starts with the loopback address but belongs to another domain, so
        // comparing only the beginning of the Host would wrongly accept it.
        for (const QString& foreign : QStringList{"evil.example" + hostPort, "evil.example", "127.0.0.1.evil.example" + hostPort})
            QCOMPARE(get("/startrecord", {"-H", "Host: " + foreign}).status, 403);
        QCOMPARE(starts, 0);
        const QString name = QHostInfo::localHostName();
        // The last entry is not a name of this computer; it is accepted because its origin was put
        // on the allowed list above. Each of the five requests runs the command once, hence the
        // count of 5.
        for (const QString& own : QStringList{"127.0.0.1" + hostPort, "localhost" + hostPort, "[::1]" + hostPort,
                                   name + hostPort, "lab-tablet:8080"})
            QVERIFY2(get("/startrecord", {"-H", "Host: " + own}).status == 200, qPrintable(own));
        QCOMPARE(starts, 5);
        port = saved;
    }

    void remotePeersNeedTheToken()
    {
        const int free = serverfixture::freePortPair();
        HTWSServer open(free + 1000, free, web, "test");
        open.access().setListenAddress("any");
        open.access().setAccessToken("s3cret-token");
        // Loopback stands in for a peer on the network here.
        open.access().setLocalPeerTest([](const QHostAddress&) { return false; });
        // This command gets no handler, yet with a valid token its reply still has a true result.
        ListDevices devices;
        open.commands.append(&devices);
        open.updateCommandReference();
        QVERIFY(open.start());
        const int saved = port;
        port = free;
        // A missing token and a wrong one both give 401, and the WWW-Authenticate header tells the
        // client which scheme to use. The right token is accepted as a query argument as well as
        // in the Authorization header.
        Reply reply = get("/listdevices");
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.header("WWW-Authenticate"), QByteArray("Bearer"));
        reply = get("/listdevices?token=wrong");
        QCOMPARE(reply.status, 401);
        reply = get("/listdevices?token=s3cret-token");
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.json().value("result").toBool());
        reply = get("/listdevices", {"-H", "Authorization: Bearer s3cret-token"});
        QCOMPARE(reply.status, 200);
        // Off loopback any Host is fine: the token is what counts.
        reply = get("/listdevices?token=s3cret-token", {"-H", "Host: lab-pc.local"});
        QCOMPARE(reply.status, 200);
        port = saved;
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
