// A live page recording one device for the kill and end tests: it announces the experiment folder, writes one
// second of samples and one annotation at a time, says which second it finished, and goes on until it is killed.
//
//   live_recordhelper <home folder>          the page alone, as fast as it can
//   live_recordhelper <home folder> window   the page in the studio's window, which SIGTERM closes as the
//                                            program's does; four seconds of samples a second
//   live_recordhelper <home folder> start    only starts the model, and prints the console
//   live_recordhelper <home folder> fast     the page alone on a stepped clock: every second of samples comes
//                                            after 200 annotations 5 ms apart (annotation n at n x 5 ms), and
//                                            the line says how many the page accepted in all
//   live_recordhelper <home folder> stop N   as fast, on a device of 8 channels at 500 Hz (whose file takes
//                                            its close a while to copy), for N seconds once a line comes on
//                                            its input, then stops the recording
//   live_recordhelper <home folder> serve P  the page alone on a stepped clock behind the command server on
//                                            loopback (WebSocket on port P, HTTP on P + 1000): it records, and
//                                            for a line "blocks N" on its input gives N tenths of a second of
//                                            samples, the clock going with them, and says "at <ms>"; "stop"
//                                            stops the recording and says "stopped"

#include "devices/abstractdevice.h"
#include "live/ui/pagerizerid.h"
#include "receivers/abstractreceiver.h"
#include "core/clock.h"
#include "core/globalconsole.h"
#include "shell/studiopagetypes.h"
#include "shell/terminationwatch.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"

#include "studio/htwsserver.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

class HelperDevice : public AbstractDevice
{
public:
    explicit HelperDevice(int channels = 4, int rate = 250)
    {
        m_name = QStringLiteral("Cap 7");
        m_channelNames = {"Fp1", "Fp2", "O1", "O2"};
        for (int c = 4; c < channels; ++c)
            m_channelNames << QStringLiteral("E%1").arg(c);
        m_channelCount = channels;
        m_samplingRate = rate;
        setConnectedState(CONNECTED);
    }
    void second() { samples(int(m_samplingRate)); }
    void samples(int count)
    {
        const int rate = int(m_samplingRate);
        QList<QList<float>> block(m_channelCount, QList<float>(count));
        for (int j = 0; j < count; ++j, ++m_t)
            for (int c = 0; c < m_channelCount; ++c)
                block[c][j] = float(30 * std::sin(2 * M_PI * 10 * m_t / double(rate) + c));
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

    const bool stepped = mode == "fast" || mode == "stop" || mode == "serve";
    const int stopAfter = mode == "stop" && argc > 3 ? std::atoi(argv[3]) : -1;
    HelperReceiver receiver;
    HelperDevice device(stopAfter > 0 ? 8 : 4, stopAfter > 0 ? 500 : 250);
    SteppedClock clock;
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
    if (stepped)
        page->setClock(&clock);
    page->addReceiver(&receiver);
    receiver.add(&device);
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    if (!page->startRecord() || !page->experiment())
        return 3;
    std::printf("folder %s\n", qPrintable(page->experiment()->basePath()));
    std::fflush(stdout);

    int seconds = 0;
    if (mode == "serve") {
        const int port = argc > 3 ? std::atoi(argv[3]) : 0;
        HTWSServer server(port + 1000, port, model->httpFolder(), QStringLiteral("test"));
        server.commands = page->commands();
        server.updateCommandReference();
        if (!server.start())
            return 7;
        qint64 atMs = 0;
        const auto obey = [&](const QByteArray& command) {
            if (command.startsWith("blocks ")) {
                for (int n = command.mid(7).toInt(); n > 0; --n) {
                    device.samples(int(device.samplingRate()) / 10);
                    QCoreApplication::sendPostedEvents();
                    clock.advanceMs(100);
                    atMs += 100;
                }
                std::printf("at %lld\n", static_cast<long long>(atMs));
            } else if (command == "stop") {
                std::printf("stopped %d\n", int(page->stopRecord()));
            }
            std::fflush(stdout);
        };
        QByteArray pending;
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, page, [&] {
            char buffer[256];
            const ssize_t n = ::read(0, buffer, sizeof(buffer));
            if (n <= 0) {
                input.setEnabled(false);
                app.quit();
                return;
            }
            pending.append(buffer, n);
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                obey(pending.left(end).trimmed());
                pending.remove(0, end + 1);
            }
        });
        std::printf("serving\n");
        std::fflush(stdout);
        const int code = app.exec();
        server.stop();
        page->finish();
        delete page;
        delete model;
        return code;
    }
    if (stepped) {
        if (stopAfter > 0) {
            char line[16];
            if (!std::fgets(line, sizeof(line), stdin))
                return 5;
        }
        int accepted = 0;
        for (int n = 0; stopAfter < 0 || seconds < stopAfter; ++seconds) {
            for (int k = 0; k < 200; ++k, ++n) {
                if (page->addAnnotation(QStringLiteral("Mark %1").arg(n), true))
                    ++accepted;
                clock.advanceMs(5);
            }
            device.second();
            QCoreApplication::sendPostedEvents();
            std::printf("second %d accepted %d\n", seconds + 1, accepted);
            std::fflush(stdout);
            if (seconds >= 600)
                return 6;
        }
        std::printf("stopping\n");
        std::fflush(stdout);
        const bool stopped = page->stopRecord();
        std::printf("stopped %d\n", int(stopped));
        page->finish();
        delete page;
        delete model;
        return 0;
    }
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
