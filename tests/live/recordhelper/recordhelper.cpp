// A live page recording one device for the kill and end tests: it announces the experiment folder, writes one
// second of samples and one annotation at a time, says which second it finished, and goes on until it is killed.
//
//   live_recordhelper <home folder>          the page alone, as fast as it can
//   live_recordhelper <home folder> window   the page in the studio's window, which SIGTERM closes as the
//                                            program's does; four seconds of samples a second
//   live_recordhelper <home folder> start    only starts the model, and prints the console

#include "devices/abstractdevice.h"
#include "live/ui/pagerizerid.h"
#include "receivers/abstractreceiver.h"
#include "core/globalconsole.h"
#include "shell/studiopagetypes.h"
#include "shell/terminationwatch.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

class HelperDevice : public AbstractDevice
{
public:
    HelperDevice()
    {
        m_name = QStringLiteral("Cap 7");
        m_channelNames = {"Fp1", "Fp2", "O1", "O2"};
        m_channelCount = 4;
        m_samplingRate = 250;
        setConnectedState(CONNECTED);
    }
    void second()
    {
        QList<QList<float>> block(4, QList<float>(250));
        for (int j = 0; j < 250; ++j, ++m_t)
            for (int c = 0; c < 4; ++c)
                block[c][j] = float(30 * std::sin(2 * M_PI * 10 * m_t / 250.0 + c));
        emitSample(block);
    }
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return QStringLiteral("Helper"); }
    QString deviceVersion() override { return QStringLiteral("1"); }

private:
    long long m_t = 0;
};

class HelperReceiver : public AbstractReceiver
{
public:
    void add(AbstractDevice* device) { addDevice(device, true); }
    QString receiverType() override { return QStringLiteral("Helper"); }
    QString title() override { return QStringLiteral("Helper"); }
    QString description() override { return QString(); }
    bool available() override { return true; }
    void startSearch(bool) override {}
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return true; }
    int capacity() override { return 1; }

protected:
    void innerConnectToDevices() override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    TerminationWatch::installHandlers();
    qputenv("HOME", argv[1]);
    qputenv("XDG_DATA_HOME", QByteArray(argv[1]) + "/data");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SigmoraTest"));
    QApplication::setApplicationName(QStringLiteral("KillTest"));
    auto* model = new SigmoraModel();
    model->load(false);
    if (mode == "start") {
        std::printf("%s\n", qPrintable(GlobalConsole::currentText()));
        delete model;
        return 0;
    }

    HelperReceiver receiver;
    HelperDevice device;
    PageRizeRiD* page = nullptr;
    MainWindow* window = nullptr;
    if (mode == "window") {
        // as the program wires it: the window closes, and with it every page
        SigmoraView::registerPageType(SG_PAGE_RIZERID, [](const QString&) { return new PageRizeRiD(nullptr); });
        window = new MainWindow(nullptr);
        auto* view = new SigmoraView(nullptr);
        QObject::connect(TerminationWatch::instance(), &TerminationWatch::terminationRequested, window,
                         [window](int) { window->close(); });
        view->load(model, window);
        view->addPage(SG_PAGE_RIZERID, false);
        page = qobject_cast<PageRizeRiD*>(view->pageByType(SG_PAGE_RIZERID, QString()));
    } else {
        page = new PageRizeRiD();
        page->load();
    }
    if (!page)
        return 4;
    page->addReceiver(&receiver);
    receiver.add(&device);
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    if (!page->startRecord() || !page->experiment())
        return 3;
    std::printf("folder %s\n", qPrintable(page->experiment()->basePath()));
    std::fflush(stdout);

    int seconds = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, page, [&] {
        device.second();
        QCoreApplication::sendPostedEvents();
        ++seconds;
        page->addAnnotation(QStringLiteral("Mark %1").arg(seconds), true);
        std::printf("second %d\n", seconds);
        std::fflush(stdout);
        // never runs away if no one kills it
        if (seconds >= 600)
            app.quit();
    });
    ticker.start(window ? 250 : 0);
    const int code = app.exec();
    if (!window) {
        page->finish();
        delete page;
    }
    delete model;
    return code;
}
