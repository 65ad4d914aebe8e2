/*
 * Checks the parts of a device that need no hardware: what emitSample() sets off, how changes of
 * state, battery and RSSI are signalled, how version and serial texts are derived, and how
 * DataCounter measures a rate. A block with channels goes out through dataReady, adds its frames
 * to the counter and turns a device that is not yet connected CONNECTED. Where time matters, a
 * SteppedClock is put into the counter before the first frame, so that timestamps and rates can be
 * worked out beforehand.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/clock.h"
#include "devices/abstractdevice.h"
#include "devices/datacounter.h"

namespace {

class FakeDevice : public AbstractDevice
{
public:
    using AbstractDevice::AbstractDevice;
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return true; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return "Fake"; }
    QString deviceVersion() override { return "1"; }
    // These setters write the base's fields directly and emit nothing; serialNumber() relies on
    // that to rename a device behind a serial already derived.
    void setName(const QString& name) { m_name = name; }
    void setFirmware(int v) { m_firmwareVersion = v; }
    void setPrivate(const QString& name) { m_privateName = name; }
};

} // namespace

class TestAbstractDevice : public QObject
{
    Q_OBJECT
private slots:
    void emitSampleCountsAndConnects();
    void emptyBlocks();
    void stateTransitions();
    void stateChangedInsideSlot();
    void battery();
    void rssiAlwaysSignals();
    void firmwareVersion_data();
    void firmwareVersion();
    void serialNumber_data();
    void serialNumber();
    void privateNameFallsBack();
    void counterWindow();
    void counterReset();
    void accelerometerBlocks();
};

void TestAbstractDevice::emitSampleCountsAndConnects()
{
    SteppedClock clock;
    // A start far from 0 keeps a real timestamp apart from the 0 that means no data yet.
    clock.advanceMs(1'000'000);
    FakeDevice device;
    device.dataCounter()->setClock(&clock);
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);

    QStringList order;
    connect(&device, &AbstractDevice::dataReady, this, [&](QList<QList<float>> block) {
        order << QString("data %1").arg(block.first().size());
    });
    connect(&device, &AbstractDevice::connectionStateChanged, this, [&] { order << "state"; });
    connect(&device, &AbstractDevice::connected, this, [&] { order << "connected"; });

    device.emitSample({{1, 2, 3}, {4, 5, 6}});
    device.emitSample({{1, 2}, {3, 4}});
    // The first block turns the device connected after its dataReady; the second changes nothing.
    QCOMPARE(order, QStringList({"data 3", "state", "connected", "data 2"}));
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
    // Frames count per channel: 3 and 2 make 5, not the 10 values that the two channels hold
    // together.
    QCOMPARE(device.dataCounter()->packets(), 5);
    QCOMPARE(device.dataCounter()->lastDataTimestamp(), qint64(1'000'000));
}

void TestAbstractDevice::emptyBlocks()
{
    FakeDevice device;
    QSignalSpy data(&device, &AbstractDevice::dataReady);
    QSignalSpy state(&device, &AbstractDevice::connectionStateChanged);

    device.emitSample({});
    QCOMPARE(data.count(), 0);
    QCOMPARE(state.count(), 0);
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);

    // Channels without samples are published and connect the device, but count no frames.
    device.emitSample({{}, {}});
    QCOMPARE(data.count(), 1);
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
    // The counter ignores a frame count of 0, so the timestamp stays at 0 too, on a device that is
    // already CONNECTED.
    QCOMPARE(device.dataCounter()->packets(), 0);
    QCOMPARE(device.dataCounter()->lastDataTimestamp(), 0);
}

void TestAbstractDevice::stateTransitions()
{
    FakeDevice device;
    QSignalSpy state(&device, &AbstractDevice::connectionStateChanged);
    QSignalSpy up(&device, &AbstractDevice::connected);
    QSignalSpy down(&device, &AbstractDevice::disconnected);

    device.setConnectedState(AbstractDevice::NOT_CONNECTED);
    QCOMPARE(state.count(), 0);
    device.setConnectedState(AbstractDevice::AWAITING_CONNECTION);
    QCOMPARE(state.count(), 1);
    // Waiting is a change of state, but neither connected nor disconnected goes out for it.
    QCOMPARE(up.count() + down.count(), 0);
    device.setConnected(true);
    QCOMPARE(state.count(), 2);
    QCOMPARE(up.count(), 1);
    device.setConnected(false);
    QCOMPARE(state.count(), 3);
    QCOMPARE(down.count(), 1);
}

void TestAbstractDevice::stateChangedInsideSlot()
{
    FakeDevice device;
    QSignalSpy up(&device, &AbstractDevice::connected);
    QSignalSpy down(&device, &AbstractDevice::disconnected);
    bool once = true;
    connect(&device, &AbstractDevice::connectionStateChanged, this, [&] {
        if (once) {
            once = false;
            device.setConnectedState(AbstractDevice::NOT_CONNECTED);
        }
    });
    // The outer call stores CONNECTED and signals the change. The slot's inner call stores
    // NOT_CONNECTED and emits disconnected; then the outer call goes on, reads the state afresh
    // and emits disconnected as well. That makes two, and connected is not sent.
    device.setConnectedState(AbstractDevice::CONNECTED);
    // The slot moved the state back; the outer call follows the state it finds.
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QCOMPARE(up.count(), 0);
    QCOMPARE(down.count(), 2);
}

void TestAbstractDevice::battery()
{
    FakeDevice device;
    QCOMPARE(device.batteryLevel(), -1);
    QSignalSpy spy(&device, &AbstractDevice::batteryLevelUpdated);
    device.setBatteryLevel(150);
    QCOMPARE(device.batteryLevel(), 100);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 100);
    // 120 is cut to 100 before the comparison with the stored level, so nothing has changed and no
    // signal follows.
    device.setBatteryLevel(120);
    QCOMPARE(spy.count(), 1);
    // There is no lower limit: a negative level is stored as given and signalled.
    device.setBatteryLevel(-5);
    QCOMPARE(device.batteryLevel(), -5);
    QCOMPARE(spy.count(), 2);
}

void TestAbstractDevice::rssiAlwaysSignals()
{
    FakeDevice device;
    QSignalSpy spy(&device, &AbstractDevice::rssiChanged);
    device.setRssi(-60);
    // Unlike the battery level, a repeated value is signalled again, so listeners hear of each
    // reading.
    device.setRssi(-60);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(device.getRssi(), -60);
}

// Thousands are the major number and the remainder the minor one, written without padding: 1005
// splits into 1 and 5 and reads 1.5, while 2010 reads 2.10.
void TestAbstractDevice::firmwareVersion_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1005") << 1005 << "1.5";
    QTest::newRow("2010") << 2010 << "2.10";
    QTest::newRow("42") << 42 << "0.42";
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("999") << 999 << "0.999";
    QTest::newRow("1000") << 1000 << "1.0";
}

void TestAbstractDevice::firmwareVersion()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    FakeDevice device;
    device.setFirmware(number);
    QCOMPARE(device.firmwareVersion(), text);
}

// Text in parentheses comes first, then text after a dash, then the whole name. Dev (X)-9 has both
// and gives X. Where the part found would be empty, as in A- or Dev (), the whole name is used.
void TestAbstractDevice::serialNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::newRow("parentheses") << "Sensor (A1B2)" << "A1B2";
    QTest::newRow("dash") << "Sensor-0042" << "0042";
    QTest::newRow("plain") << "Sensor" << "Sensor";
    QTest::newRow("parentheses first") << "Dev (X)-9" << "X";
    QTest::newRow("unclosed") << "Dev (" << "Dev (";
    QTest::newRow("trailing dash") << "A-" << "A-";
    QTest::newRow("empty parentheses") << "Dev ()" << "Dev ()";
    QTest::newRow("empty") << "" << "";
}

void TestAbstractDevice::serialNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    FakeDevice device;
    device.setName(name);
    QCOMPARE(device.serialNumber(), serial);
    // Derived once and kept.
    device.setName("Other-77");
    // An empty result does not count as kept. With the empty name the second call derives again,
    // now from Other-77, and gives 77; the other rows keep their first answer.
    QCOMPARE(device.serialNumber(), name.isEmpty() ? QString("77") : serial);
}

void TestAbstractDevice::privateNameFallsBack()
{
    FakeDevice device;
    device.setName("Node 1");
    QCOMPARE(device.privateName(), QString("Node 1"));
    device.setPrivate("Node 1 / Belt");
    QCOMPARE(device.privateName(), QString("Node 1 / Belt"));
}

void TestAbstractDevice::counterWindow()
{
    SteppedClock clock;
    clock.advanceMs(5'000'000);
    DataCounter counter;
    counter.setClock(&clock);
    QCOMPARE(counter.intervalMS(), 3000);
    QCOMPARE(counter.lastDataTimestamp(), 0);
    // Both loss counts start at -1 and become 0 with a reset, as counterReset shows.
    QCOMPARE(counter.lostPackets, -1);
    QCOMPARE(counter.badPackets, -1);
    QCOMPARE(counter.dataRate(), 0.0);

    counter.addFrame(10);
    clock.advanceMs(500);
    counter.addFrame(10);
    // The rate covers the time since the oldest block in the window, not the full window: 20
    // frames over 500 ms give 40, where 3000 ms would give about 6.7.
    QCOMPARE(counter.dataRate(), 40.0);
    QCOMPARE(counter.packets(), 20);

    counter.addFrame(0);
    counter.addFrame(-3);
    QCOMPARE(counter.packets(), 20);
    QCOMPARE(counter.lastDataTimestamp(), clock.monotonicMs());

    // Everything older than the window reads 0.
    clock.advanceMs(3001);
    QCOMPARE(counter.dataRate(), 0.0);

    // A steady 125 frames per second reads 125 once a window has passed.
    for (int i = 0; i < 200; ++i) {
        clock.advanceMs(40);
        counter.addFrame(5);
    }
    // The 200 rounds last 8000 ms, well past one window. The 2 percent allow 2.5 frames a second,
    // room for one block of 5 more or less at the window's edge, which shifts the rate by 5 / 3,
    // about 1.7.
    QVERIFY(qAbs(counter.dataRate() - 125.0) < 125.0 * 0.02);

    // Back on the page the counter starts again: a block a millisecond old gives no rate, never 125 frames in a
    // millisecond; once the blocks span a tenth of the window the rate is read over that span again.
    counter.reset(-1);
    clock.advanceMs(1);
    counter.addFrame(125);
    clock.advanceMs(1);
    QCOMPARE(counter.dataRate(), 0.0);
    for (int i = 0; i < 4; ++i) {
        clock.advanceMs(100);
        counter.addFrame(125);
    }
    // Five blocks of 125 make 625 frames. The span runs from the first of them, 1 + 4 * 100 = 401
    // ms ago, and not from the reset a millisecond earlier.
    QCOMPARE(counter.dataRate(), 625.0 * 1000.0 / 401.0);
}

void TestAbstractDevice::counterReset()
{
    SteppedClock clock;
    clock.advanceMs(9'000'000);
    DataCounter counter;
    counter.setClock(&clock);
    counter.addFrame(4);
    counter.lostPackets = 7;
    clock.advanceMs(10);
    counter.reset(-1);
    // The -1 passed to reset() leaves the interval as it was, where start(1000) sets a new one.
    QCOMPARE(counter.intervalMS(), 3000);
    QCOMPARE(counter.packets(), 0);
    QCOMPARE(counter.lostPackets, 0);
    QCOMPARE(counter.badPackets, 0);
    // A reset stamps the present time though no data came, so a silence reckoned from this stamp
    // begins at the reset.
    QCOMPARE(counter.lastDataTimestamp(), clock.monotonicMs());
    QCOMPARE(counter.dataRate(), 0.0);
    counter.start(1000);
    QCOMPARE(counter.intervalMS(), 1000);
    counter.setIntervalMs(2000);
    QCOMPARE(counter.intervalMS(), 2000);
    clock.advanceMs(5);
    QCOMPARE(counter.updateTime(), clock.monotonicMs());
    QCOMPARE(counter.lastDataTimestamp(), clock.monotonicMs());
}

void TestAbstractDevice::accelerometerBlocks()
{
    FakeDevice device;
    QSignalSpy motion(&device, &AbstractDevice::accelerometerDataReady);
    device.emitAccelerometerSample({});
    device.emitAccelerometerSample({{1, 2}, {3, 4}, {5, 6}});
    // One signal for two calls, as the empty block is dropped. Motion data neither counts as
    // frames nor turns the device CONNECTED.
    QCOMPARE(motion.count(), 1);
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QCOMPARE(device.dataCounter()->packets(), 0);
}

QTEST_GUILESS_MAIN(TestAbstractDevice)
#include "tst_abstractdevice.moc"
