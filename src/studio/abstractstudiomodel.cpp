#include "studio/abstractstudiomodel.h"

#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "studio/abstractstudiosettings.h"
#include "studio/htwsserver.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

AbstractStudioModel* AbstractStudioModel::_instance = nullptr;
const QString AbstractStudioModel::SettingsFile = QStringLiteral("Settings.xml");

AbstractStudioModel::AbstractStudioModel(QObject* parent)
    : QObject(parent)
    , m_connections(QString())
{
    m_appFolder = FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    m_httpFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("http"));
    FileUtilities::createIfNotExists(m_appFolder);
    FileUtilities::createIfNotExists(m_httpFolder);
    QDir::setCurrent(m_appFolder);
    _instance = this;
}

AbstractStudioModel::~AbstractStudioModel()
{
    // A destroyed model must not stay reachable.
    if (_instance == this)
        _instance = nullptr;
}

AbstractStudioModel* AbstractStudioModel::Instance()
{
    return _instance;
}

QString AbstractStudioModel::baseFolder()
{
    return FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void AbstractStudioModel::load(bool startServer)
{
    // Read before the settings load: loading may write the file whole, with the default language.
    const bool languageNamed = settingsNameLanguage(m_appFolder + SettingsFile);
    setSettings();
    if (!languageNamed)
        keepLanguageInForce();
    if (startServer)
        setServer();
}

bool AbstractStudioModel::settingsNameLanguage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    return text.contains("<Language>en_US</Language>") || text.contains("<Language>ru_RU</Language>");
}

void AbstractStudioModel::keepLanguageInForce()
{
    // A start whose settings name no language shows the system's; the settings then say that one, so the
    // next start shows it too. A language chosen for the next start ("Not now") is named and stays.
    const QString inForce = LanguageContext::currentLanguage();
    if (!m_settings || inForce.isEmpty())
        return;
    m_settings->setLanguage(inForce.startsWith(QLatin1String("en"), Qt::CaseInsensitive)
                                ? AbstractStudioSettings::en_US
                                : AbstractStudioSettings::ru_RU);
}

void AbstractStudioModel::finish()
{
    if (m_server)
        m_server->stop();
}
