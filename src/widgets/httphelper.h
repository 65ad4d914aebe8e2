#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QNetworkAccessManager;

// Small HTTP client: blocking GET/POST in a local event loop, callback GETs, and the query parser (UrlQuery's).
class HttpHelper : public QObject
{
    Q_OBJECT
public:
    explicit HttpHelper(QObject* parent = nullptr);

    static HttpHelper* Instance();
    static QNetworkAccessManager* manager();

    // Blocking: the calling thread's events keep being processed while waiting, so callers may be re-entered.
    static QByteArray get(QString url, QString* errorText = nullptr);
    static QJsonDocument getJson(QString url);
    static QByteArray post(QString url, QMap<QString, QVariant> fields);
    static QJsonDocument postJson(QString url, QMap<QString, QVariant> fields);

    static void getAsync(const QString& url, std::function<void(QByteArray)> onFinished);
    static void getAsync(const QString& url, std::function<void(QByteArray)> onSuccess,
                         std::function<void(QString)> onFailure, int timeoutMs);

    static QMap<QString, QString> parseUrl(QString url);

    // Every request ends by this deadline, counted over the whole transfer (a server that sends a
    // byte now and then is no exception), and an answer larger than the maximum is refused. Only
    // http and https addresses are fetched. Refusals give an empty answer; get() names the reason.
    static void setRequestTimeout(int milliseconds);
    static int requestTimeout();
    static void setMaximumAnswerSize(qint64 bytes);
    static qint64 maximumAnswerSize();

    void emitProgress(QString url, qint64 received, qint64 total);

signals:
    void progress(QString url, qlonglong bytesReceived, qlonglong bytesTotal);

private:
    static HttpHelper* _instance;
    static QNetworkAccessManager* m_manager;
    static int s_timeoutMs;
    static qint64 s_maximumAnswerSize;
};
