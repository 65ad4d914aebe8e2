/*
 * Runs the blocking and the callback calls of an HTTP client against a small local server and
 * checks answers, form encoding, time-outs, the size limit and refused addresses. Server and
 * client share one thread, so the server can answer only while an event loop runs: the nested one
 * inside a blocking call, or the one the QTRY macros keep turning for callbacks. The request path,
 * together with the server's silent and delay settings, decides the answer, and the requests list
 * keeps what arrived. Time-out and size limit are static settings of the client and outlast the
 * test that sets them.
 */
#include "widgets/httphelper.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A callback request has nothing left to report once its reply and its time-out are gone.
static bool callbacksEnded()
{
    // Replies are children of the network manager and time-out timers children of the helper
    // instance. Their deletion may be deferred to the event loop, so the tests poll this with
    // QTRY_VERIFY.
    return HttpHelper::manager()->findChildren<QNetworkReply*>().isEmpty()
           && HttpHelper::Instance()->findChildren<QTimer*>().isEmpty();
}

// A tiny HTTP/1.1 peer on 127.0.0.1 in the test's own thread; the blocking calls' nested loop serves it.
class LocalHttpServer : public QObject
{
public:
    // One complete request as it arrived; contentType and body are empty if the client sent none.
    struct Request
    {
        QByteArray method, path, contentType, body;
    };

    bool silent = false;      // accept connections and never answer
    // Applies to answers sent with a Content-Length; /drip and /huge-unsized start at once
    // whatever it says.
    int answerDelayMs = 0;
    QList<Request> requests;

    explicit LocalHttpServer(QObject* parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // As a child of this object the socket is deleted with it at the latest, when the
                // test's server goes out of scope.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onData(socket); });
            }
        });
    }
    // Port 0 lets the system pick a free port. url() reads that port, so listen() has to succeed
    // first.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    // Collects bytes per socket until the head and the announced body are complete, then records
    // the request and answers by its path. TCP may deliver a request in several pieces: an
    // incomplete one returns early, keeps its buffer and is looked at again from the start when
    // more data comes.
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        // In silent mode the bytes are still read and kept, but nothing is recorded or sent, and
        // the connection stays open.
        if (headEnd < 0 || silent)
            return;
        // Splitting at the line feed leaves a carriage return at the line ends, which the
        // trimmed() calls below take off.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        // "GET /hello HTTP/1.1" gives the method "GET" and the path "/hello"; value() gives an
        // empty string where a part is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            // The first colon ends the name, so further colons stay in the value. Header names are
            // case-insensitive and are therefore compared in lower case.
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.contentType = value;
        }
        // 4 is the length of the blank line's "\r\n\r\n". With the head ending at 100 and a length
        // of 31, the request is complete at 135 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        requests.append(request);
        // buffer refers to the entry removed here and must not be used from this point on; the
        // body was copied out before.
        m_buffers.remove(socket);

        QByteArray body;
        QByteArray status = "200 OK";
        if (request.path == "/hello")
            body = "Hello from the bench";
        else if (request.path == "/json")
            body = R"({"answer":42})";
        else if (request.path == "/big")
            body = QByteArray(200000, 'x');
        else if (request.path == "/echo")
            body = request.body;
        else if (request.path == "/drip" || request.path == "/huge-unsized") {
            // A head without a length, then the body: one byte every 50 ms, or 3 MB at once.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            if (request.path == "/huge-unsized") {
                socket->write(QByteArray(3 * 1024 * 1024, 'y'));
                // Pending data is still sent before the connection closes, and the close is what
                // marks the end of a body without a length.
                socket->disconnectFromHost();
                return;
            }
            // A child of the socket, so the drip ends when the socket is deleted. Nothing else
            // stops it: this body has no end of its own.
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket]() { socket->write("x"); });
            drip->start(50);
            return;
        } else if (request.path == "/huge")
            body = QByteArray(3 * 1024 * 1024, 'z');
        else {
            status = "404 Not Found";
            body = "nothing here";
        }
        const QByteArray answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // Even with a delay of 0 the answer leaves on a later turn of the loop. It is captured by
        // value because the local is gone by then, and with the socket as context the call is
        // dropped if the socket is deleted first.
        QTimer::singleShot(answerDelayMs, socket, [socket, answer]() {
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    // Received bytes of requests not yet recorded; the entry goes as soon as its request is
    // complete.
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

class TestHttpHelper : public QObject
{
    Q_OBJECT
private slots:
    void blockingGet();
    void blockingGetKeepsTheThreadAlive();
    void getOfClosedPortReturnsEmpty();
    void blockingPost();
    void asyncGet();
    void asyncGetTimesOutOnSilentServer();
    void asyncGetReportsServerError();
    void deadlineCoversTheWholeTransfer();
    void largeAnswersAreRefused();
    void onlyHttpAddressesAreFetched();
    void cleanup();
};

void TestHttpHelper::blockingGet()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    QString error;
    QCOMPARE(HttpHelper::get(server.url("/hello"), &error), QByteArray("Hello from the bench"));
    QVERIFY(error.isEmpty());
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].method, QByteArray("GET"));

    QCOMPARE(HttpHelper::getJson(server.url("/json")).object().value("answer").toInt(), 42);
    // A body that is no JSON gives a null document, so callers have to check for that before they
    // read values.
    QVERIFY(HttpHelper::getJson(server.url("/hello")).isNull());

    // Progress names the URL as the caller wrote it and ends at the full size.
    QSignalSpy spy(HttpHelper::Instance(), &HttpHelper::progress);
    const QString url = server.url("/big");
    QCOMPARE(HttpHelper::get(url).size(), 200000);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toString(), url);
    QCOMPARE(spy.last().at(1).toLongLong(), 200000);
}

void TestHttpHelper::blockingGetKeepsTheThreadAlive()
{
    LocalHttpServer server;
    server.answerDelayMs = 300;
    QVERIFY(server.listen());
    bool timerRan = false;
    // Due after 20 ms, while the server holds its answer for 300 ms. No other event loop runs
    // before the check, so the timer can have fired only if get() kept handling events.
    QTimer::singleShot(20, this, [&timerRan]() { timerRan = true; });
    QCOMPARE(HttpHelper::get(server.url("/hello")), QByteArray("Hello from the bench"));
    QVERIFY(timerRan);
}

void TestHttpHelper::getOfClosedPortReturnsEmpty()
{
    // Bound and never listened on, the port refuses connections, and no other program can take it meanwhile.
    QTcpSocket closed;
    QVERIFY(closed.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 port = closed.localPort();
    QString error;
    QVERIFY(HttpHelper::get(QStringLiteral("http://127.0.0.1:%1/").arg(port), &error).isEmpty());
    QVERIFY(error.isEmpty()); // only SSL errors are reported there
    QVERIFY(HttpHelper::post(QStringLiteral("http://127.0.0.1:%1/").arg(port), {{"a", 1}}).isEmpty());
}

void TestHttpHelper::blockingPost()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    // Several characters here need encoding: the space becomes %20, & becomes %26, = becomes %3D,
    // + becomes %2B, and é, two bytes in UTF-8, becomes %C3%A9.
    const QByteArray answer = HttpHelper::post(server.url("/echo"),
                                               {{"name", "Anna Smith"}, {"age", 31}, {"sym", "a&b=c+é"}});
    QCOMPARE(server.requests.size(), 1);
    const auto& request = server.requests[0];
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.contentType, QByteArray("application/x-www-form-urlencoded"));
    // Keys in ascending order, values fully percent-encoded, "+" too, so that no form decoder reads a space.
    QCOMPARE(request.body, QByteArray("age=31&name=Anna%20Smith&sym=a%26b%3Dc%2B%C3%A9"));
    QCOMPARE(answer, request.body);

    // An empty form is still sent, with its content type. The echo of nothing is empty, just as a
    // failure would be, so only the recorded request shows that it arrived.
    QCOMPARE(HttpHelper::post(server.url("/echo"), {}), QByteArray());
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.requests[1].contentType, QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(server.requests[1].body.isEmpty());
}

void TestHttpHelper::asyncGet()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    QList<QByteArray> bodies;
    // With a single callback, success and failure both end there. The two answers may come in
    // either order, so the checks below use contains().
    HttpHelper::getAsync(server.url("/hello"), [&bodies](QByteArray body) { bodies.append(body); });
    HttpHelper::getAsync(server.url("/missing"), [&bodies](QByteArray body) { bodies.append(body); });
    QTRY_COMPARE_WITH_TIMEOUT(bodies.size(), 2, 10000);
    QVERIFY(bodies.contains("Hello from the bench"));
    QVERIFY(bodies.contains(QByteArray())); // a 404 reads as failure: empty

    QByteArray success;
    int failures = 0;
    // This form takes separate callbacks for success and failure and its own time-out in
    // milliseconds.
    HttpHelper::getAsync(
        server.url("/json"), [&success](QByteArray body) { success = body; },
        [&failures](QString) { ++failures; }, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!success.isEmpty(), 10000);
    // Once the reply and the timer are gone, no late failure report can follow, so the count below
    // is final.
    QTRY_VERIFY(callbacksEnded());
    QCOMPARE(failures, 0);
}

void TestHttpHelper::asyncGetTimesOutOnSilentServer()
{
    LocalHttpServer server;
    server.silent = true;
    QVERIFY(server.listen());
    QStringList failures;
    int successes = 0;
    QElapsedTimer clock;
    clock.start();
    HttpHelper::getAsync(
        server.url("/hello"), [&successes](QByteArray) { ++successes; },
        [&failures](QString text) { failures.append(text); }, 200);
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    // Qt's default timers may fire a little early, so the check asks for 150 ms and not for the
    // full 200.
    QVERIFY(clock.elapsed() >= 150);
    QTRY_VERIFY(callbacksEnded());
    // One report only, though aborting finishes the reply as well.
    QCOMPARE(failures, QStringList{"Request timed out"});
    QCOMPARE(successes, 0);
}

void TestHttpHelper::asyncGetReportsServerError()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    QStringList failures;
    HttpHelper::getAsync(
        server.url("/missing"), [](QByteArray) { QFAIL("a 404 is no success"); },
        [&failures](QString text) { failures.append(text); }, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 10000);
    // The 404 must be reported as an error of its own, not left to run into the 5 second limit.
    QVERIFY(failures[0] != "Request timed out");
    QVERIFY(!failures[0].isEmpty());
}

// Qt Test runs this after each test, failed ones included, so a short time-out or a small size
// limit set by one test does not reach the next.
void TestHttpHelper::cleanup()
{
    HttpHelper::setRequestTimeout(30000);
    HttpHelper::setMaximumAnswerSize(32 * 1024 * 1024);
}

// There was no time-out at all: a silent server blocked get() for good, and a dripping one for
// as long as it dripped.
void TestHttpHelper::deadlineCoversTheWholeTransfer()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    HttpHelper::setRequestTimeout(300);
    // "/hello" is asked in silent mode, where no byte ever comes. "/drip" sends one every 50 ms,
    // so a limit on idle time alone would never strike at 300 ms; only one on the whole transfer
    // does.
    for (const char* path : {"/hello", "/drip"}) {
        server.silent = QByteArray(path) == "/hello";
        QString error;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(HttpHelper::get(server.url(path), &error).isEmpty());
        // The drip would take a minute; a silent server forever.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(error.contains("timed out"), qPrintable(error));
        QVERIFY(HttpHelper::post(server.url(path), {{"a", 1}}).isEmpty());
    }
    server.silent = false;
    QByteArray body;
    bool called = false;
    // The drip does not end by itself, so called can become true only if the client breaks the
    // request off; the part received by then is not handed over.
    HttpHelper::getAsync(server.url("/drip"), [&](QByteArray b) { body = b; called = true; });
    QTRY_VERIFY_WITH_TIMEOUT(called, 20000);
    QVERIFY(body.isEmpty());
    // A normal answer is not affected.
    QCOMPARE(HttpHelper::get(server.url("/hello")), QByteArray("Hello from the bench"));
}

// Answers used to be buffered whatever their size (300 MB were).
void TestHttpHelper::largeAnswersAreRefused()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    // 1024 * 1024 is 1048576, the number the error text has to name. /big with its 200000 bytes
    // stays below it, while the two huge bodies have 3145728.
    HttpHelper::setMaximumAnswerSize(1024 * 1024);
    // /huge announces its size in the head and could be refused from that alone; /huge-unsized
    // gives none, so the bytes have to be counted as they arrive.
    for (const char* path : {"/huge", "/huge-unsized"}) {
        QString error;
        QVERIFY(HttpHelper::get(server.url(path), &error).isEmpty());
        QVERIFY2(error.contains("larger than 1048576 bytes"), qPrintable(error));
        QVERIFY(HttpHelper::post(server.url(path), {}).isEmpty());
        QStringList failures;
        HttpHelper::getAsync(
            server.url(path), [](QByteArray) { QFAIL("too large to succeed"); },
            [&failures](QString text) { failures.append(text); }, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 10000);
        QVERIFY2(failures[0].contains("larger"), qPrintable(failures[0]));
    }
    QCOMPARE(HttpHelper::get(server.url("/big")).size(), 200000);
}

// get() used to read file:// addresses: only http and https are network requests.
void TestHttpHelper::onlyHttpAddressesAreFetched()
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.txt");
    {
        // The inner block closes the file, so its content is on disk before the address is asked
        // for.
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("private");
    }
    // The first address names a file that exists, so reading it would give "private" and not an
    // empty answer by chance. The others cover further schemes, an address without a scheme and an
    // empty one.
    const QStringList addresses{QUrl::fromLocalFile(secret).toString(), "ftp://127.0.0.1/x", "data:text/plain,hi",
                                "qrc:/x", "relative/path", ""};
    for (const QString& address : addresses) {
        QString error;
        QVERIFY2(HttpHelper::get(address, &error).isEmpty(), qPrintable(address));
        QVERIFY2(error.contains("Only http and https"), qPrintable(address + ": " + error));
        QVERIFY(HttpHelper::post(address, {{"a", 1}}).isEmpty());
    }
    QList<QByteArray> bodies;
    QStringList failures;
    // A refused address still reports through its callbacks, as an empty body in one form and as
    // an error text in the other, so a caller is not left waiting.
    HttpHelper::getAsync(addresses.first(), [&bodies](QByteArray b) { bodies.append(b); });
    HttpHelper::getAsync(
        addresses.first(), [](QByteArray) { QFAIL("a file is no answer"); },
        [&failures](QString text) { failures.append(text); }, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(bodies.size() == 1 && failures.size() == 1, 5000);
    QVERIFY(bodies[0].isEmpty());
    QVERIFY(failures[0].contains("Only http and https"));
}

// The tests use no widgets: a QCoreApplication gives the network code its event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestHttpHelper)
#include "tst_httphelper.moc"
