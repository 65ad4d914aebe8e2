#include "studio/abstractstudiomodel.h"

#include "core/fileutilities.h"
#include "studio/abstractstudiosettings.h"
#include "studio/htwsserver.h"

#include <QDir>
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
    setSettings();
    if (startServer)
        setServer();
}

void AbstractStudioModel::finish()
{
    if (m_server)
        m_server->stop();
}
