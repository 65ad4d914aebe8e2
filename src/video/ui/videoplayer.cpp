/*
 * Plays a media file through a QMediaPlayer and paints the pictures itself. The decoder offers its
 * frames to a LatestFrameConverter; finished pictures are stored under m_frameMutex, and a queued
 * onShown() repaints on the window's thread. A seek moves the player, restarts the converter
 * through awaitFrameAt() and then plays; when it is to end paused, onShown() pauses once the held
 * picture shows. Loading takes the same path, with playback started by onMediaStatus() when the
 * media is loaded.
 */
#include "video/ui/videoplayer.h"

#include "core/soundserver.h"
#include "video/latestframeconverter.h"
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
#include <utility>

namespace OVX {

VideoPlayer::VideoPlayer(QWidget* parent)
    : QWidget(parent)
{
    // Comes before the first multimedia object of this widget, because Qt settles on its
    // multimedia backend at first use.
    MediaBackend::choose();
    m_player = new QMediaPlayer(this);
    m_videoSink = new QVideoSink(this);
    // Without a reachable sound server the default output is not even asked for; the device stays
    // null and the video plays without an audio output.
    const QAudioDevice output = SoundServer::reachable() ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (!output.isNull())
        m_player->setAudioOutput(new QAudioOutput(output, this));
    m_frames = std::make_shared<LatestFrameConverter>(
        [this](LatestFrameConverter::Picture&& picture) {
            QMutexLocker locker(&m_frameMutex);
            m_frame = std::move(picture.image);
            m_shownUs = picture.startUs;
            // Kept set until onShown() takes it: when an ordinary picture replaces a held one
            // before the repaint runs, the pause of the seek is still carried out.
            m_heldShown = m_heldShown || picture.held;
            // One repaint waits in the window's queue at a time, whatever the frame rate.
            if (!std::exchange(m_shownPosted, true))
                QMetaObject::invokeMethod(this, &VideoPlayer::onShown, Qt::QueuedConnection);
        },
        [this] { QMetaObject::invokeMethod(this, &VideoPlayer::onShown, Qt::QueuedConnection); });
    // Queued, so that every reaction runs on the GUI thread after the event that caused it.
    m_connections << connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VideoPlayer::onMediaStatus,
                             Qt::QueuedConnection);
    m_connections << connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                             &VideoPlayer::playbackStateChanged, Qt::QueuedConnection);
    m_connections << connect(m_player, &QMediaPlayer::positionChanged, this, &VideoPlayer::positionChanged,
                             Qt::QueuedConnection);
    // Frames are taken on the decoder's thread and never queue up on the window's: a slow conversion leaves
    // frames out instead of holding the decoder or the window.
    m_connections << connect(
        m_videoSink, &QVideoSink::videoFrameChanged, m_videoSink,
        [frames = m_frames](const QVideoFrame& frame) { frames->offer(frame); }, Qt::DirectConnection);
    // Attached after the frame handler is connected, so that no frame reaches the sink unheard.
    m_player->setVideoSink(m_videoSink);
    clear();
}

VideoPlayer::~VideoPlayer()
{
    // The player stops first so that it gives out no more frames. The converter's callbacks use
    // this object's mutex and image, so it is closed while both still exist.
    m_player->stop();
    m_connections.clear();
    m_frames->close();
}

// Only starts the loading. onMediaStatus() plays the media once it is loaded, and onShown() pauses
// it when the first picture shows.
void VideoPlayer::setSource(const QString& path)
{
    if (m_playerReady)
        m_player->pause();
    clear();
    if (!m_playerReady)
        return;
    MediaBackend::setSource(m_player, path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    awaitFrameAt(0, true);
    m_pauseOnFrame = true;
}

QString VideoPlayer::source() const
{
    return m_player->source().toString();
}

void VideoPlayer::play()
{
    // Drops the pause a seek may still be waiting to make; otherwise onShown() would stop this
    // playback at its first held picture.
    m_pauseOnFrame = false;
    m_frames->release();
    if (m_playerReady)
        m_player->play();
}

void VideoPlayer::pause()
{
    m_frames->hold();
    if (m_playerReady)
        m_player->pause();
}

void VideoPlayer::setPosition(qint64 ms)
{
    if (!m_playerReady)
        return;
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_player->setPosition(ms);
    awaitFrameAt(ms, !playing);
    if (!playing)
        m_pauseOnFrame = true;
    m_player->play();
}

// Does not look at the playback state, so a video that was playing also ends up paused on the
// frame at ms.
void VideoPlayer::setPositionAndStop(qint64 ms)
{
    if (!m_playerReady)
        return;
    m_player->setPosition(ms);
    awaitFrameAt(ms, true);
    m_pauseOnFrame = true;
    // Playing makes the decoder give out the frame at the new position; onShown() pauses again
    // when it shows.
    m_player->play();
}

void VideoPlayer::playFrom(qint64 ms)
{
    if (!m_playerReady)
        return;
    m_player->setPosition(ms);
    awaitFrameAt(ms, false);
    // A paused seek may still be under way, and its pause must not stop this playback.
    m_pauseOnFrame = false;
    m_player->play();
}

// Call it after moving the player and before playing. The converter counts in microseconds, so 40
// ms is passed as 40000, and any negative ms as -1.
void VideoPlayer::awaitFrameAt(qint64 ms, bool hold)
{
    // After the player's own seek: what the decoder gave out before it is behind the seek.
    m_frames->restart(ms < 0 ? -1 : ms * 1000, hold);
    // A videoFinished still waiting for its last frame belongs to the position just left, and is
    // dropped. So is a held picture of an earlier seek, which must not pause this one.
    m_finishing = false;
    QMutexLocker locker(&m_frameMutex);
    m_heldShown = false;
}

void VideoPlayer::clear()
{
    m_videoSize = QSize(-1, -1);
    m_frameRate = 0;
    // While the player is being emptied, calls that come back into play(), pause() or a seek leave
    // it alone.
    m_playerReady = false;
    m_player->stop();
    m_player->setPosition(0);
    m_player->setSource(QUrl());
    m_playerReady = true;
    // Restarted before the image is wiped: the other way round, a picture of the old video could
    // be stored again afterwards.
    awaitFrameAt(-1, false);
    {
        QMutexLocker locker(&m_frameMutex);
        m_frame = QImage();
        m_shownUs = -1;
    }
    update();
}

bool VideoPlayer::hasLanded() const
{
    return m_frames->hasLanded();
}

// Cuts to whole milliseconds, so 33366 us gives 33. The negative case is kept apart because -1 /
// 1000 would be 0, a valid start.
qint64 VideoPlayer::decodedStartMs() const
{
    const qint64 us = m_frames->takenStartUs();
    return us < 0 ? -1 : us / 1000;
}

// A frame that starts at 200000 us and has no end, in a video of 25 frames per second, gets 1e6 /
// 25 = 40000 us added and ends at 240 ms.
qint64 VideoPlayer::decodedEndMs() const
{
    const qint64 start = m_frames->takenStartUs();
    const qint64 end = m_frames->takenEndUs();
    if (start < 0)
        return -1;
    // A frame without an end lasts one frame of the video's rate.
    if (end <= start && m_frameRate > 0)
        return (start + qint64(1e6 / m_frameRate)) / 1000;
    return end / 1000;
}

qint64 VideoPlayer::shownStartMs() const
{
    QMutexLocker locker(&m_frameMutex);
    return m_shownUs < 0 ? -1 : m_shownUs / 1000;
}

qint64 VideoPlayer::droppedFrames() const
{
    return m_frames->droppedFrames();
}

int VideoPlayer::waitingFrames() const
{
    return m_frames->waitingFrames();
}

void VideoPlayer::setFrameConverter(std::function<QImage(const QVideoFrame&)> converter)
{
    m_frames->setConverter(std::move(converter));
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

// Fits the video into the widget and centres it. A 640x320 video (aspect 2) in an 800x600 widget
// is limited by the width: it is drawn 800x400 at y = 100, with a scale of 800 / 640 = 1.25.
void VideoPlayer::emitSize()
{
    const int w = m_videoSize.width();
    const int h = m_videoSize.height();
    // A zero side would divide by zero below. Listeners get an empty rectangle, while m_targetRect
    // keeps its last value.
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
    // A shared copy, so that the next frame is stored while this one is scaled.
    const QImage frame = frameImage();
    if (frame.isNull() || m_targetRect.width() < 1)
        return;
    const QImage scaled = frame.scaled(m_targetRect.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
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
        // No further frame comes after the end, so a seek that still waits for one would wait for
        // good.
        m_frames->stopAwaiting();
        // Told once the last frame shows.
        m_finishing = true;
        // Tried at once, because with no picture waiting there may be no later onShown() to do it.
        finishOnceShown();
        break;
    case QMediaPlayer::BufferedMedia:
        // Only until the first frame shows: once paused on it, playing again would show the next one.
        if (m_player->playbackState() != QMediaPlayer::PlayingState && frameImage().isNull()) {
            m_pauseOnFrame = true;
            m_player->play();
        }
        break;
    case QMediaPlayer::LoadedMedia: {
        // The status arrives queued, so the player may have been emptied in the meantime.
        if (m_player->source().isEmpty())
            break;
        // Sent before the frame rate and size are read: a slot that needs them should wait for
        // their own signals below.
        emit videoLoaded();
        emit durationChanged(m_player->duration());
        const QMediaMetaData meta = m_player->metaData();
        // A missing entry converts to 0, which decodedEndMs() takes as an unknown rate.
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

// Runs at the end of the media and after each shown picture. The flag is cleared before the
// signal, so the end is told once even if a slot seeks or loads another file.
void VideoPlayer::finishOnceShown()
{
    if (!m_finishing || m_frames->waitingFrames() > 0)
        return;
    m_finishing = false;
    emit videoFinished();
}

void VideoPlayer::onShown()
{
    bool held = false;
    {
        QMutexLocker locker(&m_frameMutex);
        // Cleared under the lock before the repaint, so that a picture stored from here on posts a
        // call of its own.
        m_shownPosted = false;
        held = std::exchange(m_heldShown, false);
    }
    update();
    finishOnceShown();
    if (!held || !m_pauseOnFrame || m_player->source().isEmpty())
        return;
    // Paused once the frame of the seek shows, so that the player's own pause tells of it too.
    m_pauseOnFrame = false;
    if (m_playerReady)
        m_player->pause();
    // Also reaches listeners when the player was paused already and reports no change; otherwise
    // they can hear of the pause twice.
    emit playbackStateChanged(QMediaPlayer::PausedState);
}

} // namespace OVX
