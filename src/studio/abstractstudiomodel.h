#pragma once

#include "core/connectionhelper.h"

#include <QObject>
#include <QString>

class AbstractStudioSettings;
class HTWSServer;

// Root of the studio's state, one per process: the application and web folders under the application-data
// location, the settings object, the command server and the start-up protocol. The application folder is
// made the current directory, so "Settings.xml" without a folder lands in it.
class AbstractStudioModel : public QObject
{
    Q_OBJECT
public:
    explicit AbstractStudioModel(QObject* parent = nullptr);
    ~AbstractStudioModel() override;

    static AbstractStudioModel* Instance();
    // The writable application-data location; usable before the model exists.
    static QString baseFolder();
    static const QString SettingsFile;

    QString appFolder() const { return m_appFolder; }
    QString httpFolder() const { return m_httpFolder; }
    AbstractStudioSettings* settings() const { return m_settings; }
    HTWSServer* server() const { return m_server; }

    // Settings, then the server unless suppressed. The view binds the colour theme to "ColorTheme".
    void load(bool startServer);

public slots:
    virtual void finish();
    virtual void setSettings() = 0;
    virtual void setServer() = 0;

protected:
    QString m_appFolder;
    QString m_httpFolder;
    AbstractStudioSettings* m_settings = nullptr;
    HTWSServer* m_server = nullptr;
    // The settings binding's connections; they end with the model.
    ConnectionHelper m_connections;

private:
    static bool settingsNameLanguage(const QString& path);
    void keepLanguageInForce();

    static AbstractStudioModel* _instance;
};
