// A window with two virtual devices and every device widget, grabbed into PNG files every few seconds in the
// light and then the dark theme, so the widgets can be looked at running. Not a test: it has no verdict.
//
//   pipelineui_demo <output folder> [seconds between grabs = 3] [grabs per theme = 2]

#include "core/languagecontext.h"
#include "devices/abstractdevice.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/annotationswidget.h"
#include "pipeline/ui/buttonpanel.h"
#include "pipeline/ui/coherencytableview.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/receivermanager.h"
#include "pipeline/ui/recorderwidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "receivers/generatorreceiver.h"
#include "records/edfwriter.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// 60 s of an eight-channel EEG-like record: alpha at the back, beta at the front, a little noise.
QString writeRecord(const QString& folder)
{
    const QString path = folder + "/Playback.edf";
    const QStringList labels = {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "O1", "O2"};
    EDFWriter writer(path, labels, 250);
    // On failure the caller gets an empty path, which main passes on as the playback path without
    // checking it.
    if (!writer.open())
        return {};
    // A fixed seed gives the same noise, and so the same record, on every run.
    QRandomGenerator random(7);
    for (int second = 0; second < 60; ++second) {
        // One block is one second: 250 samples for each of the eight channels.
        QList<QList<float>> block(labels.size());
        for (int c = 0; c < labels.size(); ++c) {
            // Index 6 and 7 are O1 and O2 with alpha 25, index 0 and 1 are Fp1 and Fp2 with beta
            // 8. C3, at index 4, gets the weak values of both, 6 and 3.
            const double alpha = c >= 6 ? 25 : 6;
            const double beta = c < 2 ? 8 : 3;
            for (int i = 0; i < 250; ++i) {
                // Time counts from the start of the record, so the sines run on smoothly across
                // blocks. Alpha has the same phase in all channels, beta is shifted by one radian
                // per channel, and the noise stays within 1.5 either way.
                const double t = second + i / 250.0;
                block[c].append(float(alpha * std::sin(2 * M_PI * 10 * t) + beta * std::sin(2 * M_PI * 21 * t + c)
                                      + 3 * (random.generateDouble() - 0.5)));
            }
        }
        writer.writeData(block);
    }
    writer.close(true);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application object and anything that looks up a standard folder, so that the
    // demo's settings and data land in the temporary folder and not in the user's own.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("DeviceViews");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // atoi() gives 0 for text that is not a number, and the lower bound turns that into 1: "abc"
    // means one second, not the default of 3. The same holds for the number of grabs.
    const int interval = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int shots = argc > 3 ? std::max(1, atoi(argv[3])) : 2;
    QDir().mkpath(out);

    LanguageContext::setLanguage("en-US");
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);

    GeneratorReceiver receiver;
    // The receiver is set up before it is told to connect below. Rate and channel names are those
    // of the record, so both devices show the same eight channels.
    receiver.settings()->setEDFPath(writeRecord(home.path()));
    receiver.settings()->setGeneratorSamplingRate(250);
    receiver.settings()->setGeneratorChannelNames("Fp1,Fp2,F3,F4,C3,C4,O1,O2");

    QWidget window;
    window.setWindowTitle("Device views");
    window.resize(1600, 1000);
    StyleHelper::setStyledBackground(&window, "--n-window-bg", QColor(0xF6F6F6));

    auto* side = new QWidget();
    side->setFixedWidth(340);
    auto* sideLayout = new QVBoxLayout(side);
    auto* panel = new ReceiverManager(&receiver);
    auto* name = new QLineEdit("Experiment 1");
    auto* recorder = new RecorderWidget();
    recorder->setDevicesActive(true);
    auto* buttons = new ButtonPanel(QList<QWidget*>{name, recorder});
    SignalScaleWidget* scales = SignalScaleWidget::withLock(model->sets(), "LockVerticalScale", "VisualXSeconds",
                                                            "VisualYScale");
    auto* annotations = new AnnotationsWidget();
    annotations->enableUsage(false);
    auto* coherency = new CoherencyTableView();
    coherency->setMinimumHeight(220);
    sideLayout->addWidget(panel);
    sideLayout->addWidget(buttons);
    sideLayout->addWidget(scales);
    sideLayout->addWidget(annotations, 1);
    sideLayout->addWidget(coherency, 1);

    auto* grid = new GridViewWidget();
    auto* scene = new VisualSetup(home.path() + "/Scene.xml");
    QImage picture(640, 400, QImage::Format_RGB32);
    {
        // The braces around this part end the painter before the image is saved; a painter should
        // no longer be active on an image that is being written out.
        picture.fill(QColor(0x2A4D69));
        QPainter painter(&picture);
        painter.setBrush(QColor(0x4B86B4));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(240, 60, 160, 200));
        painter.drawRect(QRect(200, 260, 240, 140));
    }
    picture.save(home.path() + "/room.png");
    scene->setBackgroundImage(home.path() + "/room.png");
    auto* sceneWidget = new VisualSetupWidget();
    sceneWidget->setMinimumHeight(260);
    sceneWidget->setVisualSetup(scene);
    // The colour is read from the scene at each painting, so a change of the setting shows without
    // installing the function again.
    sceneWidget->setPrepainter(sceneWidget, [scene](QPainter& painter, int w, int) {
        painter.setPen(scene->getSubtitleColor());
        painter.drawText(QRect(0, 4, w, 20), Qt::AlignCenter, "Lab room");
    });

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(grid);
    right->addWidget(sceneWidget);
    right->setSizes({700, 300});
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(side);
    layout->addWidget(right, 1);

    // The handlers below hold these containers by reference. That works because they are locals of
    // main, which stays in app.exec() while the handlers run.
    QList<DeviceProcessor*> processors;
    QMap<QString, DeviceView*> views;
    // what each processor has delivered so far; the grabs wait until every panel has had something to show
    QMap<DeviceProcessor*, QSet<QString>> delivered;
    // Counts the index deliveries of each processor; an entry starts at 0 when it is first used.
    QMap<DeviceProcessor*, int> indexPoints;
    QTimer grabber;
    // Notes one kind of data for a processor and starts the grabs once both have delivered all
    // four kinds: signals, spectrum, rhythms and indices. As a set is kept, repeated signals do
    // not count as further kinds.
    const auto deliveredBy = [&](DeviceProcessor* processor, const QString& what) {
        delivered[processor].insert(what);
        // Leaves once the grabs are running. With one processor so far it also waits, or the first
        // device alone could start the grabs before the second has a view.
        if (grabber.isActive() || processors.size() < 2)
            return;
        for (DeviceProcessor* each : std::as_const(processors)) {
            if (delivered.value(each).size() < 4)
                return;
        }
        qInfo("every device has shown data; grabbing every %d s", interval);
        grabber.start(interval * 1000);
    };
    // Connected before connectToDevices() is called, so that a device announced during that call
    // is not missed.
    QObject::connect(&receiver, &AbstractReceiver::deviceAdded, &window, [&](QString deviceName) {
        AbstractDevice* device = receiver.deviceByName(deviceName);
        // A name announced again is ignored; a second view under the same key would push the first
        // out of the map, and it would never be finished or deleted.
        if (!device || views.contains(device->name()))
            return;
        // The processor pointer is captured by value in the connections below, because this local
        // is gone by the time they fire.
        auto* processor = new DeviceProcessor(device, model->devicesFolder());
        processors.append(processor);
        QObject::connect(processor, &DeviceProcessor::dataReady, &window,
                         [&, processor]() { deliveredBy(processor, "signals"); });
        QObject::connect(processor, &DeviceProcessor::newSpectrumData, &window,
                         [&, processor]() { deliveredBy(processor, "spectrum"); });
        QObject::connect(processor, &DeviceProcessor::newRhythmsData, &window,
                         [&, processor]() { deliveredBy(processor, "rhythms"); });
        QObject::connect(processor, &DeviceProcessor::newCustomAlgsReady, &window, [&, processor]() {
            // a curve needs a few points before it reads as one
            if (++indexPoints[processor] >= 10)
                deliveredBy(processor, "indices");
        });
        auto* view = new DeviceView(processor);
        view->setHeaderText(device->name());
        view->setShownViews({"Signals", "Spectrum", "Rhythms", "Quality", "Algs"});
        view->setSelfHostedVerticalScale(true);
        views.insert(device->name(), view);
        // The grid, the scene and the table are each given the full set again after every new
        // device, not just the addition.
        grid->setAnyWidgets(views);
        sceneWidget->setDeviceProcessors(processors);
        // The keys of a QMap come sorted, so the table lists devices by name, whatever order they
        // were announced in.
        QStringList names = views.keys();
        coherency->setDeviceNames(names);
    });
    receiver.connectToDevices({GeneratorVirtualDevice::deviceName, "Playback"}, true);

    // the coherency values of a group page, made up
    QTimer coherencyTimer;
    QObject::connect(&coherencyTimer, &QTimer::timeout, coherency, [coherency]() {
        // The size follows the names now in the table, so the matrix grows as devices arrive and
        // is empty before the first.
        const int n = int(coherency->table().deviceNames.size());
        QList<QList<double>> a(n, QList<double>(n, 0));
        // The diagonal is 100 and the rest runs from 30 to 89, since bounded(60) gives 0 to 59.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i][j] = i == j ? 100 : 30 + QRandomGenerator::global()->bounded(60);
        coherency->setCoherency(coherency->table().deviceNames, a, a);
    });
    coherencyTimer.start(500);

    window.show();
    int shot = 0;
    QObject::connect(&grabber, &QTimer::timeout, &window, [&]() {
        // With two grabs per theme, shots 0 and 1 become light-1 and light-2, and shots 2 and 3
        // become dark-1 and dark-2.
        const bool dark = shot >= shots;
        const QString file = QString("%1/%2-%3.png").arg(out, dark ? "dark" : "light").arg(shot % shots + 1);
        window.grab().save(file);
        qInfo("%s", qPrintable(file));
        ++shot;
        // The theme changes right after the last light grab, which gives the widgets a whole
        // interval to repaint before the first dark one. The recorder starts here too, so the dark
        // pictures show it running.
        if (shot == shots) {
            style->selectTheme("dark");
            recorder->start();
        }
        if (shot >= 2 * shots)
            app.quit();
    });
    // a device that never delivers must not keep the demo open for ever
    QTimer::singleShot(60000, &app, [&]() {
        // A running grab timer proves that both devices delivered. If it runs, this check does
        // nothing and the demo ends by its number of grabs.
        if (!grabber.isActive()) {
            qWarning("no data from every device within 60 s");
            app.exit(1);
        }
    });
    const int result = app.exec();
    // Views are finished and deleted before the processors they were built on, and the model is
    // finished last.
    for (DeviceView* view : views)
        view->finish();
    qDeleteAll(views);
    qDeleteAll(processors);
    model->finish();
    // 0 after the last grab, 1 when the data did not arrive in time.
    return result;
}
