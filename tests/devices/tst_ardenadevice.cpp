/*
 * Runs ArdenaDevice against a simulated headset on a stepped clock, so waits and timeouts are
 * measured in simulated time. The usual order is to create the SimulatedBluetooth, build a Headset
 * on its host, open the device, let pump() deliver the pending steps, and start a rate. Samples
 * then go from the peripheral through the device and its grabber to the dataReady signal, whose
 * blocks the fixture collects. Tests compare those blocks, the bytes written to the peripheral,
 * and the log lines, whose order shows the order of the steps.
 */
#include <QSignalSpy>
#include <QTest>

#include "bletestutil.h"
#include "devices/ardenadatagrabber.h"
#include "devices/ardenadevice.h"
#include "devices/datacounter.h"
#include "simulators/simulatedheadset.h"

namespace {

using Block = QList<QList<float>>;

// Multiplying by 256 moves a 24-bit sample to the top of 32 bits, as ar_read3BytesToInt does, so v
// must fit in 24 signed bits. The product is taken in double and rounded to float once, because
// streamsKnownSamples compares for exact equality.
float microvolts(qint32 v)
{
    return float(double(v * 256) * ArdenaDataGrabber::m_microVoltsInBit);
}

// A peripheral and the device that talks to it, with everything the device has sent. The host gets
// the address of the peripheral and the slot captures this, so the object must stay where it was
// built.
struct Headset
{
    Headset(SimulatedBleHost& host, const QString& name, int channels, const QByteArray& firmware = "v1.3",
            bool latestFirmwareOptions = true)
        : peripheral(name, channels), device(peripheral.info(), nullptr, options(latestFirmwareOptions))
    {
        // Set before the device is opened, since the device reads the revision during connection
        // and picks the packet format from it.
        peripheral.setFirmwareRevision(firmware);
        host.addPeripheral(&peripheral);
        QObject::connect(&device, &AbstractDevice::dataReady, &device, [this](const Block& block) { blocks << block; });
    }
    // Static because it is called in the initializer list, while the members are still being
    // built. All settings but the one flag keep their defaults.
    static ArdenaDeviceDefaults options(bool latest)
    {
        ArdenaDeviceDefaults d;
        d.UseLatestFirmwareOptions = latest;
        return d;
    }
    // Opens the link and starts at the rate once the services are there.
    void connectAndStart(int rate)
    {
        device.open();
        // The result is ignored: the services are not there yet, so start() answers false but
        // keeps the rate, and streaming begins during pump().
        device.start(rate);
        pump();
    }
    // The samples of one channel, in order, over all blocks so far.
    QList<float> channel(int c) const
    {
        QList<float> all;
        // value() gives an empty list for a missing channel, so a block with too few channels
        // shows up as missing samples, not as a crash.
        for (const Block& block : blocks)
            all += block.value(c);
        return all;
    }
    // Must be declared before device, which is built from its info().
    SimulatedHeadset peripheral;
    ArdenaDevice device;
    QList<Block> blocks;
};

} // namespace

class TestArdenaDevice : public QObject
{
    Q_OBJECT
private slots:
    void models_data();
    void models();
    void validNames();
    void namesAndSerials();
    void startWaitsForServicesAndFirmware();
    void startCommand_data();
    void startCommand();
    void streamsKnownSamples_data();
    void streamsKnownSamples();
    void lostPacketsReachTheCounter_data();
    void lostPacketsReachTheCounter();
    void noDeviceInformationNeverStarts();
    void stopAcknowledged();
    void stopNotAcknowledged();
    void stopWhenNotConnected();
    void silentHeadsetIsStopped();
    void rateWatch();
};

void TestArdenaDevice::models_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("rate");
    // These three rows share one prefix and differ only in the text in brackets, which alone moves
    // the result between two channels at 250, one at 1000 and eight at 125.
    QTest::newRow("AR8G (2C41)") << "AR8G (2C41)" << ArdenaDevice::AR_ChanNames2 << 250;
    QTest::newRow("AR8G (0030)") << "AR8G (0030)" << QStringList({"ECG"}) << 1000;
    QTest::newRow("AR8G (0031)") << "AR8G (0031)" << ArdenaDevice::AR_ChanNames8 << 125;
    QTest::newRow("ar4-0012") << "ar4-0012" << QStringList({"O1", "Fp1", "Fp2", "O2"}) << 125;
    // The model text counts only at the start of the name; with a letter before it the name gets
    // eight channels, where "ar4-0012" gets four.
    QTest::newRow("xAR4") << "xAR4" << ArdenaDevice::AR_ChanNames8 << 125;
    QTest::newRow("Tarvelle-2 (17)") << "Tarvelle-2 (17)" << QStringList({"ECG", "ECG2"}) << 500;
    QTest::newRow("Tarvelle (17)") << "Tarvelle (17)" << QStringList({"ECG"}) << 1000;
    // Case matters for this name: in lower case it gives eight channels at 125 instead of one at
    // 1000.
    QTest::newRow("tarvelle (17)") << "tarvelle (17)" << ArdenaDevice::AR_ChanNames8 << 125;
    QTest::newRow("Halcyte") << "Halcyte" << QStringList({"O1", "T3", "Fp1", "Fp2", "T4", "O2"}) << 125;
    QTest::newRow("Vos-Tral 3") << "Vos-Tral 3" << ArdenaDevice::AR_ChanNames6 << 125;
    QTest::newRow("Zephal 1") << "Zephal 1" << ArdenaDevice::AR_ChanNames6 << 125;
    // The hyphen makes the difference here: "Zephal 1" has six channels, this spelling eight.
    QTest::newRow("Zeph-Al 5") << "Zeph-Al 5" << ArdenaDevice::AR_ChanNames8 << 125;
    QTest::newRow("empty") << "" << QStringList({"O1", "P3", "C3", "F3", "F4", "C4", "P4", "O2"}) << 125;
}

void TestArdenaDevice::models()
{
    QFETCH(QString, name);
    QFETCH(QStringList, channels);
    QFETCH(int, rate);
    const DeviceCapability c = ArdenaDevice::capabilityByDeviceName(name);
    QCOMPARE(c.channelNames, channels);
    QCOMPARE(c.samplingRate, rate);
    QCOMPARE(c.typeName, QString("Ardena"));
}

void TestArdenaDevice::validNames()
{
    QCOMPARE(ArdenaDevice::ValidNames(),
             QStringList({"Ardena", "AR", "Tarvelle", "Vostral", "Vos-Tral", "Zephal", "Zeph-Al"}));
    // A name is accepted when it begins with one of the listed names in any case, so "ARX-1"
    // passes through "AR".
    for (const char* name : {"ARX-1", "ardena-8", "zeph-al", "Tarvelle (2)"})
        QVERIFY2(ArdenaDevice::isArdenaName(name), name);
    // "Xardena" contains a listed name but does not begin with it, and an empty name matches
    // nothing.
    for (const char* name : {"Xardena", "", "LX2-EEG16-1"})
        QVERIFY2(!ArdenaDevice::isArdenaName(name), name);
}

void TestArdenaDevice::namesAndSerials()
{
    SimulatedBluetooth bt;
    ArdenaDevice belt(QBluetoothDeviceInfo(QBluetoothAddress(quint64(1)), "AR8G (0030)", 0));
    // The shown name is rewritten while the text in brackets is kept, and privateName() still
    // gives the name as advertised. The serial number is the text in brackets.
    QCOMPARE(belt.name(), QString("Tarvelle (0030)"));
    QCOMPARE(belt.privateName(), QString("AR8G (0030)"));
    QCOMPARE(belt.serialNumber(), QString("0030"));
    QCOMPARE(belt.channelNames(), QStringList({"ECG"}));
    QCOMPARE(belt.samplingRate(), 1000.0f);
    ArdenaDevice six(QBluetoothDeviceInfo(QBluetoothAddress(quint64(2)), "Ardena-6G (77)", 0));
    // Here only the model suffix changes in the shown name, from 6G to 6C, and the device also
    // reports the six-channel frame format.
    QCOMPARE(six.name(), QString("Ardena-6C (77)"));
    QVERIFY(six.isSupportFrameFormat6x3());
    QCOMPARE(six.channelCount(), 6);
    QCOMPARE(six.deviceType(), QString("Ardena"));
    QVERIFY(!six.hasImpedance());
}

void TestArdenaDevice::startWaitsForServicesAndFirmware()
{
    SimulatedBluetooth bt;
    ConsoleLog console;
    Headset h(bt.host, "Ardena-8 (01)", 8);
    h.device.open();
    // Right after open() no service is known, so the start is refused for now but remembered.
    QVERIFY(!h.device.start(250));
    QCOMPARE(console.entries(), QStringList({"AR START @250Hz", "AR START ERROR: NOT ALL SERVICES DISCOVERED"}));
    // Clearing here keeps the first, refused start out of the entries, so the "AR START" found
    // below is the one the device made by itself.
    console.clear();
    pump();
    // The headset's characteristics come while the firmware is unknown; the revision read starts it.
    const QStringList entries = console.entries();
    const qsizetype valid = entries.indexOf("AR ALL EEG CHARS VALID");
    QVERIFY(valid >= 0);
    // Finding the characteristics alone must not start the stream, because the command depends on
    // the firmware revision.
    QVERIFY(!entries.contains("AR STARTING ON DISCOVERED"));
    // Notifications are switched on before the start command is written, so the device is
    // listening when the first packet comes.
    QCOMPARE(entries.mid(entries.indexOf("AR START @250Hz")),
             QStringList({"AR START @250Hz", "AR START NOTIFY", "AR START ADC", "AR ADC WRITTEN - 03 02"}));
    QVERIFY(entries.indexOf("AR START @250Hz") > valid);
    QCOMPARE(h.device.firmwareVersion(), QString("1.3"));
    // 0100 is the little-endian value 1 that turns notifications on; stopping writes 0000.
    QCOMPARE(h.peripheral.writesTo(SimulatedHeadset::Data, true), QList<QByteArray>({QByteArray::fromHex("0100")}));
    QVERIFY(h.peripheral.streaming());
}

// The command is two bytes. The first is the packet format: 1 for grouped 20-byte packets, 2 for
// six channels, 3 for 80-byte notifications. The second is the rate divided by 125, so 250 gives 2
// and 1000 gives 8.
void TestArdenaDevice::startCommand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<bool>("latest");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<float>("samplingRate");
    QTest::newRow("v1.3") << "Ardena-8 (01)" << QByteArray("v1.3") << true << 250 << QByteArray("\x03\x02", 2) << 250.0f;
    QTest::newRow("1.3.7") << "Ardena-8 (01)" << QByteArray("1.3.7") << true << 500 << QByteArray("\x03\x04", 2) << 500.0f;
    QTest::newRow("v1.2") << "Ardena-8 (01)" << QByteArray("v1.2") << true << 250 << QByteArray("\x01\x02", 2) << 250.0f;
    // The revision is newer than 1.3, but with the option off the device still asks for format 1.
    QTest::newRow("latest off") << "Ardena-8 (01)" << QByteArray("v2.10 rc") << false << 125 << QByteArray("\x01\x01", 2)
                                << 125.0f;
    QTest::newRow("6G at 1000") << "Ardena-6G (77)" << QByteArray("v1.3") << true << 1000 << QByteArray("\x02\x08", 2)
                                << 1000.0f;
    // 300 is not one of the offered rates, so the device falls back to 125: code 1, and
    // samplingRate() must report 125 rather than the 300 asked for.
    QTest::newRow("300 Hz") << "Ardena-8 (01)" << QByteArray("v1.2") << true << 300 << QByteArray("\x01\x01", 2)
                            << 125.0f;
}

void TestArdenaDevice::startCommand()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, firmware);
    QFETCH(bool, latest);
    QFETCH(int, rate);
    QFETCH(QByteArray, command);
    QFETCH(float, samplingRate);
    SimulatedBluetooth bt;
    Headset h(bt.host, name, 8, firmware, latest);
    h.device.open();
    // Here services and firmware are known before start(), so it can answer true and write the
    // command at once.
    pump();
    ConsoleLog console;
    QVERIFY(h.device.start(rate));
    QCOMPARE(console.entries().value(0), QString("AR START @%1Hz").arg(rate));
    // The whole list is compared, so a second write or one made while connecting would fail too.
    QCOMPARE(h.peripheral.writesTo(SimulatedHeadset::Control), QList<QByteArray>({command}));
    QCOMPARE(h.device.samplingRate(), samplingRate);
}

void TestArdenaDevice::streamsKnownSamples_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<int>("format");
    QTest::newRow("grouped 20-byte packets") << "Ardena-8 (01)" << QByteArray("v1.2") << 1;
    QTest::newRow("80-byte notifications") << "Ardena-8 (01)" << QByteArray("v1.3") << 3;
    QTest::newRow("six-channel packets") << "Ardena-6G (77)" << QByteArray("v1.3") << 2;
}

void TestArdenaDevice::streamsKnownSamples()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, firmware);
    QFETCH(int, format);
    SimulatedBluetooth bt;
    const int channels = format == 2 ? 6 : 8;
    Headset h(bt.host, name, channels, firmware);
    h.connectAndStart(250);
    // Confirms that the firmware and name of the row really led to the intended format, or the
    // sample checks would cover another decoder.
    QCOMPARE(h.peripheral.formatCode(), format);
    run(1000);
    QCOMPARE(h.device.connectionState(), AbstractDevice::CONNECTED);
    QCOMPARE(h.device.dataCounter()->lostPackets, 0);
    // Channel c carries slot c of every frame (eight channels) or channel c of every packet (six); the first
    // six-channel packet only gives the counter.
    const qint64 first = format == 2 ? 1 : 0;
    for (int c = 0; c < channels; ++c) {
        const QList<float> samples = h.channel(c);
        // One second at 250 Hz gives about 250 samples; the margin of ten covers a group still
        // unfinished and the skipped first packet.
        QVERIFY(samples.size() >= 240);
        // Each sample is compared with its own index, so one dropped or doubled sample would shift
        // the rest and fail.
        for (int i = 0; i < samples.size(); ++i)
            QVERIFY2(samples.at(i) == microvolts(SimulatedHeadset::sampleAt(first + i, c)),
                     qPrintable(QString("channel %1 sample %2").arg(c).arg(i)));
    }
    QVERIFY(qAbs(h.device.dataRate() - 250.0f) < 20.0f);
}

void TestArdenaDevice::lostPacketsReachTheCounter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<int>("lose");
    QTest::addColumn<int>("lost");
    // Two 20-byte packets lost from a group: its two other packets are dropped while the stream resynchronises.
    QTest::newRow("grouped") << "Ardena-8 (01)" << QByteArray("v1.2") << 2 << 2;
    // One 80-byte notification lost is four packets.
    QTest::newRow("80 bytes") << "Ardena-8 (01)" << QByteArray("v1.3") << 1 << 4;
    // Two six-channel packets lost advance the counter by three.
    QTest::newRow("six channels") << "Ardena-6G (77)" << QByteArray("v1.3") << 2 << 3;
}

void TestArdenaDevice::lostPacketsReachTheCounter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, firmware);
    QFETCH(int, lose);
    QFETCH(int, lost);
    SimulatedBluetooth bt;
    Headset h(bt.host, name, name.contains("6G") ? 6 : 8, firmware);
    h.connectAndStart(250);
    // The stream must have delivered a counter before packets are dropped, since a gap is measured
    // from the last one seen.
    run(200);
    h.peripheral.loseNext(lose);
    // A loss becomes visible only with the next packet that arrives, so the stream has to go on
    // for a while.
    run(300);
    QCOMPARE(h.device.dataGrabber()->m_lostPackets, lost);
    // The grabber counts the loss and the device passes it on; equal totals show that nothing is
    // counted twice or left out on the way.
    QCOMPARE(h.device.dataCounter()->lostPackets, lost);
}

// Without the device information service the firmware revision cannot be read, so the start keeps
// waiting and no command is written.
void TestArdenaDevice::noDeviceInformationNeverStarts()
{
    SimulatedBluetooth bt;
    // The Headset fixture registers its peripheral while it is being built, so the parts are set
    // up by hand here to take the service away first.
    SimulatedHeadset peripheral("Ardena-8 (02)", 8);
    peripheral.removeService(QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::DeviceInformation));
    bt.host.addPeripheral(&peripheral);
    ArdenaDevice device(peripheral.info());
    device.open();
    device.start(250);
    run(500);
    // Half a second later a new request is still refused, so the wait does not run out into a
    // start with a guessed format.
    QVERIFY(!device.start(250));
    QVERIFY(!peripheral.streaming());
    QVERIFY(peripheral.writesTo(SimulatedHeadset::Control).isEmpty());
}

void TestArdenaDevice::stopAcknowledged()
{
    SimulatedBluetooth bt;
    Headset h(bt.host, "Ardena-8 (01)", 8);
    // The headset confirms the stop after 120 ms of simulated time. stop() waits for this before
    // it closes, which the measured time of 120 to 200 ms shows.
    h.peripheral.setStopAcknowledgeDelay(120);
    h.connectAndStart(250);
    run(100);
    ConsoleLog console;
    const qint64 t0 = SteppedDeviceTimer::sharedClock()->monotonicMs();
    QVERIFY(h.device.stop());
    const qint64 took = SteppedDeviceTimer::sharedClock()->monotonicMs() - t0;
    // The stop command and the end of notifications go out first, and the link is closed only
    // after the confirmation.
    QCOMPARE(console.entries(), QStringList({"AR STOP ADC", "AR STOP NOTIFY", "AR ADC WRITTEN - 00 00",
                                             "AR DEVICE STOPPED SUCCESSFULLY", "AR CLOSING DEVICE"}));
    QVERIFY2(took >= 120 && took < 200, qPrintable(QString::number(took)));
    QCOMPARE(h.peripheral.writesTo(SimulatedHeadset::Control).last(), QByteArray::fromHex("0000"));
    QCOMPARE(h.peripheral.writesTo(SimulatedHeadset::Data, true).last(), QByteArray::fromHex("0000"));
    QCOMPARE(h.device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QVERIFY(!h.peripheral.streaming());
}

void TestArdenaDevice::stopNotAcknowledged()
{
    SimulatedBluetooth bt;
    Headset h(bt.host, "Ardena-8 (01)", 8);
    // With -1 the confirmation does not come. stop() gives up after about 1000 ms, logs the
    // failure and closes the link all the same.
    h.peripheral.setStopAcknowledgeDelay(-1);
    h.connectAndStart(250);
    run(100);
    ConsoleLog console;
    const qint64 t0 = SteppedDeviceTimer::sharedClock()->monotonicMs();
    h.device.stop();
    const qint64 took = SteppedDeviceTimer::sharedClock()->monotonicMs() - t0;
    QVERIFY(console.has("AR <span style=\"color: #CC0\">DEVICE NOT STOPPED</span>"));
    QVERIFY(console.has("AR CLOSING DEVICE"));
    QVERIFY2(took >= 1000 && took < 1100, qPrintable(QString::number(took)));
    QCOMPARE(h.device.connectionState(), AbstractDevice::NOT_CONNECTED);
}

// The device is opened but not started, so there is no stream to end: stop() goes straight to
// closing and writes no command.
void TestArdenaDevice::stopWhenNotConnected()
{
    SimulatedBluetooth bt;
    Headset h(bt.host, "Ardena-8 (01)", 8);
    h.device.open();
    pump();
    ConsoleLog console;
    h.device.stop();
    QCOMPARE(console.entries(), QStringList({"AR CLOSING DEVICE"}));
    QVERIFY(h.peripheral.writesTo(SimulatedHeadset::Control).isEmpty());
}

void TestArdenaDevice::silentHeadsetIsStopped()
{
    SimulatedBluetooth bt;
    Headset h(bt.host, "Ardena-8 (01)", 8);
    h.connectAndStart(250);
    run(500);
    // Far more packets than the test can send, so the headset stays silent for the rest of it.
    h.peripheral.loseNext(1 << 30);
    const int before = int(h.blocks.size());
    // 6900 ms of silence are still tolerated; the 1200 ms below bring it to 8100, so the limit
    // lies between the two.
    run(6900, 50);
    QCOMPARE(h.device.connectionState(), AbstractDevice::CONNECTED);
    // Created only now, so the closing line must have come from the second stretch of silence.
    ConsoleLog console;
    run(1200, 50);
    QVERIFY(console.has("AR CLOSING DEVICE"));
    QCOMPARE(h.device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QCOMPARE(int(h.blocks.size()), before);
}

void TestArdenaDevice::rateWatch()
{
    SimulatedBluetooth bt;
    // A rate of ratio × 125 frames per second in the last second, then one watch tick; answers whether the
    // wrong rate was reported at it.
    auto tickAt = [](ArdenaDevice& device, QSignalSpy& spy, double ratio) {
        // innerWatchConnection() is called by hand on a device that was not opened, with the
        // counter filled for exactly one second: a ratio of 0.5 gives int(62.5) = 62 frames, 0.2
        // gives 25.
        device.dataCounter()->reset(-1);
        device.dataCounter()->addFrame(int(ratio * 125));
        SteppedDeviceTimer::advance(1000);
        // The spy keeps counting over all ticks, so only the change during this call tells whether
        // this tick reported.
        const qsizetype before = spy.count();
        device.innerWatchConnection();
        return spy.count() > before;
    };
    {
        ArdenaDevice device(QBluetoothDeviceInfo(QBluetoothAddress(quint64(3)), "Ardena-8 (03)", 0));
        QSignalSpy wrong(&device, &AbstractDevice::wrongDataRate);
        // Ten half-rate ticks in a row are needed: the first nine raise the score silently and the
        // tenth sends the signal.
        for (int tick = 1; tick <= 10; ++tick)
            QCOMPARE(tickAt(device, wrong, 0.5), tick == 10);
        QCOMPARE(device.wrongRateScore(), 10);
    }
    {
        ArdenaDevice device(QBluetoothDeviceInfo(QBluetoothAddress(quint64(4)), "Ardena-8 (04)", 0));
        QSignalSpy wrong(&device, &AbstractDevice::wrongDataRate);
        // Half-rate ticks come at odd values, 15 in all, more than the ten that were enough above.
        // Ticks at 0.2 and 1.0 lie between them and keep the score from building up, so nothing is
        // reported.
        for (int tick = 1; tick <= 30; ++tick) {
            tickAt(device, wrong, 0.2);
            tickAt(device, wrong, tick % 2 ? 0.5 : 1.0);
        }
        QCOMPARE(wrong.count(), 0);
        QVERIFY(device.wrongRateScore() <= 1);
    }
    {
        ConsoleLog console;
        ArdenaDevice device(QBluetoothDeviceInfo(QBluetoothAddress(quint64(5)), "Ardena-8 (05)", 0));
        QSignalSpy wrong(&device, &AbstractDevice::wrongDataRate);
        // 199 good ticks come first, so the bad one after the loop is the 200th. By then the rate
        // is taken as proven and the watch switches itself off.
        for (int tick = 1; tick < 200; ++tick)
            tickAt(device, wrong, 1.0);
        console.clear();
        tickAt(device, wrong, 0.5);
        QCOMPARE(console.entries(), QStringList({"From now on bad frame rate is not watched"}));
        // Twenty more bad ticks, twice what the first device needed, bring neither a signal nor a
        // second log line.
        for (int tick = 0; tick < 20; ++tick)
            tickAt(device, wrong, 0.5);
        QCOMPARE(wrong.count(), 0);
        QCOMPARE(console.entries().size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestArdenaDevice)
#include "tst_ardenadevice.moc"
