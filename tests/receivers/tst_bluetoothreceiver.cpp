/*
 * Runs BluetoothReceiver against a simulated Bluetooth host, so searching, connecting and letting
 * go can be checked without a radio. A test puts peripherals on the host through Field, starts a
 * search or hands the receiver a list of names, and then calls pump() or run() to let the
 * simulation progress before it reads signals and peripheral state. The simulated host is created
 * before the receiver that uses it and so outlives it. Results are checked from both sides: what
 * the receiver reports, and what the peripheral saw, such as links, rate and streaming.
 */
#include <QSignalSpy>
#include <QTest>

#include "devices/ardenadevice.h"
#include "devices/bletestutil.h"
#include "devices/blediscoveryagent.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedheadset.h"
#include "simulators/simulatedlumbrix.h"
#include "core/globalconsole.h"
#include "receivers/bluetoothreceiver.h"

#include <memory>

namespace {

// Creates peripherals, owns them and registers them with the host. The pointers it returns are
// valid as long as the Field lives. Tests declare it after the host and before the receiver, so on
// leaving a test the receiver goes first, then the peripherals, then the host.
struct Field
{
    explicit Field(SimulatedBleHost& host) : m_host(host) {}
    SimulatedHeadset* headset(const QString& name, int channels = 8)
    {
        auto* p = new SimulatedHeadset(name, channels);
        add(p);
        return p;
    }
    SimulatedLumbrix* belt(const QString& name)
    {
        const LumbrixDeviceDefaults builtIn;
        // The key follows from the name, and the comparison heeds case: "LX2-EEG16-1040" gets
        // KEY_LUMBRIX, while "lx2-eeg16-1040" and "EMG-KORA-1086" get KEY_ExG_KORA.
        auto* p = new SimulatedLumbrix(name, name.startsWith("LX2") ? builtIn.KEY_LUMBRIX : builtIn.KEY_ExG_KORA);
        add(p);
        return p;
    }
    SimulatedPeripheral* other(const QString& name)
    {
        // The address grows with the number of peripherals owned so far, which keeps those made
        // here apart: after two others the next gets 0x102, then 0x103.
        auto* p = new SimulatedPeripheral(name, QBluetoothAddress(quint64(0x100 + m_owned.size())));
        add(p);
        return p;
    }
    void add(SimulatedPeripheral* p)
    {
        m_owned.emplace_back(p);
        m_host.addPeripheral(p);
    }
    SimulatedBleHost& m_host;
    std::vector<std::unique_ptr<SimulatedPeripheral>> m_owned;
};

// Collects the device names from a spy on deviceFound, whose first argument is the device
// information. Sorting makes the result independent of the order of discovery, with upper case
// before lower case. Repeated reports stay in the list, so a device offered twice fails the
// comparison.
QStringList names(const QList<QVariantList>& spy)
{
    QStringList list;
    for (const QVariantList& args : spy)
        list << args.first().value<AbstractDeviceInfo>().deviceName;
    list.sort();
    return list;
}

} // namespace

// Qt Test runs these slots one after another in one process, so state kept outside the test
// objects, such as the console text and the receivers that AvailableReceivers() keeps, carries
// over from one to the next.
class TestBluetoothReceiver : public QObject
{
    Q_OBJECT
private slots:
    void identity();
    void onePerAdapter();
    void searchKeepsKnownNames();
    void serials_data();
    void serials();
    void autoConnectsTheListedDevices();
    void devicesAreBuiltWithTheGivenDefaults();
    void listedUnitFoundByItsOtherName();
    void discoveryEndsByItself();
    void newSearchLetsTheOldDevicesGo();
    void noLocalAdapter();
    void adapterStaysOff();
    void peripheralOpenInOneReceiverIsNotOfferedByAnother();
};

void TestBluetoothReceiver::identity()
{
    BluetoothReceiver receiver;
    receiver.setAdapterName("hci1");
    QCOMPARE(receiver.receiverType(), QString("Bluetooth"));
    QCOMPARE(receiver.title(), QString("Bluetooth"));
    QCOMPARE(receiver.description(), QString("hci1"));
    QCOMPARE(receiver.capacity(), 8);
    QVERIFY(receiver.available());
    QVERIFY(!receiver.isSearching());
    QVERIFY(!receiver.isAutoConnecting());
}

void TestBluetoothReceiver::onePerAdapter()
{
    SimulatedBluetooth bt;
    bt.host.setAdapters({});
    // The console text is shared by the whole process; earlier messages would spoil the count
    // below.
    GlobalConsole::ClearText();
    QVERIFY(BluetoothReceiver::AvailableReceivers().isEmpty());
    QVERIFY(BluetoothReceiver::AvailableReceivers().isEmpty());
    // An empty result is not kept: each of the two calls asked the host again, so an adapter that
    // turns up later can still be found.
    QCOMPARE(bt.host.adapterQueries(), 2);
    // asked twice, said once
    QCOMPARE(GlobalConsole::currentText().count(QStringLiteral("No Bluetooth adapter")), 1);
    bt.host.setAdapters({SimulatedBleHost::adapter("hci0", "00:1A:7D:DA:71:01"),
                         SimulatedBleHost::adapter("hci1", "00:1A:7D:DA:71:02")});
    const QList<BluetoothReceiver*> receivers = BluetoothReceiver::AvailableReceivers();
    QCOMPARE(receivers.size(), 2);
    QCOMPARE(receivers.at(0)->description(), QString("hci0"));
    QCOMPARE(receivers.at(1)->description(), QString("hci1"));
    bt.host.setAdapters({});
    // Once receivers exist they are kept: with the adapters gone, the same pointers come back
    // without another query. The count of 3 is the two empty calls plus the one that found both
    // adapters.
    QCOMPARE(BluetoothReceiver::AvailableReceivers(), receivers);
    QCOMPARE(bt.host.adapterQueries(), 3);
}

void TestBluetoothReceiver::searchKeepsKnownNames()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    // Three of these six have to be reported. Lower-case names are recognised, while "LX", an
    // empty name and "Xardena", where the known word is not at the start, are left out.
    field.belt("lx2-eeg16-1040");
    field.headset("ar4-0012", 4);
    field.other("LX");
    field.other("");
    field.other("Xardena");
    SimulatedLumbrix* sensor = field.belt("EMG-KORA-1086");
    BluetoothReceiver receiver;
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    QSignalSpy added(&receiver, &AbstractReceiver::deviceAdded);
    QSignalSpy started(&receiver, &AbstractReceiver::searchStarted);
    receiver.startSearch(false);
    // Nothing has been pumped yet, so the search must be marked as running, and searchStarted
    // sent, within startSearch() itself.
    QVERIFY(receiver.isSearching());
    QCOMPARE(started.count(), 1);
    pump();
    QCOMPARE(names(found), QStringList({"EMG-KORA-1086", "ar4-0012", "lx2-eeg16-1040"}));
    QCOMPARE(added.count(), 3);
    QCOMPARE(receiver.devices().size(), 3);
    QVERIFY(qobject_cast<LumbrixDevice*>(receiver.deviceByName("lx2-eeg16-1040")));
    QVERIFY(qobject_cast<ArdenaDevice*>(receiver.deviceByName("ar4-0012")));
    for (const QVariantList& args : found) {
        const AbstractDeviceInfo info = args.first().value<AbstractDeviceInfo>();
        if (info.deviceName == "ar4-0012") {
            QCOMPARE(info.channelCount, 4);
            QCOMPARE(info.samplingRate, 125);
            QCOMPARE(info.deviceType, QString("Ardena"));
        }
        if (info.deviceName == "EMG-KORA-1086") {
            QCOMPARE(info.deviceType, QString("EMG-KORA"));
            QCOMPARE(info.variants, EMGKORA_VARSg);
            QCOMPARE(info.samplingRate, 1000);
        }
    }
    // Reported, not opened.
    QCOMPARE(sensor->linkCount(), 0);
    QCOMPARE(receiver.foundDevices().size(), 3);
    receiver.stopSearch();
    pump();
    QVERIFY(!receiver.isSearching());
}

// The serial is the text in parentheses if it has at least two characters; otherwise the whole
// name serves. So "Ardena-8 (01)" gives "01", but "AR (7)" stays "AR (7)".
void TestBluetoothReceiver::serials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::newRow("in parentheses") << "AR4 (A1B2)" << "A1B2";
    QTest::newRow("one character") << "AR (7)" << "AR (7)";
    QTest::newRow("two characters") << "Ardena-8 (01)" << "01";
    QTest::newRow("none") << "EMG-KORA-1085" << "EMG-KORA-1085";
}

void TestBluetoothReceiver::serials()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    SimulatedBluetooth bt;
    Field field(bt.host);
    // The two calls return unrelated pointer types, which the conditional operator cannot combine,
    // hence the casts to void.
    name.startsWith("EMG") ? static_cast<void>(field.belt(name)) : static_cast<void>(field.headset(name));
    BluetoothReceiver receiver;
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.startSearch(false);
    pump();
    // Also guards the next line, as first() needs a list that is not empty.
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.first().first().value<AbstractDeviceInfo>().serialNumber, serial);
}

void TestBluetoothReceiver::autoConnectsTheListedDevices()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    SimulatedLumbrix* listed = field.belt("LX2-EEG16-1040");
    SimulatedLumbrix* unlisted = field.belt("LX2-EEG16-1041");
    SimulatedHeadset* headset = field.headset("Ardena-8 (01)");
    BluetoothReceiver receiver;
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    QSignalSpy finished(&receiver, &AbstractReceiver::searchFinished);
    // The bracketed suffix selects the variant and is not part of the name: the belt is found as
    // "LX2-EEG16-1040" and set to ECG. The second belt is on the air but not in the list, so it
    // must be neither reported nor opened.
    receiver.connectToDevices({"LX2-EEG16-1040[ECG]", "Ardena-8 (01)"}, true);
    QVERIFY(receiver.isAutoConnecting());
    pump();
    QCOMPARE(names(found), QStringList({"Ardena-8 (01)", "LX2-EEG16-1040"}));
    auto* belt = qobject_cast<LumbrixDevice*>(receiver.deviceByName("LX2-EEG16-1040"));
    QVERIFY(belt);
    QCOMPARE(belt->variant(), QString("ECG"));
    QCOMPARE(belt->channelNames(), QStringList({"ECG"}));
    QCOMPARE(unlisted->linkCount(), 0);
    // Opened and started at the reported rate: the one-channel settings, and the headset's start command.
    QCOMPARE(listed->frameChannels(), 2);
    QCOMPARE(listed->rate(), 250);
    QVERIFY(headset->streaming());
    QCOMPARE(headset->rate(), 125);
    // Opening and starting the devices is not enough to end the search.
    QCOMPARE(finished.count(), 0);
    // Once both delivered data the search is over.
    run(500);
    QCOMPARE(belt->connectionState(), AbstractDevice::CONNECTED);
    QCOMPARE(receiver.deviceByName("Ardena-8 (01)")->connectionState(), AbstractDevice::CONNECTED);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!receiver.isSearching());
    // Letting the devices go must also end the streaming on the peripherals, not just empty the
    // receiver's list.
    receiver.disconnectDevices();
    pump();
    QVERIFY(!listed->streaming());
    QVERIFY(!headset->streaming());
}

void TestBluetoothReceiver::devicesAreBuiltWithTheGivenDefaults()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    field.belt("LX2-EEG21-1200");
    SimulatedHeadset* headset = field.headset("Ardena-8 (01)");
    BluetoothReceiver receiver;
    LumbrixDeviceDefaults belts;
    belts.DefaultLX2Frequency = 1000;
    ArdenaDeviceDefaults headsets;
    headsets.UseLatestFirmwareOptions = false;
    // Set before connecting, because the devices are built during the search and take these values
    // then.
    receiver.setDeviceDefaults(BleDeviceDefaults(), headsets, belts);
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.connectToDevices({"LX2-EEG21-1200", "Ardena-8 (01)"}, true);
    pump();
    for (const QVariantList& args : found)
        if (args.first().value<AbstractDeviceInfo>().deviceName == "LX2-EEG21-1200")
            QCOMPARE(args.first().value<AbstractDeviceInfo>().samplingRate, 1000);
    // The headset's firmware 1.3 would take the 80-byte packets, but the options say no.
    QCOMPARE(headset->formatCode(), 1);
    // Asking for the signal strength reaches the running devices.
    headset->setRssi(-71);
    run(1100);
    AbstractDevice* running = receiver.deviceByName("Ardena-8 (01)");
    // The same 1100 ms wait is used without and with AskRSSI. The value is 0 the first time and
    // -71 the second, so the option makes the difference, not the time passed.
    QCOMPARE(running->getRssi(), 0);
    BleDeviceDefaults asking;
    asking.AskRSSI = true;
    receiver.setDeviceDefaults(asking, headsets, belts);
    run(1100);
    QCOMPARE(running->getRssi(), -71);
    receiver.disconnectDevices();
}

void TestBluetoothReceiver::listedUnitFoundByItsOtherName()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    field.belt("LX2-EEG16-1086");
    BluetoothReceiver receiver;
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    // The unit advertises itself as "LX2-EEG16-1086"; it shares only the number 1086 with the
    // listed name. It is reported under the name from the list, so the caller recognises what it
    // asked for.
    receiver.connectToDevices({"TVL-1086"}, true);
    pump();
    QCOMPARE(names(found), QStringList({"TVL-1086"}));
}

void TestBluetoothReceiver::discoveryEndsByItself()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    field.headset("Ardena-8 (02)");
    BluetoothReceiver receiver;
    QSignalSpy finished(&receiver, &AbstractReceiver::searchFinished);
    // The listed unit is not on the air, only (02) is, so no connection can end the search early
    // and just the time limit is left.
    receiver.connectToDevices({"Ardena-8 (09)"}, true);
    // The two waits enclose the limit of 15 s: nothing may have finished after 14990 ms, and the
    // search must be over after 15010 ms.
    run(14990, 100);
    QCOMPARE(finished.count(), 0);
    run(20);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!receiver.isSearching());
}

void TestBluetoothReceiver::newSearchLetsTheOldDevicesGo()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    SimulatedHeadset* headset = field.headset("Ardena-8 (01)");
    BluetoothReceiver receiver;
    receiver.connectToDevices({"Ardena-8 (01)"}, true);
    pump();
    // Gets the headset going, so that the new search has a running device to stop.
    run(300);
    // A QPointer turns null when its object is deleted, which lets the test see whether the old
    // device still exists.
    QPointer<AbstractDevice> first = receiver.deviceByName("Ardena-8 (01)");
    QVERIFY(first);
    QSignalSpy removed(&receiver, &AbstractReceiver::deviceRemoved);
    // Read from the clock that the device timers share, so the difference shows how long the
    // receiver waited in their time.
    const qint64 t0 = SteppedDeviceTimer::sharedClock()->monotonicMs();
    receiver.startSearch(false);
    // The headset confirmed its stop at once: the receiver did not wait for it.
    QVERIFY(SteppedDeviceTimer::sharedClock()->monotonicMs() - t0 < 1000);
    QCOMPARE(removed.count(), 1);
    // The device has left the list but is not deleted inside startSearch(): it still exists,
    // disconnected and owned by the receiver.
    QVERIFY(first);
    QCOMPARE(first->parent(), &receiver);
    QCOMPARE(first->connectionState(), AbstractDevice::NOT_CONNECTED);
    QVERIFY(!headset->streaming());
    pump();
    // If the old object has been deleted by now, first is null and this asks for a device in the
    // list; if it still exists, the name must no longer lead to it.
    QVERIFY(receiver.deviceByName("Ardena-8 (01)") != first);
}

void TestBluetoothReceiver::noLocalAdapter()
{
    SimulatedBluetooth bt;
    bt.host.setDefaultAdapterValid(false);
    Field field(bt.host);
    // There is something to find, so an empty result shows that no search took place.
    field.headset("Ardena-8 (01)");
    // Created before the receiver so that it is already listening when the receiver starts to log.
    ConsoleLog console;
    BluetoothReceiver receiver;
    QSignalSpy started(&receiver, &AbstractReceiver::searchStarted);
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.startSearch(false);
    pump();
    QCOMPARE(started.count(), 0);
    QCOMPARE(found.count(), 0);
    QVERIFY(!receiver.isSearching());
    QVERIFY(!receiver.agent());
    QVERIFY(console.has("BLE_DEVICE No local BLE device"));
}

void TestBluetoothReceiver::adapterStaysOff()
{
    SimulatedBluetooth bt;
    // Here an adapter exists but does not come on, so startSearch() must not announce a search or
    // start a discovery on the host.
    bt.host.setPowersOn(false);
    BluetoothReceiver receiver;
    QSignalSpy started(&receiver, &AbstractReceiver::searchStarted);
    receiver.startSearch(false);
    pump();
    QCOMPARE(started.count(), 0);
    QCOMPARE(bt.host.discoveriesStarted(), 0);
}

void TestBluetoothReceiver::peripheralOpenInOneReceiverIsNotOfferedByAnother()
{
    SimulatedBluetooth bt;
    Field field(bt.host);
    SimulatedHeadset* shared = field.headset("Ardena-8 (01)");
    field.headset("Ardena-8 (02)");
    BluetoothReceiver first;
    BluetoothReceiver second;
    // The first receiver opens the headset and holds it during the checks on the second.
    first.connectToDevices({"Ardena-8 (01)"}, true);
    pump();
    run(300);
    QSignalSpy found(&second, &AbstractReceiver::deviceFound);
    second.startSearch(false);
    pump();
    QCOMPARE(names(found), QStringList({"Ardena-8 (02)"}));
    // Asking for the headset by name does not get round this: the single link is still the one of
    // the first receiver, and the second lists no device.
    second.connectToDevices({"Ardena-8 (01)"}, true);
    pump();
    QCOMPARE(shared->linkCount(), 1);
    QVERIFY(second.devices().isEmpty());
    // Once the first lets it go, the second may have it.
    first.disconnectDevices();
    // Drops the earlier report of (02), which would otherwise appear twice in the comparison.
    found.clear();
    second.startSearch(false);
    pump();
    QCOMPARE(names(found), QStringList({"Ardena-8 (01)", "Ardena-8 (02)"}));
}

// Provides a QCoreApplication, hence an event loop, without needing a display.
QTEST_GUILESS_MAIN(TestBluetoothReceiver)
#include "tst_bluetoothreceiver.moc"
