/*
 * Runs the Lumbrix driver against a simulated belt or sensor, from construction through discovery,
 * start, streaming, commands and stop. Rig joins the two ends: the driver writes its messages to
 * the peripheral, the peripheral streams known samples back, and the driver's signals fill the
 * rig's block lists. The tests compare the accepted messages with the bodies the driver's static
 * builders give, and the delivered values with the simulator's samples scaled again here. A test
 * has to call pump() or run() before it looks for the result of discovery or for streamed data.
 */
#include <QSignalSpy>
#include <QTest>

#include "bletestutil.h"
#include "devices/datacounter.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedlumbrix.h"

#include <cmath>

namespace {

using Block = QList<QList<float>>;

// One simulated belt or sensor and its driver, with every block the driver delivered.
struct Rig
{
    // An empty key gives the peripheral the key of its family, the belt key for names beginning
    // with LX2 and the sensor key otherwise, from the same defaults the driver gets. A key passed
    // in goes to the peripheral alone, so one that differs from the defaults makes the two ends
    // disagree.
    Rig(SimulatedBleHost& host, const QString& name, const QString& variant = QString(),
        const QByteArray& key = QByteArray(), const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults())
        : peripheral(name, key.isEmpty() ? (name.startsWith("LX2") ? defaults.KEY_LUMBRIX : defaults.KEY_ExG_KORA) : key)
        , device(peripheral.info(), nullptr, variant, defaults)
    {
        // The host is handed a pointer to a member, and the lambdas below capture this, so a rig
        // has to stay where it was built.
        host.addPeripheral(&peripheral);
        QObject::connect(&device, &AbstractDevice::dataReady, &device, [this](const Block& b) { blocks << b; });
        QObject::connect(&device, &AbstractDevice::accelerometerDataReady, &device,
                         [this](const Block& b) { motion << b; });
    }
    // Calls start() while discovery is still outstanding. The request stays pending, and pump()
    // lets discovery finish and carry it out, which is why the result of start() is not checked
    // here.
    void connectAndStart(int rate)
    {
        device.open();
        device.start(rate);
        pump();
    }
    // Joins one channel over several blocks in order of arrival. The outer index of a block is the
    // channel, the inner one the sample. For a channel that a block lacks, value() gives an empty
    // list, so that block adds nothing.
    QList<float> channel(const QList<Block>& list, int c) const
    {
        QList<float> all;
        for (const Block& b : list)
            all += b.value(c);
        return all;
    }
    // Declared ahead of the device because members are built in this order and the device's
    // initialiser calls peripheral.info().
    SimulatedLumbrix peripheral;
    LumbrixDevice device;
    // One entry for each dataReady signal; wideBelts() works out a frame number from its size.
    QList<Block> blocks;
    QList<Block> motion;
};

// The gains and offsets the belt's calibration terms give, by the calibration formula.
void calibration(const QByteArray& reply, int n, QList<double>& gains, QList<double>& offsets)
{
    // The reply has a float at byte 4, n offsets of two bytes from byte 8, low byte first, then n
    // readings of three bytes, high byte first. With n = 16 the readings start at byte 40 and end
    // at 88. Both lists must already have n entries, as the loop assigns by index.
    float reference;
    std::memcpy(&reference, reply.constData() + 4, 4);
    for (int i = 0; i < n; ++i) {
        // The cast to qint16 restores the sign: the bytes FD FF join to 65533, which becomes -3.
        const int offset = qint16(quint8(reply.at(8 + 2 * i)) | (quint8(reply.at(9 + 2 * i)) << 8));
        const int at = 8 + 2 * n + 3 * i;
        qint32 reading = (quint8(reply.at(at)) << 16) | (quint8(reply.at(at + 1)) << 8) | quint8(reply.at(at + 2));
        // Extends the sign of a 24-bit value: FF FF FF has bit 23 set and becomes 16777215 -
        // 16777216 = -1.
        if (reading & 0x800000)
            reading -= 1 << 24;
        offsets[i] = 4.0 * offset;
        // The reference is brought to counts and divided by the reading less its offset. A
        // reference of 0.02 is about 1118481 counts, so a reading of -2000000 with an offset of
        // -12 gives a gain of about -0.559.
        gains[i] = (double(reference) / (0.3 / 16777215.0)) / (double(reading) - 4.0 * offset);
    }
}

} // namespace

// Qt Test runs the private slots in the order declared, and a test once for each row of the _data
// slot named after it. Each test builds its own SimulatedBluetooth, but the timer clock is shared,
// so times are measured as differences.
class TestLumbrixDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void construction_data();
    void construction();
    void startsOnceDiscovered();
    void builtWithTheGivenDefaults();
    void startRates_data();
    void startRates();
    void startWaitsForEveryCharacteristic_data();
    void startWaitsForEveryCharacteristic();
    void sixteenChannelBeltStreams();
    void wideBelts_data();
    void wideBelts();
    void miniModelNumber();
    void calibrationReplies();
    void impedance();
    void stopMessage();
    void wrongKeyIsRejected();
    void rawSensors_data();
    void rawSensors();
    void envelopeAndMotion();
    void ecgMotionAndLeadOff();
    void ledCommands_data();
    void ledCommands();
    void blink();
};

// A failure here keeps Qt Test from running the other slots, whose expected belt bodies rest on
// this default.
void TestLumbrixDevice::initTestCase()
{
    // Every test starts with the start values of the rates and ranges.
    QCOMPARE(LumbrixDeviceDefaults().DefaultLX2Frequency, 250);
}

void TestLumbrixDevice::construction_data()
{
    QTest::addColumn<QString>("advertised");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("packetChannels");
    QTest::addColumn<int>("ref");
    // Index of the packet channel left out of the blocks, or -1 when none is.
    QTest::addColumn<int>("drop");
    QTest::addColumn<bool>("impedance");
    QTest::addColumn<QString>("type");
    const QStringList& c16 = LumbrixDevice::LX_ChanNames16;
    // The 15 electrodes of a 16-channel belt come against the reference, the frames' 16th channel.
    QTest::newRow("16-channel belt") << "LX2-EEG16-1040" << "" << "LX2-EEG16-1040" << "1040" << c16 << 0.0f << 16 << 15
                                     << -1 << true << "Lumbrix";
    // The display name is replaced, but the serial number still comes from the advertised name:
    // 1024, not 0001.
    QTest::newRow("cap") << "LX2-EEG16-1024" << "" << "AR16-Cap (0001)" << "1024" << c16 << 0.0f << 16 << 15 << -1
                         << false << "Lumbrix";
    // This serial number gives the one-channel layout without a variant; the next row reaches the
    // same layout through ECGx1.
    QTest::newRow("listed ECG unit") << "LX2-EEG16-1033" << "" << "TVL-1033" << "1033" << QStringList({"ECG"}) << 250.0f
                                     << 1 << 14 << 14 << true << "Lumbrix";
    QTest::newRow("belt as ECG") << "LX2-EEG16-1040" << "ECGx1" << "LX2-EEG16-1040" << "1040" << QStringList({"ECG"})
                                 << 250.0f << 1 << 14 << 14 << true << "Lumbrix";
    // Of 21 packet channels 19 keep a name: one is the reference, one is dropped. The Mini row has
    // the same counts with both at other positions.
    QTest::newRow("21 channels") << "LX2-EEG21-1200" << "" << "LX2-EEG21-1200" << "1200"
                                 << LumbrixDevice::LX_ChanNames21Opt << 250.0f << 21 << 16 << 17 << true << "Lumbrix";
    QTest::newRow("21 channels Mini") << "LX2-EEG21-1200" << "Mini" << "LX2-EEG21-1200" << "1200"
                                      << LumbrixDevice::LX_ChanNames21MiniOpt << 250.0f << 21 << 17 << 1 << true
                                      << "Lumbrix";
    QTest::newRow("EMG") << "EMG-KORA-1085" << "EMG" << "EMG-KORA-1085" << "1085" << QStringList({"EMG"}) << 1000.0f
                         << 1 << 14 << 14 << false << "EMG-KORA";
    QTest::newRow("envelope EMG") << "EMG-KORA-1090" << "eEMGXYZg" << "EMG-KORA-1090" << "1090"
                                  << QStringList({"eEMG"}) << 100.0f << 1 << 14 << 14 << false << "EMG-KORA";
    QTest::newRow("ECG") << "ECG-KORA-0007" << "ECGXYZ" << "ECG-KORA-0007" << "0007" << QStringList({"ECG"}) << 1000.0f
                         << 1 << 14 << 14 << false << "ECG-KORA";
}

void TestLumbrixDevice::construction()
{
    QFETCH(QString, advertised);
    QFETCH(QString, variant);
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(QStringList, channels);
    QFETCH(float, rate);
    QFETCH(int, packetChannels);
    QFETCH(int, ref);
    QFETCH(int, drop);
    QFETCH(bool, impedance);
    QFETCH(QString, type);
    SimulatedBluetooth bt;
    // No peripheral is added to the host, so these values must follow from the name, the variant
    // and the defaults alone.
    LumbrixDevice device(QBluetoothDeviceInfo(QBluetoothAddress(quint64(9)), advertised, 0), nullptr, variant);
    QCOMPARE(device.name(), name);
    QCOMPARE(device.privateName(), advertised);
    QCOMPARE(device.serialNumber(), serial);
    QCOMPARE(device.channelNames(), channels);
    QCOMPARE(device.channelCount(), int(channels.size()));
    QCOMPARE(device.samplingRate(), rate);
    QCOMPARE(device.packetChannelCount(), packetChannels);
    QCOMPARE(device.referenceIndex(), ref);
    QCOMPARE(device.droppedIndex(), drop);
    QCOMPARE(device.hasImpedance(), impedance);
    QCOMPARE(device.deviceType(), type);
    // Below 19 names a frame has one value per name, 15 for the 16-channel belt. From 19 on the
    // reference and the dropped channel count too: 19 + 2 = 21.
    QCOMPARE(device.frameValueCount(), channels.size() < 19 ? int(channels.size()) : int(channels.size()) + 2);
    QCOMPARE(device.variants(), LumbrixDevice::DeviceVariants(name));
}

void TestLumbrixDevice::startsOnceDiscovered()
{
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG16-1040");
    rig.device.open();
    // Discovery has not run yet, so start() returns false but keeps the request, and isAcquiring()
    // is already true while it waits.
    QVERIFY(!rig.device.start(500));
    QVERIFY(rig.device.isStartPending());
    QVERIFY(rig.device.isAcquiring());
    pump();
    QVERIFY(!rig.device.isStartPending());
    // Started once, with the settings of the configured rate (250 Hz: code 1) and the start's own rate.
    QCOMPARE(rig.peripheral.acceptedBodies(), QList<QByteArray>({LumbrixDevice::settingsBody(LumbrixSettings())}));
    QCOMPARE(rig.device.samplingRate(), 500.0f);
    QVERIFY(rig.peripheral.streaming());
    QCOMPARE(rig.peripheral.rate(), 250);
    QCOMPARE(rig.peripheral.readCount(LUMBRIX_CONTROL_CALIBRATION_READ), 1);
    QCOMPARE(rig.device.firmwareVersion(), QString("2.4.1"));
    QCOMPARE(rig.device.deviceVersion(), QString("1901"));
}

void TestLumbrixDevice::builtWithTheGivenDefaults()
{
    SimulatedBluetooth bt;
    LumbrixDeviceDefaults given;
    given.DefaultLX2Frequency = 500;
    given.KEY_LUMBRIX = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // The belt knows the key it was built with; the rate code of its settings comes from the defaults.
    Rig rig(bt.host, "LX2-EEG21-1202", QString(), given.KEY_LUMBRIX, given);
    // A 21-channel belt takes its rate from the defaults at construction, before any start.
    QCOMPARE(rig.device.samplingRate(), 500.0f);
    rig.connectAndStart(500);
    // The peripheral checks with the given key, so no rejection means that the driver signed with
    // it as well.
    QCOMPARE(rig.peripheral.rejectedMessages(), 0);
    QCOMPARE(rig.peripheral.acceptedBodies(), QList<QByteArray>({LumbrixDevice::settings21Body(LumbrixSettings21(), given)}));
    QCOMPARE(rig.peripheral.rate(), 500);
}

void TestLumbrixDevice::startRates_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<float>("accepted");
    // 300 and 0 fall back to 250, and start() still returns true; 100 and 2000 are kept.
    QTest::newRow("300") << 300 << 250.0f;
    QTest::newRow("100") << 100 << 100.0f;
    QTest::newRow("2000") << 2000 << 2000.0f;
    QTest::newRow("0") << 0 << 250.0f;
}

void TestLumbrixDevice::startRates()
{
    QFETCH(int, rate);
    QFETCH(float, accepted);
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG16-1040");
    rig.device.open();
    // Discovery must be over by now, or start() would return false and leave the request pending.
    pump();
    QVERIFY(rig.device.start(rate));
    QCOMPARE(rig.device.samplingRate(), accepted);
}

void TestLumbrixDevice::startWaitsForEveryCharacteristic_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QBluetoothUuid>("service");
    QTest::addColumn<QBluetoothUuid>("missing");
    QTest::newRow("belt without calibration") << "LX2-EEG16-1040" << "" << LUMBRIX_CONTROL_SERVICE
                                              << LUMBRIX_CONTROL_CALIBRATION_READ;
    // The sensor variants used here have no motion channels, yet the start still needs the motion
    // characteristic.
    QTest::newRow("EMG without motion") << "EMG-KORA-1085" << "EMG" << LUMBRIX_ACQUISITION_SERVICE
                                        << EMGKORA_EEMG_X_Y_Z_NOTIFY;
    QTest::newRow("ECG without motion") << "ECG-KORA-0007" << "ECG" << LUMBRIX_ACQUISITION_SERVICE
                                        << ECGKORA_X_Y_Z_NOTIFY;
}

void TestLumbrixDevice::startWaitsForEveryCharacteristic()
{
    QFETCH(QString, name);
    QFETCH(QString, variant);
    QFETCH(QBluetoothUuid, service);
    QFETCH(QBluetoothUuid, missing);
    SimulatedBluetooth bt;
    Rig rig(bt.host, name, variant);
    // Has to come before open(), so that discovery does not find the characteristic.
    rig.peripheral.removeCharacteristic(service, missing);
    rig.device.open();
    pump();
    // Nothing can be started without it: the start is refused and stays pending, and nothing is written.
    QVERIFY(!rig.device.start(250));
    QVERIFY(rig.device.isStartPending());
    // Gives a write queued by the refused start the chance to show up before the list is checked.
    pump();
    QVERIFY(rig.peripheral.writes().isEmpty());
    QVERIFY(!rig.peripheral.streaming());
}

void TestLumbrixDevice::sixteenChannelBeltStreams()
{
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG16-1040");
    rig.connectAndStart(250);
    run(1000);
    QCOMPARE(rig.device.connectionState(), AbstractDevice::CONNECTED);
    QVERIFY(!rig.blocks.isEmpty());
    QList<double> gains(21, 1.0), offsets(21, 0.0);
    // Works the terms out from the peripheral's own reply, independently of the driver's parser.
    // Only the first 16 of the 21 entries are filled.
    calibration(rig.peripheral.read(LUMBRIX_CONTROL_SERVICE, LUMBRIX_CONTROL_CALIBRATION_READ), 16, gains, offsets);
    QCOMPARE(rig.device.gains().mid(0, 16), gains.mid(0, 16));
    // One list per channel name, each the electrode against the reference; the first packet came before the
    // calibration reply and is left out.
    const auto scaled = [&](qint64 f, int c) {
        // The offset comes off in counts, then resolution and gain are applied. Each channel is
        // rounded to float before the reference is subtracted; subtracting the doubles first could
        // round differently.
        return float(((double(SimulatedLumbrix::beltSample(f, c)) - offsets[c]) * LumbrixDevice::BeltResolution)
                     * gains[c]);
    };
    for (const Block& block : std::as_const(rig.blocks))
        QCOMPARE(block.size(), 15);
    const QList<Block> calibrated = rig.blocks.mid(1);
    for (int c = 0; c < 15; ++c) {
        const QList<float> samples = rig.channel(calibrated, c);
        // A packet of this belt holds 4 frames, so without the first block sample 0 is frame 4.
        // Channel 15, the reference, is scaled with its own terms before it is subtracted.
        for (int i = 0; i < samples.size(); ++i)
            QCOMPARE(samples.at(i), scaled(4 + i, c) - scaled(4 + i, 15));
    }
    QVERIFY(qAbs(rig.device.dataRate() - 250.0f) < 20.0f);
}

void TestLumbrixDevice::wideBelts_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("full");
    QTest::newRow("21") << "" << LumbrixDevice::LX_ChanNames21;
    QTest::newRow("Mini") << "Mini" << LumbrixDevice::LX_ChanNames21Mini;
}

void TestLumbrixDevice::wideBelts()
{
    QFETCH(QString, variant);
    QFETCH(QStringList, full);
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG21-1200", variant);
    rig.connectAndStart(250);
    run(500);
    QCOMPARE(rig.peripheral.acceptedBodies().first(), LumbrixDevice::settings21Body(LumbrixSettings21()));
    QCOMPARE(rig.peripheral.frameChannels(), 21);
    QList<double> gains(21, 1.0), offsets(21, 0.0);
    calibration(rig.peripheral.read(LUMBRIX_CONTROL_SERVICE, LUMBRIX_CONTROL_CALIBRATION_READ), 21, gains, offsets);
    // The positions come from the list of all 21 names, because channelNames() holds only the 19
    // that are kept.
    const int a1 = int(full.indexOf("A1"));
    const int a2 = int(full.indexOf("A2"));
    QList<int> kept;
    for (int c = 0; c < 21; ++c)
        if (c != a1 && c != a2)
            kept << c;
    const Block last = rig.blocks.last();
    QCOMPARE(last.size(), 19);
    // A packet of this belt holds 3 frames. With 10 blocks the last one starts at frame 3 * 9 =
    // 27, provided that no packet was lost.
    const qint64 firstFrame = 3 * (rig.blocks.size() - 1);
    for (int k = 0; k < 19; ++k) {
        const int c = kept.at(k);
        const auto scaled = [&](int ch) {
            return float(((double(SimulatedLumbrix::beltSample(firstFrame, ch)) - offsets[ch])
                          * LumbrixDevice::BeltResolution)
                         * gains[ch]);
        };
        // Taking two channels out shifts the later ones, so block index k is mapped back to packet
        // channel c. A1 is the reference for each of them.
        QCOMPARE(last.at(k).first(), scaled(c) - scaled(a1));
    }
}

void TestLumbrixDevice::miniModelNumber()
{
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG21-1201");
    // Must be set before open(), since the driver learns it during discovery. The rig has no
    // variant and begins with the plain 21-channel layout; this number turns it into the Mini one.
    rig.peripheral.setModelNumber("1904");
    QSignalSpy changed(&rig.device, &AbstractDevice::channelsChanged);
    rig.device.open();
    pump();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.device.channelNames(), LumbrixDevice::LX_ChanNames21MiniOpt);
    QCOMPARE(rig.device.channelCount(), 19);
    QCOMPARE(rig.device.frameValueCount(), 21);
    QCOMPARE(rig.device.referenceIndex(), 17);
    QCOMPARE(rig.device.droppedIndex(), 1);
}

void TestLumbrixDevice::calibrationReplies()
{
    SimulatedBluetooth bt;
    // Replies are passed straight to the parser, so no peripheral or connection is needed.
    LumbrixDevice belt(QBluetoothDeviceInfo(QBluetoothAddress(quint64(11)), "LX2-EEG16-1041", 0));
    const BleCharacteristic calibrationRead =
        BleCharacteristic::make(LUMBRIX_CONTROL_CALIBRATION_READ, QLowEnergyCharacteristic::Read, {});
    QList<qint16> offsets;
    QList<qint32> readings;
    for (int c = 0; c < 16; ++c) {
        // Offsets run from -3 to 12 and readings from -2000000 to 1750000, so both signs pass
        // through the decoding.
        offsets << qint16(c - 3);
        readings << -2000000 + 250000 * c;
    }
    // Channel 5's reading equals four times its offset: no gain can be made of it.
    readings[5] = 4 * offsets[5];
    const QByteArray reply = SimulatedLumbrix::calibrationReply(0.02f, offsets, readings);
    QCOMPARE(reply.size(), 8 + 5 * 16);
    // Too short a reply leaves the terms as they were.
    belt.parseControlCharacteristic(calibrationRead, reply.left(reply.size() - 1));
    QCOMPARE(belt.gains(), QList<double>(21, 1.0));
    QCOMPARE(belt.offsets(), QList<double>(21, 0.0));
    belt.parseControlCharacteristic(calibrationRead, reply);
    for (int c = 0; c < 16; ++c) {
        QCOMPARE(belt.offsets().at(c), 4.0 * (c - 3));
        // For channel 5 the divisor would be 8 - 4 * 2 = 0, so its gain stays 1, while its offset
        // of 8 is still taken over.
        const double expected = c == 5 ? 1.0 : (double(0.02f) / (0.3 / 16777215.0)) / (readings[c] - 4.0 * offsets[c]);
        // The tolerance is relative because the gains differ widely: about -0.56 for channel 0,
        // but about 1118481 / -20 = -55924 for channel 8, with reading 0 and offset 5.
        QVERIFY2(qAbs(belt.gains().at(c) - expected) <= 1e-9 * qAbs(expected), qPrintable(QString::number(c)));
    }
    // A 16-channel reply leaves the entries from 16 on at their start value.
    QCOMPARE(belt.gains().at(16), 1.0);
    // The samples stay finite through the parser.
    for (const QList<float>& channel : belt.receiveData(QByteArray(200, 3)))
        for (float v : channel)
            QVERIFY(std::isfinite(v));
}

void TestLumbrixDevice::impedance()
{
    SimulatedBluetooth bt;
    Rig rig(bt.host, "LX2-EEG16-1040");
    QSignalSpy fetched(&rig.device, &AbstractDevice::impedanceFetched);
    rig.connectAndStart(250);
    run(100);
    rig.device.measureImpedance(true);
    LumbrixSettings measuring;
    measuring.mode = 1;
    // The switch to measuring sends the stop message first and then the settings with mode 1.
    QCOMPARE(rig.peripheral.acceptedBodies(),
             QList<QByteArray>({LumbrixDevice::settingsBody(LumbrixSettings()), LumbrixDevice::stopBody(),
                                LumbrixDevice::settingsBody(measuring)}));
    QVERIFY(rig.peripheral.measuringImpedance());
    run(2000);
    // One reading arrives per second; the runs of 1000 ms below count on that.
    QCOMPARE(fetched.count(), 2);
    const QList<double> values = fetched.last().first().value<QList<double>>();
    QCOMPARE(values.size(), 15);
    // Counts are mapped linearly: 1200000 gives about 846.25 and 1214000 about 1132.66.
    QCOMPARE(values.at(0), 1200000.0 * 0.020457980851329924 - 23703.325309687512);
    QCOMPARE(values.at(14), 1214000.0 * 0.020457980851329924 - 23703.325309687512);
    // A reply of the wrong length is ignored; a value with every bit set is no reading.
    rig.peripheral.setImpedanceReply(QByteArray(59, 1));
    run(1000);
    QCOMPARE(fetched.count(), 2);
    // The length is right again at 4 + 56 = 60, and only the first value has all its bits set.
    rig.peripheral.setImpedanceReply(QByteArray(4, char(0xFF)) + QByteArray(56, 0));
    run(1000);
    QCOMPARE(fetched.last().first().value<QList<double>>().first(), -1.0);
    // Off: acquisition again, and no more reads.
    rig.device.measureImpedance(false);
    QCOMPARE(rig.peripheral.acceptedBodies().last(), LumbrixDevice::settingsBody(LumbrixSettings()));
    // Counted after switching off: a poll still running would raise the number within the next
    // 2000 ms.
    const int reads = rig.peripheral.readCount(LUMBRIX_ACQUISITION_IMPEDANCE_READ);
    run(2000);
    QCOMPARE(rig.peripheral.readCount(LUMBRIX_ACQUISITION_IMPEDANCE_READ), reads);
    QVERIFY(rig.peripheral.streaming());
}

void TestLumbrixDevice::stopMessage()
{
    SimulatedBluetooth bt;
    Rig rig(bt.host, "EMG-KORA-1086", "EMGXYZg");
    rig.connectAndStart(1000);
    run(100);
    // Drops the writes of the start, so that the exact lists below hold only what stop() wrote.
    rig.peripheral.clearWrites();
    const qint64 t0 = SteppedDeviceTimer::sharedClock()->monotonicMs();
    QVERIFY(rig.device.stop());
    // stop() returns only after at least 200 ms have passed on the shared clock.
    QVERIFY(SteppedDeviceTimer::sharedClock()->monotonicMs() - t0 >= 200);
    QCOMPARE(rig.peripheral.acceptedBodies().last(), LumbrixDevice::stopBody());
    // One byte of body and 32 bytes of signature.
    QCOMPARE(rig.peripheral.writesTo(LUMBRIX_CONTROL_COMMAND_WRITE).last().size(), 33);
    // The value 0000 in a client configuration descriptor turns notifications off; the data and
    // the motion characteristic each get it once.
    QCOMPARE(rig.peripheral.writesTo(LUMBRIX_ACQUISITION_DATA_NOTIFY, true), QList<QByteArray>({QByteArray::fromHex("0000")}));
    QCOMPARE(rig.peripheral.writesTo(EMGKORA_EEMG_X_Y_Z_NOTIFY, true), QList<QByteArray>({QByteArray::fromHex("0000")}));
    QVERIFY(!rig.peripheral.streaming());
    QCOMPARE(rig.device.connectionState(), AbstractDevice::NOT_CONNECTED);
}

void TestLumbrixDevice::wrongKeyIsRejected()
{
    SimulatedBluetooth bt;
    // Only the peripheral gets this key; the driver signs with the belt key of its defaults.
    Rig rig(bt.host, "LX2-EEG16-1040", QString(), QByteArray(16, 0x5A));
    rig.connectAndStart(250);
    run(200);
    QCOMPARE(rig.peripheral.rejectedMessages(), 1);
    QVERIFY(!rig.peripheral.streaming());
    QVERIFY(rig.blocks.isEmpty());
}

void TestLumbrixDevice::rawSensors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<int>("bodySize");
    QTest::newRow("EMG") << "EMG-KORA-1085" << "EMG" << LumbrixDevice::EMGResolution << 9;
    // The gyroscope's range takes one more byte in the body, hence 10 instead of 9.
    QTest::newRow("EMG with gyroscope") << "EMG-KORA-1086" << "EMGXYZg" << LumbrixDevice::EMGResolution << 10;
    QTest::newRow("ECG") << "ECG-KORA-0007" << "ECG" << LumbrixDevice::EcgResolution << 9;
}

void TestLumbrixDevice::rawSensors()
{
    QFETCH(QString, name);
    QFETCH(QString, variant);
    QFETCH(double, resolution);
    QFETCH(int, bodySize);
    SimulatedBluetooth bt;
    Rig rig(bt.host, name, variant);
    rig.connectAndStart(1000);
    QCOMPARE(rig.peripheral.acceptedBodies().first().size(), bodySize);
    run(1000);
    const QList<float> samples = rig.channel(rig.blocks, 0);
    QCOMPARE(samples.size(), 992);
    for (int i = 0; i < samples.size(); ++i)
        QCOMPARE(samples.at(i), float(SimulatedLumbrix::sensorSample(i, 0) * resolution));
    QVERIFY(qAbs(rig.device.dataRate() - 1000.0f) < 50.0f);
}

void TestLumbrixDevice::envelopeAndMotion()
{
    SimulatedBluetooth bt;
    LumbrixDeviceDefaults ranges;
    ranges.EmgKora_AccelerometerRange = LumbrixDevice::ExG_Accelerometer_pm8;
    Rig rig(bt.host, "EMG-KORA-1086", "eEMGXYZg", QByteArray(), ranges);
    rig.connectAndStart(100);
    // The chosen range gives a factor of 4, applied on top of AccResolution to the accelerometer
    // but not to the gyroscope.
    QCOMPARE(rig.device.accelerometerScale(), 4.0);
    QVERIFY(rig.device.hasAccelerometer() && rig.device.hasGyros());
    run(1000);
    // The envelope in the main block, X, Y, Z and the gyroscope's three in the motion block.
    QCOMPARE(rig.blocks.last().size(), 1);
    QCOMPARE(rig.motion.last().size(), 6);
    const QList<float> envelope = rig.channel(rig.blocks, 0);
    const QList<float> x = rig.channel(rig.motion, 0);
    const QList<float> gz = rig.channel(rig.motion, 5);
    QCOMPARE(envelope.size(), 96);
    for (int i = 0; i < envelope.size(); ++i) {
        // Sensor channel 0 is the envelope, so a motion index is one below its sensor channel: 0
        // is channel 1, 5 is channel 6. The shared index i also needs as many motion samples as
        // envelope samples.
        QCOMPARE(envelope.at(i), float(qAbs(SimulatedLumbrix::sensorSample(i, 0)) * LumbrixDevice::EMGResolution));
        QCOMPARE(x.at(i), float(SimulatedLumbrix::sensorSample(i, 1) * (4.0 * LumbrixDevice::AccResolution)));
        QCOMPARE(gz.at(i), float(SimulatedLumbrix::sensorSample(i, 6) * LumbrixDevice::GyroResolution));
    }
}

void TestLumbrixDevice::ecgMotionAndLeadOff()
{
    SimulatedBluetooth bt;
    LumbrixDeviceDefaults ranges;
    ranges.EcgKora_AccelerometerRange = LumbrixDevice::ExG_Accelerometer_pm8;
    Rig rig(bt.host, "ECG-KORA-0007", "ECGXYZ", QByteArray(), ranges);
    rig.connectAndStart(1000);
    QCOMPARE(rig.device.accelerometerScale(), 4.0);
    QCOMPARE(rig.peripheral.leadOffLevel(), 150);
    // The lead-off level goes out after the settings, as three bytes without a signature;
    // hexadecimal 96 is 150.
    QCOMPARE(rig.peripheral.writesTo(LUMBRIX_CONTROL_COMMAND_WRITE).last(), QByteArray::fromHex("059600"));
    run(1000);
    QCOMPARE(rig.motion.last().size(), 3);
    const QList<float> z = rig.channel(rig.motion, 2);
    // Without this bound the loop below would pass on an empty list.
    QVERIFY(z.size() >= 96);
    for (int i = 0; i < z.size() - 1; ++i)
        QCOMPARE(z.at(i), float(SimulatedLumbrix::sensorSample(i, 3) * (4.0 * LumbrixDevice::AccResolution)));
}

void TestLumbrixDevice::ledCommands_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("command");
    // An empty array stands for no write at all, which is not the same as four zero bytes.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("red") << "EMG-KORA-1085" << "led=255,0,0" << QByteArray::fromHex("00ff0000");
    // Only the low byte of a part is kept: 300 - 256 = 44, hexadecimal 2c.
    QTest::newRow("low byte of 300") << "EMG-KORA-1085" << "led=300,0,0" << QByteArray::fromHex("002c0000");
    // With fewer than three parts a message is still written, with each colour at zero.
    QTest::newRow("two parts") << "ECG-KORA-0007" << "led=5,5" << QByteArray::fromHex("00000000");
    QTest::newRow("feedback level") << "EMG-KORA-1085" << "led=0,0,128" << QByteArray::fromHex("00000080");
    // A part that is no number counts as 0, and the others keep their values.
    QTest::newRow("not a number") << "EMG-KORA-1085" << "led=x,7,9" << QByteArray::fromHex("00000709");
    QTest::newRow("upper case") << "EMG-KORA-1085" << "LED=1,2,3" << QByteArray();
    QTest::newRow("belt") << "LX2-EEG16-1040" << "led=255,0,0" << QByteArray();
}

void TestLumbrixDevice::ledCommands()
{
    QFETCH(QString, device);
    QFETCH(QString, command);
    QFETCH(QByteArray, written);
    SimulatedBluetooth bt;
    Rig rig(bt.host, device, device.startsWith("EMG") ? "EMG" : "ECG");
    // The device is opened but not started, so no settings message joins the LED command in the
    // list.
    rig.device.open();
    pump();
    rig.device.customCommand(command);
    pump();
    const QList<QByteArray> writes = rig.peripheral.writesTo(LUMBRIX_CONTROL_COMMAND_WRITE);
    QCOMPARE(writes, written.isEmpty() ? QList<QByteArray>() : QList<QByteArray>({written}));
}

void TestLumbrixDevice::blink()
{
    SimulatedBluetooth bt;
    Rig belt(bt.host, "LX2-EEG16-1040");
    Rig sensor(bt.host, "EMG-KORA-1085", "EMG");
    belt.device.open();
    sensor.device.open();
    pump();
    belt.device.customCommand("blink");
    const qint64 t0 = SteppedDeviceTimer::sharedClock()->monotonicMs();
    sensor.device.customCommand("blink");
    // The last step comes at 5500 ms; the remaining time would reveal a step too many.
    run(6000);
    QVERIFY(belt.peripheral.leds().isEmpty());
    const QList<SimulatedLumbrix::Led> leds = sensor.peripheral.leds();
    QCOMPARE(leds.size(), 12);
    // Eleven steps, 500 ms apart, alternate green and dark from 0 to 5000 ms, starting and ending
    // with green. The twelfth turns blue on.
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(leds.at(i).timeMs - t0, qint64(500 * i));
        QCOMPARE(int(leds.at(i).g), i % 2 ? 0 : 255);
        QCOMPARE(int(leds.at(i).b), 0);
    }
    QCOMPARE(leds.last().timeMs - t0, qint64(5500));
    QCOMPARE(int(leds.last().b), 255);
    QCOMPARE(int(leds.last().g), 0);
}

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestLumbrixDevice)
#include "tst_lumbrixdevice.moc"
