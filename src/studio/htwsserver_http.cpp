/*
 * Answers HTTP requests with a file of the web folder, a command's reply or a refusal. Both ways
 * in, answerHttp for a request Qt has parsed and openUpload for one whose body is still arriving,
 * build an HttpHead for screenHttp, which fills either an HttpCall or the refusing reply.
 * answerHttp then tries a file before a command, while an Upload feeds the body to the command's
 * sink and gets its reply in finish. commandReply serves both and picks the thread: a command may
 * run on the serving side, but a sink is opened, finished and dropped on the owner's side.
 */
#include "studio/htwsserver_p.h"

#include "studio/htwsrequest.h"

#include "core/fileutilities.h"
#include "core/urlquery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTcpSocket>
#include <QUrl>

using namespace htwsserver;

namespace {

void add(HeaderList& headers, const QByteArray& key, const QByteArray& value)
{
    headers.append(qMakePair(key, value));
}

// The permissive headers of every reply; the origin is named, never "*".
HeaderList corsHeaders(const QByteArray& origin)
{
    HeaderList headers{{"Allow", "*"}};
    if (!origin.isEmpty())
        add(headers, "Access-Control-Allow-Origin", origin);
    add(headers, "Access-Control-Allow-Language", "*");
    add(headers, "Access-Control-Allow-Encoding", "*");
    add(headers, "Access-Control-Allow-Method", "*");
    add(headers, "Access-Control-Allow-Headers", "*");
    // The reply differs by origin, so a cache must not hand one origin's copy to another.
    if (!origin.isEmpty())
        add(headers, "Vary", "Origin");
    return headers;
}

QJsonObject refusal(const QString& text)
{
    return QJsonObject{{HTWSServer::RETURNS_RESULT, false}, {HTWSServer::RETURNS_ERROR, text}};
}

QString contentTypeOf(const QString& path, const QByteArray& bytes)
{
    static const QMimeDatabase database;
    QString type;
    // Settled by the extension, so that the type of a script does not depend on the machine's mime
    // database.
    if (path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
        type = QStringLiteral("application/javascript");
    else
        type = database.mimeTypeForFileNameAndData(path, bytes).name();
    // "text/html" becomes "text/html; charset=UTF-8", while "image/png" holds none of the words
    // and is returned as it is.
    for (const char* word : {"html", "javascript", "json", "plain"}) {
        if (type.contains(QLatin1String(word)))
            return type + QStringLiteral("; charset=UTF-8");
    }
    return type;
}

} // namespace

// What the answer to an HTTP request reads of it: Qt's parsed request, or a head the guard followed.
struct HTWSServer::HttpHead
{
    QUrl url;
    QHostAddress peer;
    // not a HEAD request
    bool withBody = true;
    bool options = false;
    // Both places that build a head capture their request by reference here, so a head must not
    // outlive that request.
    std::function<QByteArray(const QByteArray& name)> value;
};

// A request that passed the checks, as the file or the command takes it.
struct HTWSServer::HttpCall
{
    QString text;
    QMap<QString, QString> args;
    QByteArray origin;
    // the permissive headers, and "Connection: close" when the connection ends with the reply
    HeaderList headers;
};

// A reply before it goes out, through Qt's responder or as the guard's own bytes.
struct HTWSServer::HttpReply
{
    Status status = Status::Ok;
    HeaderList headers;
    QByteArray body;
    // False for HEAD and for the preflight's answer: send and bytes then leave the body out, while
    // a HEAD reply keeps the Content-Length of the full body.
    bool withBody = true;

    static HttpReply json(Status status, const QJsonObject& object, bool pretty, HeaderList headers, bool withBody)
    {
        QByteArray body = jsonBytes(object, pretty);
        add(headers, "Content-Type", "application/json; charset=UTF-8");
        add(headers, "Content-Length", QByteArray::number(body.size()));
        return HttpReply{status, headers, std::move(body), withBody};
    }
    void send(QHttpServerResponder& responder) const
    {
        responder.writeStatusLine(status);
        for (const auto& header : headers)
            responder.writeHeader(header.first, header.second);
        responder.writeBody(withBody ? body : QByteArray());
    }
    QByteArray bytes() const { return HTWSGuard::replyBytes(int(status), headers, withBody ? body : QByteArray()); }
};

// A request whose body a command takes as it comes: checked once its head is in, answered once the
// body is whole.
class HTWSServer::Upload : public HTWSBodyStream
{
public:
    explicit Upload(HTWSServer* server)
        : server(server)
    {
    }
    ~Upload() override
    {
        // the sink was opened on the owner's side and is dropped there
        if (sink)
            server->onSide(Owner, [this] { sink.reset(); });
    }
    void write(const char* data, qint64 size) override
    {
        // Without a sink the bytes are dropped: the request was answered by the checks, or no
        // command takes them.
        if (sink)
            sink->write(data, size);
    }
    QByteArray finish() override
    {
        // A screened request has had its reply since openUpload; any other gets it here, once the
        // body has gone through write.
        if (!screened)
            reply = server->commandReply(nameKey, call, withBody, QByteArray(), sink.get());
        return reply.bytes();
    }

    HTWSServer* server;
    HttpCall call;
    QString nameKey;
    bool withBody = true;
    // answered before any command: a refusal, or the preflight's answer
    bool screened = false;
    HttpReply reply;
    std::unique_ptr<HTWSBodySink> sink;
};

QString HTWSServer::fileInsideFolder(const QString& folder, const QString& encodedPath)
{
    // Separators only count when written as such: encoded ones, backslashes, absolute paths and
    // dot segments are not file names.
    if (encodedPath.isEmpty() || encodedPath.startsWith(QLatin1Char('/'))
        || encodedPath.contains(QLatin1Char('\\'))
        || encodedPath.contains(QLatin1String("%2f"), Qt::CaseInsensitive)
        || encodedPath.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return QString();
    // Decoded once, with the segments checked afterwards: "%2e%2e/a" becomes "../a" and is turned
    // down, while "%252e" becomes the plain name "%2e".
    const QString decoded = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    // The system's file calls end a name at a NUL, so the name opened could differ from the one
    // checked.
    if (decoded.contains(QChar(0)))
        return QString();
    const QStringList segments = decoded.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return QString();
    }
    // Both paths are resolved through symbolic links, so a link inside the folder that points out
    // of it fails the prefix test below. A missing file or folder resolves to an empty path.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(FileUtilities::FolderSlash(folder) + decoded);
    const QString real = file.canonicalFilePath();
    // The added slash keeps siblings out: with the root "/srv/web", the path "/srv/web2/a.txt"
    // does not match.
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !file.isFile())
        return QString();
    return real;
}

bool HTWSServer::fileReply(const QString& path, const QByteArray& origin, bool close, bool withBody,
                           HttpReply& reply) const
{
    // Each false return leaves the reply untouched, so the caller can go on to a 404 or to a
    // command.
    const QString real = fileInsideFolder(m_webFolder, path);
    if (real.isEmpty())
        return false;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll does not report a failure by itself; without this test a file cut short by a read
    // error would go out as a whole one.
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString type = contentTypeOf(real, bytes);
    HeaderList headers = corsHeaders(origin);
    add(headers, "Content-Type", type.toUtf8());
    add(headers, "Content-Length", QByteArray::number(bytes.size()));
    add(headers, "Accept-Ranges", "bytes");
    if (close) {
        add(headers, "Connection", "close");
    } else {
        add(headers, "Connection", "keep-alive");
        add(headers, "Keep-Alive", "timeout=" + QByteArray::number(m_guard->limits().idleTimeoutSeconds) + ", max=1000");
    }
    if (type.endsWith(QLatin1String("mp4")) || type.endsWith(QLatin1String("webm"))) {
        const QByteArray size = QByteArray::number(bytes.size());
        add(headers, "Content-Range", "bytes 0-" + QByteArray::number(qMax<qsizetype>(0, bytes.size() - 1)) + '/' + size);
    }
    reply = HttpReply{Status::Ok, headers, bytes, withBody};
    return true;
}

// The order of the checks matters. Host and origin come first, and their refusals carry no
// permissive headers, so a page of a refused origin cannot read them. The preflight is answered
// before the token check, because browsers send it without the Authorization header. On false,
// refused holds the complete reply; on true, it is untouched and call is filled.
bool HTWSServer::screenHttp(const HttpHead& request, bool close, HttpCall& call, HttpReply& refused) const
{
    // HTTP/1.0 and "Connection: close": the reply says so, and the guard closes after it
    const HeaderList ending = close ? HeaderList{{"Connection", "close"}} : HeaderList{};
    call.origin = request.value("Origin").trimmed();
    const QString origin = QString::fromUtf8(call.origin);

    if (!m_access.hostAllowed(QString::fromUtf8(request.value("Host")), request.peer)) {
        refused = HttpReply::json(Status::Forbidden, refusal(QStringLiteral("Refused: the Host header does not name this computer")),
                                  false, ending, request.withBody);
        return false;
    }
    if (!m_access.originAllowed(origin)
        || !m_access.fetchSiteAllowed(QString::fromUtf8(request.value("Sec-Fetch-Site")), origin)) {
        refused = HttpReply::json(Status::Forbidden,
                                  refusal(QStringLiteral("Refused: requests from the web page at '%1' are not allowed").arg(origin)),
                                  false, ending, request.withBody);
        return false;
    }
    call.headers = corsHeaders(call.origin) + ending;
    if (request.options) {
        // A browser's preflight asks only whether it may; the command runs with the request that follows.
        HeaderList headers = call.headers;
        add(headers, "Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        add(headers, "Access-Control-Allow-Headers", "Authorization, Content-Type");
        add(headers, "Content-Length", "0");
        refused = HttpReply{Status::NoContent, headers, QByteArray(), false};
        return false;
    }

    call.text = HTWSRequest::httpRequestText(request.url);
    call.args = UrlQuery::parse(call.text);
    if (m_access.tokenRequired(request.peer)) {
        // The bearer token of the header wins. The argument counts only when the header gives
        // none, so a wrong header is not made good by a right argument.
        QString token = HTWSAccess::bearerToken(request.value("Authorization"));
        if (token.isEmpty())
            token = call.args.value(kToken);
        if (!m_access.tokenMatches(token)) {
            // Unlike the refusals above, this one keeps the permissive headers, so a page of an
            // allowed origin can read that a token is needed.
            HeaderList headers = call.headers;
            add(headers, "WWW-Authenticate", "Bearer");
            refused = HttpReply::json(Status::Unauthorized, refusal(QStringLiteral("Access token required")), false,
                                      headers, request.withBody);
            return false;
        }
    }
    // Removed even where no token is required, so that the arguments carry it neither to the
    // command nor to the receivers of handleClient.
    call.args.remove(kToken);
    return true;
}

HTWSServer::HttpReply HTWSServer::commandReply(const QString& nameKey, HttpCall& call, bool withBody,
                                               const QByteArray& body, HTWSBodySink* sink)
{
    QJsonObject reply;
    // Both flags are read before the command runs, since it gets the arguments by reference and
    // may change them.
    const bool less = call.args.contains(kLess);
    const bool pretty = call.args.contains(kPretty);
    const Lookup found = lookup(nameKey, call.args);
    // The work holds references to this method's locals, which is sound because onSide waits for
    // it before returning.
    const auto answer = [&] {
        bool flag = false;
        if (!sink)
            flag = dispatch(found, Referrer::Http, reply, body, call.args, nullptr);
        else if (named(found, reply, call.args))
            flag = sink->finish(reply);
        reply.insert(RETURNS_RESULT, flag);
        if (!less)
            reply.insert(kTime, timeText());
    };
    // A sink goes to the owner's side even when its command is one for the serving thread, because
    // it was opened there.
    if (!sink && found.serving)
        answer();
    else
        onSide(Owner, answer);

    // With this key the command answers in raw bytes: the decoded data becomes the body, its type
    // is judged from the content, and the rest of the JSON, result and time included, is not sent.
    if (reply.contains(QStringLiteral("outbody64"))) {
        const QByteArray bytes = FileUtilities::base64_decode_as_bytes(reply.value(QStringLiteral("outbody64")).toString());
        static const QMimeDatabase database;
        QString type = database.mimeTypeForData(bytes).name();
        if (type.isEmpty())
            type = QStringLiteral("application/octet-stream");
        HeaderList headers = call.headers;
        add(headers, "Content-Type", type.toUtf8());
        add(headers, "Content-Length", QByteArray::number(bytes.size()));
        return HttpReply{Status::Ok, headers, bytes, withBody};
    }
    return HttpReply::json(Status::Ok, reply, pretty, call.headers, withBody);
}

void HTWSServer::answerHttp(const QHttpServerRequest& request, QHttpServerResponder& responder, bool close)
{
    const HttpHead head{request.url(), request.remoteAddress(), request.method() != QHttpServerRequest::Method::Head,
                        request.method() == QHttpServerRequest::Method::Options,
                        [&request](const QByteArray& name) { return request.value(name); }};
    HttpCall call;
    HttpReply reply;
    if (!screenHttp(head, close, call, reply)) {
        reply.send(responder);
        return;
    }
    QString nameKey = HTWSRequest::httpNameKey(call.text);
    QString filePath;
    // The path is taken still encoded, since fileInsideFolder must see a "%2f" before it is
    // decoded, and without its leading slash, which would be turned down there. "/js/a%20b.js"
    // becomes "js/a%20b.js".
    if (nameKey.contains(QLatin1Char('.')))
        filePath = request.url().path(QUrl::FullyEncoded).mid(1);
    else if (nameKey.isEmpty() && QFileInfo(m_webFolder + QStringLiteral("index.html")).isFile())
        filePath = QStringLiteral("index.html");
    // Tried before any command, so a file hides a command registered under the same dotted name.
    if (!filePath.isEmpty() && fileReply(filePath, call.origin, close, head.withBody, reply)) {
        reply.send(responder);
        return;
    }
    // a file that is not there, or not ours to send, is not a command either
    if (nameKey.contains(QLatin1Char('.')) && !hasCommand(nameKey)) {
        HttpReply::json(Status::NotFound, refusal(QStringLiteral("No file '%1'").arg(HTWSRequest::httpPathPart(call.text))),
                        false, call.headers, head.withBody)
            .send(responder);
        return;
    }
    commandReply(nameKey, call, head.withBody, request.body(), nullptr).send(responder);
}

std::unique_ptr<HTWSBodyStream> HTWSServer::openUpload(const HTWSFraming::Head& framed, QTcpSocket* socket)
{
    const HttpHead head{QUrl::fromEncoded(framed.target), socket->peerAddress(), framed.method != "HEAD",
                        framed.method == "OPTIONS", [&framed](const QByteArray& name) { return framed.value(name); }};
    auto upload = std::make_unique<Upload>(this);
    upload->withBody = head.withBody;
    // the connection ends with the reply: the HTTP library never saw this request's end
    upload->screened = !screenHttp(head, true, upload->call, upload->reply);
    if (!upload->screened) {
        upload->nameKey = HTWSRequest::httpNameKey(upload->call.text);
        // A std::function must be copyable, so the work captures a plain pointer and not the
        // unique_ptr. The pointer stays valid because onSide waits while upload is still held
        // here.
        Upload* opening = upload.get();
        onSide(Owner, [this, opening] {
            // Looked up on the owner's side, where the command also opens its sink. If none takes
            // one, sink stays null and finish dispatches with an empty body.
            HTWSCommand* command = m_commandReference.value(opening->nameKey);
            if (command && command->takesBodySink())
                opening->sink = command->openBodySink(opening->call.args);
        });
    }
    return upload;
}
