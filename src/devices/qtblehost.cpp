/*
 * Puts Qt Bluetooth behind the BleController, BleService and BleDiscoveryAgent interfaces. Each
 * wrapper here owns one Qt object, forwards calls to it and passes its signals on as its own.
 * Characteristics and descriptors leave as Ble values made by toBle and come back as UUIDs, which
 * the service wrapper looks up again in its Qt service. QtBleHost creates the wrappers and answers
 * questions about the adapter, the latter only when stackRunning agrees.
 */
#include "devices/qtblehost.h"

#include "devices/blecontroller.h"
#include "devices/blediscoveryagent.h"
#include "devices/bleservice.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

namespace {

// An invalid characteristic, as Qt returns for an unknown UUID, becomes a default
// BleCharacteristic; invalid descriptors are left out.
BleCharacteristic toBle(const QLowEnergyCharacteristic& c)
{
    if (!c.isValid())
        return BleCharacteristic();
    QList<BleDescriptor> descriptors;
    for (const QLowEnergyDescriptor& d : c.descriptors())
        if (d.isValid())
            descriptors.append(BleDescriptor::make(c.uuid(), d.uuid(), d.name()));
    return BleCharacteristic::make(c.uuid(), c.properties(), descriptors, c.name());
}

class QtBleService : public BleService
{
public:
    QtBleService(QLowEnergyService* service, QObject* parent) : BleService(parent), m_service(service)
    {
        // The service arrives without a parent, so the wrapper adopts it and it is deleted along
        // with the wrapper.
        m_service->setParent(this);
        connect(m_service, &QLowEnergyService::stateChanged, this, &BleService::stateChanged);
        // The three characteristic signals go through lambdas because their first argument must be
        // converted on the way; stateChanged can be passed straight on.
        connect(m_service, &QLowEnergyService::characteristicRead, this,
                [this](const QLowEnergyCharacteristic& c, const QByteArray& v) { emit characteristicRead(toBle(c), v); });
        connect(m_service, &QLowEnergyService::characteristicChanged, this,
                [this](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                    emit characteristicChanged(toBle(c), v);
                });
        connect(m_service, &QLowEnergyService::characteristicWritten, this,
                [this](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                    emit characteristicWritten(toBle(c), v);
                });
    }

    QBluetoothUuid serviceUuid() const override { return m_service->serviceUuid(); }
    QLowEnergyService::ServiceState state() const override { return m_service->state(); }
    // Qt knows the characteristics only once this discovery is done, so lookups made earlier find
    // nothing. FullDiscovery reads their values as well.
    void discoverDetails() override { m_service->discoverDetails(QLowEnergyService::FullDiscovery); }
    BleCharacteristic characteristic(const QBluetoothUuid& uuid) const override
    {
        return toBle(m_service->characteristic(uuid));
    }
    QList<BleCharacteristic> characteristics() const override
    {
        QList<BleCharacteristic> list;
        for (const QLowEnergyCharacteristic& c : m_service->characteristics())
            list.append(toBle(c));
        return list;
    }
    void readCharacteristic(const BleCharacteristic& c) override
    {
        m_service->readCharacteristic(m_service->characteristic(c.uuid()));
    }
    void writeCharacteristic(const BleCharacteristic& c, const QByteArray& value) override
    {
        // Qt emits characteristicWritten only for writes with response, so another write mode
        // would silence that signal.
        m_service->writeCharacteristic(m_service->characteristic(c.uuid()), value, QLowEnergyService::WriteWithResponse);
    }
    void writeDescriptor(const BleDescriptor& d, const QByteArray& value) override
    {
        // The same descriptor UUID can occur under several characteristics, so the characteristic
        // is looked up first.
        m_service->writeDescriptor(m_service->characteristic(d.characteristicUuid()).descriptor(d.uuid()), value);
    }

private:
    QLowEnergyService* m_service;
};

class QtBleController : public BleController
{
public:
    QtBleController(const QBluetoothDeviceInfo& info, QObject* parent)
        : BleController(parent), m_controller(QLowEnergyController::createCentral(info, this))
    {
        connect(m_controller, &QLowEnergyController::connected, this, &BleController::connected);
        connect(m_controller, &QLowEnergyController::disconnected, this, &BleController::disconnected);
        connect(m_controller, &QLowEnergyController::discoveryFinished, this, &BleController::discoveryFinished);
        connect(m_controller, &QLowEnergyController::errorOccurred, this, &BleController::errorOccurred);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        // The signal needs the same version test as the call in readRssi, since neither exists
        // before Qt 6.5.
        connect(m_controller, &QLowEnergyController::rssiRead, this, &BleController::rssiRead);
#endif
    }

    void connectToDevice() override { m_controller->connectToDevice(); }
    void disconnectFromDevice() override { m_controller->disconnectFromDevice(); }
    void discoverServices() override { m_controller->discoverServices(); }
    QList<QBluetoothUuid> services() const override { return m_controller->services(); }
    BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) override
    {
        // Qt returns null for a UUID that its service discovery has not found, and the null goes
        // on to the caller, who must test for it. No parent is given here because QtBleService
        // adopts the service.
        QLowEnergyService* service = m_controller->createServiceObject(uuid, nullptr);
        return service ? new QtBleService(service, parent) : nullptr;
    }
    void readRssi() override
    {
        // Qt Bluetooth reads the strength of a link from 6.5 on; before that it stays as last reported.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        m_controller->readRssi();
#endif
    }

private:
    QLowEnergyController* m_controller;
};

class QtBleDiscoveryAgent : public BleDiscoveryAgent
{
public:
    explicit QtBleDiscoveryAgent(QObject* parent) : BleDiscoveryAgent(parent), m_agent(new QBluetoothDeviceDiscoveryAgent(this))
    {
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &BleDiscoveryAgent::deviceDiscovered);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BleDiscoveryAgent::finished);
        // Qt ends a search with finished when it runs out and with canceled after stop, so a
        // listener waiting for the end needs both.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &BleDiscoveryAgent::canceled);
    }

    // Milliseconds; with 0 Qt searches until stop is called, so finished does not come by itself.
    void setLowEnergyDiscoveryTimeout(int ms) override { m_agent->setLowEnergyDiscoveryTimeout(ms); }
    void start() override { m_agent->start(); }
    void stop() override { m_agent->stop(); }

private:
    QBluetoothDeviceDiscoveryAgent* m_agent;
};

} // namespace

bool QtBleHost::stackRunning()
{
#if defined(Q_OS_LINUX)
    // Asked without BlueZ on the system bus, Qt Bluetooth says so on stderr at every start; without it
    // there is no adapter to use anyway.
    const QDBusConnection bus = QDBusConnection::systemBus();
    // The tests run from left to right: interface() is null without a connection, so it is checked
    // before the service is looked up through it.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.bluez"));
#else
    return true;
#endif
}

QList<QBluetoothHostInfo> QtBleHost::allDevices()
{
    return stackRunning() ? QBluetoothLocalDevice::allDevices() : QList<QBluetoothHostInfo>();
}

bool QtBleHost::defaultAdapterValid()
{
    return stackRunning() && QBluetoothLocalDevice().isValid();
}

QBluetoothLocalDevice::HostMode QtBleHost::powerOnDefaultAdapter()
{
    if (!stackRunning())
        return QBluetoothLocalDevice::HostPoweredOff;
    QBluetoothLocalDevice adapter;
    adapter.powerOn();
    // Read straight after the request, so a switch-on that completes later does not show in the
    // result.
    return adapter.hostMode();
}

// Each call makes a new wrapper and keeps no pointer to it, so its lifetime rests with the parent
// or the caller.
BleController* QtBleHost::createCentral(const QBluetoothDeviceInfo& info, QObject* parent)
{
    return new QtBleController(info, parent);
}

BleDiscoveryAgent* QtBleHost::createDiscoveryAgent(QObject* parent)
{
    return new QtBleDiscoveryAgent(parent);
}
