#include "video/ui/videoplayer.h"

#include "core/soundserver.h"
#include "video/mediabackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

namespace OVX {

VideoPlayer::VideoPlayer(QWidget* parent)
    : QWidget(parent)
{
    MediaBackend::choose();
    m_player = new QMediaPlayer(this);
    m_videoSink = new QVideoSink(this);
    const QAudioDevice output = SoundServer::reachable() ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (!output.isNull())
        m_player->setAudioOutput(new QAudioOutput(output, this));
    // Queued, so that every reaction runs on the GUI thread after the event that caused it.
    m_connections << connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VideoPlayer::onMediaStatus,
                             Qt::QueuedConnection);
    m_connections << connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                             &VideoPlayer::playbackStateChanged, Qt::QueuedConnection);
    m_connections << connect(m_player, &QMediaPlayer::positionChanged, this, &VideoPlayer::positionChanged,
                             Qt::QueuedConnection);
    m_connections << connect(m_videoSink, &QVideoSink::videoFrameChanged, this, &VideoPlayer::onFrame,
                             Qt::QueuedConnection);
    m_player->setVideoSink(m_videoSink);
    clear();
}

VideoPlayer::~VideoPlayer()
{
    m_connections.clear();
    m_player->stop();
}

void VideoPlayer::setSource(const QString& path)
{
    if (m_playerReady)
        m_player->pause();
    clear();
    if (!m_playerReady)
        return;
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    awaitFrameAt(0);
    m_pauseOnFrame = true;
}

QString VideoPlayer::source() const
{
    return m_player->source().toString();
}

void VideoPlayer::play()
{
    m_pauseOnFrame = false;
    if (m_playerReady)
        m_player->play();
}

void VideoPlayer::pause()
{
    if (m_playerReady)
        m_player->pause();
}

void VideoPlayer::setPosition(qint64 ms)
{
    if (!m_playerReady)
        return;
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_player->setPosition(ms);
    awaitFrameAt(ms);
    if (!playing)
        m_pauseOnFrame = true;
    m_player->play();
}

void VideoPlayer::setPositionAndStop(qint64 ms)
{
    if (!m_playerReady)
        return;
    m_player->setPosition(ms);
    awaitFrameAt(ms);
    m_pauseOnFrame = true;
    m_player->play();
}

void VideoPlayer::awaitFrameAt(qint64 ms)
{
    m_awaitedUs = ms * 1000;
    m_queuedBeforeSeek = true;
    const quint64 serial = ++m_seekSerial;
    // Frames decoded before the seek are still queued; this runs after them.
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == m_seekSerial)
                m_queuedBeforeSeek = false;
        },
        Qt::QueuedConnection);
}

bool VideoPlayer::isAwaitedFrame(const QVideoFrame& videoFrame)
{
    if (m_awaitedUs < 0)
        return true;
    if (m_queuedBeforeSeek)
        return false;
    // A backend that lands on an earlier key frame plays on up to the position asked for.
    const qint64 end = videoFrame.endTime();
    if (videoFrame.startTime() >= 0 && end > videoFrame.startTime() && end <= m_awaitedUs)
        return false;
    m_awaitedUs = -1;
    return true;
}

void VideoPlayer::clear()
{
    m_videoSize = QSize(-1, -1);
    m_frameRate = 0;
    m_awaitedUs = -1;
    {
        QMutexLocker locker(&m_frameMutex);
        m_frame = QImage();
    }
    m_playerReady = false;
    m_player->stop();
    m_player->setPosition(0);
    m_player->setSource(QUrl());
    m_playerReady = true;
    update();
}

qint64 VideoPlayer::durationMs() const
{
    return m_player->duration();
}

qint64 VideoPlayer::positionMs() const
{
    return m_player->position();
}

QMediaPlayer::PlaybackState VideoPlayer::playbackState() const
{
    return m_player->playbackState();
}

void VideoPlayer::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

QImage VideoPlayer::frameImage() const
{
    QMutexLocker locker(&m_frameMutex);
    return m_frame;
}

void VideoPlayer::emitSize()
{
    const int w = m_videoSize.width();
    const int h = m_videoSize.height();
    if (w == 0 || h == 0) {
        emit resized(QRect(), 0, 0);
        return;
    }
    const double W = width();
    const double H = height();
    const double aspect = double(w) / double(h);
    int drawnWidth = width();
    int drawnHeight = height();
    int x = 0;
    int y = 0;
    if (W / H > aspect) {
        drawnWidth = int(std::floor(H * aspect));
        x = (width() - drawnWidth) / 2;
    } else {
        drawnHeight = int(std::floor(W / aspect));
        y = (height() - drawnHeight) / 2;
    }
    m_targetRect = QRect(x, y, drawnWidth, drawnHeight);
    emit resized(m_targetRect, aspect, double(drawnWidth) / w);
}

void VideoPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    QMutexLocker locker(&m_frameMutex);
    if (m_frame.isNull() || m_targetRect.width() < 1)
        return;
    const QImage scaled = m_frame.scaled(m_targetRect.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    painter.drawImage(m_targetRect.topLeft(), scaled);
}

void VideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emitSize();
}

void VideoPlayer::onMediaStatus(QMediaPlayer::MediaStatus status)
{
    if (!m_playerReady)
        return;
    switch (status) {
    case QMediaPlayer::EndOfMedia:
        m_awaitedUs = -1;
        emit videoFinished();
        break;
    case QMediaPlayer::BufferedMedia:
        if (m_player->playbackState() != QMediaPlayer::PlayingState) {
            m_pauseOnFrame = true;
            m_player->play();
        }
        break;
    case QMediaPlayer::LoadedMedia: {
        if (m_player->source().isEmpty())
            break;
        emit videoLoaded();
        emit durationChanged(m_player->duration());
        const QMediaMetaData meta = m_player->metaData();
        m_frameRate = meta.value(QMediaMetaData::VideoFrameRate).toDouble();
        const QVariant resolution = meta.value(QMediaMetaData::Resolution);
        m_videoSize = resolution.isValid() ? resolution.toSize() : QSize(-1, -1);
        emit videoSizeChanged(m_videoSize);
        emit videoFrameRateChanged(m_frameRate);
        emitSize();
        // This Qt's backend buffers only once playing, so the first frame is asked for here.
        if (m_player->playbackState() != QMediaPlayer::PlayingState) {
            m_pauseOnFrame = true;
            m_player->play();
        }
        break;
    }
    default:
        break;
    }
}

void VideoPlayer::onFrame(const QVideoFrame& videoFrame)
{
    // Frames still queued from before a seek or from a source that was cleared are not shown.
    if (!videoFrame.isValid() || m_player->source().isEmpty() || !isAwaitedFrame(videoFrame))
        return;
    QVideoFrame copy(videoFrame);
    if (copy.map(QVideoFrame::ReadOnly)) {
        const QImage image = copy.toImage();
        if (!image.isNull()) {
            QMutexLocker locker(&m_frameMutex);
            m_frame = image.copy();
        }
        copy.unmap();
        update();
    }
    if (m_pauseOnFrame) {
        m_pauseOnFrame = false;
        if (m_playerReady)
            m_player->pause();
        update();
        emit playbackStateChanged(QMediaPlayer::PausedState);
    }
}

} // namespace OVX
