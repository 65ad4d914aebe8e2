/*
 * Checks a device that is reached through a node, first as a plain object and then attached to a
 * running link. In the second case commands go from the device through its node pointer and slot
 * index into a VoruRero link and over a serial port to a simulated node, which records them.
 * Blinking runs on the stepped timers installed for the whole class, so it moves on only when the
 * test advances the clock.
 */
#include <QSerialPort>
#include <QTest>

#include "core/clock.h"
#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/lumbrixdevice.h"
#include "nodesimulator.h"
#include "receivers/nodedevice.h"
#include "receivers/vorurero.h"

class TestNodeDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SteppedDeviceTimer::install(true); }
    void cleanupTestCase() { SteppedDeviceTimer::install(false); }

    // The variant text alone decides both flags here: XYZ brings the accelerometer and a small g
    // the gyros. The capital G of "EMG" must not count as one.
    void capabilities_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("accelerometer");
        QTest::addColumn<bool>("gyros");
        QTest::newRow("EMGXYZg") << "EMGXYZg" << true << true;
        QTest::newRow("EMGXYZ") << "EMGXYZ" << true << false;
        QTest::newRow("EMG") << "EMG" << false << false;
        QTest::newRow("none") << "" << false << false;
    }

    void capabilities()
    {
        QFETCH(QString, variant);
        NodeDevice device("EMG-KORA-1085", {"EMG"}, 1000, variant);
        QTEST(device.hasAccelerometer(), "accelerometer");
        QTEST(device.hasGyros(), "gyros");
    }

    void identity()
    {
        NodeDevice sensor("EMG-KORA-1086", {"EMG"}, 1000, "EMG");
        QCOMPARE(sensor.name(), QStringLiteral("EMG-KORA-1086"));
        QCOMPARE(sensor.privateName(), QStringLiteral("EMG-KORA-1086"));
        QCOMPARE(sensor.channelCount(), 1);
        QCOMPARE(sensor.samplingRate(), 1000.0f);
        // The first gyroscope serial too reports the sensor's plain list.
        QCOMPARE(sensor.variants(), EMGKORA_VARS);
        QCOMPARE(NodeDevice("LX2-EEG16-1040", LumbrixDevice::LX_ChanNames16, 250, "").variants(), QStringList());
        QCOMPARE(sensor.deviceType(), QStringLiteral("Node"));
        QCOMPARE(sensor.deviceVersion(), QStringLiteral("?"));
        QCOMPARE(sensor.firmwareVersion(), QStringLiteral("?"));
        QCOMPARE(sensor.dataCounter()->lostPackets, 0);
        QCOMPARE(sensor.dataCounter()->badPackets, 0);
        QCOMPARE(sensor.connectionState(), AbstractDevice::NOT_CONNECTED);
        // Starting and stopping succeed even though no node has been attached.
        QVERIFY(sensor.start(0));
        QVERIFY(sensor.stop());
    }

    void ledMessages()
    {
        // The message holds the slot digit, two zeros, then red, green and blue as two hex digits
        // each: slot 3 with 0, 255, 0 gives 3, 00, 00ff00.
        QCOMPARE(NodeDevice::ledMessage(3, 0, 255, 0), QStringLiteral("raw=30000ff00"));
        QCOMPARE(NodeDevice::ledMessage(0, 255, 0, 0), QStringLiteral("raw=000ff0000"));
    }

    // The LED commands go to the node as "raw=" messages: blink flashes green at 5 Hz for four seconds and ends
    // blue, on the studio clock; "led=" sets a colour of three decimal parts.
    void lightsThroughTheNode()
    {
        NodeSimulator sim(QJsonArray{QJsonObject{}});
        VERIFY_SIMULATOR(sim);
        QSerialPort port(sim.ptys.first());
        QVERIFY(port.open(QIODevice::ReadWrite));
        VoruRero node(&port, nullptr, SteppedDeviceTimer::sharedClock());
        node.begin();
        const auto raws = [&] { return sim.commands(0).filter(QRegularExpression("^raw=")); };

        NodeDevice device("EMG-KORA-1085", {"EMG"}, 1000, "EMG");
        // What a command sends goes ahead of a mark sent after it.
        device.customCommand("blink");
        device.customCommand("led=255,0,0");
        QVERIFY(sim.passedThrough(&node, 0));
        QVERIFY(raws().isEmpty());

        device.node = &node;
        // A node alone is not enough: slot -1 sends nothing, and with a valid slot the capital B
        // of "Blink" is not recognised.
        device.slotIndex = -1;
        device.customCommand("blink");
        device.slotIndex = 3;
        device.customCommand("Blink");
        QVERIFY(sim.passedThrough(&node, 0));
        QVERIFY(raws().isEmpty());

        device.customCommand("blink");
        QVERIFY(NodeSimulator::waitFor([&] { return raws() == QStringList{"raw=30000ff00"}; }));
        SteppedDeviceTimer::advance(99);
        QVERIFY(sim.passedThrough(&node, 0));
        QCOMPARE(raws().size(), 1);
        SteppedDeviceTimer::advance(1);
        QVERIFY(NodeSimulator::waitFor([&] { return raws().size() == 2; }));
        QCOMPARE(raws().last(), QStringLiteral("raw=300000000"));
        // Steps of 100 ms up to 4100 ms make 42 messages: green at 0, 200 and so on to 4000 (21),
        // dark at 100 to 3900 (20), then one blue.
        SteppedDeviceTimer::advance(4000);
        QVERIFY(NodeSimulator::waitFor([&] { return raws().size() == 42; }));
        QCOMPARE(raws().filter("raw=30000ff00").size(), 21);
        QCOMPARE(raws().filter("raw=300000000").size(), 20);
        QCOMPARE(raws().last(), QStringLiteral("raw=3000000ff"));

        device.slotIndex = 0;
        for (const char* command : {"led=255,0,0", "led=1,2", "led=x,300,7", "led=0,0,128,0"})
            device.customCommand(command);
        QVERIFY(NodeSimulator::waitFor([&] { return raws().size() == 46; }));
        // A text short of three parts gives black, x reads as 0, 300 keeps its low byte (300 - 256
        // = 44, hex 2c), and a fourth part is ignored.
        QCOMPARE(raws().mid(42), (QStringList{"raw=000ff0000", "raw=000000000", "raw=000002c07", "raw=000000080"}));
        node.shutdown();
    }
};

QTEST_GUILESS_MAIN(TestNodeDevice)
#include "tst_nodedevice.moc"
