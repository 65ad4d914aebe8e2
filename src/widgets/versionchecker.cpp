/*
 * Fetches a JSON answer from the configured address, reduces it to a VersionInfo and keeps the
 * last one on a shared instance. The asynchronous path runs from the timer or a direct call
 * through findNewVersionAsync and bound to answerReceived, which emits versionFound; m_ready lets
 * one such request run at a time. The blocking findNewVersion does the same work in a local event
 * loop, but emits no signal. An address must be set, directly or through InterlinkBaseUrl, before
 * either path sends a request.
 */
#include "widgets/versionchecker.h"

#include "core/abstractsettings.h"
#include "core/apphelper.h"
#include "core/clock.h"
#include "core/ntimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

VersionChecker* VersionChecker::_instance = nullptr;
QString VersionChecker::baseUrl;
int VersionChecker::s_timeoutMs = 30000;
qint64 VersionChecker::maximumAnswerSize = 256 * 1024;

namespace {

QNetworkRequest versionRequest(const QString& url)
{
    QNetworkRequest request;
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    request.setTransferTimeout(VersionChecker::requestTimeout());
    return request;
}

const char* const refusedProperty = "sigmoraRefused";

// The time-out counts over the whole transfer: a server that drips a byte now and then would
// otherwise keep the check busy for as long as it likes. An answer past the size limit is cut off.
void bound(QNetworkReply* reply)
{
    auto stop = [reply]() {
        if (reply->property(refusedProperty).toBool() || reply->isFinished())
            return;
        // Marked before the abort, because abort emits finished, and answerOf must then already
        // find the answer refused.
        reply->setProperty(refusedProperty, true);
        reply->abort();
    };
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop]() {
        // A declared length stops the transfer early; a missing header reads as 0 and leaves the
        // check to downloadProgress.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > VersionChecker::maximumAnswerSize)
            stop();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [stop](qint64 received, qint64) {
        if (received > VersionChecker::maximumAnswerSize)
            stop();
    });
    deadline->start(VersionChecker::requestTimeout());
}

QByteArray answerOf(QNetworkReply* reply)
{
    return reply->property(refusedProperty).toBool() ? QByteArray() : reply->readAll();
}

// A text field of the answer: empty when missing; false when it is longer than the field can be.
bool boundedText(const QJsonObject& o, const char* key, qsizetype maximum, bool cut, QString* out)
{
    // A value that is not a string reads as empty, like a missing one.
    QString text = o.value(QLatin1String(key)).toString();
    if (text.size() > maximum) {
        if (!cut)
            return false;
        text.truncate(maximum);
    }
    *out = text;
    return true;
}

} // namespace

VersionChecker::VersionChecker(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
    // Lets a VersionInfo travel through queued connections.
    qRegisterMetaType<VersionInfo>("VersionInfo");
}

VersionChecker* VersionChecker::Instance()
{
    if (!_instance)
        _instance = new VersionChecker(nullptr);
    return _instance;
}

// Needs a host as well as http or https, so a bare path such as /version is refused.
bool VersionChecker::hasUsableBaseUrl()
{
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

void VersionChecker::InterlinkBaseUrl(AbstractSettings* settings, QString propertyName)
{
    if (!settings || propertyName.isEmpty())
        return;
    QObject::connect(settings, &AbstractSettings::propertyChanged, Instance(),
                     [settings, propertyName](QString changed) {
                         if (changed == propertyName)
                             baseUrl = settings->getValue(propertyName, QString()).toString();
                     });
    // The signal reports later changes alone, so the present value is read here.
    baseUrl = settings->getValue(propertyName, QString()).toString();
}

void VersionChecker::setRequestTimeout(int milliseconds)
{
    s_timeoutMs = qMax(1, milliseconds);
}

int VersionChecker::requestTimeout()
{
    return s_timeoutMs;
}

void VersionChecker::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

// Whole seconds, rounded down: a request at 1999 ms counts as second 1, so the next may go at 6000
// ms, in second 6.
qint64 VersionChecker::now() const
{
    return m_clock->monotonicMs() / 1000;
}

int VersionChecker::checkInterval()
{
    VersionChecker* self = Instance();
    return self->m_timer && self->m_timer->isActive() ? self->m_timer->interval() : -1;
}

void VersionChecker::StartChecking(bool start, int periodSeconds)
{
    VersionChecker* self = Instance();
    if (!self->m_timer) {
        self->m_timer = new NTimer(nullptr);
        connect(self->m_timer, &QTimer::timeout, self,
                [self]() { self->findNewVersionAsync(); }, Qt::QueuedConnection);
    }
    if (!start)
        return;
    self->m_timer->setSingleShot(false);
    // A period of 2 seconds is raised to 5, giving 5000 ms, the same spacing findNewVersionAsync
    // enforces.
    self->m_timer->start(qMax(periodSeconds, 5) * 1000);
    // The timer first fires after a full period, so the first check is started here.
    self->findNewVersionAsync();
}

void VersionChecker::FindNewVersionAsync()
{
    Instance()->findNewVersionAsync();
}

void VersionChecker::findNewVersionAsync()
{
    findNewVersionAsync(QCoreApplication::applicationName(), AppHelper::appVersion(true),
                        QLocale::system().name());
}

// Silently does nothing while a request is running, within five seconds of the last one, or
// without a usable address. The address is tested before the time is recorded, so a call refused
// for it does not delay the next.
void VersionChecker::findNewVersionAsync(QString app, QString version, QString locale)
{
    if (!m_ready)
        return;
    const qint64 current = now();
    if (m_lastRequestTime >= 0 && current < m_lastRequestTime + 5)
        return;
    if (!hasUsableBaseUrl())
        return;
    m_lastRequestTime = current;
    m_ready = false;
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(nullptr);
        connect(m_manager, &QNetworkAccessManager::finished, this,
                &VersionChecker::answerReceived, Qt::QueuedConnection);
    }
    bound(m_manager->get(versionRequest(fetchUrl(app, version, locale))));
}

void VersionChecker::answerReceived(QNetworkReply* reply)
{
    // A failed or timed-out request reads as an empty body and so as an invalid answer.
    m_lastVersion = parseVersionInfo(answerOf(reply));
    // m_ready is still false here, so a directly connected slot that asks for a new check is
    // turned away; LastVersion already gives the new answer.
    emit versionFound(m_lastVersion);
    reply->deleteLater();
    m_ready = true;
}

VersionInfo VersionChecker::LastVersion()
{
    return Instance()->m_lastVersion;
}

VersionInfo VersionChecker::findNewVersion(QString locale)
{
    return findNewVersion(QCoreApplication::applicationName(), AppHelper::appVersion(true), locale);
}

// Blocks the caller but keeps events running, so other code may run before it returns. It looks
// neither at m_ready nor at the five-second spacing, and once a request was made it replaces the
// stored answer even with an invalid one.
VersionInfo VersionChecker::findNewVersion(QString app, QString version, QString locale)
{
    if (!hasUsableBaseUrl())
        return VersionInfo();
    QEventLoop loop;
    QNetworkAccessManager manager;
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkReply* reply = manager.get(versionRequest(fetchUrl(app, version, locale)));
    bound(reply);
    // The deadline from bound fires inside this loop, so the wait ends even if the server stays
    // silent.
    if (!reply->isFinished())
        loop.exec();
    const VersionInfo info = parseVersionInfo(answerOf(reply));
    reply->deleteLater();
    Instance()->m_lastVersion = info;
    return info;
}

QString VersionChecker::fetchUrl(QString app, QString version, QString locale)
{
    return baseUrl.trimmed() + "?app=" + app + "&version=" + version + "&locale=" + locale
         + "&platform=" + AppHelper::OS() + "&os=" + AppHelper::OSName()
         + "&osversion=" + AppHelper::OSVersion();
}

VersionInfo VersionChecker::parseVersionInfo(QByteArray body)
{
    if (body.size() > maximumAnswerSize)
        return VersionInfo();
    // Text that is not a JSON object gives an empty object, so each field keeps its default and
    // valid stays false.
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    VersionInfo info;
    // A version, link or date longer than any real one makes the answer no answer; the free texts
    // are only cut to their length.
    if (!boundedText(o, "version", 64, false, &info.version) || !boundedText(o, "link", 2048, false, &info.link)
        || !boundedText(o, "changelog", 65536, true, &info.changelog)
        || !boundedText(o, "info", 4096, true, &info.info) || !boundedText(o, "date", 64, false, &info.date))
        return VersionInfo();
    info.critical = o.value("critical").toBool(false);
    info.valid = o.value("valid").toBool(false);
    return info;
}

// Packs the parts in base 10000, the last one lowest: 1.2.3 gives 3 + 2 * 10000 + 1 * 100000000 =
// 100020003. Each part must stay below 10000 to keep its place.
qint64 VersionChecker::versionToZero4Number(QString text)
{
    const QStringList parts = text.split('.');
    qint64 result = 0;
    qint64 factor = 1;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        bool ok = false;
        const qint64 part = parts.at(i).toLongLong(&ok);
        if (ok)
            result += part * factor;
        // A part that is no number adds nothing but keeps its place: 1.x.3 gives 100000003.
        factor *= 10000;
    }
    return result;
}

// Nine digits make three-part versions with a major below 10 comparable as text: 0.2.3 gives
// 000020003.
QString VersionChecker::versionToZero4String(QString text)
{
    return QString::number(versionToZero4Number(text)).rightJustified(9, '0');
}

// 100020003 splits into major 1 and the rest 20003, then minor 2 and patch 3, giving 1.2.3. Text
// that is no number reads as 0 and gives 0.0.0.
QString VersionChecker::versionFromZero4String(QString text)
{
    const qint64 n = text.toLongLong();
    qint64 major = 0, minor = 0, patch = 0;
    if (n >= 100000000) {
        major = n / 100000000;
        const qint64 r = n % 100000000;
        if (r >= 10000) {
            minor = r / 10000;
            patch = r % 10000;
        } else {
            patch = r;
        }
    } else if (n >= 10000) {
        minor = n / 10000;
        patch = n % 10000;
    } else {
        patch = n;
    }
    return QString::number(major) + "." + QString::number(minor) + "." + QString::number(patch);
}
