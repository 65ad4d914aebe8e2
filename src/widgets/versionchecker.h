#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

class AbstractSettings;
class Clock;
class NTimer;
class QNetworkAccessManager;
class QNetworkReply;

// One answer of the update service.
struct VersionInfo
{
    bool valid = false;
    QString version;
    QString date;
    bool critical = false;
    QString link;
    QString changelog;
    QString info;
};
Q_DECLARE_METATYPE(VersionInfo)

// Asks the update service whether a newer version is offered; the service decides, we only report.
class VersionChecker : public QObject
{
    Q_OBJECT
public:
    explicit VersionChecker(QObject* parent = nullptr);

    static VersionChecker* Instance();

    static void StartChecking(bool start, int periodSeconds);
    static void FindNewVersionAsync();
    void findNewVersionAsync();
    void findNewVersionAsync(QString app, QString version, QString locale);

    static VersionInfo LastVersion();
    static VersionInfo findNewVersion(QString locale);
    static VersionInfo findNewVersion(QString app, QString version, QString locale);

    static QString fetchUrl(QString app, QString version, QString locale);
    static VersionInfo parseVersionInfo(QByteArray body);

    static qint64 versionToZero4Number(QString text);
    static QString versionToZero4String(QString text);
    static QString versionFromZero4String(QString text);

    // Address of the version script, a deployment setting. Empty (or not http/https): no request is made.
    static QString baseUrl;
    static bool hasUsableBaseUrl();
    // Keeps baseUrl equal to a text property of a settings object, now and after every change of it.
    static void InterlinkBaseUrl(AbstractSettings* settings, QString propertyName);

    // Every request gives up after this many milliseconds, counted over the whole transfer, so a hung
    // or dripping one cannot block later checks.
    static void setRequestTimeout(int milliseconds);
    static int requestTimeout();
    // Answers longer than this are read as no answer.
    static qint64 maximumAnswerSize;

    // The spacing between checks runs on its monotonic count. Not owned.
    void setClock(Clock* clock);

    // Interval of the periodic check in milliseconds, -1 while it is not running.
    static int checkInterval();
    bool isReady() const { return m_ready; }

signals:
    void versionFound(VersionInfo info);

private:
    void answerReceived(QNetworkReply* reply);
    qint64 now() const;

    static VersionChecker* _instance;
    static int s_timeoutMs;

    NTimer* m_timer = nullptr;
    VersionInfo m_lastVersion;
    // whole seconds of the clock, -1 before the first request
    qint64 m_lastRequestTime = -1;
    Clock* m_clock;
    QNetworkAccessManager* m_manager = nullptr;
    bool m_ready = true;
};
