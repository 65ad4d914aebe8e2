/*
 * Drives the base BLE driver against a simulated Bluetooth host and a stepped clock, with no radio
 * and no real waiting. Each test builds a SimulatedBluetooth first and a ProbeDevice after it; all
 * but the last also put a peripheral on the host. open() leaves the connection work in the event
 * queue and pump() lets it happen, while device time moves through run() or
 * SteppedDeviceTimer::advance(). ProbeDevice records the hooks the base calls. The order of
 * construction matters: the device goes out of scope before the simulated host and timers are
 * taken away.
 */
#include <QSignalSpy>
#include <QTest>

#include "bletestutil.h"
#include "devices/abstractbledevice.h"
#include "devices/datacounter.h"
#include "simulators/simulatedperipheral.h"

namespace {

const QBluetoothUuid customService(QStringLiteral("{f0000001-0451-4000-b000-000000000000}"));
const QBluetoothUuid infoService(QBluetoothUuid::ServiceClassUuid::DeviceInformation);
const QBluetoothUuid modelNumber(QBluetoothUuid::CharacteristicType::ModelNumberString);

// A driver that only records what the base hands it.
class ProbeDevice : public AbstractBleDevice
{
public:
    using AbstractBleDevice::AbstractBleDevice;
    bool start(int) override
    {
        watchConnection();
        return true;
    }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return "Probe"; }
    QString deviceVersion() override { return "1"; }
    void parseDiscoveredService(QBluetoothUuid uuid) override
    {
        discovered << uuid;
        // Sampled inside the callback, since a look after discovery could not tell whether
        // modelService was set before or after the driver heard of the service.
        if (uuid == infoService)
            modelServiceAtCall = modelService != nullptr;
    }
    // Counts the ticks on which the base let the device live; the tick that stops it does not
    // reach this hook, as watchdogSilenceLimit checks.
    void innerWatchConnection() override { ++liveTicks; }
    void innerStop() override { ++innerStops; }

    bool hasController() const { return controller != nullptr; }
    bool hasWatchTimer() const { return watchTimer != nullptr; }
    // One channel of two samples, enough to turn the device CONNECTED and to restart the
    // watchdog's measure of silence.
    void sendBlock() { emitSample({{1.0f, 2.0f}}); }

    QList<QBluetoothUuid> discovered;
    bool modelServiceAtCall = false;
    int liveTicks = 0;
    int innerStops = 0;
};

// The battery service can be left out to test a device without one. The peripheral is a child of
// the test object: a failed check returns from the test before its delete p, and the parent then
// still frees it.
SimulatedPeripheral* makePeripheral(QObject* parent, bool battery = true, const QByteArray& level = QByteArray(1, 87))
{
    auto* p = new SimulatedPeripheral("Probe-7", QBluetoothAddress("C0:FF:EE:00:00:07"), parent);
    if (battery)
        p->addCharacteristic(BATTERY_SERVICE, BATTERY_LEVEL_CHAR,
                             QLowEnergyCharacteristic::Read | QLowEnergyCharacteristic::Notify, level);
    p->addCharacteristic(infoService, modelNumber, QLowEnergyCharacteristic::Read, "AR8");
    p->addCharacteristic(customService, QBluetoothUuid(quint16(0xFFF1)), QLowEnergyCharacteristic::Notify);
    return p;
}

} // namespace

class TestAbstractBleDevice : public QObject
{
    Q_OBJECT
private slots:
    void connectAndDiscover();
    void batteryValues_data();
    void batteryValues();
    void noBatteryService();
    void controllerError();
    void linkLoss();
    void watchdogSilenceLimit_data();
    void watchdogSilenceLimit();
    void periodicBatteryRead();
    void rssiWhileAsked();
    void closedDeviceStaysClosed();
    void stopNeverStarted();
};

void TestAbstractBleDevice::connectAndDiscover()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    bt.host.addPeripheral(p);
    ConsoleLog console;
    ProbeDevice device(p->info());
    QSignalSpy battery(&device, &AbstractDevice::batteryLevelUpdated);

    device.open();
    QCOMPARE(device.connectionState(), AbstractDevice::AWAITING_CONNECTION);
    pump();

    QVERIFY(console.has("BLE_DEVICE <span style=\"color: #3C0\">CONNECTED</span>"));
    QVERIFY(console.has("BLE_DEVICE DEVICE DISCOVERY FINISHED"));
    // Every service but the battery reaches the driver, the standard model service already opened.
    QCOMPARE(device.discovered, QList<QBluetoothUuid>({infoService, customService}));
    QVERIFY(device.modelServiceAtCall);
    QCOMPARE(battery.count(), 1);
    QCOMPARE(device.batteryLevel(), 87);
    QVERIFY(device.startReadBattery());
    // CONNECTED comes only with data.
    QCOMPARE(device.connectionState(), AbstractDevice::AWAITING_CONNECTION);
    device.sendBlock();
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
    p->deleteLater();
}

// The level is the first byte taken as unsigned and capped at 100. 0xFF is 255 and gives 100,
// where a signed char would give -1. For 2a 01 the first byte is 42; both bytes read as a
// little-endian number would be 298 and end up as 100. An empty value leaves the level at -1, as
// it was before any reading.
void TestAbstractBleDevice::batteryValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("level");
    QTest::newRow("100") << QByteArray(1, char(0x64)) << 100;
    QTest::newRow("255 clamped") << QByteArray(1, char(0xFF)) << 100;
    QTest::newRow("two bytes") << QByteArray("\x2a\x01", 2) << 42;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestAbstractBleDevice::batteryValues()
{
    QFETCH(QByteArray, value);
    QFETCH(int, level);
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this, true, value);
    bt.host.addPeripheral(p);
    ProbeDevice device(p->info());
    device.open();
    pump();
    QCOMPARE(device.batteryLevel(), level);
    delete p;
}

// hasBattery() stays true without the service, so it does not tell whether this link offers a
// level. That shows in startReadBattery(), and the unread level is -1.
void TestAbstractBleDevice::noBatteryService()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this, false);
    bt.host.addPeripheral(p);
    ProbeDevice device(p->info());
    device.open();
    pump();
    QVERIFY(device.hasBattery());
    QVERIFY(!device.startReadBattery());
    QCOMPARE(device.batteryLevel(), -1);
    delete p;
}

void TestAbstractBleDevice::controllerError()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    p->setConnectError(QLowEnergyController::ConnectionError);
    bt.host.addPeripheral(p);
    ConsoleLog console;
    ProbeDevice device(p->info());
    QSignalSpy disconnected(&device, &AbstractDevice::disconnected);
    device.open();
    pump();
    QVERIFY(console.has("BLE_DEVICE <span style=\"color: red\">DEVICE ERROR: ConnectionError</span>"));
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    // Signalled although the device was never connected: going from AWAITING_CONNECTION to
    // NOT_CONNECTED is enough.
    QCOMPARE(disconnected.count(), 1);
    // Nothing is retried and the link is not closed.
    QVERIFY(device.hasController());
    delete p;
}

void TestAbstractBleDevice::linkLoss()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    bt.host.addPeripheral(p);
    ConsoleLog console;
    ProbeDevice device(p->info());
    device.open();
    pump();
    device.start(0);
    device.sendBlock();
    p->dropLinks();
    pump();
    QVERIFY(console.has("BLE_DEVICE <span style=\"color: #C09\">DISCONNECTED</span>"));
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QVERIFY(device.hasController());
    // The watchdog ends it once the data has been silent long enough.
    run(8000, 100);
    // Ticks come once a second and the limit is 7000 ms. The last block came at the start, so the
    // tick at 7000 ms still passes and the one at 8000 ms stops the device; a shorter run would
    // not get there.
    QVERIFY(!device.hasController());
    QCOMPARE(device.innerStops, 1);
    delete p;
}

void TestAbstractBleDevice::watchdogSilenceLimit_data()
{
    QTest::addColumn<int>("lastDataAt");
    QTest::addColumn<bool>("stopped");
    // The eighth tick comes 8000 ms after the start: silent for 7001 ms it stops, for 7000 ms it lives.
    QTest::newRow("7000 ms") << 1000 << false;
    QTest::newRow("7001 ms") << 999 << true;
}

void TestAbstractBleDevice::watchdogSilenceLimit()
{
    QFETCH(int, lastDataAt);
    QFETCH(bool, stopped);
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    bt.host.addPeripheral(p);
    ProbeDevice device(p->info());
    device.open();
    pump();
    device.start(0);
    SteppedDeviceTimer::advance(lastDataAt);
    pump();
    device.sendBlock();
    for (int t = lastDataAt; t < 8000; t += 1) {
        // Steps of one millisecond keep the clock at the tick's own time when the tick is handled.
        // With steps of 100 from 999 the eighth tick would be handled at 8099, and the measured
        // silence would be 7100 instead of 7001.
        SteppedDeviceTimer::advance(1);
        pump(2);
    }
    pump();
    QCOMPARE(!device.hasController(), stopped);
    QCOMPARE(device.connectionState(), stopped ? AbstractDevice::NOT_CONNECTED : AbstractDevice::CONNECTED);
    // Ticks 1 to 7 were live, and the eighth too unless it stopped the device.
    QCOMPARE(device.liveTicks, stopped ? 7 : 8);
    delete p;
}

void TestAbstractBleDevice::periodicBatteryRead()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    bt.host.addPeripheral(p);
    ProbeDevice device(p->info());
    device.open();
    pump();
    const int reads = p->readCount(BATTERY_LEVEL_CHAR);
    device.start(0);
    for (int tick = 1; tick <= 600; ++tick) {
        // A block before each tick keeps the silence at 1000 ms, far below the watchdog's limit,
        // through all 600 ticks.
        device.sendBlock();
        SteppedDeviceTimer::advance(1000);
        pump(3);
        if (tick == 300)
            device.watchConnection(); // a restart does not reset the count
        if (tick == 599)
            QCOMPARE(p->readCount(BATTERY_LEVEL_CHAR), reads);
    }
    // The read comes on tick 600, ten minutes at 1000 ms a tick. Had the restart at tick 300
    // cleared the count, it would not be due before tick 900.
    QCOMPARE(p->readCount(BATTERY_LEVEL_CHAR), reads + 1);
    delete p;
}

void TestAbstractBleDevice::rssiWhileAsked()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    p->setRssi(-71);
    bt.host.addPeripheral(p);
    ProbeDevice device(p->info());
    QSignalSpy rssi(&device, &AbstractDevice::rssiChanged);
    device.open();
    pump();
    device.start(0);
    run(1000);
    QCOMPARE(rssi.count(), 0);
    BleDeviceDefaults asking;
    asking.AskRSSI = true;
    // The new defaults reach a device that is already open and started: the next tick asks.
    device.setBleDefaults(asking);
    device.sendBlock();
    run(1000);
    QCOMPARE(rssi.count(), 1);
    QCOMPARE(device.getRssi(), -71);
    // Closed: no controller to ask.
    device.close();
    pump();
    run(1000);
    QCOMPARE(rssi.count(), 1);
    delete p;
}

void TestAbstractBleDevice::closedDeviceStaysClosed()
{
    SimulatedBluetooth bt;
    SimulatedPeripheral* p = makePeripheral(this);
    bt.host.addPeripheral(p);
    ConsoleLog console;
    ProbeDevice device(p->info());
    device.open();
    pump();
    device.stop();
    QVERIFY(console.has("AR CLOSING DEVICE"));
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    // Created after stop(), so the change stop() caused is not counted and a count of 0 speaks for
    // open() alone.
    QSignalSpy state(&device, &AbstractDevice::connectionStateChanged);
    device.open();
    pump();
    QCOMPARE(state.count(), 0);
    QCOMPARE(p->linkCount(), 0);
    delete p;
}

void TestAbstractBleDevice::stopNeverStarted()
{
    SimulatedBluetooth bt;
    ProbeDevice device(QBluetoothDeviceInfo(QBluetoothAddress("C0:FF:EE:00:00:08"), "Probe-8", 0));
    QSignalSpy state(&device, &AbstractDevice::connectionStateChanged);
    // No open() came before, so there is no controller to close. innerStop() is called all the
    // same, and a driver's version has to cope with a device that never had a link.
    QVERIFY(device.stop());
    QCOMPARE(device.innerStops, 1);
    QVERIFY(!device.hasController());
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    // It was not connected, so nothing changed.
    QCOMPARE(state.count(), 0);
}

QTEST_GUILESS_MAIN(TestAbstractBleDevice)
#include "tst_abstractbledevice.moc"
