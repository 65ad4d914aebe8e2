#pragma once

#include "settings/otsettings.h"

// The grid receiver's settings: the switch of the nodes' traffic logs and the folder the firmware flasher last
// opened an archive in. Saved on every change.
class Settings3x6 : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(bool LogOutput READ getLogOutput WRITE setLogOutput RESET resetLogOutput NOTIFY changedLogOutput)
    Q_CLASSINFO("LogOutputDefault", "false")
    Q_CLASSINFO("LogOutputEditable", "true")

    Q_PROPERTY(QString LastFirmwareFolder READ getLastFirmwareFolder WRITE setLastFirmwareFolder RESET
                   resetLastFirmwareFolder NOTIFY changedLastFirmwareFolder)
    Q_CLASSINFO("LastFirmwareFolderDefault", "\"\"")
    Q_CLASSINFO("LastFirmwareFolderEditable", "true")
    Q_CLASSINFO("LastFirmwareFolderNotVisible", "true")

public:
    explicit Settings3x6(QString fileName);

    // "GridSettings.xml", or "GridSettings-<port>.xml" for a receiver kept to one port, in the
    // application-data folder where all configuration lives.
    static QString defaultPath(const QString& exclusivePort);

    Q_INVOKABLE void setLogOutput(bool value);
    Q_INVOKABLE bool getLogOutput() const { return m_LogOutput; }
    Q_INVOKABLE void resetLogOutput() { setLogOutput(false); }
    Q_INVOKABLE void setLastFirmwareFolder(QString value);
    Q_INVOKABLE QString getLastFirmwareFolder() const { return m_LastFirmwareFolder; }
    Q_INVOKABLE void resetLastFirmwareFolder() { setLastFirmwareFolder(QString()); }

    // Caption in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();
    static QString tr_LogOutput;

signals:
    void changedLogOutput(bool value);
    void changedLastFirmwareFolder(QString value);

private:
    bool m_LogOutput = false;
    QString m_LastFirmwareFolder;
};
