/*
 * Keeps a table of services and characteristics in memory and carries traffic between it and the
 * attached links. Reads and writes coming from a link are counted or logged first and then passed
 * to virtual hooks, where a device model gives its own answer. A write to the client configuration
 * descriptor switches a characteristic's notifying flag, and notify() sends nothing while that
 * flag is off. The flag belongs to the characteristic and not to a link, so all links share it
 * until the last one detaches.
 */
#include "simulators/simulatedperipheral.h"

#include "core/clock.h"
#include "devices/devicetimer.h"


namespace {

const QBluetoothUuid clientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

} // namespace

SimulatedPeripheral::SimulatedPeripheral(const QString& name, const QBluetoothAddress& address, QObject* parent)
    : QObject(parent), m_name(name), m_address(address)
{
}

SimulatedPeripheral::~SimulatedPeripheral()
{
    // Walks a copy, because dropLink() may come back through detachLink() and change m_links. The
    // subclass part is already destroyed here, so a hook called on that way runs in its base
    // version.
    const QList<SimulatedLink*> links = m_links;
    for (SimulatedLink* link : links)
        link->dropLink();
}

QBluetoothDeviceInfo SimulatedPeripheral::info() const
{
    QBluetoothDeviceInfo info(m_address, m_name, 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    info.setRssi(m_rssi);
    return info;
}

void SimulatedPeripheral::addService(const QBluetoothUuid& service)
{
    // Adding a known service again keeps its characteristics, which addCharacteristic() relies on.
    if (m_services.contains(service))
        return;
    m_services.insert(service, {});
    // QHash has no dependable order, so the order of adding is kept separately for serviceUuids().
    m_serviceOrder.append(service);
}

void SimulatedPeripheral::removeService(const QBluetoothUuid& service)
{
    m_services.remove(service);
    m_serviceOrder.removeAll(service);
}

void SimulatedPeripheral::addCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& uuid,
                                            QLowEnergyCharacteristic::PropertyTypes properties,
                                            const QByteArray& value)
{
    addService(service);
    m_services[service].append({uuid, properties, value, false});
}

void SimulatedPeripheral::removeCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& uuid)
{
    auto it = m_services.find(service);
    if (it == m_services.end())
        return;
    it->removeIf([&](const Characteristic& c) { return c.uuid == uuid; });
}

void SimulatedPeripheral::setValue(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    // Changes the stored value in every service that has this characteristic, without notifying; a
    // model calls notify() for that.
    for (auto& list : m_services)
        for (Characteristic& c : list)
            if (c.uuid == characteristic)
                c.value = value;
}

BleCharacteristic SimulatedPeripheral::handle(const QBluetoothUuid&, const Characteristic& c) const
{
    QList<BleDescriptor> descriptors;
    if (c.properties & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate))
        descriptors.append(BleDescriptor::make(c.uuid, clientConfiguration, QStringLiteral("Client Characteristic Configuration")));
    return BleCharacteristic::make(c.uuid, c.properties, descriptors);
}

QList<BleCharacteristic> SimulatedPeripheral::characteristics(const QBluetoothUuid& service) const
{
    QList<BleCharacteristic> list;
    for (const Characteristic& c : m_services.value(service))
        list.append(handle(service, c));
    return list;
}

QBluetoothUuid SimulatedPeripheral::serviceOf(const QBluetoothUuid& characteristic) const
{
    // Takes the first match in hash order, so the answer is only definite for a characteristic
    // that sits in a single service.
    for (auto it = m_services.cbegin(); it != m_services.cend(); ++it)
        for (const Characteristic& c : it.value())
            if (c.uuid == characteristic)
                return it.key();
    return QBluetoothUuid();
}

bool SimulatedPeripheral::notificationsOn(const QBluetoothUuid& characteristic) const
{
    for (const auto& list : m_services)
        for (const Characteristic& c : list)
            if (c.uuid == characteristic)
                return c.notifying;
    return false;
}

QList<QByteArray> SimulatedPeripheral::writesTo(const QBluetoothUuid& characteristic, bool descriptor) const
{
    QList<QByteArray> values;
    // A null descriptor marks a characteristic write, so the inequality picks those when
    // descriptor is false and the descriptor writes when it is true.
    for (const Write& w : m_writes)
        if (w.characteristic == characteristic && w.descriptor.isNull() != descriptor)
            values.append(w.value);
    return values;
}

void SimulatedPeripheral::dropLinks()
{
    const QList<SimulatedLink*> links = m_links;
    for (SimulatedLink* link : links)
        link->dropLink();
}

void SimulatedPeripheral::attachLink(SimulatedLink* link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void SimulatedPeripheral::detachLink(SimulatedLink* link)
{
    m_links.removeAll(link);
    // With two links attached, the first to leave changes nothing; the flags are cleared when the
    // second one goes, so that the next connection starts with notifications off.
    if (m_links.isEmpty())
        for (auto& list : m_services)
            for (Characteristic& c : list)
                if (c.notifying) {
                    // Cleared before the hook, so notificationsOn() already answers false inside
                    // it. The hook runs within the loop over m_services and must not add or remove
                    // services or characteristics.
                    c.notifying = false;
                    onNotificationsChanged(c.uuid, false);
                }
}

QByteArray SimulatedPeripheral::read(const QBluetoothUuid& service, const QBluetoothUuid& characteristic)
{
    ++m_reads[characteristic];
    return onRead(service, characteristic);
}

QByteArray SimulatedPeripheral::onRead(const QBluetoothUuid& service, const QBluetoothUuid& characteristic)
{
    for (const Characteristic& c : m_services.value(service))
        if (c.uuid == characteristic)
            return c.value;
    return QByteArray();
}

int SimulatedPeripheral::writeCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                                             const QByteArray& value)
{
    // Logged before the hook runs, so an override already finds this message in writes().
    m_writes.append({service, characteristic, QBluetoothUuid(), value, clock()->monotonicMs()});
    return onWrite(service, characteristic, value);
}

void SimulatedPeripheral::writeDescriptor(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                                          const QBluetoothUuid& descriptor, const QByteArray& value)
{
    m_writes.append({service, characteristic, descriptor, value, clock()->monotonicMs()});
    // Writes to other descriptors are logged and have no further effect.
    if (descriptor != clientConfiguration)
        return;
    auto it = m_services.find(service);
    if (it == m_services.end())
        return;
    for (Characteristic& c : *it)
        if (c.uuid == characteristic) {
            // Bit 0 asks for notifications and bit 1 for indications; both count as on. The bytes
            // 01 00 or 02 00 switch on, 00 00 or an empty value switches off.
            const bool on = value.size() >= 1 && (value.at(0) & 0x03) != 0;
            // The hook hears of changes only; writing the same state twice calls it once.
            if (c.notifying != on) {
                c.notifying = on;
                onNotificationsChanged(c.uuid, on);
            }
        }
}

int SimulatedPeripheral::onWrite(const QBluetoothUuid&, const QBluetoothUuid&, const QByteArray&)
{
    return 0;
}

void SimulatedPeripheral::onNotificationsChanged(const QBluetoothUuid&, bool) {}

void SimulatedPeripheral::notify(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    const QBluetoothUuid service = serviceOf(characteristic);
    for (const Characteristic& c : m_services.value(service))
        if (c.uuid == characteristic) {
            if (!c.notifying)
                return;
            // The handle and the list of links are fixed before delivery, since a receiver may
            // detach its link while the value is being handed round.
            const BleCharacteristic h = handle(service, c);
            const QList<SimulatedLink*> links = m_links;
            for (SimulatedLink* link : links)
                link->deliverNotification(service, h, value);
            return;
        }
}

void SimulatedPeripheral::after(int ms, QObject* context, std::function<void()> job)
{
    DeviceTimer::singleShot(ms, context, std::move(job));
}

Clock* SimulatedPeripheral::clock()
{
    return DeviceTimer::defaultClock();
}
