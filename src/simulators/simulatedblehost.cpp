/*
 * Plays a Bluetooth stack in memory. A discovery agent announces the registered peripherals, a
 * controller links to one of them, and its service objects carry reads and writes to that
 * peripheral. A client connects, discovers the services, creates a service object and discovers
 * its details before it sees characteristics. Results come back as signals from delayed callbacks,
 * and these look at the link or the run again when they fire, because either may have ended since
 * the request.
 */
#include "simulators/simulatedblehost.h"

#include "devices/blecontroller.h"
#include "devices/blediscoveryagent.h"
#include "devices/bleservice.h"
#include "devices/devicetimer.h"
#include "simulators/simulatedperipheral.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace {

class SimulatedBleController;

// The simulated host installed now: agents and links outlive the host they were made by in tests, which
// install a new one for each case.
SimulatedBleHost* currentHost()
{
    // The cast gives null when no host or one of another kind is installed, so callers test the
    // result.
    return dynamic_cast<SimulatedBleHost*>(BleHost::Instance());
}

// One service of one link; all objects of it share the discovery state.
struct ServiceLink
{
    // The only state discoverDetails() starts from; an entry newly made in the controller's hash
    // begins here.
    QLowEnergyService::ServiceState state = QLowEnergyService::RemoteService;
    // Guarded, as a service object may be deleted before its link; its entry then reads null and
    // is skipped.
    QList<QPointer<BleService>> objects;
};

// Keeps only its link and UUID. The discovery state is looked up in the controller, so two objects
// for one service cannot disagree about it.
class SimulatedBleService : public BleService
{
public:
    SimulatedBleService(SimulatedBleController* link, const QBluetoothUuid& uuid, QObject* parent);

    QBluetoothUuid serviceUuid() const override { return m_uuid; }
    QLowEnergyService::ServiceState state() const override;
    void discoverDetails() override;
    BleCharacteristic characteristic(const QBluetoothUuid& uuid) const override;
    QList<BleCharacteristic> characteristics() const override;
    void readCharacteristic(const BleCharacteristic& characteristic) override;
    void writeCharacteristic(const BleCharacteristic& characteristic, const QByteArray& value) override;
    void writeDescriptor(const BleDescriptor& descriptor, const QByteArray& value) override;

    void emitChanged(const BleCharacteristic& c, const QByteArray& v) { emit characteristicChanged(c, v); }
    void emitRead(const BleCharacteristic& c, const QByteArray& v) { emit characteristicRead(c, v); }
    void emitWritten(const BleCharacteristic& c, const QByteArray& v) { emit characteristicWritten(c, v); }
    void emitState(QLowEnergyService::ServiceState s) { emit stateChanged(s); }

private:
    // Every object of this service on the link hears it, ms from now, while the link lasts.
    void toEveryObject(int ms, std::function<void(SimulatedBleService*)> emitter);

    QPointer<SimulatedBleController> m_link;
    QBluetoothUuid m_uuid;
};

// Faces two ways: the client drives it as a BleController, and the peripheral reaches it as a
// SimulatedLink. A non-null m_peripheral means the link is up.
class SimulatedBleController : public BleController, public SimulatedLink
{
public:
    SimulatedBleController(const QBluetoothDeviceInfo& info, QObject* parent) : BleController(parent), m_info(info) {}
    ~SimulatedBleController() override
    {
        // Pairs with attachLink(), so that a peripheral that outlives this controller is not left
        // linked to it. If the peripheral went first, the pointer is already null.
        if (m_peripheral)
            m_peripheral->detachLink(this);
    }

    void connectToDevice() override
    {
        SimulatedBleHost* host = currentHost();
        SimulatedPeripheral* peripheral = host ? host->peripheral(m_info) : nullptr;
        // A missing host or an unmatched device gives UnknownRemoteDeviceError; a peripheral that
        // is found may bring an error of its own.
        if (!peripheral || peripheral->connectError() != QLowEnergyController::NoError) {
            const QLowEnergyController::Error error =
                peripheral ? peripheral->connectError() : QLowEnergyController::UnknownRemoteDeviceError;
            SimulatedPeripheral::after(0, this, [this, error] { emit errorOccurred(error); });
            return;
        }
        // The peripheral may be deleted before the callback runs, hence the guarded copy; no
        // signal follows in that case. The link counts as up only from the callback on, not from
        // the call.
        SimulatedPeripheral::after(0, this, [this, peripheral = QPointer<SimulatedPeripheral>(peripheral)] {
            if (!peripheral)
                return;
            m_peripheral = peripheral;
            m_peripheral->attachLink(this);
            emit connected();
        });
    }

    void disconnectFromDevice() override
    {
        if (!m_peripheral)
            return;
        // The link is cleared at once and only the signal is delayed. Answers still pending then
        // find no peripheral and are dropped, and a second call returns early without a second
        // disconnected().
        m_peripheral->detachLink(this);
        m_peripheral = nullptr;
        m_discovered = false;
        SimulatedPeripheral::after(0, this, [this] { emit disconnected(); });
    }

    void discoverServices() override
    {
        SimulatedPeripheral::after(0, this, [this] {
            if (!m_peripheral)
                return;
            // Set only while the link is still up; until then services() is empty and
            // createServiceObject() returns null.
            m_discovered = true;
            emit discoveryFinished();
        });
    }

    QList<QBluetoothUuid> services() const override
    {
        return m_discovered && m_peripheral ? m_peripheral->serviceUuids() : QList<QBluetoothUuid>();
    }

    BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) override
    {
        // Callers must expect null: before discovery has finished, after the link is gone, or for
        // a service the peripheral lacks.
        if (!m_discovered || !m_peripheral || !m_peripheral->hasService(uuid))
            return nullptr;
        auto* service = new SimulatedBleService(this, uuid, parent);
        m_services[uuid].objects.append(service);
        return service;
    }

    void readRssi() override
    {
        SimulatedPeripheral::after(0, this, [this] {
            if (m_peripheral)
                emit rssiRead(m_peripheral->rssi());
        });
    }

    void deliverNotification(const QBluetoothUuid& service, const BleCharacteristic& characteristic,
                             const QByteArray& value) override
    {
        for (SimulatedBleService* object : objects(service))
            object->emitChanged(characteristic, value);
    }

    void dropLink() override
    {
        // Ends the link from the peripheral's side with the same steps as disconnectFromDevice(),
        // so the client gets a disconnected() it did not ask for.
        if (!m_peripheral)
            return;
        m_peripheral->detachLink(this);
        m_peripheral = nullptr;
        m_discovered = false;
        SimulatedPeripheral::after(0, this, [this] { emit disconnected(); });
    }

    SimulatedPeripheral* peripheral() const { return m_peripheral; }
    // Creates the entry, in state RemoteService, when the UUID is new. Don't keep the reference
    // across calls that may add another entry.
    ServiceLink& serviceLink(const QBluetoothUuid& uuid) { return m_services[uuid]; }

    QList<SimulatedBleService*> objects(const QBluetoothUuid& uuid)
    {
        QList<SimulatedBleService*> list;
        // The cast below holds because createServiceObject() is the only place that adds to this
        // list.
        for (const QPointer<BleService>& object : std::as_const(m_services[uuid].objects))
            if (object)
                list.append(static_cast<SimulatedBleService*>(object.data()));
        return list;
    }

private:
    QBluetoothDeviceInfo m_info;
    QPointer<SimulatedPeripheral> m_peripheral;
    bool m_discovered = false;
    QHash<QBluetoothUuid, ServiceLink> m_services;
};

SimulatedBleService::SimulatedBleService(SimulatedBleController* link, const QBluetoothUuid& uuid, QObject* parent)
    : BleService(parent), m_link(link), m_uuid(uuid)
{
}

QLowEnergyService::ServiceState SimulatedBleService::state() const
{
    // The controller may be destroyed before its service objects; they then report InvalidService.
    return m_link ? m_link->serviceLink(m_uuid).state : QLowEnergyService::InvalidService;
}

void SimulatedBleService::discoverDetails()
{
    // The first object to ask starts the discovery for all of them. A later call, from this object
    // or another, does nothing and brings no signal, so a newly created object should look at
    // state() first.
    if (!m_link || m_link->serviceLink(m_uuid).state != QLowEnergyService::RemoteService)
        return;
    // Stored before the signals go out, so that a slot that asks for state() or calls
    // discoverDetails() again sees discovery under way.
    m_link->serviceLink(m_uuid).state = QLowEnergyService::RemoteServiceDiscovering;
    for (SimulatedBleService* object : m_link->objects(m_uuid))
        object->emitState(QLowEnergyService::RemoteServiceDiscovering);
    // Bound to the link and not to this object: the one that asked may be deleted while the others
    // still wait for the result.
    SimulatedPeripheral::after(0, m_link, [link = m_link, uuid = m_uuid] {
        if (!link || !link->peripheral())
            return;
        link->serviceLink(uuid).state = QLowEnergyService::RemoteServiceDiscovered;
        for (SimulatedBleService* object : link->objects(uuid))
            object->emitState(QLowEnergyService::RemoteServiceDiscovered);
    });
}

BleCharacteristic SimulatedBleService::characteristic(const QBluetoothUuid& uuid) const
{
    for (const BleCharacteristic& c : characteristics())
        if (c.uuid() == uuid)
            return c;
    // Also the answer before the details are discovered, when characteristics() is empty. The read
    // and write methods test isValid() for this case.
    return BleCharacteristic();
}

QList<BleCharacteristic> SimulatedBleService::characteristics() const
{
    // With the link gone state() is InvalidService, so the first test returns before m_link is
    // used.
    if (state() != QLowEnergyService::RemoteServiceDiscovered || !m_link->peripheral())
        return {};
    return m_link->peripheral()->characteristics(m_uuid);
}

void SimulatedBleService::readCharacteristic(const BleCharacteristic& c)
{
    // A refused read is silent: no characteristicRead() follows.
    if (!c.isValid() || !m_link || !m_link->peripheral() || !(c.properties() & QLowEnergyCharacteristic::Read))
        return;
    // The value is taken now and delivered later, so a change made in between does not show in
    // this answer.
    const QByteArray value = m_link->peripheral()->read(m_uuid, c.uuid());
    toEveryObject(0, [c, value](SimulatedBleService* object) { object->emitRead(c, value); });
}

void SimulatedBleService::toEveryObject(int ms, std::function<void(SimulatedBleService*)> emitter)
{
    // Captures the link and the UUID instead of this, so the answer reaches the remaining objects
    // even if the asking one is deleted. If the link drops before the delay is over, nobody hears
    // it.
    SimulatedPeripheral::after(ms, m_link, [link = m_link, uuid = m_uuid, emitter = std::move(emitter)] {
        if (!link || !link->peripheral())
            return;
        for (SimulatedBleService* object : link->objects(uuid))
            emitter(object);
    });
}

void SimulatedBleService::writeCharacteristic(const BleCharacteristic& c, const QByteArray& value)
{
    if (!c.isValid() || !m_link || !m_link->peripheral())
        return;
    // The peripheral acts on the write at once; its return value only sets when the confirmation
    // comes. 300 confirms after 300 ms, 0 without a wait, and -1 not at all.
    const int delay = m_link->peripheral()->writeCharacteristic(m_uuid, c.uuid(), value);
    if (delay >= 0)
        toEveryObject(delay, [c, value](SimulatedBleService* object) { object->emitWritten(c, value); });
}

void SimulatedBleService::writeDescriptor(const BleDescriptor& d, const QByteArray& value)
{
    if (!d.isValid() || !m_link || !m_link->peripheral())
        return;
    // Unlike a characteristic write, this one emits no confirmation.
    m_link->peripheral()->writeDescriptor(m_uuid, d.characteristicUuid(), d.uuid(), value);
}

class SimulatedBleDiscoveryAgent : public BleDiscoveryAgent
{
public:
    explicit SimulatedBleDiscoveryAgent(QObject* parent) : BleDiscoveryAgent(parent) {}

    void setLowEnergyDiscoveryTimeout(int ms) override { m_timeout = ms; }

    void start() override
    {
        SimulatedBleHost* host = currentHost();
        if (!host)
            return;
        host->countDiscoveryStart();
        // Callbacks carry the number of their run. After start(), stop(), start() those of run 1
        // find m_active true again, but 1 differs from 2 and they stay silent.
        const int run = ++m_run;
        m_active = true;
        for (SimulatedPeripheral* peripheral : host->peripherals()) {
            // Copied now, so the announcement does not need the peripheral any more. A peripheral
            // added after start() is not announced in this run.
            const QBluetoothDeviceInfo info = peripheral->info();
            SimulatedPeripheral::after(0, this, [this, run, info] {
                if (m_active && run == m_run)
                    emit deviceDiscovered(info);
            });
        }
        // With a timeout of zero the run has no end of its own and lasts until stop().
        if (m_timeout > 0)
            SimulatedPeripheral::after(m_timeout, this, [this, run] {
                if (!m_active || run != m_run)
                    return;
                m_active = false;
                emit finished();
            });
    }

    void stop() override
    {
        // Stopping an idle agent emits nothing, so a run that has already finished is not reported
        // as canceled too.
        if (!m_active)
            return;
        m_active = false;
        SimulatedPeripheral::after(0, this, [this] { emit canceled(); });
    }

private:
    int m_timeout = 0;
    int m_run = 0;
    bool m_active = false;
};

} // namespace

SimulatedBleHost::SimulatedBleHost() : m_adapters({adapter(QStringLiteral("hci0"), QStringLiteral("00:1A:7D:DA:71:01"))}) {}

QBluetoothHostInfo SimulatedBleHost::adapter(const QString& name, const QString& address)
{
    QBluetoothHostInfo info;
    info.setName(name);
    info.setAddress(QBluetoothAddress(address));
    return info;
}

void SimulatedBleHost::addPeripheral(SimulatedPeripheral* peripheral)
{
    // Null and repeated peripherals are ignored; a second entry would be announced twice in each
    // run.
    if (peripheral && !peripherals().contains(peripheral))
        m_peripherals.append(peripheral);
}

void SimulatedBleHost::removePeripheral(SimulatedPeripheral* peripheral)
{
    m_peripherals.removeAll(QPointer<SimulatedPeripheral>(peripheral));
}

QList<SimulatedPeripheral*> SimulatedBleHost::peripherals() const
{
    QList<SimulatedPeripheral*> list;
    for (const QPointer<SimulatedPeripheral>& p : m_peripherals)
        if (p)
            list.append(p);
    return list;
}

SimulatedPeripheral* SimulatedBleHost::peripheral(const QBluetoothDeviceInfo& info) const
{
    // An info without an address, as Qt gives on macOS, is matched by name. Where names are equal
    // the peripheral added first wins.
    for (SimulatedPeripheral* p : peripherals())
        if (info.address().isNull() ? p->name() == info.name() : p->address() == info.address())
            return p;
    return nullptr;
}

QBluetoothLocalDevice::HostMode SimulatedBleHost::powerOnDefaultAdapter()
{
    // Switches nothing: the answer depends on setPowersOn() alone.
    return m_powersOn ? QBluetoothLocalDevice::HostConnectable : QBluetoothLocalDevice::HostPoweredOff;
}

BleController* SimulatedBleHost::createCentral(const QBluetoothDeviceInfo& info, QObject* parent)
{
    // Made for an unknown device as well; the lookup waits for connectToDevice(), which reports
    // the error.
    return new SimulatedBleController(info, parent);
}

BleDiscoveryAgent* SimulatedBleHost::createDiscoveryAgent(QObject* parent)
{
    ++m_agents;
    return new SimulatedBleDiscoveryAgent(parent);
}
