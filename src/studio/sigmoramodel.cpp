/*
 * Ties the stored settings to the running studio. setSettings() loads them, copies two of them
 * into the driver defaults and follows their later changes; setServer() then builds and starts the
 * command server. The port, listen address and allowed origins are read just once here, while the
 * access token and the four limits also follow later changes through signals. serverStartProblem()
 * and versionReply() only read the resulting state and cope with a server that does not exist yet.
 */
#include "studio/sigmoramodel.h"

#include "studio/abstractstudioserver.h"
#include "studio/sigmorasettings.h"
#include "studio/studiocommands.h"

#include "core/apphelper.h"
#include "core/languagecontext.h"

#include <QCoreApplication>
#include <QRegularExpression>

SigmoraModel::SigmoraModel(QObject* parent)
    : AbstractDatabasedStudioModel(parent)
{
}

SigmoraModel* SigmoraModel::Instance()
{
    // The cast gives null when there is no instance or when it is of another model class.
    return qobject_cast<SigmoraModel*>(AbstractStudioModel::Instance());
}

void SigmoraModel::setSettings()
{
    // Without a parent and never deleted: the settings live as long as the process.
    m_sets = new SigmoraSettings();
    m_settings = m_sets;
    m_sets->reload();

    SigmoraSettings* s = m_sets;
    connect(s, &SigmoraSettings::changedArdenaUseLatestFirmwareOptions, s, [this, s] {
        m_ardenaDefaults.UseLatestFirmwareOptions = s->getArdenaUseLatestFirmwareOptions();
        emit deviceOptionsChanged();
    });
    // reload() ran before the connection was made, so the loaded value has to be copied here; the
    // lambda covers later changes only.
    m_ardenaDefaults.UseLatestFirmwareOptions = s->getArdenaUseLatestFirmwareOptions();
    connect(s, &SigmoraSettings::changedShowRSSI, s, [this, s] {
        m_bleDefaults.AskRSSI = s->getShowRSSI();
        emit deviceOptionsChanged();
    });
    m_bleDefaults.AskRSSI = s->getShowRSSI();

    afterSettingsLoad();
    loadDatabase();
}

void SigmoraModel::setServer()
{
    AbstractGridStudioSettings* s = gridSettings();
    // Without grid settings the ports are 1336 and 1336 + 1000 = 2336, and the block of access
    // settings below is skipped.
    const int port = s ? s->getServerPort() : 1336;
    // Without a parent and never deleted, like the version command: both end with the process.
    auto* server = new AbstractStudioServer(port, port + 1000, m_httpFolder);
    // the pages' painting does not hold up the clients, nor idle clients the pages
    server->serveOnOwnThread();
    m_server = server;
    if (s) {
        // A blank token counts as missing and is replaced by a new one. This comes before the
        // signal is connected, so the server gets the new token from the direct call below.
        if (s->getServerAccessToken().trimmed().isEmpty())
            s->setServerAccessToken(HTWSAccess::newToken());
        server->access().setListenAddress(s->getServerListenAddress());
        server->access().setAccessToken(s->getServerAccessToken().trimmed());
        // A renewed token counts at once: the old one opens nothing more.
        connect(s, &AbstractGridStudioSettings::changedServerAccessToken, server, [server](const QString& token) {
            // Clearing the setting does not clear the server's token: a blank text is ignored and
            // the previous token stays in force.
            if (!token.trimmed().isEmpty())
                server->access().setAccessToken(token.trimmed());
        });
        static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
        // A run of blanks, commas and semicolons counts as one break, so "a, b;c" gives three
        // origins and an empty setting gives none.
        server->access().setAllowedOrigins(s->getServerAllowedOrigins().split(separators, Qt::SkipEmptyParts));
        auto limits = [server, s] {
            // Starting from the server's current limits keeps the fields that are not set here. A
            // change of one setting applies all four again.
            HTWSLimits limits = server->limits();
            limits.idleTimeoutSeconds = s->getServerIdleTimeoutSeconds();
            limits.maxConnections = s->getServerMaxConnections();
            // The widening comes before the multiplication: 2048 MB is 2147483648 bytes, one more
            // than a 32-bit int can hold.
            limits.bodyLimitBytes = qint64(s->getServerBodyLimitMB()) * 1024 * 1024;
            limits.queueLimitBytes = qint64(s->getServerQueueLimitMB()) * 1024 * 1024;
            server->setLimits(limits);
        };
        limits();
        for (auto changed : {&AbstractGridStudioSettings::changedServerIdleTimeoutSeconds,
                             &AbstractGridStudioSettings::changedServerMaxConnections,
                             &AbstractGridStudioSettings::changedServerBodyLimitMB,
                             &AbstractGridStudioSettings::changedServerQueueLimitMB})
            connect(s, changed, server, limits);
    }
    // The access rules and limits taken from the settings are in place before this call, so they
    // hold for the first client too.
    server->start();

    m_version = new Version();
    // its reply is made of facts fixed at start, so a painting page does not hold it up
    m_version->setRunsOnServerThread(true);
    m_version->setHandler(this, [this](QJsonObject& result, QMap<QString, QString>& args) {
        versionReply(result, args);
        return true;
    });
    server->commands.append(m_version);
    // Reachable at once; the page registry rebuilds the map again as pages come and go.
    server->updateCommandReference();
}

QString SigmoraModel::serverStartProblem() const
{
    // A missing server counts as no problem, so the answer means something only after setServer().
    if (!m_server || m_server->isStarted())
        return QString();
    return QCoreApplication::translate("Generic", "Cannot start because") + QLatin1Char(' ')
           + QCoreApplication::translate("Generic", "the required web ports (%1) are already in use.\n\n"
                                                    "Please close all other apps using these ports.")
                 .arg(QString::number(m_server->portWebSocket()) + QStringLiteral(", ")
                      + QString::number(m_server->portHTTP()));
}

void SigmoraModel::versionReply(QJsonObject& result, const QMap<QString, QString>& args) const
{
    result.insert(QStringLiteral("version"), AppHelper::appVersion(true));
    // This is the HTTP port, not the WebSocket one; 0 stands for no server.
    result.insert(QStringLiteral("port"), m_server ? m_server->portHTTP() : 0);
    result.insert(QStringLiteral("locale"), LanguageContext::currentLanguage());
    result.insert(QStringLiteral("app"), QCoreApplication::applicationName());
    result.insert(QStringLiteral("platform"), AppHelper::OS());
    result.insert(QStringLiteral("os"), AppHelper::OSName());
    result.insert(QStringLiteral("osversion"), AppHelper::OSVersion());
    // The presence of the argument is enough, its value is not read. Only the exact text "json" in
    // "format" selects the JSON form.
    if (args.contains(QStringLiteral("changelog"))) {
        if (args.value(QStringLiteral("format")) == QLatin1String("json"))
            result.insert(QStringLiteral("changelog"), AppHelper::translatedChangeLogJson(QString()));
        else
            result.insert(QStringLiteral("changelog"), AppHelper::translatedChangeLog(QString()));
    }
}
