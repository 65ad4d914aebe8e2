/*
 * Fetches http and https addresses in two ways: get() and post() run a local event loop until the
 * reply finishes, while the getAsync() pair returns at once and reports through callbacks. Each
 * request passes two gates, the scheme check before anything is sent and the watch that bound()
 * puts on the reply, which aborts it on time or size. The text bound() returns is shared with its
 * lambdas, so code running after the reply has finished reads it to tell a refusal from an
 * ordinary end. Blocking calls make a network manager of their own; asynchronous ones share the
 * one from manager().
 */
#include "widgets/httphelper.h"

#include "core/urlquery.h"
#include "widgets/widgetslog.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

HttpHelper* HttpHelper::_instance = nullptr;
QNetworkAccessManager* HttpHelper::m_manager = nullptr;
int HttpHelper::s_timeoutMs = 30000;
qint64 HttpHelper::s_maximumAnswerSize = 32 * 1024 * 1024;

namespace {

// A relative address has an empty scheme and is turned away along with file: and qrc: ones, so
// callers must pass the full form.
bool fetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString refusedScheme(const QUrl& url)
{
    return QStringLiteral("Only http and https addresses are fetched, not \"%1\"").arg(url.scheme());
}

// Aborts the reply at the deadline, or as soon as it announces or delivers more than the maximum.
// The text it returns names the reason once the reply was stopped, and stays empty otherwise.
std::shared_ptr<QString> bound(QNetworkReply* reply, int timeoutMs, qint64 maximum)
{
    // Shared between the caller and the lambdas connected to the reply, because either side may be
    // the last to need it.
    auto reason = std::make_shared<QString>();
    auto stop = [reply, reason](const QString& why) {
        if (!reason->isEmpty())
            return;
        *reason = why;
        // The reason has to be stored before this call: abort() emits finished() before it
        // returns, and handlers of that signal read the text.
        reply->abort();
    };
    // As a child of the reply the timer goes when the reply is deleted, so no caller has to stop
    // it.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [stop, timeoutMs]() {
        stop(QStringLiteral("Request timed out after %1 ms").arg(timeoutMs));
    });
    // The maximum itself is still accepted: with a limit of 100, an answer of 100 bytes passes and
    // one of 101 is stopped.
    auto tooLarge = [stop, maximum](qint64 size) {
        if (size > maximum)
            stop(QStringLiteral("Answer larger than %1 bytes refused").arg(maximum));
    };
    // Catches an oversized answer before its body is transferred. Without a Content-Length header
    // the value converts to 0 and passes, which leaves the decision to the running count below.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge]() {
        tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [tooLarge](qint64 received, qint64) { tooLarge(received); });
    deadline->start(timeoutMs);
    return reason;
}

} // namespace

void HttpHelper::setRequestTimeout(int milliseconds)
{
    // Zero and negative values become 1 ms, so no setting switches the deadline off. Requests
    // already running keep the value they were started with.
    s_timeoutMs = qMax(1, milliseconds);
}

int HttpHelper::requestTimeout()
{
    return s_timeoutMs;
}

void HttpHelper::setMaximumAnswerSize(qint64 bytes)
{
    // A negative size becomes 0, which lets only empty answers through.
    s_maximumAnswerSize = qMax<qint64>(0, bytes);
}

qint64 HttpHelper::maximumAnswerSize()
{
    return s_maximumAnswerSize;
}

HttpHelper::HttpHelper(QObject* parent) : QObject(parent) {}

HttpHelper* HttpHelper::Instance()
{
    if (!_instance)
        _instance = new HttpHelper(nullptr);
    return _instance;
}

// Created on first use and bound to the thread of that first call; a QNetworkAccessManager may
// only be used from the thread it belongs to.
QNetworkAccessManager* HttpHelper::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(nullptr);
    return m_manager;
}

// Lets the static get() raise the signal on the shared instance, as it has no object of its own.
void HttpHelper::emitProgress(QString url, qint64 received, qint64 total)
{
    emit progress(url, received, total);
}

// Text is appended to errorText, so what the caller had in it stays and several SSL errors run
// together. A null errorText is allowed.
QByteArray HttpHelper::get(QString url, QString* errorText)
{
    const QUrl address(url);
    if (!fetchable(address)) {
        if (errorText)
            errorText->append(refusedScheme(address));
        return {};
    }
    QEventLoop loop;
    // Used for this one request, so its finished() can end the loop without asking which reply it
    // was for.
    QNetworkAccessManager localManager;
    QNetworkRequest request{address};
    QObject::connect(&localManager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QObject::connect(&localManager, &QNetworkAccessManager::sslErrors, &loop,
                     [errorText](QNetworkReply*, const QList<QSslError>& errors) {
                         // Not ignored: the request fails, the caller learns why.
                         for (const QSslError& error : errors) {
                             if (errorText)
                                 errorText->append(error.errorString());
                             qCDebug(lcWidgets) << "HttpHelper SSL error:" << error.errorString();
                         }
                     });
    QNetworkReply* reply = localManager.get(request);
    const auto refused = bound(reply, s_timeoutMs, s_maximumAnswerSize);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [url](qint64 received, qint64 total) {
        HttpHelper::Instance()->emitProgress(url, received, total);
    });
    // A reply that is already finished has sent its signal, and a quit() before exec() is lost:
    // the loop would then wait with nothing left to end it.
    if (!reply->isFinished())
        loop.exec();
    // Deletion is only scheduled here, so the reply can still be read below.
    reply->deleteLater();
    // Part of an answer that was stopped is no answer.
    if (!refused->isEmpty()) {
        // User info and query are cut off because they may carry credentials, which would
        // otherwise end up in the log.
        qCDebug(lcWidgets) << "HttpHelper:" << *refused << QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        if (errorText)
            errorText->append(*refused);
        return {};
    }
    return reply->readAll();
}

// A failed fetch and text that is not JSON both give a null document; call get() where the reason
// matters.
QJsonDocument HttpHelper::getJson(QString url)
{
    return QJsonDocument::fromJson(get(url, nullptr));
}

QByteArray HttpHelper::post(QString url, QMap<QString, QVariant> fields)
{
    const QUrl address(url);
    if (!fetchable(address)) {
        qCDebug(lcWidgets) << "HttpHelper:" << refusedScheme(address);
        return {};
    }
    // Fields are sent in key order, the order of the map. A value that QVariant cannot turn into
    // text, such as a nested map, is sent empty.
    QUrlQuery query;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    // QUrlQuery leaves "+" alone, which a form decoder reads as a space: "1+2" would arrive as "1 2".
    const QByteArray body = query.toString(QUrl::FullyEncoded).toUtf8().replace("+", "%2B");

    QEventLoop loop;
    QNetworkAccessManager localManager;
    QNetworkRequest request{address};
    QObject::connect(&localManager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = localManager.post(request, body);
    if (!reply) {
        qCDebug(lcWidgets) << "There was no reply available";
        return {};
    }
    const auto refused = bound(reply, s_timeoutMs, s_maximumAnswerSize);
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    if (!refused->isEmpty()) {
        qCDebug(lcWidgets) << "HttpHelper:" << *refused << QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        return {};
    }
    return reply->readAll();
}

QJsonDocument HttpHelper::postJson(QString url, QMap<QString, QVariant> fields)
{
    return QJsonDocument::fromJson(post(url, fields));
}

void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onFinished)
{
    const QUrl address(url);
    if (!fetchable(address)) {
        qCDebug(lcWidgets) << "HttpHelper:" << refusedScheme(address);
        // Deferred to the event loop, so that the callback does not run before getAsync() has
        // returned, just as with a real request.
        QTimer::singleShot(0, Instance(), [onFinished]() { onFinished(QByteArray()); });
        return;
    }
    QNetworkReply* reply = manager()->get(QNetworkRequest(address));
    const auto refused = bound(reply, s_timeoutMs, s_maximumAnswerSize);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, onFinished, refused]() {
        // Failure and an empty answer look the same to the callback; the overload with onFailure
        // tells them apart.
        const bool ok = reply->error() == QNetworkReply::NoError && refused->isEmpty();
        const QByteArray body = ok ? reply->readAll() : QByteArray();
        reply->deleteLater();
        onFinished(body);
    });
}

// Reports through one of the two callbacks, not both. The time-out covers the whole transfer and
// may be longer than the general deadline.
void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onSuccess,
                          std::function<void(QString)> onFailure, int timeoutMs)
{
    const QUrl address(url);
    if (!fetchable(address)) {
        const QString why = refusedScheme(address);
        QTimer::singleShot(0, Instance(), [onFailure, why]() { onFailure(why); });
        return;
    }
    QNetworkReply* reply = manager()->get(QNetworkRequest(address));
    // The caller's time-out is reported as such below; the bound only adds the size limit.
    const auto refused = bound(reply, std::max(timeoutMs, s_timeoutMs), s_maximumAnswerSize);
    // With timeoutMs 5000 and a general deadline of 30000, bound() gets 30000 and this timer fires
    // first; with 60000, bound() gets 60000 and does not cut the request short at 30000.
    QPointer<QTimer> timer = new QTimer(Instance());
    timer->setInterval(timeoutMs);
    timer->setSingleShot(true);
    // Aborting finishes the reply inside abort(); the flag keeps a time-out to the one report it deserves.
    auto reported = std::make_shared<bool>(false);

    QObject::connect(timer, &QTimer::timeout, Instance(), [reply, timer, onFailure, reported]() {
        if (*reported)
            return;
        *reported = true;
        // Runs the finished handler below before returning. That handler finds the flag set,
        // releases the reply and stays silent, so onFailure is called once.
        reply->abort();
        if (timer)
            timer->deleteLater();
        onFailure(QStringLiteral("Request timed out"));
    });
    QObject::connect(reply, &QNetworkReply::finished, Instance(),
                     [reply, timer, onSuccess, onFailure, reported, refused]() {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        if (*reported) {
            reply->deleteLater();
            return;
        }
        *reported = true;
        if (!refused->isEmpty() || reply->error() != QNetworkReply::NoError) {
            // An aborted reply has an error text of its own that only says it was cancelled, so
            // the stored reason goes first.
            const QString text = refused->isEmpty() ? reply->errorString() : *refused;
            reply->deleteLater();
            onFailure(text);
            return;
        }
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        onSuccess(body);
    });
    timer->start();
}

QMap<QString, QString> HttpHelper::parseUrl(QString url)
{
    return UrlQuery::parse(url);
}
