/*
 * Sets the contract between a device source and the code that uses it. Callers start searches and
 * set the auto-connect list through the public slots and follow the signals. A subclass supplies
 * the search and the connecting, and reports its devices through addDevice and removeDevice, which
 * keep the shared list and the signals in step.
 */
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/connectionhelper.h"
#include "devices/abstractdevice.h"
#include "receivers/abstractdeviceinfo.h"

class QMenu;
class QWidget;

// Base of every source of devices: it searches, keeps the auto-connect list, owns the list of
// connected devices (without deleting them) and reports devices coming, going and changing state.
class AbstractReceiver : public QObject
{
    Q_OBJECT
public:
    explicit AbstractReceiver(QObject* parent = nullptr);
    ~AbstractReceiver() override;

    QList<AbstractDevice*> devices() const { return m_devices; }
    QList<AbstractDeviceInfo> foundDevices() const { return m_foundDevices; }
    QStringList autoConnectDevices() const { return m_autoConnectDevices; }
    bool autoConnectable() const { return m_autoConnectable; }

    AbstractDevice* deviceByName(QString name) const;
    // Gives a position in m_autoConnectDevices, or -1 when the device is not listed.
    int deviceToConnectIndex(QString name, QString serial) const;
    static int SmartDeviceIndex(const QStringList& list, QString name, QString serial);

public slots:
    virtual QString receiverType() = 0;
    virtual QString title() = 0;
    virtual QString description() = 0;
    virtual bool available() = 0;
    virtual void startSearch(bool connect) = 0;
    virtual void stopSearch() = 0;
    virtual bool isSearching() = 0;
    virtual void disconnectDevices();
    virtual void reconnectToDevices();
    virtual void connectToDevices(QList<QString> list, bool connectNow);
    virtual void setAutoConnectable(bool state);
    virtual bool isAutoConnecting() = 0;
    virtual int capacity() = 0;
    virtual QString id() const { return m_id; }
    virtual QIcon icon() const { return QIcon(); }
    virtual QWidget* getSettingsWidget() { return nullptr; }
    virtual void fillSettingsMenu(QMenu&) {}
    virtual void setEnabled(bool) {}
    virtual void fillDeviceMenu(AbstractDevice*, QMenu&) {}

protected slots:
    // Called once the new auto-connect list is stored and announced, so an implementation can read
    // it from m_autoConnectDevices.
    virtual void innerConnectToDevices() = 0;
    // Called after the device was stopped and before it leaves the list; a subclass can wait here
    // until the link is down.
    virtual void innerOnDeviceDisconnect(AbstractDevice*) {}

signals:
    void searchStarted();
    void searchFinished();
    void deviceFound(AbstractDeviceInfo info);
    void autoConnectableChanged(bool autoConnectableState);
    void autoConnectableDevicesChanged(QStringList devices);
    void deviceAdded(QString deviceName);
    void deviceRemoved(QString deviceName);
    // Sent through the event loop with the state read at that moment, so quick changes in a row
    // may report the latest state more than once.
    void deviceConnectionChanged(QString deviceName, AbstractDevice::ConnectionState state);
    void devicesChanged();
    void devicesCleared();
    void capacityUpdated();
    void titleChanged();
    void iconChanged();

protected:
    // Pass false for emitChanged when handling several devices, then emit devicesChanged once.
    void addDevice(AbstractDevice* device, bool emitChanged);
    void removeDevice(AbstractDevice* device, bool emitChanged);

    // Sorted by connectToDevices. An entry is a name or serial, optionally followed by a part in
    // brackets that matching ignores.
    QList<QString> m_autoConnectDevices;
    bool m_autoConnectable = false;
    // Not owned; a device destroyed elsewhere is taken out through its destroyed signal.
    QList<AbstractDevice*> m_devices;
    // Filled and cleared by the subclass's search, not by this base.
    QList<AbstractDeviceInfo> m_foundDevices;
    ConnectionHelper m_connections;
    QString m_id;
};
