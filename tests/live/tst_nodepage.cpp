// A grid node on a pseudo-terminal on the live page: adopted by the process's grid receiver, its relayed devices
// connected from the receiver's list and streaming into their views.

#include "pipelineui/viewtestmain.h"

#include "livefakes.h"
#include "receivers/nodesimulator.h"

#include "devices/blehost.h"
#include "simulators/simulatedblehost.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/abstractdevicebutton.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/receivermanager.h"
#include "plots/signalgraphic.h"
#include "receivers/nodedevice.h"
#include "receivers/vori3r6receiver.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

class TestNodePage : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    SimulatedBleHost noBluetooth;

private slots:
    void initTestCase()
    {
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
    }

    void aNodesDevicesStreamIntoTheirViews()
    {
        NodeSimulator sim(QJsonArray{QJsonObject{{"serial", "4711"},
                                                 {"nearby", QJsonArray{"LX2-EEG16-1040", "EMG-KORA-1085"}}}});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        PageRizeRiD page;
        page.resize(1400, 900);
        page.load();
        QCOMPARE(page.receivers().size(), 1);
        auto* grid = qobject_cast<Vori3r6Receiver*>(page.receivers().first());
        QVERIFY(grid);
        ReceiverManager* panel = page.receiverManagers().value(0);
        QVERIFY(panel);
        // The receiver was made before the list named the terminal; its next scan finds the node.
        grid->connectionTimerHandler();
        QVERIFY(NodeSimulator::waitFor([&] { return panel->titleButton()->text() == "Vori3r1"; }));
        QVERIFY(grid->available());

        grid->connectToDevices({"LX2-EEG16-1040", "EMG-KORA-1085[EMG]"}, true);
        QVERIFY(NodeSimulator::waitFor([&] { return page.processors().size() == 2; }));
        // A device's view is made on the turn after its processor, which may be after the wait above.
        DeviceView* beltView = nullptr;
        DeviceView* emgView = nullptr;
        QVERIFY(NodeSimulator::waitFor([&] {
            beltView = page.deviceViewByName("LX2-EEG16-1040");
            emgView = page.deviceViewByName("EMG-KORA-1085");
            return beltView && emgView;
        }));
        QCOMPARE(page.processors().size(), 2);
        QVERIFY(page.settings()->getReceiversSettings().contains("Vori3r6|EMG-KORA-1085[EMG];LX2-EEG16-1040"));
        QCOMPARE(panel->buttons().size(), 2);

        DeviceProcessor* belt = page.deviceProcessorByName("LX2-EEG16-1040");
        DeviceProcessor* emg = page.deviceProcessorByName("EMG-KORA-1085");
        QVERIFY(belt && emg);
        QVERIFY(qobject_cast<NodeDevice*>(belt->device()));
        QCOMPARE(belt->device()->channelCount(), 15);
        QSignalSpy beltBlocks(belt, &DeviceProcessor::dataReady);
        QSignalSpy emgBlocks(emg, &DeviceProcessor::dataReady);
        sim.stream(0, 10);
        QVERIFY(NodeSimulator::waitFor([&] { return beltBlocks.count() >= 10 && emgBlocks.count() >= 10; }));
        for (DeviceProcessor* processor : {belt, emg})
            QCOMPARE(processor->device()->connectionState(), AbstractDevice::CONNECTED);
        QCOMPARE(beltView->signalGraphic()->channels().size(), 15);

        // Let go, the devices leave the receiver and the page.
        grid->disconnectDevices();
        settle();
        QVERIFY(grid->devices().isEmpty());
        page.finish();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestNodePage)
#include "tst_nodepage.moc"
