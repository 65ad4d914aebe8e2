#pragma once

#include "studio/abstractdatabasedstudiomodel.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

class SigmoraSettings;
class Version;

// The studio's model: its settings object is SigmoraSettings.
class SigmoraModel : public AbstractDatabasedStudioModel
{
    Q_OBJECT
public:
    explicit SigmoraModel(QObject* parent = nullptr);

    static SigmoraModel* Instance();

    SigmoraSettings* sets() const { return m_sets; }

    // What the start-up code shows and the exit code it ends with when the server did not start.
    static constexpr int ServerPortsBusyExitCode = 3;
    QString serverStartProblem() const;

    // The reply of the "version" command.
    void versionReply(QJsonObject& result, const QMap<QString, QString>& args) const;

public slots:
    // Creates and reloads "Settings.xml", binds it to the driver options and the processing defaults, and
    // loads the card database.
    void setSettings() override;
    // Starts the command server on ServerPort (WebSocket) and ServerPort + 1000 (HTTP) with the access
    // settings, and registers the "version" command.
    void setServer() override;

private:
    SigmoraSettings* m_sets = nullptr;
    Version* m_version = nullptr;
};
