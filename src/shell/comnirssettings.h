#pragma once

#include "settings/otsettings.h"

#include <QString>

// The settings of the NIRS page: the serial port used last, the channel names and the channels
// to plot, saved on every change.
class ComNIRSSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString LastPort READ getLastPort WRITE setLastPort RESET resetLastPort NOTIFY changedLastPort)
    Q_CLASSINFO("LastPortEditable", "true")
    Q_CLASSINFO("LastPortDefault", "\"\"")

    Q_PROPERTY(QString Channels READ getChannels WRITE setChannels RESET resetChannels NOTIFY changedChannels)
    Q_CLASSINFO("ChannelsEditable", "true")
    Q_CLASSINFO("ChannelsDefault", "\"X;Y;Z;A;B;C\"")

    Q_PROPERTY(QString Graphics READ getGraphics WRITE setGraphics RESET resetGraphics NOTIFY changedGraphics)
    Q_CLASSINFO("GraphicsEditable", "true")
    Q_CLASSINFO("GraphicsDefault", "\"X;A\"")
    Q_CLASSINFO("GraphicsSpecialType", "Multiline")

public:
    ComNIRSSettings(QString fileName, QObject* parent = nullptr);

    QString getLastPort() const { return m_LastPort; }
    QString getChannels() const { return m_Channels; }
    QString getGraphics() const { return m_Graphics; }

    void setLastPort(QString value);
    void setChannels(QString value);
    void setGraphics(QString value);

    void resetLastPort() { setLastPort(QString()); }
    void resetChannels() { setChannels(QStringLiteral("X;Y;Z;A;B;C")); }
    void resetGraphics() { setGraphics(QStringLiteral("X;A")); }

signals:
    void changedLastPort(QString value);
    void changedChannels(QString value);
    void changedGraphics(QString value);

private:
    QString m_LastPort;
    QString m_Channels = QStringLiteral("X;Y;Z;A;B;C");
    QString m_Graphics = QStringLiteral("X;A");
};
