/*
 * Runs the connection of a Bluetooth LE device from connecting to teardown. open() starts the
 * attempt, onConnected() asks for the services, and onDiscoveryFinished() keeps the battery
 * service and hands the others to parseDiscoveredService(). Once watchConnection() is called, a
 * one-second tick checks that data still arrives and calls for stop() when it does not. The
 * controller's signals are delivered queued, so a handler can run after close() has cleared the
 * controller pointer, and each use of it is preceded by a null check.
 */
#include "devices/abstractbledevice.h"

#include "core/clock.h"
#include "core/globalconsole.h"
#include "devices/blecontroller.h"
#include "devices/blehost.h"
#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/deviceslog.h"

#include <QMetaEnum>

namespace {

const QBluetoothUuid deviceInformationService(QBluetoothUuid::ServiceClassUuid::DeviceInformation);
const QBluetoothUuid modelNumberCharacteristic(QBluetoothUuid::CharacteristicType::ModelNumberString);
const QString bleType = QStringLiteral("BLE_DEVICE");

} // namespace

const QBluetoothUuid BATTERY_SERVICE(QBluetoothUuid::ServiceClassUuid::BatteryService);
const QBluetoothUuid BATTERY_LEVEL_CHAR(QBluetoothUuid::CharacteristicType::BatteryLevel);
const QByteArray BLE_NOTIFY_ON_BYTES = QByteArray::fromHex("0100");
const QByteArray BLE_NOTIFY_OFF_BYTES = QByteArray::fromHex("0000");

AbstractBleDevice::AbstractBleDevice(const QBluetoothDeviceInfo& info, QObject* parent,
                                     const BleDeviceDefaults& defaults)
    : AbstractDevice(parent), BleDeviceDefaults(defaults), deviceInfo(info)
{
    // The same clock that deviceClock() returns here, so data timestamps and waits share one time
    // base.
    m_dataCounter->setClock(DeviceTimer::defaultClock());
    controller = BleHost::Instance()->createCentral(info, this);
    m_connections << connect(controller, &BleController::discoveryFinished, this,
                             &AbstractBleDevice::onDiscoveryFinished, Qt::QueuedConnection);
    m_connections << connect(controller, &BleController::errorOccurred, this,
                             [this, info](QLowEnergyController::Error error) { onError(info, error); },
                             Qt::QueuedConnection);
    m_connections << connect(controller, &BleController::connected, this, &AbstractBleDevice::onConnected,
                             Qt::QueuedConnection);
    m_connections << connect(controller, &BleController::disconnected, this,
                             [this, info]() { onDisconnected(info); }, Qt::QueuedConnection);
    m_connections << connect(controller, &BleController::rssiRead, this, [this](qint16 rssi) { setRssi(int(rssi)); },
                             Qt::QueuedConnection);
}

AbstractBleDevice::~AbstractBleDevice()
{
    m_connections.clear();
    controller = nullptr;
}

Clock* AbstractBleDevice::deviceClock() const
{
    return DeviceTimer::defaultClock();
}

// Handles events in slices until ms have passed or done() gives true, and returns the time spent.
// Time is checked only between slices, so the result can exceed ms: with 100 and full slices of 30
// it is about 120. An empty done waits out the whole time, and an ms of 0 returns without asking
// done(). Queued handlers of this object can run meanwhile, so the caller should check again any
// state it read before the wait.
qint64 AbstractBleDevice::waitFor(int ms, int sliceMs, const std::function<bool()>& done)
{
    Clock* clock = deviceClock();
    const qint64 t0 = clock->monotonicMs();
    while (clock->monotonicMs() - t0 < ms && !(done && done()))
        DeviceTimer::processEvents(sliceMs);
    return clock->monotonicMs() - t0;
}

// Does nothing after close(), since the controller is created in the constructor and not here.
void AbstractBleDevice::open()
{
    if (!controller)
        return;
    setConnectedState(AWAITING_CONNECTION);
    controller->connectToDevice();
}

void AbstractBleDevice::close()
{
    if (!controller)
        return;
    controller->disconnectFromDevice();
    // Deleted from the event loop, because close() may be reached while the controller's own
    // events are being handled. Clearing the pointer makes a second close() return at once.
    controller->deleteLater();
    controller = nullptr;
    GlobalConsole::writeItem(QStringLiteral("CLOSING DEVICE"), QStringLiteral("AR"));
}

bool AbstractBleDevice::stop()
{
    // Comes first, while the controller still exists, so that a driver can use it for its own
    // shutdown.
    innerStop();
    stopTimer();
    close();
    setConnected(false);
    return true;
}

void AbstractBleDevice::stopTimer()
{
    if (!watchTimer)
        return;
    // Queued so that the timer is stopped in this object's thread, whichever thread calls. The
    // timer is checked again because the call runs later; until then it keeps running.
    QMetaObject::invokeMethod(this, [this]() {
        if (watchTimer)
            watchTimer->stop();
    }, Qt::QueuedConnection);
}

// True means only that the read was requested; the level arrives in onBatteryRead(). False until
// onBatteryState() has found a valid characteristic.
bool AbstractBleDevice::startReadBattery()
{
    if (!batteryService || !batteryCharacteristic.isValid())
        return false;
    batteryService->readCharacteristic(batteryCharacteristic);
    return true;
}

// Only starts the service discovery; the connected state is not set here.
void AbstractBleDevice::onConnected()
{
    if (controller)
        controller->discoverServices();
    GlobalConsole::writeItem(QStringLiteral("<span style=\"color: #3C0\">CONNECTED</span>"), bleType);
}

void AbstractBleDevice::onDiscoveryFinished()
{
    if (!controller)
        return;
    if (readStandardModelService()) {
        if (BleService* service = controller->createServiceObject(deviceInformationService, this)) {
            modelService = service;
            service->discoverDetails();
            // As the service reports it now: the read goes out at once, and a driver that needs the model
            // number takes it from its own handling of the service.
            modelCharacteristic = service->characteristic(modelNumberCharacteristic);
            service->readCharacteristic(modelCharacteristic);
        }
    }
    const QList<QBluetoothUuid> services = controller->services();
    for (const QBluetoothUuid& uuid : services) {
        if (uuid == BATTERY_SERVICE) {
            BleService* service = controller->createServiceObject(uuid, this);
            // A battery service that cannot be created is passed over, and the remaining services
            // are still handled.
            if (!service)
                continue;
            batteryService = service;
            m_connections << connect(service, &BleService::characteristicRead, this, &AbstractBleDevice::onBatteryRead,
                                     Qt::QueuedConnection);
            // Connected before discoverDetails(), so that the state change which leads to the
            // first battery read is not missed.
            m_connections << connect(service, &BleService::stateChanged, this, &AbstractBleDevice::onBatteryState,
                                     Qt::QueuedConnection);
            service->discoverDetails();
        } else {
            // This includes the device information service, even when its model number was
            // requested above.
            parseDiscoveredService(uuid);
        }
    }
    GlobalConsole::writeItem(QStringLiteral("DEVICE DISCOVERY FINISHED"), bleType);
}

void AbstractBleDevice::onBatteryState(QLowEnergyService::ServiceState state)
{
    // The characteristic can be looked up only once the service details are known, so earlier
    // states are ignored.
    if (state != QLowEnergyService::RemoteServiceDiscovered || !batteryService)
        return;
    batteryCharacteristic = batteryService->characteristic(BATTERY_LEVEL_CHAR);
    if (batteryCharacteristic.isValid())
        batteryService->readCharacteristic(batteryCharacteristic);
}

void AbstractBleDevice::onBatteryRead(const BleCharacteristic& characteristic, const QByteArray& value)
{
    if (characteristic.uuid() != BATTERY_LEVEL_CHAR || value.isEmpty())
        return;
    // Read as unsigned: byte 0x64 gives 100, and a byte above 0x7F cannot turn negative where char
    // is signed.
    setBatteryLevel(int(quint8(value.at(0))));
}

void AbstractBleDevice::onError(const QBluetoothDeviceInfo& info, QLowEnergyController::Error error)
{
    // valueToKey() gives null for a value the enum does not name, which is then logged as an empty
    // text.
    const char* key = QMetaEnum::fromType<QLowEnergyController::Error>().valueToKey(error);
    GlobalConsole::writeItem(QStringLiteral("<span style=\"color: red\">DEVICE ERROR: ")
                                 + QString::fromLatin1(key ? key : "") + QStringLiteral("</span>"),
                             bleType);
    qCDebug(lcDevices) << info.name() << "Cannot connect to remote device." << error;
    setConnected(false);
}

// Changes only the state; the controller is kept, so open() can be called again, unlike after
// stop().
void AbstractBleDevice::onDisconnected(const QBluetoothDeviceInfo& info)
{
    GlobalConsole::writeItem(QStringLiteral("<span style=\"color: #C09\">DISCONNECTED</span>"), bleType);
    qCDebug(lcDevices) << info.name() << "Error" << "LowEnergy controller disconnected";
    setConnected(false);
}

void AbstractBleDevice::watchConnection()
{
    m_dataCounter->reset(-1);
    // Created and connected once; a second connection would run onWatchTick() twice per timeout.
    // Later calls restart the same timer and keep the tick count.
    if (!watchTimer) {
        watchTimer = DeviceTimer::create(this);
        watchTimer->setInterval(1000);
        watchTicks = 0;
        // At one tick per second, 600 ticks put about ten minutes between battery reads.
        batteryReadTicks = 600;
        m_connections << connect(watchTimer, &DeviceTimer::timeout, this, &AbstractBleDevice::onWatchTick,
                                 Qt::QueuedConnection);
    }
    m_dataCounter->updateTime();
    watchTimer->start();
}

void AbstractBleDevice::onWatchTick()
{
    const qint64 silence = m_dataCounter->now() - m_dataCounter->lastDataTimestamp();
    // Silence equal to the limit already counts as a lost device.
    if (silence < SilenceLimitMs) {
        innerWatchConnection();
        // Counts only ticks on which the device was alive, and starts over even when there is no
        // battery characteristic to read.
        if (++watchTicks >= batteryReadTicks) {
            watchTicks = 0;
            if (batteryService && batteryCharacteristic.isValid())
                batteryService->readCharacteristic(batteryCharacteristic);
        }
    } else {
        qCDebug(lcDevices) << "BLE DEVICE DISCONNECTED";
        // Queued, so stop() runs after this tick has returned and does not take the controller
        // away from the RSSI read below.
        QMetaObject::invokeMethod(this, [this]() { stop(); }, Qt::QueuedConnection);
    }
    if (AskRSSI && controller)
        controller->readRssi();
}

// Writes a service's characteristics and descriptors to the debug log and changes nothing.
void AbstractBleDevice::parseService(BleService* service, QString label)
{
    if (!service)
        return;
    const QList<BleCharacteristic> list = service->characteristics();
    qCDebug(lcDevices) << "PARSING SERVICE" << label << service->serviceUuid() << list.size() << "chars";
    for (const BleCharacteristic& c : list) {
        QString words;
        // Only three flags are put into words: one that can be read and notifies shows "READ
        // NOTIFY ". Others, such as Indicate, appear only in the raw properties at the end of the
        // log line.
        if (c.properties() & QLowEnergyCharacteristic::Read)
            words += QStringLiteral("READ ");
        if (c.properties() & QLowEnergyCharacteristic::Write)
            words += QStringLiteral("WRITE ");
        if (c.properties() & QLowEnergyCharacteristic::Notify)
            words += QStringLiteral("NOTIFY ");
        qCDebug(lcDevices) << "CHARACTERISTIC" << c.uuid() << c.name() << words << c.properties();
        for (const BleDescriptor& d : c.descriptors())
            qCDebug(lcDevices) << "  DESCRIPTORS" << d.uuid() << d.name() << QBluetoothUuid(d.type()) << d.isValid();
    }
}
