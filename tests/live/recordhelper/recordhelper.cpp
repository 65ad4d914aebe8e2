// A live page recording one device for the kill test: it announces the experiment folder, writes one second of
// samples and one annotation at a time, says which second it finished, and goes on until it is killed.
//
//   live_recordhelper <home folder>

#include "devices/abstractdevice.h"
#include "live/ui/pagerizerid.h"
#include "receivers/abstractreceiver.h"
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
    qputenv("HOME", argv[1]);
    qputenv("XDG_DATA_HOME", QByteArray(argv[1]) + "/data");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SigmoraTest"));
    QApplication::setApplicationName(QStringLiteral("KillTest"));
    auto* model = new SigmoraModel();
    model->load(false);

    HelperReceiver receiver;
    HelperDevice device;
    PageRizeRiD page;
    page.load();
    page.addReceiver(&receiver);
    receiver.add(&device);
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    if (!page.startRecord() || !page.experiment())
        return 3;
    std::printf("folder %s\n", qPrintable(page.experiment()->basePath()));
    std::fflush(stdout);

    int seconds = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &page, [&] {
        device.second();
        QCoreApplication::sendPostedEvents();
        ++seconds;
        page.addAnnotation(QStringLiteral("Mark %1").arg(seconds), true);
        std::printf("second %d\n", seconds);
        std::fflush(stdout);
        // never runs away if no one kills it
        if (seconds >= 600)
            app.quit();
    });
    ticker.start(0);
    const int code = app.exec();
    page.finish();
    delete model;
    return code;
}
