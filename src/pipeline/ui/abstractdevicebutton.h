#pragma once

#include "core/connectionhelper.h"
#include "devices/abstractdevice.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

class QLabel;

// The button of one entry of a receiver's device list: the entry's name, the attached device's connection
// state, optionally its signal strength, and a tooltip with its model, firmware, battery and signal strength.
class AbstractDeviceButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AbstractDeviceButton(QWidget* parent = nullptr);
    ~AbstractDeviceButton() override;

    void setDeviceName(const QString& name);
    void setDevice(AbstractDevice* device);
    AbstractDevice* device() const { return m_device; }
    QString deviceName() const;
    void setConnectedState(AbstractDevice::ConnectionState state);

    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* rssiLabel() const { return m_rssiLabel; }
    // The path of the state icon shown now.
    QString stateIconPath() const { return m_stateIcon; }

    // The colour in which a signal strength is shown.
    static QString rssiColor(int rssi);

public slots:
    void manageConnection();
    void updateTooltip();

private:
    void updateRssi();
    void showRssi(bool on);

    QString m_name;
    QPointer<AbstractDevice> m_device;
    ConnectionHelper m_deviceConnections;
    ConnectionHelper m_settingsConnections;
    QLabel* m_rssiLabel = nullptr;
    bool m_showRssi = false;
    QLabel* m_nameLabel = nullptr;
    QString m_stateIcon;
};
