#pragma once

// One pass of everything the command server does with an untrusted request text, for the fuzzer
// and its replay test. Answers false when a reply or a file lookup breaks its promise.

#include "studio/htwsframing.h"
#include "studio/htwsrequest.h"
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include "core/urlquery.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

namespace requestinput {

struct Fixture
{
    Fixture()
        : server(2336, 1336, QDir::temp().filePath(QStringLiteral("sigmora-fuzz-web")), QStringLiteral("fuzz"))
    {
        const QString web = QDir::temp().filePath(QStringLiteral("sigmora-fuzz-web"));
        QDir().mkpath(web + QStringLiteral("/js"));
        QFile index(web + QStringLiteral("/index.html"));
        if (index.open(QIODevice::WriteOnly))
            index.write("<html></html>");
        QFile outside(QDir::temp().filePath(QStringLiteral("sigmora-fuzz-secret.txt")));
        if (outside.open(QIODevice::WriteOnly))
            outside.write("secret");
        root = QDir(web).canonicalPath();
        devices.addAlias(QStringLiteral("devices"));
        server.commands = {&devices, &settings};
        server.updateCommandReference();
        server.access().setAccessToken(QStringLiteral("token"));
        server.access().setAllowedOrigins({QStringLiteral("http://lab:8080")});
    }

    HTWSServer server;
    ListDevices devices;
    SetSettings settings;
    QString root;
};

inline bool feed(const QByteArray& bytes)
{
    static Fixture fixture;
    const QString text = QString::fromUtf8(bytes);
    bool ok = true;

    // WebSocket side: every reply says whether it ran.
    const QJsonObject reply = fixture.server.processAnyMessage(text, bytes.left(16));
    ok = ok && reply.value(HTWSServer::RETURNS_RESULT).isBool();
    const HTWSRequest request = HTWSRequest::parse(text);
    ok = ok && (request.jsonError.isEmpty() || request.name.isEmpty());

    // HTTP side: the request target as a client would send it.
    const QUrl url(QStringLiteral("http://127.0.0.1:2336/") + text);
    const QString requestText = HTWSRequest::httpRequestText(url);
    QString nameKey = HTWSRequest::httpNameKey(requestText);
    ok = ok && !nameKey.contains(QLatin1Char('/')) && !nameKey.contains(QLatin1Char('?'));
    QMap<QString, QString> args = UrlQuery::parse(requestText);
    QJsonObject httpReply;
    fixture.server.processMessage(Referrer::Http, nameKey, httpReply, QByteArray(), args);
    for (const QString& path : {url.path(QUrl::FullyEncoded).mid(1), text}) {
        const QString file = HTWSServer::fileInsideFolder(fixture.root, path);
        ok = ok && (file.isEmpty() || file.startsWith(fixture.root + QLatin1Char('/')));
    }

    // Who may ask.
    const HTWSAccess& access = fixture.server.access();
    const QString host = HTWSAccess::hostOfHeader(text);
    HTWSAccess::isLoopbackHost(host);
    access.hostAllowed(text, QHostAddress(QHostAddress::LocalHost));
    access.originAllowed(text);
    access.fetchSiteAllowed(text, text);
    ok = ok && !(access.tokenMatches(text) && text != QLatin1String("token"));
    HTWSAccess::bearerToken(bytes);

    // The same bytes as a connection's stream, whole and split: the heads found agree.
    const auto limit = [](const HTWSFraming::Head&) { return qint64(1024); };
    HTWSFraming whole(4096, limit);
    HTWSFraming split(4096, limit);
    QList<HTWSFraming::Head> wholeHeads;
    QList<HTWSFraming::Head> splitHeads;
    whole.feed(bytes.constData(), bytes.size(), wholeHeads);
    const qsizetype half = bytes.size() / 2;
    split.feed(bytes.constData(), half, splitHeads);
    split.feed(bytes.constData() + half, bytes.size() - half, splitHeads);
    ok = ok && whole.fault() == split.fault() && wholeHeads.size() == splitHeads.size();
    return ok;
}

} // namespace requestinput
