#include "core/corelog.h"
#include "video/ui/videowidget.h"
#include "videotestutil.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Serves one file over HTTP on 127.0.0.1, as a network camera's web server would serve a stream.
class ClipServer : public QTcpServer
{
public:
    explicit ClipServer(QByteArray body)
        : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    requests++;
                    m_request.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
                    socket->write(m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    int requests = 0;

private:
    QByteArray m_body;
    QByteArray m_request;
};

class TestNetworkSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void repeatCountKeepsPaceWithTheClock_data();
    void repeatCountKeepsPaceWithTheClock();
    void playsALocalFileAsACamera();
    void recordsAtTwelveFramesPerSecond();
    void recordsAnHttpStream();
    void startsTheFileAgainAfterItsEnd();
    void serverThatNeverAnswersHoldsNothing();
    void nameWithoutThePrefixStartsNothing();

private:
    // Seconds from the start of a recording to the stop asked for, and to the stop reported (a negative first
    // one says what failed).
    struct Recorded
    {
        double asked = -1;
        double stopped = -1;
    };
    Recorded recordFor(VideoWidget& view, const QString& path, int ms);
    static bool lastsAsRecorded(double duration, const Recorded& wall);

    QTemporaryDir m_dir;
    QString m_clip;
    QString m_shortClip;
};

void TestNetworkSource::initTestCase()
{
    // Qt Multimedia's hardware probes report in the default category, which the studio keeps quiet.
    quietToolkitLogging();
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
    if (!videotest::haveFfmpeg())
        return;
    m_clip = m_dir.filePath("camera.mp4");
    m_shortClip = m_dir.filePath("short.mp4");
    QVERIFY(videotest::makeClip(m_clip, 320, 240, 25, 4));
    QVERIFY(videotest::makeClip(m_shortClip, 160, 120, 24, 0.5));
}

void TestNetworkSource::init()
{
    VideoWidget::CameraReservations.clear();
    VideoWidget::NetworkWatchdogMs = 2000;
}

void TestNetworkSource::repeatCountKeepsPaceWithTheClock_data()
{
    QTest::addColumn<qint64>("lag");
    QTest::addColumn<int>("count");
    QTest::newRow("a second late") << qint64(1000) << 12;
    QTest::newRow("on time") << qint64(0) << 1;
    QTest::newRow("early") << qint64(-300) << 1;
    QTest::newRow("less than a frame late") << qint64(83) << 1;
    QTest::newRow("just over a frame late") << qint64(167) << 2;
    QTest::newRow("a stall") << qint64(2500) << 30;
}

void TestNetworkSource::repeatCountKeepsPaceWithTheClock()
{
    QFETCH(qint64, lag);
    QFETCH(int, count);
    QCOMPARE(VideoWidget::networkRepeatCount(lag, 12.0), count);
}

void TestNetworkSource::playsALocalFileAsACamera()
{
    VIDEO_REQUIRE_FFMPEG();
    VideoWidget view("network:" + m_clip, QSize(-1, -1), true, nullptr);
    view.resize(320, 240);
    view.show();
    QSignalSpy selected(&view, &VideoWidget::cameraSelected);
    view.checkSource();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), "network:" + m_clip);
    QCOMPARE(view.currentNetworkAddress(), m_clip);
    QVERIFY(view.hasCamera());
    QVERIFY(view.isCameraOn());
    QTRY_COMPARE_WITH_TIMEOUT(view.currentFrameSize(), QSize(320, 240), 15000);
    QCOMPARE(view.lastNetworkImage().size(), QSize(320, 240));

    // Grey pictures are for local cameras only.
    view.setGrayscaleMode(true);
    QSignalSpy fetched(&view, &VideoWidget::fetchFrame);
    view.enableFetchFrame(true);
    QVERIFY(fetched.wait(10000));
    QVERIFY(fetched.last().at(0).value<QImage>().format() != QImage::Format_Grayscale8);

    // The menu marks the address in use as checked, whether or not the list holds it.
    view.stopCamera();
    QVERIFY(!view.hasCamera());
}

TestNetworkSource::Recorded TestNetworkSource::recordFor(VideoWidget& view, const QString& path, int ms)
{
    QSignalSpy started(&view, &VideoWidget::recordStarted);
    QSignalSpy stopped(&view, &VideoWidget::recordStopped);
    view.startRecord(path, QMediaRecorder::NormalQuality);
    if (started.size() != 1)
        return {};
    QElapsedTimer wall;
    wall.start();
    // The player delivers its frames in real time; the test waits for them as a user would.
    if (!QTest::qWaitFor([&]() { return wall.elapsed() >= ms; }, ms + 5000))
        return {-4, -4};
    view.stopRecord();
    Recorded recorded;
    recorded.asked = wall.elapsed() / 1000.0;
    if (!stopped.wait(10000) && stopped.isEmpty())
        return {-2, -2};
    recorded.stopped = wall.elapsed() / 1000.0;
    if (stopped.at(0).at(0).toString() != path)
        return {-3, -3};
    return recorded;
}

// The file lasts as long as the recording ran: frames are paced to the clock from the start until the recorder
// takes the stop, which a busy machine may hand it a little after it was asked for.
bool TestNetworkSource::lastsAsRecorded(double duration, const Recorded& wall)
{
    return duration >= 0.9 * wall.asked && duration <= wall.stopped + 2.0 / 12;
}

void TestNetworkSource::recordsAtTwelveFramesPerSecond()
{
    VIDEO_REQUIRE_FFMPEG();
    VideoWidget view("network:" + m_clip, QSize(-1, -1), true, nullptr);
    view.checkSource();
    // Before the first frame nothing records.
    view.startRecord(m_dir.filePath("tooearly.mp4"));
    QVERIFY(!view.isRecording());
    QTRY_VERIFY_WITH_TIMEOUT(view.currentFrameSize().width() > 0, 15000);

    const QString path = m_dir.filePath("network.mp4");
    const Recorded wall = recordFor(view, path, 2000);
    QVERIFY2(wall.asked > 0, qPrintable(QString::number(wall.asked)));
    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY(probe.formatName.contains("mp4"));
    QCOMPARE(probe.codec, QString("h264"));
    QCOMPARE(QSize(probe.width, probe.height), QSize(320, 240));
    QCOMPARE(videotest::rateOf(probe.frameRate), 12.0);
    QVERIFY2(lastsAsRecorded(probe.duration, wall),
             qPrintable(QString("%1 s recorded in %2-%3 s").arg(probe.duration).arg(wall.asked).arg(wall.stopped)));
    // A network recording has no sound.
    QVERIFY(probe.audioCodec.isEmpty());
}

void TestNetworkSource::recordsAnHttpStream()
{
    VIDEO_REQUIRE_FFMPEG();
    // The file is served with its index first, as a stream must be.
    const QString streamed = m_dir.filePath("streamed.mp4");
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-y", "-i", m_clip, "-c", "copy", "-movflags", "+faststart", streamed});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    QFile file(streamed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ClipServer server(file.readAll());
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QString("http://127.0.0.1:%1/stream.mp4").arg(server.serverPort());

    VideoWidget view("network:" + address, QSize(-1, -1), true, nullptr);
    view.checkSource();
    QTRY_VERIFY_WITH_TIMEOUT(view.currentFrameSize().width() > 0, 15000);
    QVERIFY(server.requests >= 1);
    const QString path = m_dir.filePath("http.mp4");
    const Recorded wall = recordFor(view, path, 3000);
    QVERIFY2(wall.asked > 0, qPrintable(QString::number(wall.asked)));
    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), QSize(320, 240));
    QCOMPARE(videotest::rateOf(probe.frameRate), 12.0);
    QVERIFY2(lastsAsRecorded(probe.duration, wall),
             qPrintable(QString("%1 s recorded in %2-%3 s").arg(probe.duration).arg(wall.asked).arg(wall.stopped)));
}

void TestNetworkSource::startsTheFileAgainAfterItsEnd()
{
    VIDEO_REQUIRE_FFMPEG();
    VideoWidget::NetworkWatchdogMs = 300;
    VideoWidget view("network:" + m_shortClip, QSize(-1, -1), true, nullptr);
    QSignalSpy fetched(&view, &VideoWidget::fetchFrame);
    view.enableFetchFrame(true);
    view.checkSource();
    // The clip has 12 frames; more can only come from playing it again.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.size() > 20, 20000);
}

void TestNetworkSource::serverThatNeverAnswersHoldsNothing()
{
    // It takes the connection and never says a word.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer elapsed;
    elapsed.start();
    {
        VideoWidget view(QString("network:http://127.0.0.1:%1/").arg(silent.serverPort()), QSize(-1, -1), true,
                         nullptr);
        view.checkSource();
        QVERIFY(view.hasCamera());
        QVERIFY(silent.waitForNewConnection(10000));
        view.startRecord(m_dir.filePath("silent.mp4"));
        QVERIFY(!view.isRecording());
    }
    // Neither choosing the source nor dropping the view waited for the server.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
}

void TestNetworkSource::nameWithoutThePrefixStartsNothing()
{
    VideoWidget view("netwrk:" + m_clip, QSize(-1, -1), true, nullptr);
    view.setAutoSelectMode(false);
    view.recreateRtsp();
    QVERIFY(!view.hasCamera());
    QVERIFY(view.currentNetworkAddress().isEmpty());
}

QTEST_MAIN(TestNetworkSource)
#include "tst_networksource.moc"
