#include "core/corelog.h"
#include "stderrcapture.h"
#include "video/ui/videoplayer.h"
#include "video/videoframehelper.h"
#include "videotestutil.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>

// FFmpeg's own logging call, as its players and probes make it.
extern "C" void av_log(void* context, int level, const char* format, ...);

using OVX::VideoPlayer;

namespace {

constexpr int kRate = 10;
constexpr int kFrames = 40;
constexpr int kWaitMs = 10000;

// Each frame a flat grey of its own, so the frame shown can be told from its neighbours.
bool makeGreyClip(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("color=c=black:size=160x120:rate=%1,geq=lum='16+N*5':cb=128:cr=128").arg(kRate), "-t",
             QString::number(double(kFrames) / kRate), "-pix_fmt", "yuv420p", path});
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int centreGrey(const QImage& image)
{
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

// The same greys at 1920 x 1080 and 12 frames per second, each frame 4 grey steps above the one before.
bool makeFullHdGreyClip(const QString& path, int frames)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             "color=c=black:size=160x120:rate=12,geq=lum='16+N*4':cb=128:cr=128,scale=1920:1080", "-frames:v",
             QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An X display of its own, where FFmpeg's VDPAU probe asks libvdpau for a driver; none where Xvfb is missing.
class XDisplay
{
public:
    XDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        for (int n = 90; n < 100 && m_name.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), "-nolisten", "tcp"});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (m_server.waitForStarted()
                && QTest::qWaitFor([&] { return QFile::exists(socket) || m_server.state() != QProcess::Running; }, 10000)
                && m_server.state() == QProcess::Running)
                m_name = QStringLiteral(":%1").arg(n);
        }
        if (!m_name.isEmpty()) {
            m_previous = qgetenv("DISPLAY");
            qputenv("DISPLAY", m_name.toLatin1());
        }
    }
    ~XDisplay()
    {
        if (m_name.isEmpty())
            return;
        qputenv("DISPLAY", m_previous);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
    QByteArray m_previous;
};

QStringList videoLog;

void keepVideoLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "sigmora.video")
        videoLog << text;
}

// Index of the frame whose grey is nearest, -1 for none within 2.
int frameOfGrey(const QList<int>& greys, int grey)
{
    int best = -1;
    for (int i = 0; i < greys.size(); ++i) {
        if (std::abs(greys[i] - grey) <= 2 && (best < 0 || std::abs(greys[i] - grey) < std::abs(greys[best] - grey)))
            best = i;
    }
    return best;
}

} // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString clip;
    // The grey of every frame as ffmpeg decodes the clip.
    QList<int> greys;

    // Index of the clip's frame nearest in grey to the one shown.
    int shownFrame(const VideoPlayer& player) const
    {
        const QImage frame = player.frameImage();
        if (frame.isNull())
            return -1;
        const int grey = centreGrey(frame);
        int best = 0;
        for (int i = 1; i < greys.size(); ++i) {
            if (std::abs(greys[i] - grey) < std::abs(greys[best] - grey))
                best = i;
        }
        return std::abs(greys[best] - grey) <= 2 ? best : -2;
    }

    static bool waitPaused(VideoPlayer& player, QSignalSpy& states)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& args : states) {
                    if (args.at(0).value<QMediaPlayer::PlaybackState>() == QMediaPlayer::PausedState)
                        return player.playbackState() == QMediaPlayer::PausedState;
                }
                return false;
            },
            kWaitMs);
    }

    // Loaded and showing its first frame, paused.
    bool load(VideoPlayer& player)
    {
        QSignalSpy states(&player, &VideoPlayer::playbackStateChanged);
        player.setSource(clip);
        return waitPaused(player, states) && !player.frameImage().isNull();
    }

private slots:
    void initTestCase()
    {
        // Qt Multimedia's FFmpeg plug-in reports its hardware probes in the default category, which the studio
        // keeps quiet.
        quietToolkitLogging();
        VIDEO_REQUIRE_FFMPEG();
        QVERIFY(dir.isValid());
        clip = dir.filePath("grey.mp4");
        QVERIFY(makeGreyClip(clip));
        for (const QImage& frame : videotest::decodedFrames(clip, QSize(160, 120)))
            greys << centreGrey(frame);
        QCOMPARE(greys.size(), kFrames);
    }

    void emptyPlayerPaintsOnlyTheBackground()
    {
        VideoPlayer player;
        player.resize(300, 200);
        QSignalSpy resized(&player, &VideoPlayer::resized);
        player.emitSize();
        // Without a size the video counts as square, centred.
        QCOMPARE(resized.size(), 1);
        QCOMPARE(resized.at(0).at(0).toRect(), QRect(50, 0, 200, 200));
        QCOMPARE(resized.at(0).at(1).toDouble(), 1.0);
        QCOMPARE(player.videoSize(), QSize(-1, -1));
        QCOMPARE(player.frameRate(), 0.0);

        const QImage shot = player.grab().toImage();
        for (const QPoint& p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)})
            QCOMPARE(shot.pixelColor(p), QColor(0x33, 0x33, 0x33));
        player.setBackground(Qt::darkBlue);
        QCOMPARE(player.grab().toImage().pixelColor(150, 100), QColor(Qt::darkBlue));
    }

    void sourceShowsTheFirstFramePaused()
    {
        VideoPlayer player;
        QSignalSpy loaded(&player, &VideoPlayer::videoLoaded);
        QSignalSpy duration(&player, &VideoPlayer::durationChanged);
        QSignalSpy size(&player, &VideoPlayer::videoSizeChanged);
        QSignalSpy rate(&player, &VideoPlayer::videoFrameRateChanged);
        QVERIFY(load(player));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(duration.size(), 1);
        QVERIFY(std::abs(duration.at(0).at(0).toLongLong() - 4000) <= 100);
        QCOMPARE(size.at(0).at(0).toSize(), QSize(160, 120));
        QCOMPARE(rate.at(0).at(0).toDouble(), double(kRate));
        QCOMPARE(player.frameImage().size(), QSize(160, 120));
        QCOMPARE(shownFrame(player), 0);
        QVERIFY(player.source().endsWith("grey.mp4"));

        // Paused while it loads (as the viewer pauses every video when it opens them), it shows its first frame.
        VideoPlayer paused;
        QSignalSpy pausedStates(&paused, &VideoPlayer::playbackStateChanged);
        paused.setSource(clip);
        paused.pause();
        QVERIFY(waitPaused(paused, pausedStates));
        QCOMPARE(shownFrame(paused), 0);

        // An empty path empties the player.
        player.setSource(QString());
        QVERIFY(player.frameImage().isNull());
        QCOMPARE(player.videoSize(), QSize(-1, -1));
        QVERIFY(player.source().isEmpty());
    }

    void seeksShowTheFrameThere()
    {
        VideoPlayer player;
        QVERIFY(load(player));

        QSignalSpy states(&player, &VideoPlayer::playbackStateChanged);
        player.setPositionAndStop(1500);
        QVERIFY(waitPaused(player, states));
        QCOMPARE(shownFrame(player), 15);

        // A seek while paused shows the frame there and pauses again.
        states.clear();
        player.setPosition(2700);
        QVERIFY(waitPaused(player, states));
        QCOMPARE(shownFrame(player), 27);

        // Backwards as well, and inside a frame: this Qt's backend shows the first frame that starts at or
        // after the position, so the frame there or the next one.
        states.clear();
        player.setPositionAndStop(550);
        QVERIFY(waitPaused(player, states));
        const int inside = shownFrame(player);
        QVERIFY2(inside == 5 || inside == 6, qPrintable(QString::number(inside)));

        // Seeks in quick succession end on the last one.
        states.clear();
        player.setPositionAndStop(3000);
        player.setPositionAndStop(1000);
        player.setPositionAndStop(2200);
        QVERIFY(waitPaused(player, states));
        QCOMPARE(shownFrame(player), 22);
    }

    // Frames of the file before are not shown once another is set, even while it was playing.
    void anotherSourceShowsItsOwnFirstFrame()
    {
        const QString white = dir.filePath("white.mp4");
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=white:size=96x64:rate=10",
                                           "-t", "1", "-pix_fmt", "yuv420p", white});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);

        VideoPlayer player;
        QVERIFY(load(player));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::PlayingState, kWaitMs);
        QSignalSpy states(&player, &VideoPlayer::playbackStateChanged);
        QSignalSpy sizes(&player, &VideoPlayer::videoSizeChanged);
        player.setSource(white);
        QVERIFY(waitPaused(player, states));
        QCOMPARE(sizes.last().at(0).toSize(), QSize(96, 64));
        QCOMPARE(player.frameImage().size(), QSize(96, 64));
        QVERIFY(centreGrey(player.frameImage()) > 250);
    }

    void seekWhilePlayingKeepsPlaying()
    {
        VideoPlayer player;
        QVERIFY(load(player));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::PlayingState, kWaitMs);
        player.setPosition(1000);
        QSignalSpy positions(&player, &VideoPlayer::positionChanged);
        QVERIFY(QTest::qWaitFor([&] { return player.positionMs() > 1300; }, kWaitMs));
        QCOMPARE(player.playbackState(), QMediaPlayer::PlayingState);
        QVERIFY(!positions.isEmpty());
        QVERIFY(shownFrame(player) >= 10);
        player.pause();
        QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::PausedState, kWaitMs);
    }

    void endKeepsTheLastFrame()
    {
        VideoPlayer player;
        QVERIFY(load(player));
        QSignalSpy finished(&player, &VideoPlayer::videoFinished);
        QSignalSpy states(&player, &VideoPlayer::playbackStateChanged);
        player.setPositionAndStop(3500);
        QVERIFY(waitPaused(player, states));
        player.play();
        QVERIFY(finished.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::StoppedState, kWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(shownFrame(player), kFrames - 1);
        player.resize(160, 120);
        const QImage shot = player.grab().toImage();
        QVERIFY(std::abs(qGray(shot.pixel(80, 60)) - greys.last()) <= 2);
    }

    // A 1920 x 1080 video whose every frame takes one and a half frame intervals to turn into a picture, as on a
    // machine without a GPU: the decoder keeps its pace, a frame that cannot be shown before the next is due is
    // left out, at most one frame waits beside the one being converted, and the picture shown stays within a few
    // frames of the decoder instead of falling further behind with every frame.
    void aSlowConversionLeavesFramesOut()
    {
        const QString big = dir.filePath("grey1080.mp4");
        QVERIFY(makeFullHdGreyClip(big, 48));
        const QList<int> bigGreys = videotest::centreGreys(big);
        QCOMPARE(bigGreys.size(), 48);

        VideoPlayer player;
        std::atomic<int> converted{0};
        std::atomic<int> mostWaiting{0};
        player.setFrameConverter([&](const QVideoFrame& frame) {
            mostWaiting = std::max(mostWaiting.load(), player.waitingFrames());
            QThread::msleep(1000 * 3 / 2 / 12);
            converted++;
            return VideoFrameHelper::toImage(frame);
        });
        QSignalSpy states(&player, &VideoPlayer::playbackStateChanged);
        player.setSource(big);
        QVERIFY(waitPaused(player, states));
        QCOMPARE(frameOfGrey(bigGreys, centreGrey(player.frameImage())), 0);

        player.play();
        QVERIFY(QTest::qWaitFor([&] { return player.decodedStartMs() >= 2500; }, 30000));
        const int decoded = int(std::lround(player.decodedStartMs() * 12 / 1000.0));
        const int shown = frameOfGrey(bigGreys, centreGrey(player.frameImage()));
        QVERIFY2(shown >= 0 && decoded - shown <= 3,
                 qPrintable(QString("frame %1 shown, %2 decoded").arg(shown).arg(decoded)));
        QVERIFY(player.droppedFrames() > 0);
        QVERIFY(converted < decoded);
        QVERIFY2(mostWaiting <= 2, qPrintable(QString::number(mostWaiting)));
        player.pause();
    }

    // Opening a video prints nothing of FFmpeg's on stderr: its hardware probes (CUDA, and VDPAU on an X display,
    // whose library prints straight to stderr) and its other lines go to the video log, which "sigmora.video.debug"
    // switches on.
    void ffmpegPrintsNothingOnStderr()
    {
        const XDisplay display;
        StderrCapture capture;
        {
            VideoPlayer player;
            QVERIFY(load(player));
            av_log(nullptr, 16, "An error of FFmpeg's own\n");
        }
        const QByteArray printed = capture.take();
        for (const char* word : {"CUDA", "libcuda", "VDPAU", "AVHWDeviceContext", "X11 display", "error of FFmpeg"})
            QVERIFY2(!printed.contains(word), printed.constData());

        QLoggingCategory::setFilterRules(QStringLiteral("sigmora.video.debug=true"));
        videoLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepVideoLog);
        av_log(nullptr, 16, "An error of FFmpeg's own\n");
        qInstallMessageHandler(previous);
        quietToolkitLogging();
        QCOMPARE(videoLog, QStringList{"FFmpeg: An error of FFmpeg's own"});
    }

    void drawRectKeepsTheAspect_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<double>("visible");
        // 160 x 120 is 4:3: a wider widget gets a centred column of its full height, a taller one a band.
        QTest::newRow("wider") << QSize(400, 200) << QRect(67, 0, 266, 200) << 266 / 160.0;
        QTest::newRow("taller") << QSize(200, 400) << QRect(0, 125, 200, 150) << 200 / 160.0;
        QTest::newRow("same aspect") << QSize(320, 240) << QRect(0, 0, 320, 240) << 2.0;
        QTest::newRow("odd margin") << QSize(161, 60) << QRect(40, 0, 80, 60) << 0.5;
    }

    void drawRectKeepsTheAspect()
    {
        QFETCH(QSize, widget);
        QFETCH(QRect, expected);
        QFETCH(double, visible);
        VideoPlayer player;
        QVERIFY(load(player));
        QSignalSpy resized(&player, &VideoPlayer::resized);
        player.resize(widget);
        player.emitSize();
        QVERIFY(!resized.isEmpty());
        QCOMPARE(resized.last().at(0).toRect(), expected);
        QCOMPARE(resized.last().at(1).toDouble(), 160.0 / 120.0);
        QCOMPARE(resized.last().at(2).toDouble(), visible);
        QCOMPARE(player.drawRect(), expected);

        // The frame inside the rectangle, the background around it.
        const QImage shot = player.grab().toImage();
        QVERIFY(std::abs(qGray(shot.pixel(expected.center())) - greys[0]) <= 2);
        const QPoint outside = expected.left() > 0 ? QPoint(expected.left() / 2, widget.height() / 2)
                                                   : QPoint(widget.width() / 2, expected.top() / 2);
        if (expected.size() != widget)
            QCOMPARE(shot.pixelColor(outside), QColor(0x33, 0x33, 0x33));
    }
};

QTEST_MAIN(TestVideoPlayer)
#include "tst_videoplayer.moc"
