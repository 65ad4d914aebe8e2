/*
 * Checks how AbstractReceiver keeps its device list, without hardware. A fake device counts how
 * often it is stopped, and a fake receiver passes add and remove on to the base and records the
 * hooks that the base calls. The tests drive receivers through these calls and compare list
 * contents, signal counts and signal order. Connection changes are reported through the event
 * loop, so a test that looks at them has to call processEvents() first.
 */
#include <QSignalSpy>
#include <QTest>

#include "receivers/abstractreceiver.h"

namespace {

class FakeDevice : public AbstractDevice
{
public:
    // Both names are inherited members, which a constructor's initializer list cannot name, so
    // they are assigned in the body.
    explicit FakeDevice(const QString& name, const QString& privateName = QString())
    {
        m_name = name;
        m_privateName = privateName;
    }
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    // Besides counting, it changes the state as a real stop would, so removing a device causes a
    // second connection report. removeOrderAndQueuedState() relies on that.
    bool stop() override
    {
        ++stops;
        setConnectedState(NOT_CONNECTED);
        return true;
    }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return "Fake"; }
    QString deviceVersion() override { return "1"; }
    int stops = 0;
};

class FakeReceiver : public AbstractReceiver
{
public:
    QString receiverType() override { return "Fake"; }
    QString title() override { return "Fake"; }
    QString description() override { return "Fake"; }
    bool available() override { return true; }
    void startSearch(bool) override {}
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return false; }
    int capacity() override { return 3; }
    // Passing false for changed adds the device without a devicesChanged signal; deviceAdded is
    // still sent.
    void add(AbstractDevice* d, bool changed = true) { addDevice(d, changed); }
    void remove(AbstractDevice* d, bool changed = true) { removeDevice(d, changed); }
    int innerConnects = 0;
    // Pointers in the order the hook received them; the devices belong to the test.
    QList<AbstractDevice*> disconnected;

protected:
    void innerConnectToDevices() override { ++innerConnects; }
    void innerOnDeviceDisconnect(AbstractDevice* d) override { disconnected << d; }
};

} // namespace

class TestAbstractReceiver : public QObject
{
    Q_OBJECT
private slots:
    void identity();
    void addTwiceListsTwice();
    void removeForeignDeviceIsIgnored();
    void removeOrderAndQueuedState();
    void disconnectEmptyReceiver();
    void connectSortsAndStores();
    void reconnect();
    void autoConnectable();
    void smartIndex_data();
    void smartIndex();
    void byName();
    void deletedDeviceLeavesTheList();
};

void TestAbstractReceiver::identity()
{
    FakeReceiver a, b;
    QVERIFY(a.id() != b.id());
    // The id has to be in braces, with lower-case hexadecimal groups of 8, 4, 4, 4 and 12 digits,
    // the form in which QUuid prints.
    QVERIFY(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                .match(a.id())
                .hasMatch());
    QVERIFY(a.icon().isNull());
    QVERIFY(!a.getSettingsWidget());
    // Looking a type up by name works only once it is registered under exactly that name.
    QVERIFY(QMetaType::fromName("DeviceInfo").isValid());
    AbstractDeviceInfo info;
    QCOMPARE(info.channelCount, -1);
    QCOMPARE(info.samplingRate, 0);
}

void TestAbstractReceiver::addTwiceListsTwice()
{
    FakeReceiver receiver;
    FakeDevice device("Dev-1");
    QSignalSpy added(&receiver, &AbstractReceiver::deviceAdded);
    QSignalSpy changed(&receiver, &AbstractReceiver::devicesChanged);
    // The list is not a set: the same device added twice takes two entries and is announced twice.
    // Only the first call lets devicesChanged out, and the null pointer adds nothing, which gives
    // the counts 2, 2 and 1.
    receiver.add(&device);
    receiver.add(&device, false);
    receiver.add(nullptr);
    QCOMPARE(receiver.devices().size(), 2);
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(0).at(0).toString(), QString("Dev-1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(device.receiverId(), receiver.id());
}

void TestAbstractReceiver::removeForeignDeviceIsIgnored()
{
    FakeReceiver mine, other;
    FakeDevice device("Dev-1");
    other.add(&device);
    QSignalSpy removed(&mine, &AbstractReceiver::deviceRemoved);
    QSignalSpy changed(&mine, &AbstractReceiver::devicesChanged);
    // The device is listed in the other receiver, so this one must neither stop it nor send a
    // signal; null is ignored in the same way.
    mine.remove(&device);
    mine.remove(nullptr);
    QCOMPARE(device.stops, 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestAbstractReceiver::removeOrderAndQueuedState()
{
    FakeReceiver receiver;
    FakeDevice device("Dev-1");
    receiver.add(&device);
    // Done before the handlers below are connected, yet its report still reaches them, because it
    // waits in the event loop until processEvents().
    device.setConnectedState(AbstractDevice::CONNECTED);

    QStringList order;
    connect(&receiver, &AbstractReceiver::deviceRemoved, this, [&](QString n) { order << "removed " + n; });
    connect(&receiver, &AbstractReceiver::deviceConnectionChanged, this,
            [&](QString n, AbstractDevice::ConnectionState s) { order << QString("state %1 %2").arg(n).arg(int(s)); });
    receiver.remove(&device);
    QCOMPARE(device.stops, 1);
    QCOMPARE(receiver.disconnected, QList<AbstractDevice*>({&device}));
    QVERIFY(receiver.devices().isEmpty());
    // The state reports are queued: they arrive after the removal, with the state read on delivery.
    QCOMPARE(order, QStringList({"removed Dev-1"}));
    QCoreApplication::processEvents();
    // One report is for the change to CONNECTED and one for the stop. Both show 1, the state the
    // stop left behind, since neither carries the state it was queued for.
    QCOMPARE(order, QStringList({"removed Dev-1", "state Dev-1 1", "state Dev-1 1"}));
}

void TestAbstractReceiver::disconnectEmptyReceiver()
{
    FakeReceiver receiver;
    QStringList order;
    connect(&receiver, &AbstractReceiver::devicesCleared, this, [&] { order << "cleared"; });
    connect(&receiver, &AbstractReceiver::devicesChanged, this, [&] { order << "changed"; });
    // Even with nothing to remove, both signals are expected, devicesCleared before
    // devicesChanged.
    receiver.disconnectDevices();
    QCOMPARE(order, QStringList({"cleared", "changed"}));

    FakeDevice a("A"), b("B");
    receiver.add(&a);
    receiver.add(&b);
    order.clear();
    QSignalSpy removed(&receiver, &AbstractReceiver::deviceRemoved);
    // Each device gets its own deviceRemoved, but the list change is announced once for the whole
    // batch.
    receiver.disconnectDevices();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(order, QStringList({"cleared", "changed"}));
    QCOMPARE(a.stops + b.stops, 2);
}

void TestAbstractReceiver::connectSortsAndStores()
{
    FakeReceiver receiver;
    QSignalSpy list(&receiver, &AbstractReceiver::autoConnectableDevicesChanged);
    // With false the list is only sorted, stored and announced. These names come out in the same
    // order whether or not the sort heeds case.
    receiver.connectToDevices({"b", "A", "a[x]"}, false);
    QCOMPARE(receiver.autoConnectDevices(), QStringList({"A", "a[x]", "b"}));
    QCOMPARE(list.at(0).at(0).toStringList(), QStringList({"A", "a[x]", "b"}));
    QCOMPARE(receiver.innerConnects, 0);
    // The new list replaces the stored one instead of being merged with it, and true also calls
    // the connect hook.
    receiver.connectToDevices({"z"}, true);
    QCOMPARE(receiver.autoConnectDevices(), QStringList({"z"}));
    QCOMPARE(receiver.innerConnects, 1);
}

void TestAbstractReceiver::reconnect()
{
    FakeReceiver receiver;
    QSignalSpy list(&receiver, &AbstractReceiver::autoConnectableDevicesChanged);
    // Without a stored list nothing happens: no hook and no signal.
    receiver.reconnectToDevices();
    QCOMPARE(receiver.innerConnects, 0);
    QCOMPARE(list.count(), 0);
    receiver.connectToDevices({"q", "p"}, false);
    receiver.reconnectToDevices();
    QCOMPARE(receiver.innerConnects, 1);
    // One announcement comes from connectToDevices() and the second from reconnectToDevices(),
    // which sends the stored list again.
    QCOMPARE(list.count(), 2);
}

void TestAbstractReceiver::autoConnectable()
{
    FakeReceiver receiver;
    QSignalSpy spy(&receiver, &AbstractReceiver::autoConnectableChanged);
    receiver.setAutoConnectable(false);
    receiver.setAutoConnectable(true);
    receiver.setAutoConnectable(true);
    // A single signal for three calls shows that the property starts as false and that setting the
    // current value again stays silent.
    QCOMPARE(spy.count(), 1);
    QVERIFY(receiver.autoConnectable());
}

void TestAbstractReceiver::smartIndex_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("index");
    QTest::newRow("variant ignored, case too") << QStringList{"Belt-1[ECG]"} << "belt-1" << "" << 0;
    QTest::newRow("no prefix match") << QStringList{"Belt-1[ECG]"} << "Belt" << "" << -1;
    QTest::newRow("by serial") << QStringList{"A", "0042"} << "X" << "0042" << 1;
    // Without its variant the entry is an empty key, which would equal the empty serial; that must
    // not count as a match.
    QTest::newRow("empty serial matches no empty key") << QStringList{"[x]"} << "X" << "" << -1;
    QTest::newRow("empty list") << QStringList{} << "X" << "1" << -1;
    QTest::newRow("first match wins") << QStringList{"Dev", "dev[a]"} << "DEV" << "" << 0;
}

void TestAbstractReceiver::smartIndex()
{
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(int, index);
    QCOMPARE(AbstractReceiver::SmartDeviceIndex(list, name, serial), index);
    FakeReceiver receiver;
    receiver.connectToDevices(list, false);
    // Only found or not found is compared, because the receiver sorts its list: {"A", "0042"} is
    // stored as {"0042", "A"}, so the serial moves from index 1 to 0.
    QCOMPARE(receiver.deviceToConnectIndex(name, serial) >= 0, index >= 0);
}

void TestAbstractReceiver::byName()
{
    FakeReceiver receiver;
    FakeDevice first("Alpha"), second("Device 2"), relayed("Belt-7", "Node 1 Belt");
    // The order of adding matters, as the first fitting device is returned.
    receiver.add(&first);
    receiver.add(&second);
    receiver.add(&relayed);
    QCOMPARE(receiver.deviceByName(""), nullptr);
    // Unlike SmartDeviceIndex(), this lookup accepts the beginning of a name and heeds case: "Dev"
    // finds "Device 2", but "device" finds nothing.
    QCOMPARE(receiver.deviceByName("Dev"), &second);
    // Without [EMG] this is "Node 1", the beginning of the private name "Node 1 Belt".
    QCOMPARE(receiver.deviceByName("Node 1[EMG]"), &relayed);
    // Cutting off the variant leaves an empty text, which every name begins with, so the first
    // device is returned, whereas a name that is empty from the start gives null.
    QCOMPARE(receiver.deviceByName("[x]"), &first);
    QCOMPARE(receiver.deviceByName("device"), nullptr);
}

void TestAbstractReceiver::deletedDeviceLeavesTheList()
{
    FakeReceiver receiver;
    auto* device = new FakeDevice("Gone");
    receiver.add(device);
    // Leaves a report waiting in the event loop, which must not be delivered once the device is
    // deleted.
    device->setConnectedState(AbstractDevice::CONNECTED);
    delete device;
    QVERIFY(receiver.devices().isEmpty());
    QSignalSpy state(&receiver, &AbstractReceiver::deviceConnectionChanged);
    QCoreApplication::processEvents();
    QCOMPARE(state.count(), 0);
    // Would reach the deleted device if its pointer were still listed.
    receiver.disconnectDevices();
}

QTEST_GUILESS_MAIN(TestAbstractReceiver)
#include "tst_abstractreceiver.moc"
