// The live page with the grid receiver over simulated nodes on pseudo-terminals, grabbed into PNG files in the
// light and then the dark theme: the page streaming the nodes' devices, the receiver's icon, its settings menu
// with the node status table, a device's menu, the analyzer's two tabs, the configuration dialog and the page
// after it closed. Not a test: it has no verdict.
//
//   grid_demo <output folder> [language = en-US]

#include "receivers/nodesimulator.h"

#include "core/languagecontext.h"
#include "devices/blehost.h"
#include "simulators/simulatedblehost.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/ui/receivermanager.h"
#include "receivers/ui/gridanalyzer.h"
#include "receivers/ui/gridmenus.h"
#include "receivers/ui/vorureroupdaterwidget.h"
#include "receivers/vori3r6receiver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// A const at namespace scope is private to its translation unit by default; extern makes these
// three visible to the other sources linked into the demo.
extern const char sigmoraTestSourceDir[] = SIGMORA_DEMO_TESTS "/live";
extern const char sigmoraTestDataDir[] = "";
extern const char sigmoraFixturesDir[] = "";

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("GridPage");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en-US");
    QDir().mkpath(out);

    // A host with an empty adapter list keeps the machine's own Bluetooth out of the pictures.
    SimulatedBleHost noBluetooth;
    noBluetooth.setAdapters({});
    BleHost::setInstance(&noBluetooth);
    const QJsonArray nearby{"LX2-EEG16-1040", "EMG-KORA-1085", "ECG-KORA-1090"};
    // The two literals join into one text with three settings, a number, an enumeration and a
    // switch; all three nodes get the same text.
    const QString sets = "[name=Scan interval;min=1;max=30;def=5;v=5;dim=s][name=Radio power;enum=Low|Mid|High;"
                         "min=0;max=2;def=1;v=2][name=Watchdog;type=bool;def=1;v=1]";
    NodeSimulator sim(QJsonArray{
        QJsonObject{{"serial", "240517"}, {"temp", 36.4}, {"nearby", nearby}, {"sets", sets},
                    {"battery", QJsonArray{81}}, {"rssi", QJsonArray{-61}}},
        QJsonObject{{"serial", "240518"}, {"temp", 52.3}, {"nearby", nearby}, {"sets", sets}},
        QJsonObject{{"serial", "240519"}, {"temp", 61.2}, {"nearby", nearby}, {"sets", sets}}});
    // Without the pseudo-terminals there is nothing to show, so the demo ends here, before the
    // model and the page are built.
    if (!sim.ready()) {
        qCritical("%s", qPrintable(sim.failure()));
        return 1;
    }
    // Set before the receiver first looks for ports, so it is offered the simulated nodes' ports.
    // The function holds sim by reference and asks it anew at each call, so sim has to outlive the
    // page and its receiver.
    Vori3r6Receiver::setPortLister([&] { return sim.ports(); });

    LanguageContext::setLanguage(language);
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    model->sets()->setEnableVirtualDevices(false);
    auto* page = new PageRizeRiD();
    page->resize(1600, 1000);
    page->load();
    page->settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
    Vori3r6Receiver* grid = Vori3r6Receiver::AvailableReceivers().value(0);
    grid->connectionTimerHandler();
    page->show();

    // A packet of each device every 32 ms: the sensors' 32 samples make their 1000 Hz.
    QTimer streamer;
    // Qt's default coarse timer may be off by 5 %, here 1.6 ms of 32, and the streamed sampling
    // rate would drift with it.
    streamer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&streamer, &QTimer::timeout, [&] {
        for (int i = 0; i < 3; ++i)
            sim.stream(i, 1);
    });
    streamer.start(32);

    const QString prefix = QString("%1/grid-%2").arg(out, language);
    auto save = [&](QWidget* widget, const QString& what, const QString& theme) {
        const QString file = QString("%1-%2-%3.png").arg(prefix, what, theme);
        widget->grab().save(file);
        qInfo("%s", qPrintable(file));
    };
    auto saveMenu = [&](QMenu* menu, const QString& what, const QString& theme) {
        menu->popup(page->mapToGlobal(QPoint(300, 200)));
        // The menu is also the timer's context object: were it destroyed within the 400 ms, the
        // function would not run on a dead pointer.
        QTimer::singleShot(400, menu, [&, menu, what, theme] {
            save(menu, what, theme);
            menu->close();
            menu->deleteLater();
        });
    };

    // Opened in one step and used by later ones, so it lives outside them all.
    GridAnalyzer* analyzer = nullptr;
    QList<std::function<void()>> steps;
    // Declared ahead of configure, which has to stop and restart it.
    QTimer stepper;
    // "Configuration" from the receiver's panel, as a user opens it: the dialog is grabbed and closed, and the
    // call returns once the receiver has taken the ports back.
    auto configure = [&](const QString& theme) {
        // The menu owns its actions, so it has to stay alive until trigger() has returned; the
        // pointer then deletes it.
        std::unique_ptr<QMenu> menu(page->receiverManagers().value(0)->createReceiverMenu());
        QAction* configuration = nullptr;
        // The action is found by its text in the current language, since the label in the menu is
        // translated too. If there is none, configure returns with the stepper still running and
        // the demo goes on without this picture.
        for (QAction* action : menu->actions())
            if (action->text() == QCoreApplication::translate("Generic", "Configuration"))
                configuration = action;
        if (!configuration)
            return;
        // trigger() stays in the dialog's own event loop until the dialog closes. Timers fire in
        // that loop too, so a running stepper would start the next steps on top of the open
        // dialog.
        stepper.stop();
        QTimer poll;
        // Polling starts before the dialog exists and finds it from inside the dialog's event
        // loop. The poll stops at the first hit, so only one grab and one close are scheduled.
        // Capturing theme by reference works because configure is still waiting in trigger() when
        // the grab runs.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<VoruReroUpdaterWidget*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            QTimer::singleShot(500, dialog, [&, dialog] {
                save(dialog, "configuration", theme);
                dialog->close();
            });
        });
        poll.start(100);
        configuration->trigger();
        // Started afresh, so the step after the configuration comes a full 1.5 s after the dialog
        // has gone, however long it was open.
        stepper.start(1500);
    };
    steps << [&] { grid->connectToDevices({"LX2-EEG16-1040", "EMG-KORA-1085[EMG]", "ECG-KORA-1090[ECG]"}, true); };
    steps << [&] {};
    for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        // The theme changes in a step of its own, which leaves the page 1.5 s to restyle and
        // repaint before it is grabbed.
        steps << [&, theme] { style->selectTheme(theme); };
        steps << [&, theme] {
            save(page, "page", theme);
            // The icon is rendered at 24 pixels and enlarged eight times to 192. The fast
            // transformation does not smooth, so its pixels stay visible as sharp blocks.
            const QPixmap icon = grid->icon().pixmap(24, 24);
            icon.scaled(192, 192, Qt::KeepAspectRatio, Qt::FastTransformation)
                .save(QString("%1-icon-%2.png").arg(prefix, theme));
        };
        steps << [&, theme] {
            auto* menu = new QMenu();
            GridMenus::fillSettingsMenu(grid, *menu, true);
            saveMenu(menu, "settings-menu", theme);
        };
        // The menu is grabbed 400 ms later, with the analyzer already open. grab() renders the
        // widget itself and not the screen, so a window lying over the menu does not spoil the
        // picture.
        steps << [&, theme] {
            auto* menu = new QMenu();
            grid->fillDeviceMenu(grid->deviceByName("EMG-KORA-1085"), *menu);
            saveMenu(menu, "device-menu", theme);
            analyzer = new GridAnalyzer(grid);
            analyzer->resize(1100, 700);
            analyzer->show();
            analyzer->commandLine(0)->setText("version");
            analyzer->tabs()->widget(0)->findChild<QPushButton*>("send")->click();
        };
        // Three pauses put the grab four steps, 6 s, after "version" was sent, time for the node's
        // answer to arrive.
        steps << [&] {};
        steps << [&] {};
        steps << [&] {};
        steps << [&, theme] {
            save(analyzer, "analyzer", theme);
            // Switched only after the first tab is saved; the next step grabs the second one.
            analyzer->tabs()->widget(0)->findChild<QTabWidget*>("mainTabs")->setCurrentIndex(1);
        };
        steps << [&, theme] {
            save(analyzer, "analyzer-settings", theme);
            analyzer->close();
            analyzer->deleteLater();
            analyzer = nullptr;
        };
        // The nodes answer again at the next scans and stream into the same views.
        steps << [&, theme] { configure(theme); };
        // With these pauses the page is grabbed 6 s after configure has returned.
        steps << [&] {};
        steps << [&] {};
        steps << [&] {};
        steps << [&, theme] { save(page, "page-after-configuration", theme); };
    }
    int next = 0;
    // Two steps at the start and 14 for each theme make 30; the 31st timeout quits. The time spent
    // in the two configuration dialogs comes on top of the 1.5 s steps.
    QObject::connect(&stepper, &QTimer::timeout, page, [&] {
        if (next < steps.size())
            steps.at(next++)();
        else
            app.quit();
    });
    stepper.start(1500);
    const int code = app.exec();
    // The nodes stop sending before the receiver disconnects and the page is taken down, so no
    // packet arrives halfway through.
    streamer.stop();
    grid->disconnectDevices();
    page->finish();
    delete page;
    delete model;
    BleHost::setInstance(nullptr);
    return code;
}
