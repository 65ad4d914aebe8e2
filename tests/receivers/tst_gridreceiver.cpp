#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "nodesimulator.h"
#include "receivers/nodedevice.h"
#include "receivers/settings3x6.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"

namespace {

// Moves the studio clock on in status ticks, giving the node threads the time to answer each.
void ticks(int count, int ms = 3000)
{
    for (int i = 0; i < count; ++i) {
        SteppedDeviceTimer::advance(ms);
        QTest::qWait(30);
    }
}

// Runs the event loop with the studio clock moving on, scans and status ticks included, until the condition holds:
// a probe that lost its answer to a port still closing is simply made again at the next scan.
template<typename F>
bool whileTicking(F condition)
{
    // a bound for a condition that never comes, wide enough for a machine under load
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        SteppedDeviceTimer::advance(50);
        QTest::qWait(5);
    }
    return true;
}

// A call that waits on the studio clock inside (switching the receiver off or on) gets its clock moved on from
// within the wait.
void moveClockWhileWaiting(qint64 ms)
{
    QTimer::singleShot(0, [ms] { SteppedDeviceTimer::advance(ms); });
}

QJsonObject node(QJsonObject config = {})
{
    return config;
}

// This process's files open on the terminal: each port the receiver probes or a link holds is one.
int openedHere(const QString& pty)
{
    int count = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += fd.symLinkTarget() == pty;
    return count;
}

} // namespace

class TestGridReceiver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SteppedDeviceTimer::install(true); }
    void cleanupTestCase()
    {
        Vori3r6Receiver::setPortLister({});
        SteppedDeviceTimer::install(false);
    }
    void init()
    {
        Vori3r6Receiver::EXCLUSIVE_PORT.clear();
        QFile::remove(Settings3x6::defaultPath(QString()));
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("probed");
        QTest::newRow("call-out twin") << "cu.usbserial-10" << false;
        QTest::newRow("Bluetooth") << "tty.Bluetooth-Incoming-Port" << false;
        QTest::newRow("BLTH") << "tty.BLUETOOTHx" << false;
        QTest::newRow("debug console") << "tty.debug-console" << false;
        QTest::newRow("modem") << "COM-URT1" << false;
        QTest::newRow("blth in lower case") << "tty.blth-1" << true;
        QTest::newRow("usb serial") << "tty.usbserial-A" << true;
    }

    void portNames()
    {
        QFETCH(QString, name);
        QTEST(Vori3r6Receiver::acceptsPortName(name), "probed");
        Vori3r6Receiver::EXCLUSIVE_PORT = "COM5";
        QCOMPARE(Vori3r6Receiver::acceptsPortName(name), false);
        QVERIFY(Vori3r6Receiver::acceptsPortName("COM5"));
        QVERIFY(!Vori3r6Receiver::acceptsPortName("COM50"));
    }

    // A port that answers the handshake becomes a node on a thread of its own; the answer may come among other
    // messages and split over reads.
    void adoptsNodes()
    {
        NodeSimulator sim(QJsonArray{node({{"deaf", true}})});
        VERIFY_SIMULATOR(sim);
        int scans = 0;
        Vori3r6Receiver::setPortLister([&] {
            ++scans;
            return sim.ports();
        });
        Vori3r6Receiver receiver;
        QSignalSpy titles(&receiver, &AbstractReceiver::titleChanged);
        QSignalSpy capacities(&receiver, &AbstractReceiver::capacityUpdated);
        QCOMPARE(receiver.title(), QStringLiteral("Vori3r0"));
        QCOMPARE(receiver.capacity(), 0);
        QVERIFY(!receiver.available());
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("vorurero"); }));
        QVERIFY(sim.raw(0, "{t=1}{iamvor"));
        // Read by the receiver, and handled once what its port queued on this thread has run.
        QVERIFY(sim.drain(0));
        QCoreApplication::sendPostedEvents();
        QVERIFY(receiver.nodes().isEmpty());
        QVERIFY(sim.raw(0, "urero}{sn=7}"));
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        QCOMPARE(receiver.title(), QStringLiteral("Vori3r1"));
        QCOMPARE(receiver.capacity(), 8);
        QVERIFY(receiver.available());
        QCOMPARE(titles.count(), 1);
        QCOMPARE(capacities.count(), 1);
        QCOMPARE(receiver.knownPorts(), QStringList{NodeSimulator::portName(sim.ptys.first())});
        // The link polls the node from its own thread; an adopted port is not probed again: the scans after it
        // leave the link's the only file open on it.
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("sn"); }));
        const int scanned = scans;
        ticks(2);
        QVERIFY(NodeSimulator::waitFor([&] { return scans >= scanned + 2; }));
        QCOMPARE(openedHere(sim.ptys.first()), 1);
        QCOMPARE(sim.commands(0).count("vorurero"), 1);
    }

    void keepsToTheExclusivePort()
    {
        NodeSimulator sim(QJsonArray{node()});
        VERIFY_SIMULATOR(sim);
        int scans = 0;
        Vori3r6Receiver::setPortLister([&] {
            ++scans;
            return sim.ports();
        });
        Vori3r6Receiver::EXCLUSIVE_PORT = "COM5";
        {
            // Each scan, the first as it is made and one on the clock, leaves the port unopened, so nothing
            // can reach it.
            Vori3r6Receiver receiver;
            QCOMPARE(receiver.settings()->getFilepath(), Settings3x6::defaultPath("COM5"));
            QCOMPARE(scans, 1);
            QCOMPARE(openedHere(sim.ptys.first()), 0);
            ticks(1);
            QVERIFY(NodeSimulator::waitFor([&] { return scans == 2; }));
            QCOMPARE(openedHere(sim.ptys.first()), 0);
            QVERIFY(sim.commands(0).isEmpty());
        }
        Vori3r6Receiver::EXCLUSIVE_PORT = NodeSimulator::portName(sim.ptys.first());
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
    }

    // The auto-connect list is dealt out over the nodes in turn, each node's share sent 700 ms after the
    // previous node's; two nodes and twenty names deal out the first sixteen.
    void dealsDevicesOverNodes()
    {
        NodeSimulator sim(QJsonArray{node({{"serial", "1"}}), node({{"serial", "2"}}), node({{"serial", "3"}})});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 3; }));
        QVERIFY(NodeSimulator::waitFor([&] {
            for (VoruRero* n : receiver.nodes())
                if (n->serialNumber().isEmpty())
                    return false;
            return true;
        }));
        QStringList order;
        for (VoruRero* n : receiver.nodes())
            order << n->portName();
        const auto connects = [&](int j) {
            const int simNode = int(sim.ptys.indexOf("/dev/" + order.at(j)));
            return sim.commands(simNode).filter(QRegularExpression("^connect:"));
        };

        receiver.connectToDevices({"G", "F", "E", "D", "C", "B", "A"}, true);
        QVERIFY(receiver.isAutoConnecting());
        QVERIFY(receiver.isSearching());
        QVERIFY(NodeSimulator::waitFor([&] { return connects(0) == QStringList{"connect:A;D;G;"}; }));
        SteppedDeviceTimer::advance(699);
        QVERIFY(sim.passedThrough(receiver.nodes().at(1), int(sim.ptys.indexOf("/dev/" + order.at(1)))));
        QVERIFY(connects(1).isEmpty());
        SteppedDeviceTimer::advance(1);
        QVERIFY(NodeSimulator::waitFor([&] { return connects(1) == QStringList{"connect:B;E;"}; }));
        QVERIFY(connects(2).isEmpty());
        SteppedDeviceTimer::advance(700);
        QVERIFY(NodeSimulator::waitFor([&] { return connects(2) == QStringList{"connect:C;F;"}; }));
        QCOMPARE(receiver.nodeAssignments().value(receiver.nodes().at(2)->serialNumber()), (QStringList{"C", "F"}));

        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
        receiver.connectToDevices(twenty, true);
        SteppedDeviceTimer::advance(1400);
        int dealt = 0;
        for (const QStringList& share : receiver.nodeAssignments())
            dealt += int(share.size());
        QCOMPARE(dealt, 20);
        QCOMPARE(receiver.nodeAssignments().value(receiver.nodes().at(0)->serialNumber()).size(), 7);
    }

    // Connected devices become node devices that stream into the studio; a lost one waits for its node, a
    // restarted node is given its share again, and a lost node takes exactly its own devices along.
    void relaysDevices()
    {
        const QJsonArray nearby{"EMG-KORA-1085", "LX2-EEG16-1040"};
        NodeSimulator sim(QJsonArray{node({{"serial", "11"}, {"nearby", nearby}, {"battery", QJsonArray{77, 66}}}),
                                     node({{"serial", "22"}, {"nearby", nearby}, {"battery", QJsonArray{55, 44}}})});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 2; }));
        // The shares are kept by serial: both must be known before the list is dealt.
        QVERIFY(NodeSimulator::waitFor([&] {
            return !receiver.nodes().at(0)->serialNumber().isEmpty() && !receiver.nodes().at(1)->serialNumber().isEmpty();
        }));
        QSignalSpy added(&receiver, &AbstractReceiver::deviceAdded);
        QSignalSpy removed(&receiver, &AbstractReceiver::deviceRemoved);
        QSignalSpy finished(&receiver, &AbstractReceiver::searchFinished);
        QSignalSpy started(&receiver, &AbstractReceiver::searchStarted);

        receiver.connectToDevices({"LX2-EEG16-1040", "EMG-KORA-1085[EMG]"}, true);
        SteppedDeviceTimer::advance(700);
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.devices().size() == 2; }));
        QCOMPARE(added.count(), 2);
        auto* emg = qobject_cast<NodeDevice*>(receiver.deviceByName("EMG-KORA-1085"));
        auto* belt = qobject_cast<NodeDevice*>(receiver.deviceByName("LX2-EEG16-1040"));
        QVERIFY(emg && belt);
        QCOMPARE(emg->name(), QStringLiteral("EMG-KORA-1085"));
        QCOMPARE(emg->variant(), QStringLiteral("EMG"));
        QCOMPARE(emg->samplingRate(), 1000.0f);
        QCOMPARE(belt->channelCount(), 15);
        QCOMPARE(emg->slotIndex, 0);
        QCOMPARE(belt->slotIndex, 0);
        QVERIFY(emg->node != belt->node);
        QCOMPARE(emg->connectionState(), AbstractDevice::CONNECTED);
        QVERIFY(NodeSimulator::waitFor([&] { return finished.count() == 1; }));
        QVERIFY(!receiver.isSearching());

        // Samples and status reach the devices.
        QSignalSpy emgData(emg, &AbstractDevice::dataReady);
        QSignalSpy beltData(belt, &AbstractDevice::dataReady);
        const int beltSim = int(sim.ptys.indexOf("/dev/" + belt->node->portName()));
        const int emgSim = 1 - beltSim;
        sim.stream(emgSim, 3);
        sim.stream(beltSim, 3);
        QVERIFY(NodeSimulator::waitFor([&] { return emgData.count() == 3 && beltData.count() == 3; }));
        QCOMPARE(emgData.at(0).at(0).value<SampleBlock>().first().size(), 32);
        QCOMPARE(beltData.at(0).at(0).value<SampleBlock>().size(), 15);
        sim.say(emgSim, "battery=81");
        sim.say(emgSim, "rssi=-58");
        sim.say(emgSim, "model1:EMG-R4");
        sim.say(emgSim, "firmware1:1.7");
        QVERIFY(NodeSimulator::waitFor([&] { return emg->firmwareVersion() == "1.7"; }));
        QCOMPARE(emg->batteryLevel(), 81);
        QCOMPARE(emg->getRssi(), -58);
        QCOMPARE(emg->deviceVersion(), QStringLiteral("EMG-R4"));
        sim.raw(emgSim, "{P1\x03\x01}{P1\x09\x01}");
        QVERIFY(NodeSimulator::waitFor([&] { return emg->dataCounter()->badPackets == 1; }));

        sim.say(emgSim, "lost=EMG-KORA-1085");
        QVERIFY(NodeSimulator::waitFor([&] { return emg->connectionState() == AbstractDevice::AWAITING_CONNECTION; }));
        QVERIFY(NodeSimulator::waitFor([&] { return started.count() == 1; }));
        sim.say(emgSim, "VoruRero");
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(emgSim).count("connect:EMG-KORA-1085[EMG];") == 2; }));
        QVERIFY(NodeSimulator::waitFor([&] { return emg->connectionState() == AbstractDevice::CONNECTED; }));

        // The belt's node falls silent: closed after 25 s, lost at the tick after, its device gone with it.
        sim.silent(beltSim, true);
        QVERIFY(whileTicking([&] { return receiver.nodes().size() == 1; }));
        QCOMPARE(receiver.title(), QStringLiteral("Vori3r1"));
        QCOMPARE(receiver.devices(), QList<AbstractDevice*>{emg});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("LX2-EEG16-1040"));
        // The lost link is deleted; the device it relayed holds no dangling node.
        QVERIFY(NodeSimulator::waitFor([&] { return belt->node.isNull(); }));
        belt->customCommand("blink");
    }

    void searchesThroughTheNodes()
    {
        NodeSimulator sim(QJsonArray{node({{"nearby", QJsonArray{"LX2-EEG21-2001", "Kettle", "EMG-KORA-1087"}}})});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        QSignalSpy cleared(&receiver, &AbstractReceiver::devicesCleared);
        QSignalSpy finished(&receiver, &AbstractReceiver::searchFinished);
        receiver.stopSearch();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(finished.count(), 0);

        QList<AbstractDeviceInfo> found;
        connect(&receiver, &AbstractReceiver::deviceFound, this, [&](AbstractDeviceInfo info) { found << info; });
        receiver.startSearch(false);
        QVERIFY(receiver.isSearching());
        QVERIFY(!receiver.isAutoConnecting());
        QVERIFY(NodeSimulator::waitFor([&] { return finished.count() == 1 && found.size() == 2; }));
        QCOMPARE(found.at(0).deviceName, QStringLiteral("LX2-EEG21-2001"));
        QCOMPARE(found.at(0).serialNumber, QStringLiteral("LX2-EEG21-2001"));
        QCOMPARE(found.at(0).deviceType, QString());
        QCOMPARE(found.at(0).channelCount, 19);
        QCOMPARE(found.at(0).variants, (QStringList{"Vexamo", "Mini"}));
        QCOMPARE(found.at(1).deviceName, QStringLiteral("EMG-KORA-1087"));
        QVERIFY(!receiver.isSearching());

        receiver.startSearch(true);
        QVERIFY(receiver.isAutoConnecting());
        QVERIFY(!receiver.isSearching());
        QVERIFY(sim.passedThrough(receiver.nodes().first(), 0));
        QCOMPARE(sim.commands(0).count("startscan"), 1);
    }

    // Switched off, the receiver lets its nodes and ports go; switched on, the next scan finds them again.
    void switchesOffAndOn()
    {
        NodeSimulator sim(QJsonArray{node()});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        QSignalSpy titles(&receiver, &AbstractReceiver::titleChanged);
        moveClockWhileWaiting(3000);
        receiver.setEnabled(false);
        QVERIFY(!receiver.isEnabled());
        QVERIFY(receiver.nodes().isEmpty());
        QCOMPARE(receiver.title(), QStringLiteral("Vori3r0"));
        QCOMPARE(titles.count(), 1);
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("stop"); }));
        ticks(2);
        QCOMPARE(sim.commands(0).count("vorurero"), 1);

        moveClockWhileWaiting(3000);
        receiver.setEnabled(true);
        ticks(1);
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        QVERIFY(sim.commands(0).count("vorurero") >= 2);
    }

    // The devices of the nodes it lets go stay listed, as lost ones; a node that answers again gets its share
    // back and streams into the same device, with nothing removed or added on the way.
    void keepsItsDevicesWhileSwitchedOff()
    {
        NodeSimulator sim(QJsonArray{node({{"serial", "4711"}, {"nearby", QJsonArray{"EMG-KORA-1085"}}})});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] {
            return receiver.nodes().size() == 1 && !receiver.nodes().first()->serialNumber().isEmpty();
        }));
        receiver.connectToDevices({"EMG-KORA-1085[EMG]"}, true);
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.devices().size() == 1; }));
        auto* device = qobject_cast<NodeDevice*>(receiver.devices().first());
        QVERIFY(device);
        QSignalSpy added(&receiver, &AbstractReceiver::deviceAdded);
        QSignalSpy removed(&receiver, &AbstractReceiver::deviceRemoved);
        QSignalSpy cleared(&receiver, &AbstractReceiver::devicesCleared);

        moveClockWhileWaiting(3000);
        receiver.setEnabled(false);
        QCOMPARE(receiver.devices(), QList<AbstractDevice*>{device});
        QCOMPARE(device->connectionState(), AbstractDevice::AWAITING_CONNECTION);
        QVERIFY(device->node.isNull());

        moveClockWhileWaiting(3000);
        receiver.setEnabled(true);
        QVERIFY(whileTicking([&] {
            return device->connectionState() == AbstractDevice::CONNECTED && receiver.nodes().size() == 1
                   && device->node == receiver.nodes().first();
        }));
        QCOMPARE(sim.commands(0).count("connect:EMG-KORA-1085[EMG];"), 2);
        QSignalSpy blocks(device, &AbstractDevice::dataReady);
        sim.stream(0, 3);
        QVERIFY(NodeSimulator::waitFor([&] { return blocks.count() == 3; }));
        QCOMPARE(receiver.devices(), QList<AbstractDevice*>{device});
        QCOMPARE(added.count() + removed.count() + cleared.count(), 0);
    }

    // At the application's end the nodes are told to stop and their links end; nothing is probed afterwards.
    void shutsTheNodesDown()
    {
        NodeSimulator sim(QJsonArray{node()});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        QPointer<VoruRero> link = receiver.nodes().first();
        receiver.shutdownNodes();
        QVERIFY(receiver.nodes().isEmpty());
        QVERIFY(link.isNull());
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("stop"); }));
        ticks(2);
        QCOMPARE(sim.commands(0).count("vorurero"), 1);
    }

    void startsNodesWithTheTrafficLog()
    {
        const QString logs = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/VoruReroLogs";
        QDir(logs).removeRecursively();
        {
            Settings3x6 saved(Settings3x6::defaultPath(QString()));
            saved.setLogOutput(true);
        }
        NodeSimulator sim(QJsonArray{node()});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        Vori3r6Receiver receiver;
        QVERIFY(receiver.settings()->getLogOutput());
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        ticks(1);
        QVERIFY(NodeSimulator::waitFor([&] { return QDir(logs).entryList(QDir::Files).size() == 1; }));
        receiver.settings()->setLogOutput(false);
        QVERIFY(sim.passedThrough(receiver.nodes().first(), 0));
        ticks(1);
        QCOMPARE(QDir(logs).entryList(QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGridReceiver)
#include "tst_gridreceiver.moc"
