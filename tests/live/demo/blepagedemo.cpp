// The live page with its BLE receiver beside the virtual one, grabbed into PNG files in the light and then the
// dark theme: the page streaming a simulated headset, belt and sensor, the two receivers' menus, the device search
// and the virtual devices' settings. With "noadapter" the host lists an adapter but has no default one, as a
// machine whose Bluetooth is missing or switched off. Not a test: it has no verdict.
//
//   ble_demo <output folder> [language = en-US] [sim | noadapter]

#include "core/languagecontext.h"
#include "devices/blehost.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedblehost.h"
#include "simulators/simulatedheadset.h"
#include "simulators/simulatedlumbrix.h"
#include "devices/virtualdevicessettings.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/ui/deviceconnectiondialog.h"
#include "pipeline/ui/receivermanager.h"
#include "receivers/bluetoothreceiver.h"
#include "receivers/generatorreceiver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

int main(int argc, char** argv)
{
    // The environment is changed before QApplication exists, so settings and data paths looked up
    // later fall into this folder and not into the user's own. Being declared first, the folder is
    // also removed last.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("BlePage");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en-US");
    const bool noAdapter = argc > 3 && QByteArray(argv[3]) == "noadapter";
    QDir().mkpath(out);

    // The host stands in for Bluetooth until the end of main. It is installed before the page and
    // its receivers are built, and declared before the peripherals it is given, so it outlives
    // them.
    SimulatedBleHost host;
    host.setDefaultAdapterValid(!noAdapter);
    BleHost::setInstance(&host);
    SimulatedHeadset headset("Ardena-8 (01)", 8);
    SimulatedLumbrix belt("LX2-EEG16-1040", LumbrixDeviceDefaults().KEY_LUMBRIX);
    SimulatedLumbrix sensor("EMG-KORA-1086", LumbrixDeviceDefaults().KEY_ExG_KORA);
    for (SimulatedPeripheral* p : {static_cast<SimulatedPeripheral*>(&headset), static_cast<SimulatedPeripheral*>(&belt),
                                   static_cast<SimulatedPeripheral*>(&sensor)})
        host.addPeripheral(p);

    LanguageContext::setLanguage(language);
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    model->sets()->setEnableVirtualDevices(true);
    auto* page = new PageRizeRiD();
    page->resize(1600, 1000);
    page->load();
    page->settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
    GeneratorReceiver* generator = page->generatorReceiver();
    generator->settings()->setGeneratorSamplingRate(250);
    generator->settings()->setGeneratorChannelNames("Fp1,Fp2,O1,O2");
    generator->connectToDevices({GeneratorVirtualDevice::deviceName}, true);
    // value(0) gives null when no Bluetooth receiver exists, hence the checks of ble in the steps
    // and at the end.
    BluetoothReceiver* ble = BluetoothReceiver::AvailableReceivers().value(0);
    page->show();

    // With the defaults a file is named like ble-sim-en-US-search-light.png; what and theme are
    // added by save.
    const QString prefix = QString("%1/ble-%2-%3").arg(out, noAdapter ? "noadapter" : "sim", language);
    auto save = [&](QWidget* widget, const QString& what, const QString& theme) {
        const QString file = QString("%1-%2-%3.png").arg(prefix, what, theme);
        widget->grab().save(file);
        qInfo("%s", qPrintable(file));
    };
    // The panels are taken by position, and a missing one is null, which makes grabMenu return
    // without a picture.
    ReceiverManager* virtualPanel = page->receiverManagers().value(0);
    ReceiverManager* blePanel = page->receiverManagers().value(1);
    auto grabMenu = [&](ReceiverManager* panel, const QString& what, const QString& theme) {
        if (!panel)
            return;
        QMenu* menu = panel->createReceiverMenu();
        // popup() returns at once, so the grab waits 400 ms for the menu to be laid out and
        // painted. That is well under the 1.5 s between steps, so the menu is closed again before
        // the next step runs. The strings are copied into the timer's function because grabMenu
        // has returned by then.
        menu->popup(panel->mapToGlobal(QPoint(20, 30)));
        QTimer::singleShot(400, menu, [&, menu, what, theme]() {
            save(menu, what, theme);
            menu->close();
            menu->deleteLater();
        });
    };

    // One step every 1.5 s; each grabs what the one before it set up.
    DeviceConnectionDialog* search = nullptr;
    // Like search, this lives outside the steps because one step opens the dialog and the next
    // grabs and closes it. Both go back to null after use, so the dark round starts as the light
    // one did.
    QDialog* configuration = nullptr;
    QList<std::function<void()>> steps;
    // The steps run long after this loop has ended, so each one captures theme by value.
    for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        steps << [&, theme]() {
            style->selectTheme(theme);
            // The dark round begins with the devices of the light one still connected; they are
            // let go before the search dialog opens.
            if (ble && !noAdapter)
                ble->disconnectDevices();
            search = ble ? new DeviceConnectionDialog(ble) : nullptr;
            if (search)
                search->show();
        };
        steps << [&, theme]() {
            if (search) {
                save(search, "search", theme);
                search->close();
                search->deleteLater();
                search = nullptr;
            }
            // The names are those of the three simulated peripherals, the sensor's with its mode
            // in brackets. The call is made with "noadapter" too, so the page is then grabbed
            // after a connection attempt without a default adapter.
            if (ble)
                ble->connectToDevices({"Ardena-8 (01)", "LX2-EEG16-1040", "EMG-KORA-1086[EMG]"}, true);
        };
        // An empty step is only a pause: the page is grabbed two steps, 3 s, after connecting,
        // which gives the signals time to fill the views.
        steps << [&]() {};
        steps << [&, theme]() { save(page, "page", theme); };
        steps << [&, theme]() { grabMenu(blePanel, "bluetooth-menu", theme); };
        steps << [&, theme]() {
            grabMenu(virtualPanel, "virtual-menu", theme);
            // The settings dialog is opened while the menu is still up. The menu closes after its
            // 400 ms, and the dialog is grabbed a whole step later. A settings widget that is no
            // QDialog leaves null here and is skipped.
            configuration = qobject_cast<QDialog*>(generator->getSettingsWidget());
            if (configuration) {
                configuration->resize(520, 560);
                configuration->show();
            }
        };
        steps << [&, theme]() {
            if (configuration) {
                save(configuration, "virtual-settings", theme);
                configuration->close();
                configuration->deleteLater();
                configuration = nullptr;
            }
        };
    }
    int next = 0;
    QTimer stepper;
    // Seven steps for each of two themes make 14. The 15th timeout, about 22.5 s after the start,
    // finds none left and quits.
    QObject::connect(&stepper, &QTimer::timeout, page, [&]() {
        if (next < steps.size())
            steps.at(next++)();
        else
            app.quit();
    });
    stepper.start(1500);
    const int code = app.exec();
    // The order matters: the receiver lets go of its devices while the simulated host and
    // peripherals still exist, the page goes before the model, and the host is uninstalled before
    // it leaves scope.
    if (ble)
        ble->disconnectDevices();
    page->finish();
    delete page;
    delete model;
    BleHost::setInstance(nullptr);
    return code;
}
