// The camera view's network cameras: the player, its watchdog and the frames it records.
#include "video/ui/videowidget.h"

#include "core/nbackgroundthread.h"
#include "video/networkplayer.h"
#include "video/ui/videowidget_p.h"
#include "video/videolog.h"
#include "video/videorecorder.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVideoWidget>

#include <cmath>

using namespace videowidget;

// Tells how many times a frame must be written to cover the time the recording is behind. At 25
// frames a second a lag of 500 ms gives 12.5, cut to 12; a lag of 10 ms, or a negative one, still
// gives one copy. The upper bound at that rate is 90000.
int VideoWidget::networkRepeatCount(qint64 lagMs, double frameRate)
{
    const double copies = std::floor(double(lagMs) * frameRate / 1000.0);
    return int(qBound(1.0, copies, frameRate * kMaxRepeatSeconds));
}

QUrl VideoWidget::networkSource() const
{
    // The suffix test is case-sensitive, and the file must exist. Any other text is parsed as a
    // URL, with tolerance for small mistakes in its encoding.
    if (networkAddress.endsWith(QStringLiteral(".mp4")) && QFileInfo::exists(networkAddress))
        return QUrl::fromLocalFile(networkAddress);
    return QUrl(networkAddress, QUrl::TolerantMode);
}

// Touches nothing but the player, so the sink, the recorder and a running recording carry on
// across a reconnect.
void VideoWidget::reconnectNetwork()
{
    if (player)
        player->reconnect(networkSource());
}

void VideoWidget::recreateRtsp()
{
    stopCamera(false);
    if (!m_cameraName.startsWith(kNetworkPrefix))
        return;
    // selectCam has cleared the address, so it is taken from the name again: "network:clip.mp4"
    // gives "clip.mp4".
    networkAddress = m_cameraName.mid(kNetworkPrefix.size());
    worker->restart();
    const quint64 generation = ++m_sourceGeneration;

    // In label mode this widget gets no parent and is never shown, but it is still needed for its
    // video sink, which is handed to our sink below.
    videoWidget = new QVideoWidget();
    if (!labelMode) {
        videoWidget->setParent(container);
        frameHolders << videoWidget;
        videoWidget->show();
        resizeFrameHolders();
    }
    // The frames arrive as pictures from the sink; the recorder is also their frame input.
    recorder = new VideoRecorder();
    watchRecorder(recorder, true);
    recorder->setMediaFormat(defaultMediaFormat());
    // onNetworkImage counts its copies with the same rate; if the two differed, the file's length
    // would drift from real time.
    recorder->setVideoFrameRate(networkFrameRate);

    player = new NetworkPlayer();
    const QUrl source = networkSource();
    if (source.isLocalFile())
        qCDebug(lcVideo) << "LOCAL VIDEO" << source.fileName();
    player->setSource(source);

    // The timer repeats, so a silent camera is retried at each interval until a frame arrives and
    // onNetworkImage starts the count afresh.
    watchdog = new QTimer();
    watchdog->setInterval(NetworkWatchdogMs);
    sourceConnections << connect(watchdog, &QTimer::timeout, this, [this]() {
        qCDebug(lcVideo) << "NETCAM TIMEOUT, reconnecting";
        reconnectNetwork();
    });
    sourceConnections << connect(player, &NetworkPlayer::errorOccurred, this,
                                 [this](QMediaPlayer::Error, const QString& text) {
                                     qCDebug(lcVideo) << "NETCAM error:" << text;
                                     if (watchdog)
                                         watchdog->stop();
                                     // The timer is halted around the reconnect, which gives the
                                     // new attempt a full interval before it is judged.
                                     reconnectNetwork();
                                     if (watchdog)
                                         watchdog->start();
                                 });

    sink = new MyVideoSink(this);
    sink->setClock(m_clock);
    sink->setVideoTransformation(transformation);
    sink->setVideoSink(videoWidget->videoSink());
    player->setVideoSink(sink);
    sourceConnections << connect(
        sink, &MyVideoSink::newImage, this,
        [this, generation](QImage image) {
            if (generation == m_sourceGeneration)
                onNetworkImage(image);
        },
        Qt::QueuedConnection);
    player->play();
    watchdog->start();
}

void VideoWidget::onNetworkImage(const QImage& image)
{
    // An empty picture does not count as a sign of life: the watchdog keeps running.
    if (image.isNull())
        return;
    if (watchdog)
        watchdog->stop();
    lastNetworkFrame = image.copy();
    // Frames are fed only once the recording clock is set, or a stale start time would repeat
    // the first frame for the whole time since the epoch of the clock.
    if (recorder && recorder->recorderState() == QMediaRecorder::RecordingState && recordStartMs >= 0) {
        // Suppose recording began at 10000 ms, the recorder holds 2000 ms and the clock reads
        // 12200. The lag is 200 ms, which at 25 frames a second makes 5 copies. What rounding
        // drops stays in the next lag, so the error does not add up.
        const qint64 lag = m_clock->monotonicMs() - (recordStartMs + recorder->duration());
        recorder->sendVideoFrame(lastNetworkFrame, networkRepeatCount(lag, networkFrameRate));
    }
    if (labelMode)
        frameLabel->setPixmap(
            QPixmap::fromImage(image.scaled(container->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    if (fetchFrameEnabled && !selfContained)
        emit fetchFrame(image.copy());
    if (image.width() != frameSize.width()) {
        frameSize = image.size();
        resizeFrameHolders();
    }
    // The interval is counted from the end of the handling, so time spent on scaling or encoding
    // is not taken from it.
    if (watchdog)
        watchdog->start();
}
