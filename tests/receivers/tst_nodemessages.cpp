/*
 * Feeds node messages to a VoruRero link and checks the signals and stored values that come out.
 * Most tests call parseMessage directly on a link without a port, so the signals can be counted as
 * soon as the call returns. The last test runs the whole chain instead: a simulated node streams
 * packets over a serial line, the link reads them on its own thread, and queued signals bring the
 * samples back to be compared with the simulator's record. The list given to bleConnectToDevices
 * matters throughout, because slot digits and status values refer to positions in it.
 */
#include <QJsonArray>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "core/clock.h"
#include "core/globalconsole.h"
#include "devices/lumbrixdevice.h"
#include "nodesimulator.h"
#include "receivers/vorurero.h"

namespace {

// A link without a port: what it makes of each message, straight on this thread.
struct Portless
{
    explicit Portless(QStringList devices = {})
    {
        // The list is kept even though there is no port to send a connect command through; later
        // messages are matched against it.
        node.bleConnectToDevices(devices);
    }
    // The clock must stay declared above the node, which holds its address: members are built in
    // order and destroyed in reverse, so the clock outlives the node.
    SteppedClock clock;
    VoruRero node{nullptr, nullptr, &clock};
};

// Compares one channel with its expected samples. The tolerance is one millionth of the expected
// value but at least 1e-6, because the samples are floats while the JSON numbers are doubles: 250
// may be off by 0.00025, 0.01 by 0.000001. A different sample count fails at once, so a lost or
// doubled block shows up here.
bool near(const QList<float>& got, const QJsonArray& expected)
{
    if (got.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i) {
        const double want = expected.at(i).toDouble();
        if (std::abs(double(got.at(i)) - want) > 1e-6 * qMax(1.0, std::abs(want)))
            return false;
    }
    return true;
}

// Gives the sample count of each channel for failure texts: three channels of ten samples read
// "10,10,10".
QString describe(const SampleBlock& block)
{
    QStringList channels;
    for (const QList<float>& c : block)
        channels << QString::number(c.size());
    return channels.join(',');
}

} // namespace

class TestNodeMessages : public QObject
{
    Q_OBJECT
private slots:
    void statusMessages()
    {
        Portless p({"A", "B"});
        QSignalSpy serial(&p.node, &VoruRero::gotSerialNumber);
        QSignalSpy version(&p.node, &VoruRero::gotVersion);
        QSignalSpy battery(&p.node, &VoruRero::deviceBatteryUpdated);
        QSignalSpy rssi(&p.node, &VoruRero::deviceRssiUpdated);
        p.node.parseMessage("sn=0000000");
        QCOMPARE(p.node.serialNumber(), QStringLiteral("0000000"));
        // An empty serial number is a report too: it clears the stored one and is signalled, hence
        // the count of 2.
        p.node.parseMessage("sn=");
        QCOMPARE(p.node.serialNumber(), QString());
        QCOMPARE(serial.count(), 2);
        p.node.parseMessage("v=1.9");
        p.node.parseMessage("version=2.1");
        QCOMPARE(version.at(0).at(0).toString(), QStringLiteral("1.9"));
        QCOMPARE(p.node.version(), QStringLiteral("2.1"));
        // -1 stands until the first temperature arrives. Text that is no number gives 0, so it
        // does not bring back the initial value.
        QCOMPARE(p.node.temperature(), -1.0);
        p.node.parseMessage("t=41.25");
        QCOMPARE(p.node.temperature(), 41.25);
        p.node.parseMessage("t=hot");
        QCOMPARE(p.node.temperature(), 0.0);
        // The bracketed tail is cut and the empty part is skipped without using up a device, which
        // leaves 87, 90 and 55. A gets 87, B gets 90, and 55 has no third device to go to.
        p.node.parseMessage("battery=87,,90,55[12,13]");
        QCOMPARE(battery.count(), 2);
        QCOMPARE(battery.at(0), (QVariantList{"A", 87}));
        QCOMPARE(battery.at(1), (QVariantList{"B", 90}));
        p.node.parseMessage("rssi=-61");
        QCOMPARE(rssi.at(0), (QVariantList{"A", -61}));

        QSignalSpy started(&p.node, &VoruRero::searchStarted);
        QSignalSpy stopped(&p.node, &VoruRero::searchFinished);
        QSignalSpy restarted(&p.node, &VoruRero::restarted);
        QSignalSpy lost(&p.node, &VoruRero::deviceLost);
        // The restart message must match exactly, so "VoruRero2" adds nothing to the count. The
        // name after "lost=" keeps its leading blank, unlike the names in found messages, which
        // are trimmed.
        for (const char* m : {"scanstarted", "scanstopped", "VoruRero", "VoruRero2", "lost= B"})
            p.node.parseMessage(m);
        QCOMPARE(started.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(restarted.count(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), QStringLiteral(" B"));

        // The console is shared by the whole process and may already hold entries, so the test
        // counts from the present number. The entry may appear only after the call returns, hence
        // the retrying compare.
        const int entries = GlobalConsole::Instance()->entryCount();
        p.node.parseMessage("HEAP=123456");
        QTRY_COMPARE(GlobalConsole::Instance()->entryCount(), entries + 1);
        QVERIFY(GlobalConsole::currentText().contains("HEAP=123456"));
    }

    // The digit counts from 1 along the connect list: model2 belongs to the second entry, which is
    // reported with its variant suffix. An empty device column means that no signal may come, as
    // for 0, for 3 with two entries, and for a message without a digit.
    void deviceReports_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("text");
        QTest::newRow("firmware of the first") << QByteArray("firmware1:3.2") << "LX2-EEG16-1040" << "3.2";
        QTest::newRow("model of the second") << QByteArray("model2:1904") << "EMG-KORA-1085[eEMG]" << "1904";
        QTest::newRow("digit 0") << QByteArray("model0:1") << "" << "";
        QTest::newRow("beyond the list") << QByteArray("firmware3:1") << "" << "";
        QTest::newRow("no digit") << QByteArray("model") << "" << "";
    }

    void deviceReports()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, device);
        QFETCH(QString, text);
        Portless p({"LX2-EEG16-1040", "EMG-KORA-1085[eEMG]"});
        QSignalSpy firmware(&p.node, &VoruRero::gotFirmwareVersion);
        QSignalSpy model(&p.node, &VoruRero::gotModelNumber);
        p.node.parseMessage(message);
        QSignalSpy& spy = message.startsWith("firmware") ? firmware : model;
        QCOMPARE(spy.count(), device.isEmpty() ? 0 : 1);
        if (!device.isEmpty())
            QCOMPARE(spy.at(0), (QVariantList{device, text}));
    }

    void foundDevices_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QStringList>("variants");
        QTest::newRow("sensor before the gyroscope") << QByteArray("f=EMG-KORA-1086") << true << EMGKORA_VARS;
        QTest::newRow("sensor with the gyroscope") << QByteArray("f= EMG-KORA-1087 ") << true << EMGKORA_VARSg;
        // A sensor name has to be exactly 13 characters long; the extra digit makes 14 and the
        // device is not reported.
        QTest::newRow("sensor name of 14") << QByteArray("f=EMG-KORA-10870") << false << QStringList();
        QTest::newRow("16-channel belt") << QByteArray("f=LX2-EEG16-1040") << true << QStringList{"EEG", "ECG"};
        // Lower case is recognised too, and the name is passed on in the node's spelling.
        QTest::newRow("21-channel belt") << QByteArray("f=lx2-eeg21-2001") << true << QStringList{"Vexamo", "Mini"};
        QTest::newRow("headset") << QByteArray("f=Ardena-8 (0012)") << true << QStringList();
        QTest::newRow("headset without serial") << QByteArray("f=Ardena-8") << false << QStringList();
        QTest::newRow("unknown") << QByteArray("f=Kettle") << false << QStringList();
        QTest::newRow("known family, other model") << QByteArray("f=ECG-KORA-1001") << false << QStringList();
    }

    void foundDevices()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, reported);
        QFETCH(QStringList, variants);
        Portless p;
        QSignalSpy found(&p.node, &VoruRero::deviceFound);
        p.node.parseMessage(message);
        QCOMPARE(found.count(), reported ? 1 : 0);
        if (reported) {
            // mid(2) cuts off "f=". Blanks around the name must be gone from the signal, while the
            // rest stays as it was sent.
            QCOMPARE(found.at(0).at(0).toString(), QString::fromUtf8(message.mid(2)).trimmed());
            QVERIFY(!found.at(0).at(1).toStringList().isEmpty());
            QCOMPARE(found.at(0).at(3).toStringList(), variants);
        }
    }

    // The node names only the bare device; the variant in brackets comes from the connect list and
    // decides channels and rate. The same sensor gives EMG at 100 as [eEMG] but ECG at 1000 as
    // [ECG].
    void connectedDevices_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("sensor, envelope") << "EMG-KORA-1085[eEMG]" << QByteArray("c=EMG-KORA-1085") << QStringList{"EMG"}
                                          << 100;
        QTest::newRow("sensor as ECG") << "EMG-KORA-1085[ECG]" << QByteArray("connected= EMG-KORA-1085")
                                       << QStringList{"ECG"} << 1000;
        QTest::newRow("belt as ECG") << "LX2-EEG16-1040[ECG]" << QByteArray("c=LX2-EEG16-1040") << QStringList{"ECG"}
                                     << 1000;
        QTest::newRow("21-channel belt") << "LX2-EEG21-2001" << QByteArray("c=LX2-EEG21-2001")
                                         << LumbrixDevice::LX_ChanNames21Opt << 250;
        QTest::newRow("Mini belt") << "LX2-EEG21-2001[Mini]" << QByteArray("c=LX2-EEG21-2001")
                                   << LumbrixDevice::LX_ChanNames21MiniOpt << 250;
    }

    void connectedDevices()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, message);
        // Another device takes the first place, so the entry has to be found by name and not by
        // position.
        Portless p({"Ardena-8 (0001)", entry});
        QSignalSpy connected(&p.node, &VoruRero::deviceConnected);
        p.node.parseMessage(message);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected.at(0).at(0).toString(), entry);
        QTEST(connected.at(0).at(1).toStringList(), "channels");
        QTEST(connected.at(0).at(2).toInt(), "rate");
        // A name on no entry reports nothing.
        p.node.parseMessage("c=LX2-EEG16-9999");
        QCOMPARE(connected.count(), 1);
    }

    // The node counter of a slot steps by one and wraps from 255 to 0; anything else is a bad link packet, and
    // the packet is still read.
    void countsLinkPackets()
    {
        Portless p({"EMG-KORA-1085"});
        QSignalSpy bad(&p.node, &VoruRero::onBadLinkPacket);
        // The counter byte goes in unescaped. That works because none of the values used is 92,
        // the backslash, which would start an escape pair.
        const auto packet = [](int counter) { return QByteArray("P1") + char(counter) + QByteArray(4, '\x01'); };
        // The first packet only sets the starting point: 253 follows nothing and is not counted as
        // bad.
        for (int c : {253, 254, 255, 0, 1})
            p.node.parseMessage(packet(c));
        QCOMPARE(bad.count(), 0);
        // Two bad packets: the second 1 where 2 was due, then 5 after 1. The gap from 1 to 5
        // signals once, not once for each skipped number.
        p.node.parseMessage(packet(1));
        p.node.parseMessage(packet(5));
        QCOMPARE(bad.count(), 2);
        QCOMPARE(bad.at(0).at(0).toString(), QStringLiteral("EMG-KORA-1085"));
        QTRY_VERIFY(GlobalConsole::currentText().contains("Lost VoruRero packet [EMG-KORA-1085]: was 1, new 5"));
        // A slot with no device, a symbol not in the table and a counted packet without a counter: dropped.
        for (const QByteArray& m : {QByteArray("P2\x05\x01"), QByteArray("P9\x01"), QByteArray("P1")})
            p.node.parseMessage(m);
        QCOMPARE(bad.count(), 2);
    }

    // Packets of the devices a simulated node relays, each built by the BLE packet encoders, come out as the
    // samples those encoders started from: headset groups through the reassembler, 16- and 21-channel belt
    // frames, raw EMG and the sensor's motion on its second stream.
    void relaysSamples()
    {
        const QStringList entries = {"Ardena-8 (0012)", "LX2-EEG16-1040", "LX2-EEG21-2001", "EMG-KORA-1085[EMGXYZ]",
                                     "EMG-KORA-1087[eEMGXYZ]"};
        QJsonArray nearby;
        // The simulator is given bare names: "EMG-KORA-1085[EMGXYZ]" becomes "EMG-KORA-1085". The
        // sample signals use the bare name as well, so both maps below are keyed by it.
        for (const QString& e : entries)
            nearby.append(e.section('[', 0, 0));
        NodeSimulator sim(QJsonArray{QJsonObject{{"nearby", nearby}}});
        VERIFY_SIMULATOR(sim);
        SteppedClock clock;
        NodeLinkOnThread link(sim.ptys.first(), &clock);
        VoruRero* node = link.node;
        QMap<QString, SampleBlock> values;
        QMap<QString, SampleBlock> motion;
        QStringList connected;
        int bad = 0;
        // Joins blocks into one long run per channel. The first block sets the number of channels.
        const auto append = [](SampleBlock& to, const SampleBlock& block) {
            if (to.isEmpty())
                to.resize(block.size());
            for (qsizetype c = 0; c < block.size() && c < to.size(); ++c)
                to[c] += block.at(c);
        };
        // The link emits on its own thread. Queued connections with this as receiver run the
        // lambdas on the test's thread, so the maps and counters need no lock. They change only
        // while events are processed, as during waitFor.
        connect(node, &VoruRero::newValues, this, [&](QString d, SampleBlock b) { append(values[d], b); },
                Qt::QueuedConnection);
        connect(node, &VoruRero::newAccelerometerData, this, [&](QString d, SampleBlock b) { append(motion[d], b); },
                Qt::QueuedConnection);
        connect(node, &VoruRero::deviceConnected, this, [&](QString d) { connected << d; }, Qt::QueuedConnection);
        connect(node, &VoruRero::onBadLinkPacket, this, [&] { ++bad; }, Qt::QueuedConnection);
        // The link lives on another thread, so the call is posted to it. The connections above
        // come first; otherwise an early deviceConnected could be lost and the wait below would
        // fail.
        QMetaObject::invokeMethod(node, [node, entries] { node->bleConnectToDevices(entries); }, Qt::QueuedConnection);
        QVERIFY(NodeSimulator::waitFor([&] { return connected.size() == entries.size(); }));
        sim.stream(0, 5);
        // Five rounds of nine packets make 45 records. Waiting for all of them keeps the expected
        // samples built below from being cut short.
        QVERIFY(NodeSimulator::waitFor([&] { return sim.sent(0).size() == 5 * (4 + 1 + 1 + 2 + 1); }));

        QMap<QString, QList<QJsonArray>> wantValues;
        QMap<QString, QList<QJsonArray>> wantMotion;
        for (const QJsonObject& e : sim.sent(0)) {
            const QString device = e.value("device").toString();
            for (const char* key : {"values", "motion"}) {
                const QJsonArray channels = e.value(key).toArray();
                // The lookup creates an entry even when the record has no such channels. A device
                // that sent no motion thus keeps an empty list and is later required to have
                // delivered none.
                auto& want = (QByteArray(key) == "values" ? wantValues : wantMotion)[device];
                if (want.isEmpty())
                    want.resize(channels.size());
                for (qsizetype c = 0; c < channels.size(); ++c)
                    for (const QJsonValue& v : channels.at(c).toArray())
                        want[c].append(v);
            }
        }
        const auto samples = [](const QList<QJsonArray>& want) {
            return want.isEmpty() ? 0 : want.first().size();
        };
        // The first channel can stand for the others because append extends all channels of a
        // block in one call. Surplus samples also end the wait and are then caught by the length
        // check in near.
        QVERIFY(NodeSimulator::waitFor([&] {
            for (auto it = wantValues.cbegin(); it != wantValues.cend(); ++it)
                if (!it.value().isEmpty() && values.value(it.key()).value(0).size() < samples(it.value()))
                    return false;
            for (auto it = wantMotion.cbegin(); it != wantMotion.cend(); ++it)
                if (!it.value().isEmpty() && motion.value(it.key()).value(0).size() < samples(it.value()))
                    return false;
            return true;
        }));
        // Fixed channel counts, independent of the simulator's record: without them an empty
        // record would match an empty result. The 16- and 21-channel belts deliver 15 and 19 value
        // channels.
        QCOMPARE(values.value("Ardena-8 (0012)").size(), 8);
        QCOMPARE(values.value("LX2-EEG16-1040").size(), 15);
        QCOMPARE(values.value("LX2-EEG21-2001").size(), 19);
        QCOMPARE(motion.value("EMG-KORA-1085").size(), 3);
        QCOMPARE(motion.value("EMG-KORA-1087").size(), 6);
        for (auto it = wantValues.cbegin(); it != wantValues.cend(); ++it) {
            const SampleBlock& got = values.value(it.key());
            // A failed check leaves the test function here, so the loop below can index the
            // expected channels by the received ones.
            QVERIFY2(got.size() == it.value().size(), qPrintable(it.key() + ": " + describe(got)));
            for (qsizetype c = 0; c < got.size(); ++c)
                QVERIFY2(near(got.at(c), it.value().at(c)), qPrintable(it.key() + " channel " + QString::number(c)));
        }
        for (auto it = wantMotion.cbegin(); it != wantMotion.cend(); ++it) {
            const SampleBlock& got = motion.value(it.key());
            QVERIFY2(got.size() == it.value().size(), qPrintable(it.key() + ": " + describe(got)));
            for (qsizetype c = 0; c < got.size(); ++c)
                QVERIFY2(near(got.at(c), it.value().at(c)), qPrintable(it.key() + " motion " + QString::number(c)));
        }
        QCOMPARE(bad, 0);
    }
};

QTEST_GUILESS_MAIN(TestNodeMessages)
#include "tst_nodemessages.moc"
