// The grid receiver's configuration opened from its panel on a live page, with two simulated nodes on
// pseudo-terminals: while the dialog holds the nodes' ports, the page keeps each device as a lost one (a
// recording pauses for it); once the nodes answer again the same processors and views stream on, and the record
// files hold what came before and after.

#include "pipelineui/viewtestmain.h"

#include "edfread.h"
#include "livefakes.h"
#include "receivers/nodesimulator.h"

#include "devices/blehost.h"
#include "devices/devicetimer.h"
#include "simulators/simulatedblehost.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/receivermanager.h"
#include "plots/signalgraphic.h"
#include "receivers/ui/vorureroupdaterwidget.h"
#include "receivers/vori3r6receiver.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

const QString Emg = QStringLiteral("EMG-KORA-1085");
const QString Belt = QStringLiteral("LX2-EEG16-1040");

// Runs the event loop with the studio clock moving on until the condition holds; the simulator answers in real
// time, so the clock goes no faster than a node's silence limit allows under load.
template<typename F>
bool until(F condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        SteppedDeviceTimer::advance(20);
        QTest::qWait(5);
    }
    return true;
}

// What the page and the receiver show while the configuration dialog is open.
struct WhileOpen
{
    bool shown = false;
    qsizetype nodes = -1;
    QList<AbstractDevice::ConnectionState> states;
    qsizetype processors = -1;
    bool recording = false;
};

} // namespace

class TestGridConfiguration : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    SimulatedBleHost noBluetooth;

    // Opens "Configuration" from the receiver's panel menu as a user does, looks at the page while the dialog is
    // up and closes it.
    WhileOpen configure(PageRizeRiD& page, Vori3r6Receiver* grid)
    {
        WhileOpen seen;
        std::unique_ptr<QMenu> menu(page.receiverManagers().value(0)->createReceiverMenu());
        QAction* configuration = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Configuration"))
                configuration = action;
        if (!configuration)
            return seen;
        // The receiver waits on the studio clock while it lets the ports go and takes them back.
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<VoruReroUpdaterWidget*>(QApplication::activeModalWidget());
            if (!dialog) {
                SteppedDeviceTimer::advance(20);
                return;
            }
            seen.shown = true;
            seen.nodes = grid->nodes().size();
            for (AbstractDevice* device : grid->devices())
                seen.states << device->connectionState();
            seen.processors = page.processors().size();
            seen.recording = !page.processors().isEmpty();
            for (DeviceProcessor* processor : page.processors())
                seen.recording = seen.recording && processor->isRecording();
            dialog->close();
        });
        driver.start(5);
        configuration->trigger();
        return seen;
    }

    // Every device once, on the processors it had before, shown by a view of its own.
    static bool onePerName(PageRizeRiD& page, const QMap<QString, QPointer<DeviceProcessor>>& before)
    {
        if (page.processors().size() != 2 || page.deviceViews().size() != 2)
            return false;
        for (const QString& name : {Emg, Belt}) {
            DeviceProcessor* processor = page.deviceProcessorByName(name);
            DeviceView* view = page.deviceViewByName(name);
            if (!processor || processor != before.value(name) || !view || view->deviceProcessor() != processor)
                return false;
        }
        return true;
    }

    static bool streaming(Vori3r6Receiver* grid)
    {
        if (grid->nodes().size() != 2 || grid->devices().size() != 2)
            return false;
        for (AbstractDevice* device : grid->devices())
            if (device->connectionState() != AbstractDevice::CONNECTED)
                return false;
        return true;
    }

    // Each node relays `count` packets of its device; true once both processors and both views had them.
    static bool stream(NodeSimulator& sim, PageRizeRiD& page, int count)
    {
        QMap<QString, std::shared_ptr<QSignalSpy>> blocks;
        QMap<QString, int> shown;
        for (const QString& name : {Emg, Belt}) {
            blocks.insert(name, std::make_shared<QSignalSpy>(page.deviceProcessorByName(name),
                                                             &DeviceProcessor::dataReady));
            shown.insert(name, page.deviceViewByName(name)->signalGraphic()->bufferedSamples(0));
        }
        const qsizetype sent = sim.sent(0).size() + sim.sent(1).size();
        sim.stream(0, count);
        sim.stream(1, count);
        return until([&] {
            for (const QString& name : {Emg, Belt}) {
                if (blocks.value(name)->count() < count
                    || page.deviceViewByName(name)->signalGraphic()->bufferedSamples(0) <= shown.value(name))
                    return false;
            }
            return sim.sent(0).size() + sim.sent(1).size() >= sent + 2 * count;
        });
    }

    static QList<float> sentSamples(const NodeSimulator& sim, const QString& device)
    {
        QList<float> samples;
        for (int node = 0; node < 2; ++node)
            for (const QJsonObject& packet : sim.sent(node))
                if (packet.value("device").toString() == device)
                    for (const QJsonValue& v : packet.value("values").toArray().at(0).toArray())
                        samples << float(v.toDouble());
        return samples;
    }

private slots:
    void initTestCase()
    {
        SteppedDeviceTimer::install(true);
        noBluetooth.setAdapters({});
        BleHost::setInstance(&noBluetooth);
        model = new SigmoraModel();
        model->load(false);
        model->sets()->setEnableVirtualDevices(false);
    }

    void cleanupTestCase()
    {
        Vori3r6Receiver::setPortLister([] { return QList<Vori3r6Receiver::PortEntry>(); });
        BleHost::setInstance(nullptr);
        delete model;
        SteppedDeviceTimer::install(false);
    }

    void configurationKeepsEachDeviceOnce()
    {
        const QJsonArray nearby{Belt, Emg};
        NodeSimulator sim(QJsonArray{QJsonObject{{"serial", "4711"}, {"nearby", nearby}},
                                     QJsonObject{{"serial", "4712"}, {"nearby", nearby}}});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        PageRizeRiD page;
        page.resize(1400, 900);
        page.load();
        auto* grid = qobject_cast<Vori3r6Receiver*>(page.receivers().value(0));
        QVERIFY(grid);
        grid->connectionTimerHandler();
        // The list is dealt by the nodes' serials, so both must be known first.
        QVERIFY(until([&] {
            return grid->nodes().size() == 2 && !grid->nodes().at(0)->serialNumber().isEmpty()
                   && !grid->nodes().at(1)->serialNumber().isEmpty();
        }));
        grid->connectToDevices({Belt, Emg + "[EMG]"}, true);
        QVERIFY(until([&] { return streaming(grid) && page.deviceViews().size() == 2; }));
        QMap<QString, QPointer<DeviceProcessor>> processors;
        for (const QString& name : {Emg, Belt})
            processors.insert(name, page.deviceProcessorByName(name));
        QVERIFY(onePerName(page, processors));
        QVERIFY(stream(sim, page, 5));

        // During a session.
        WhileOpen seen = configure(page, grid);
        QVERIFY(seen.shown);
        QCOMPARE(seen.nodes, 0);
        // Both devices stay listed, as lost ones.
        QCOMPARE(seen.states.size(), 2);
        QCOMPARE(seen.states.count(AbstractDevice::AWAITING_CONNECTION), 2);
        QCOMPARE(seen.processors, 2);
        QVERIFY(sim.commands(0).contains("stop") && sim.commands(1).contains("stop"));
        // Back from the dialog, the nodes answer again and are handed their devices without being asked to.
        QVERIFY(until([&] { return streaming(grid); }));
        for (int node = 0; node < 2; ++node)
            QCOMPARE(sim.commands(node).filter("connect:").size(), 2);
        QVERIFY(onePerName(page, processors));
        QVERIFY(stream(sim, page, 5));

        // During a recording: the files stay open while the devices are away and go on when they are back.
        QVERIFY(page.startRecord());
        const QString folder = QFileInfo(page.experiment()->getFilepath()).absolutePath() + '/';
        const qsizetype earlier = sentSamples(sim, Emg).size();
        QVERIFY(stream(sim, page, 50));
        seen = configure(page, grid);
        QVERIFY(seen.shown);
        QCOMPARE(seen.processors, 2);
        QVERIFY2(seen.recording, "a device away is a lost one: its recording pauses");
        QVERIFY(until([&] { return streaming(grid); }));
        QVERIFY(onePerName(page, processors));
        QVERIFY(stream(sim, page, 50));
        QVERIFY(page.stopRecord());
        settle();

        // The raw sensor file holds every sample sent while recording, before and after the round, in order
        // (stored negated, as every record of the studio).
        const QJsonObject raw = edfCheck(folder + Emg + ".bdf");
        QVERIFY2(!raw.isEmpty(), "the independent reader could not read the sensor's raw file");
        const QList<float> expected = sentSamples(sim, Emg).mid(earlier);
        QCOMPARE(expected.size(), 100 * 32);
        const QJsonArray stored = raw.value("physical").toObject().value("0").toArray();
        QCOMPARE(raw.value("records_in_size").toInt(), 4);
        QVERIFY(stored.size() >= expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(std::abs(stored.at(i).toDouble() + expected.at(i)) < 0.01,
                     qPrintable(QString("sample %1: %2 in the file, %3 sent")
                                    .arg(i).arg(stored.at(i).toDouble()).arg(expected.at(i))));
        // The belt's 100 packets of four frames at 250 Hz fill two seconds, the first round's alone one.
        const QJsonObject belt = edfCheck(folder + Belt + ".edf");
        QVERIFY2(!belt.isEmpty(), "the independent reader could not read the belt's file");
        QCOMPARE(belt.value("records_in_size").toInt(), 2);
        QCOMPARE(belt.value("signals").toArray().at(0).toObject().value("samples").toString().trimmed(), "250");

        grid->disconnectDevices();
        settle();
        page.finish();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestGridConfiguration)
#include "tst_gridconfiguration.moc"
