/*
 * Keeps the list of connected devices and the auto-connect list, and reports changes in both.
 * Subclasses find devices and pass them to addDevice, which stamps them with the receiver's id and
 * relays their state changes. removeDevice stops a device and lets the subclass wait for it before
 * the device leaves the list. connectToDevices stores the wanted names and leaves the connecting
 * to the subclass.
 */
#include "receivers/abstractreceiver.h"

#include <QPointer>
#include <QUuid>

AbstractReceiver::AbstractReceiver(QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid().toString(QUuid::WithBraces).toLower())
{
    // Runs once per process, with the first receiver. Queued signals can carry these types only if
    // Qt's meta-type system knows them.
    static const bool registered = [] {
        qRegisterMetaType<AbstractDeviceInfo>("DeviceInfo");
        qRegisterMetaType<AbstractDevice::ConnectionState>("AbstractDevice::ConnectionState");
        return true;
    }();
    Q_UNUSED(registered);
}

AbstractReceiver::~AbstractReceiver()
{
    m_connections.clear();
}

void AbstractReceiver::addDevice(AbstractDevice* device, bool emitChanged)
{
    if (!device)
        return;
    device->setReceiverId(id());
    m_devices.append(device);
    // Read the state when the queued call runs, not when it was queued. The guard keeps a device
    // deleted in between from being touched.
    QPointer<AbstractDevice> guarded(device);
    m_connections << connect(
        device, &AbstractDevice::connectionStateChanged, this,
        [this, guarded] {
            if (guarded)
                emit deviceConnectionChanged(guarded->name(), guarded->connectionState());
        },
        Qt::QueuedConnection);
    // A device deleted by its owner must not stay listed as a dangling pointer.
    m_connections << connect(device, &QObject::destroyed, this,
                             [this](QObject* gone) { m_devices.removeAll(static_cast<AbstractDevice*>(gone)); });
    // Sent after the device is listed, so a slot can already find it by name.
    emit deviceAdded(device->name());
    if (emitChanged)
        emit devicesChanged();
}

void AbstractReceiver::removeDevice(AbstractDevice* device, bool emitChanged)
{
    if (!device || !m_devices.contains(device))
        return;
    // The order matters: stop first, then the subclass's wait, then the signal, while the device
    // is still listed. The device is not deleted here.
    device->stop();
    innerOnDeviceDisconnect(device);
    emit deviceRemoved(device->name());
    m_devices.removeOne(device);
    if (emitChanged)
        emit devicesChanged();
}

void AbstractReceiver::disconnectDevices()
{
    // removeDevice shortens m_devices, so the loop walks a copy. Passing false leaves one
    // devicesChanged for the whole batch, at the end.
    const QList<AbstractDevice*> snapshot = m_devices;
    for (AbstractDevice* device : snapshot)
        removeDevice(device, false);
    m_devices.clear();
    emit devicesCleared();
    emit devicesChanged();
}

void AbstractReceiver::reconnectToDevices()
{
    if (m_autoConnectDevices.isEmpty())
        return;
    connectToDevices(QList<QString>(m_autoConnectDevices), true);
}

void AbstractReceiver::connectToDevices(QList<QString> list, bool connectNow)
{
    // The list came by value, so sorting leaves the caller's own order alone.
    std::sort(list.begin(), list.end());
    m_autoConnectDevices = list;
    emit autoConnectableDevicesChanged(list);
    if (connectNow)
        innerConnectToDevices();
}

void AbstractReceiver::setAutoConnectable(bool state)
{
    if (state == m_autoConnectable)
        return;
    m_autoConnectable = state;
    emit autoConnectableChanged(state);
}

// Compares the part of each entry before "[" with the name, then with a non-empty serial, ignoring
// case. With the entries "Belt[x]" and "A12", the name "belt" gives 0, and the name "Other" with
// serial "a12" gives 1. The first match wins; -1 means none.
int AbstractReceiver::SmartDeviceIndex(const QStringList& list, QString name, QString serial)
{
    for (int i = 0; i < list.size(); ++i) {
        const QString key = list.at(i).split(QLatin1Char('[')).first();
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
        if (!serial.isEmpty() && key.compare(serial, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int AbstractReceiver::deviceToConnectIndex(QString name, QString serial) const
{
    return SmartDeviceIndex(m_autoConnectDevices, name, serial);
}

AbstractDevice* AbstractReceiver::deviceByName(QString name) const
{
    if (name.isEmpty())
        return nullptr;
    // A bracketed suffix is dropped, so "Belt[x]" finds a device whose name or private name starts
    // with "Belt". With several matches the first one added is returned.
    const QString prefix = name.split(QLatin1Char('[')).first();
    for (AbstractDevice* device : m_devices)
        if (device->name().startsWith(prefix) || device->privateName().startsWith(prefix))
            return device;
    return nullptr;
}
