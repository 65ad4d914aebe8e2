/*
 * Finds BLE headsets and belts and turns them into devices. startSearch drops the devices held so
 * far and starts the discovery agent, whose results arrive queued in onDeviceDiscovered. That
 * filters them by name, by what other receivers hold open and, when auto-connecting, by the wanted
 * list, then creates, lists and announces the device. An auto-connecting search also opens and
 * starts each device, and stops once all those listed are connected. Disconnecting waits a limited
 * time for the link to go down.
 */
#include "receivers/bluetoothreceiver.h"

#include "core/clock.h"
#include "core/globalconsole.h"
#include "devices/abstractbledevice.h"
#include "devices/ardenadevice.h"
#include "devices/blediscoveryagent.h"
#include "devices/blehost.h"
#include "devices/devicetimer.h"
#include "devices/lumbrixdevice.h"
#include "receivers/receiverslog.h"

#include <QCoreApplication>
#include <QThread>

const QString BLUETOOTH_RECEIVER_NAME = QStringLiteral("Bluetooth");

namespace {

BluetoothReceiver::IconFactory& iconFactory()
{
    static BluetoothReceiver::IconFactory factory;
    return factory;
}

// Every BLE receiver alive, whether or not it is one of the process-wide ones.
QList<BluetoothReceiver*>& allReceivers()
{
    static QList<BluetoothReceiver*> receivers;
    return receivers;
}

// The name prefixes of the devices a search keeps: the headsets' and the belts' and sensors'.
QStringList& allowedDevices()
{
    static QStringList ALLOWED_DEVICES;
    return ALLOWED_DEVICES;
}

// The first kind of identity that either side has decides. If only one side has an address the two
// count as different, even with equal names.
bool samePeripheral(const QBluetoothDeviceInfo& a, const QBluetoothDeviceInfo& b)
{
    if (!a.address().isNull() || !b.address().isNull())
        return a.address() == b.address();
    // Where the system hides addresses (macOS) the peripheral is known by its identifier, else by its name.
    if (!a.deviceUuid().isNull() || !b.deviceUuid().isNull())
        return a.deviceUuid() == b.deviceUuid();
    return a.name() == b.name();
}

} // namespace

BluetoothReceiver::BluetoothReceiver(QObject* parent) : AbstractReceiver(parent)
{
    allReceivers().append(this);
}

BluetoothReceiver::~BluetoothReceiver()
{
    // Off the list first, so another receiver's openElsewhere cannot reach one that is being
    // destroyed.
    allReceivers().removeAll(this);
    m_connections.clear();
}

QList<BluetoothReceiver*> BluetoothReceiver::AvailableReceivers()
{
    // Despite its prefix this is a static local shared by the whole process. While it is empty
    // each call asks for adapters again, so one plugged in later is still found; once filled it is
    // kept as it is.
    static QList<BluetoothReceiver*> m_receivers;
    if (m_receivers.isEmpty()) {
        const QList<QBluetoothHostInfo> adapters = BleHost::Instance()->allDevices();
        for (const QBluetoothHostInfo& adapter : adapters) {
            // One receiver per adapter, without a parent; the static list holds them from then on.
            auto* receiver = new BluetoothReceiver(nullptr);
            receiver->m_adapterName = adapter.name();
            m_receivers.append(receiver);
        }
        // Every live page asks again; the user is told once why no Bluetooth receiver shows.
        static bool told = false;
        if (adapters.isEmpty() && !told) {
            told = true;
            GlobalConsole::writeItem(tr("No Bluetooth adapter on this computer: BLE devices cannot be found"),
                                     QStringLiteral("BLE_DEVICE"));
        }
    }
    return m_receivers;
}

// Devices already running take over only the BLE defaults; the headset and belt defaults reach
// devices created by later discoveries.
void BluetoothReceiver::setDeviceDefaults(const BleDeviceDefaults& ble, const ArdenaDeviceDefaults& headsets,
                                          const LumbrixDeviceDefaults& belts)
{
    m_bleDefaults = ble;
    m_ardenaDefaults = headsets;
    m_lumbrixDefaults = belts;
    // The signal strength is asked for from the running devices' next tick on.
    for (AbstractDevice* device : std::as_const(m_devices))
        if (auto* bleDevice = qobject_cast<AbstractBleDevice*>(device))
            bleDevice->setBleDefaults(ble);
}

void BluetoothReceiver::setIconFactory(IconFactory factory)
{
    iconFactory() = std::move(factory);
}

QString BluetoothReceiver::receiverType()
{
    return BLUETOOTH_RECEIVER_NAME;
}

QString BluetoothReceiver::title()
{
    return BLUETOOTH_RECEIVER_NAME;
}

QIcon BluetoothReceiver::icon() const
{
    // The first parentheses fetch the stored factory, the second run it; with none set the icon is
    // empty.
    return iconFactory() ? iconFactory()() : QIcon();
}

void BluetoothReceiver::startSearch(bool autoConnect)
{
    // Stored before anything else, since onDeviceDiscovered reads it to choose between listing a
    // device and also opening it.
    autoConnecting = autoConnect;
    m_foundDevices.clear();
    // This can block for about five seconds for each device that is slow to disconnect, as
    // innerOnDeviceDisconnect waits for them one after another.
    disconnectDevices();
    stopSearch();
    BleHost* host = BleHost::Instance();
    if (!host->defaultAdapterValid()) {
        qCDebug(lcReceivers) << "No local BLE device";
        // Said where the user looks too: a search that finds nothing should say why.
        GlobalConsole::writeItem(QStringLiteral("No local BLE device"), QStringLiteral("BLE_DEVICE"));
        return;
    }
    if (host->powerOnDefaultAdapter() == QBluetoothLocalDevice::HostPoweredOff)
        return;
    if (!discoveryAgent) {
        // Made on the first search and reused, so its signals are connected only once; connecting
        // on each search would deliver every result several times. It gets no parent because Qt
        // does not move an object with a parent to another thread.
        discoveryAgent = host->createDiscoveryAgent(nullptr);
        if (QCoreApplication::instance())
            discoveryAgent->moveToThread(QCoreApplication::instance()->thread());
        discoveryAgent->setLowEnergyDiscoveryTimeout(15000);
        m_connections << connect(discoveryAgent, &BleDiscoveryAgent::finished, this, &BluetoothReceiver::onSearchEnded,
                                 Qt::QueuedConnection);
        m_connections << connect(discoveryAgent, &BleDiscoveryAgent::canceled, this, &BluetoothReceiver::onSearchEnded,
                                 Qt::QueuedConnection);
        m_connections << connect(discoveryAgent, &BleDiscoveryAgent::deviceDiscovered, this,
                                 &BluetoothReceiver::onDeviceDiscovered, Qt::QueuedConnection);
        if (allowedDevices().isEmpty())
            allowedDevices() = ArdenaDevice::ValidNames() + LumbrixDevice::ValidNames();
    }
    // Set before the signal, so a slot that runs at once sees the search as running.
    searching = true;
    emit searchStarted();
    discoveryAgent->start();
}

// Leaves the searching flag alone: it falls in onSearchEnded, when the agent's queued finished or
// canceled signal arrives.
void BluetoothReceiver::stopSearch()
{
    if (discoveryAgent)
        discoveryAgent->stop();
}

void BluetoothReceiver::onSearchEnded()
{
    searching = false;
    emit searchFinished();
}

bool BluetoothReceiver::openElsewhere(const QBluetoothDeviceInfo& info) const
{
    for (const BluetoothReceiver* other : std::as_const(allReceivers())) {
        if (other == this)
            continue;
        for (AbstractDevice* device : other->devices()) {
            auto* ble = qobject_cast<AbstractBleDevice*>(device);
            // A device that is still connecting counts as open too, since only NOT_CONNECTED is
            // let through.
            if (ble && ble->connectionState() != AbstractDevice::NOT_CONNECTED
                && samePeripheral(ble->bluetoothDeviceInfo(), info))
                return true;
        }
    }
    return false;
}

void BluetoothReceiver::onDeviceDiscovered(const QBluetoothDeviceInfo& info)
{
    const QString name = info.name();
    if (name.isEmpty())
        return;
    bool allowed = false;
    for (const QString& prefix : std::as_const(allowedDevices()))
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            allowed = true;
            break;
        }
    if (!allowed)
        return;
    // Both adapters' receivers search through the default adapter: a peripheral one of them holds open is
    // not offered by the other, which would open it a second time.
    if (openElsewhere(info))
        return;
    // The sub-name stands in for the serial, so a wanted entry can match either one.
    const int index = deviceToConnectIndex(name, LumbrixDevice::subName(name));
    QString variant;
    // A plain search keeps each allowed device; an auto-connecting one keeps only those on the
    // list.
    if (autoConnecting) {
        if (index < 0)
            return;
        const QString entry = m_autoConnectDevices.at(index);
        // The bracketed part of the entry is the variant: "Belt[abc]" splits into "Belt" and
        // "abc]", and removing the "]" leaves "abc". An entry without brackets leaves the variant
        // empty.
        if (entry.contains(QLatin1Char('[')))
            variant = entry.split(QLatin1Char('[')).value(1).remove(QLatin1Char(']'));
    }
    AbstractDevice* device = nullptr;
    if (LumbrixDevice::isLumbrixName(name))
        device = new LumbrixDevice(info, this, variant, m_lumbrixDefaults, m_bleDefaults);
    else
        device = new ArdenaDevice(info, this, m_ardenaDefaults, m_bleDefaults);

    AbstractDeviceInfo found;
    found.channelCount = device->channelCount();
    found.deviceName = device->name();
    found.samplingRate = int(device->samplingRate());
    found.deviceType = device->deviceType();
    found.variants = device->variants();
    addDevice(device, true);
    const QString shown = device->name();
    const qsizetype open = shown.indexOf(QLatin1Char('('));
    const qsizetype close = shown.lastIndexOf(QLatin1Char(')'));
    // The serial is the text between the first "(" and the last ")". In "Dev (AB12)" these stand
    // at 4 and 9, so four characters from 5 give "AB12". At least two characters are needed
    // inside: "Dev (A)" has 4 and 6, fails the test and yields the whole name.
    found.serialNumber = open > 0 && close > open + 2 ? shown.mid(open + 1, close - open - 1) : shown;
    m_foundDevices.append(found);
    emit deviceFound(found);
    // addDevice has already sent this signal, but before m_foundDevices held the new entry; this
    // one lets listeners read the complete list.
    emit devicesChanged();
    if (autoConnecting) {
        device->open();
        device->start(found.samplingRate);
        m_connections << connect(device, &AbstractDevice::connected, device, [this]() { onDeviceConnected(); },
                                 Qt::DirectConnection);
    }
}

// Runs each time an auto-connected device reports its connection. One listed device still on its
// way keeps the search going.
void BluetoothReceiver::onDeviceConnected()
{
    for (AbstractDevice* device : std::as_const(m_devices))
        if (device->connectionState() != AbstractDevice::CONNECTED)
            return;
    if (discoveryAgent)
        discoveryAgent->stop();
}

void BluetoothReceiver::innerConnectToDevices()
{
    // Connecting always means a fresh search, so devices already held are disconnected first and
    // must be discovered again.
    startSearch(true);
}

// removeDevice has just stopped the device; this waits until it reports NOT_CONNECTED. Events are
// processed meanwhile, so other slots can run inside this call and may change the device list.
void BluetoothReceiver::innerOnDeviceDisconnect(AbstractDevice* device)
{
    Clock* clock = DeviceTimer::defaultClock();
    const qint64 t0 = clock->monotonicMs();
    // Another pass starts at 4999 ms elapsed but not at 5000. After that the removal goes on
    // whatever the state, so a device that does not answer cannot hold it up for good.
    while (clock->monotonicMs() - t0 <= 4999 && device->connectionState() != AbstractDevice::NOT_CONNECTED)
        DeviceTimer::processEvents(100);
}
