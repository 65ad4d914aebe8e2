#include "widgets/httphelper.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

HttpHelper* HttpHelper::_instance = nullptr;
QNetworkAccessManager* HttpHelper::m_manager = nullptr;

HttpHelper::HttpHelper(QObject* parent) : QObject(parent) {}

HttpHelper* HttpHelper::Instance()
{
    if (!_instance)
        _instance = new HttpHelper(nullptr);
    return _instance;
}

QNetworkAccessManager* HttpHelper::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(nullptr);
    return m_manager;
}

void HttpHelper::emitProgress(QString url, qint64 received, qint64 total)
{
    emit progress(url, received, total);
}

QByteArray HttpHelper::get(QString url, QString* errorText)
{
    QEventLoop loop;
    QNetworkAccessManager localManager;
    QNetworkRequest request{QUrl(url)};
    QObject::connect(&localManager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QObject::connect(&localManager, &QNetworkAccessManager::sslErrors, &loop,
                     [errorText](QNetworkReply*, const QList<QSslError>& errors) {
                         // Not ignored: the request fails, the caller learns why.
                         for (const QSslError& error : errors) {
                             if (errorText)
                                 errorText->append(error.errorString());
                             qDebug() << "HttpHelper SSL error:" << error.errorString();
                         }
                     });
    QNetworkReply* reply = localManager.get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [url](qint64 received, qint64 total) {
        HttpHelper::Instance()->emitProgress(url, received, total);
    });
    loop.exec();
    reply->deleteLater();
    return reply->readAll();
}

QJsonDocument HttpHelper::getJson(QString url)
{
    return QJsonDocument::fromJson(get(url, nullptr));
}

QByteArray HttpHelper::post(QString url, QMap<QString, QVariant> fields)
{
    QUrlQuery query;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    // QUrlQuery leaves "+" alone, which a form decoder reads as a space: "1+2" would arrive as "1 2".
    const QByteArray body = query.toString(QUrl::FullyEncoded).toUtf8().replace("+", "%2B");

    QEventLoop loop;
    QNetworkAccessManager localManager;
    QNetworkRequest request{QUrl(url)};
    QObject::connect(&localManager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = localManager.post(request, body);
    if (!reply) {
        qDebug() << "There was no reply available";
        return {};
    }
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

QJsonDocument HttpHelper::postJson(QString url, QMap<QString, QVariant> fields)
{
    return QJsonDocument::fromJson(post(url, fields));
}

void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onFinished)
{
    QNetworkReply* reply = manager()->get(QNetworkRequest(QUrl(url)));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, onFinished]() {
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        onFinished(body);
    });
}

void HttpHelper::getAsync(const QString& url, std::function<void(QByteArray)> onSuccess,
                          std::function<void(QString)> onFailure, int timeoutMs)
{
    QNetworkReply* reply = manager()->get(QNetworkRequest(QUrl(url)));
    QPointer<QTimer> timer = new QTimer(Instance());
    timer->setInterval(timeoutMs);
    timer->setSingleShot(true);
    // Aborting finishes the reply inside abort(); the flag keeps a time-out to the one report it deserves.
    auto reported = std::make_shared<bool>(false);

    QObject::connect(timer, &QTimer::timeout, Instance(), [reply, timer, onFailure, reported]() {
        if (*reported)
            return;
        *reported = true;
        reply->abort();
        if (timer)
            timer->deleteLater();
        onFailure(QStringLiteral("Request timed out"));
    });
    QObject::connect(reply, &QNetworkReply::finished, Instance(), [reply, timer, onSuccess, onFailure, reported]() {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        if (*reported) {
            reply->deleteLater();
            return;
        }
        *reported = true;
        if (reply->error() != QNetworkReply::NoError) {
            const QString text = reply->errorString();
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

static QString percentDecoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8(), '%'));
}

QMap<QString, QString> HttpHelper::parseUrl(QString url)
{
    QMap<QString, QString> arguments;
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return arguments;
    const QStringList pieces = url.mid(mark + 1).split(QLatin1Char('&'), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        QStringList parts = piece.split(QLatin1Char('='), Qt::KeepEmptyParts);
        const QString name = percentDecoded(parts.takeFirst().trimmed());
        if (name.isEmpty())
            continue;
        arguments.insert(name, percentDecoded(parts.join(QLatin1Char('='))));
    }
    return arguments;
}
