// The BLE adapters' receivers on the live pages, beside the page's own virtual-device receiver: found devices
// connected from the receiver's list, streaming into their views, with the receivers' icons and menus.

#include "pipelineui/viewtestmain.h"

#include "devices/bletestutil.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedheadset.h"
#include "simulators/simulatedlumbrix.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/abstractdevicebutton.h"
#include "pipeline/ui/deviceconnectiondialog.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/receivermanager.h"
#include "receivers/bluetoothreceiver.h"
#include "receivers/generatorreceiver.h"
#include "receivers/vori3r6receiver.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

// Drives live pages and the device connection dialog against simulated Bluetooth hardware,
// checking what receivers, processors, views and menus show. One model, loaded before the first
// test and deleted after the last, serves them all, while the page's settings files are removed
// before each test. Every test creates its SimulatedBluetooth before any page or receiver, then
// lets queued work run with pump or run before checking results. Bluetooth receivers obtained from
// a page outlive it, so tests that connect or search through one let its devices go themselves.
class TestBlePage : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;

    // A file that does not exist is no error here: the result of the removal is ignored, so this
    // also works before any page has saved.
    void removePageFiles()
    {
        for (const char* file : {"PageRizeRiD.xml", "VisualPageRizeRiD.xml"})
            QFile::remove(model->appFolder() + file);
    }

    // Gives the visible entries in menu order. Separators are left out because they carry no text
    // worth comparing, and submenus are not entered.
    static QStringList actions(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
    }

    // Qt Test calls this before each test. Without the removal, a page could load what an earlier
    // test's page had saved, such as its receiver settings.
    void init()
    {
        removePageFiles();
        model->sets()->setEnableVirtualDevices(true);
    }

    void cleanupTestCase()
    {
        // The files go first, since their folder is asked of the model.
        removePageFiles();
        delete model;
    }

    // Runs first: the receivers are made for the process once the system lists an adapter.
    void withoutAdaptersOnlyTheVirtualReceiverShows()
    {
        SimulatedBluetooth bt;
        // The adapter list has to be emptied before the page loads, because loading is what
        // collects the receivers.
        bt.host.setAdapters({});
        PageRizeRiD page;
        page.load();
        // The grid receiver is listed whether or not a node is plugged in.
        QCOMPARE(page.receivers(), (QList<AbstractReceiver*>{page.generatorReceiver(),
                                                             Vori3r6Receiver::AvailableReceivers().value(0)}));
        QCOMPARE(page.receiverManagers().size(), 2);
        page.finish();
    }

    void foundDevicesConnectAndStreamIntoTheirViews()
    {
        SimulatedBluetooth bt;
        SimulatedHeadset headset("Ardena-8 (01)", 8);
        SimulatedLumbrix belt("LX2-EEG16-1040", LumbrixDeviceDefaults().KEY_LUMBRIX);
        bt.host.addPeripheral(&headset);
        bt.host.addPeripheral(&belt);
        PageRizeRiD page;
        page.resize(1400, 900);
        page.load();
        // With an adapter present the list grows from two to three: the generator at 0, Bluetooth
        // at 1 and the grid receiver at 2. The panels follow the same order, which is why index 1
        // is used for both.
        QCOMPARE(page.receivers().size(), 3);
        auto* ble = qobject_cast<BluetoothReceiver*>(page.receivers().at(1));
        QVERIFY(ble);
        QCOMPARE(page.receivers().at(0), page.generatorReceiver());

        const QList<ReceiverManager*> panels = page.receiverManagers();
        QCOMPARE(panels.size(), 3);
        ReceiverManager* panel = panels.at(1);
        QCOMPARE(panel->titleButton()->text(), QString("Bluetooth"));
        QCOMPARE(panel->titleButton()->toolTip(), QString("hci0"));
        QVERIFY(!panel->titleButton()->icon().isNull());
        QVERIFY(!panels.at(0)->titleButton()->icon().isNull());

        // The search lists what the adapter sees; connecting starts the listed devices.
        QSignalSpy found(ble, &AbstractReceiver::deviceFound);
        // Searching only announces devices. The processors must still be empty after two finds,
        // and appear once connectToDevices names the devices.
        ble->startSearch(false);
        pump();
        QCOMPARE(found.count(), 2);
        QVERIFY(page.processors().isEmpty());
        ble->connectToDevices({"Ardena-8 (01)", "LX2-EEG16-1040"}, true);
        run(1000);
        QCOMPARE(page.processors().size(), 2);
        QVERIFY(page.deviceViewByName("Ardena-8 (01)"));
        QVERIFY(page.deviceViewByName("LX2-EEG16-1040"));
        for (DeviceProcessor* processor : page.processors())
            QCOMPARE(processor->device()->connectionState(), AbstractDevice::CONNECTED);
        // The expected count is 15 although the device name contains 16, so the number in a name
        // cannot stand in for the channel count.
        QCOMPARE(page.deviceProcessorByName("LX2-EEG16-1040")->device()->channelCount(), 15);
        // The page's settings keep the connection as the receiver's title, a bar, and the device
        // names joined by semicolons.
        QVERIFY(page.settings()->getReceiversSettings().contains("Bluetooth|Ardena-8 (01);LX2-EEG16-1040"));
        QCOMPARE(panel->buttons().size(), 2);
        for (AbstractDeviceButton* button : panel->buttons())
            QVERIFY(button->device());

        // Closing the page leaves the process-wide receiver's devices as they are; letting them go stops them.
        page.finish();
        pump();
        QVERIFY(headset.streaming());
        // The headset and belt are locals of this test while the receiver lives on, so they have
        // to be disconnected before the test returns.
        ble->disconnectDevices();
        pump();
        QVERIFY(!headset.streaming());
        QVERIFY(!belt.streaming());
    }

    void theStudioOptionsReachTheDriversBuiltNext()
    {
        SimulatedBluetooth bt;
        SimulatedLumbrix belt("LX2-EEG21-1200", LumbrixDeviceDefaults().KEY_LUMBRIX);
        bt.host.addPeripheral(&belt);
        PageRizeRiD page;
        page.load();
        auto* ble = qobject_cast<BluetoothReceiver*>(page.receivers().value(1));
        QVERIFY(ble);
        // The option is changed after the page has loaded but before the search, which shows that
        // a receiver already in place picks it up for the devices it finds next.
        model->gridSettings()->setLX2_Frequency(LumbrixDeviceDefaults::LX2_Frequency_500Hz);
        pump();
        QSignalSpy found(ble, &AbstractReceiver::deviceFound);
        ble->startSearch(false);
        pump();
        QCOMPARE(found.count(), 1);
        // The first argument of the first deviceFound signal is the device's description; its rate
        // must be the 500 Hz just chosen.
        QCOMPARE(found.first().first().value<AbstractDeviceInfo>().samplingRate, 500);
        // The model is shared, so a rate left at 500 Hz would carry over into the tests that
        // follow.
        model->gridSettings()->resetLX2_Frequency();
        pump();
        ble->disconnectDevices();
        page.finish();
    }

    void theSearchListsWhatTheAdapterSees()
    {
        SimulatedBluetooth bt;
        SimulatedHeadset headset("Ardena-8 (01)", 8);
        SimulatedLumbrix sensor("EMG-KORA-1086", LumbrixDeviceDefaults().KEY_ExG_KORA);
        bt.host.addPeripheral(&headset);
        bt.host.addPeripheral(&sensor);
        BluetoothReceiver receiver;
        // The dialog begins the search by itself: the test never calls startSearch, yet the button
        // already reads "Searching" and is disabled.
        DeviceConnectionDialog dialog(&receiver);
        QCOMPARE(dialog.rescanButton()->text(), QString("Searching"));
        QVERIFY(!dialog.rescanButton()->isEnabled());
        pump();
        QCOMPARE(dialog.checkBoxes().size(), 2);
        // The sensor offers its variants, the headset none.
        QStringList withVariants;
        // The variant boxes run parallel to the check boxes, with null at the index of a device
        // that has no variants.
        for (int i = 0; i < dialog.checkBoxes().size(); ++i)
            if (dialog.variantBoxes().at(i))
                withVariants << dialog.checkBoxes().at(i)->text();
        QCOMPARE(withVariants, QStringList({"EMG-KORA-1086"}));
        // The search is stopped on the receiver, not through the dialog, so the button's change to
        // "Rescan" shows that the dialog follows the receiver's state.
        receiver.stopSearch();
        pump();
        QCOMPARE(dialog.rescanButton()->text(), QString("Rescan"));
    }

    void aSearchWithoutAnAdapterSaysWhy()
    {
        SimulatedBluetooth bt;
        bt.host.setDefaultAdapterValid(false);
        // The log must be listening before the dialog is built, since the dialog's own search
        // produces the message checked at the end.
        ConsoleLog console;
        BluetoothReceiver receiver;
        DeviceConnectionDialog dialog(&receiver);
        pump();
        QVERIFY(dialog.checkBoxes().isEmpty());
        QCOMPARE(dialog.rescanButton()->text(), QString("Rescan"));
        // The button stays usable after the failed search, so the user can try again.
        QVERIFY(dialog.rescanButton()->isEnabled());
        QVERIFY(console.has("BLE_DEVICE No local BLE device"));
    }

    void menusOfBothReceivers()
    {
        SimulatedBluetooth bt;
        PageRizeRiD page;
        page.load();
        QCOMPARE(page.receiverManagers().size(), 3);
        // Each call builds a menu that the caller owns, hence the deletes. The two lists differ
        // only in "Configuration", which the virtual receiver offers and Bluetooth does not.
        QMenu* virtualMenu = page.receiverManagers().at(0)->createReceiverMenu();
        QCOMPARE(actions(virtualMenu), QStringList({"Disconnect all", "Reconnect all", "Clear device list", "Configuration"}));
        delete virtualMenu;
        QMenu* bleMenu = page.receiverManagers().at(1)->createReceiverMenu();
        QCOMPARE(actions(bleMenu), QStringList({"Disconnect all", "Reconnect all", "Clear device list"}));
        delete bleMenu;
        page.finish();
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
SIGMORA_VIEW_TEST_MAIN(TestBlePage)
#include "tst_blepage.moc"
