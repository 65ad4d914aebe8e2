#pragma once

#include "core/connectionhelper.h"

#include <QColor>
#include <QImage>
#include <QMediaPlayer>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class LatestFrameConverter;
class QVideoFrame;
class QVideoSink;

namespace OVX {

// Plays one video file and paints its frames itself, scaled into the widget with the aspect kept.
// The record viewer keeps one per video to replay an experiment in step with its signals: a seek
// while paused shows the frame there and pauses again. Frames are turned into pictures off the
// window's thread, the newest first: one that cannot be shown before the next is due is left out.
class VideoPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // Loads the file and shows its first frame, paused; an empty path empties the player.
    void setSource(const QString& path);
    QString source() const;
    void play();
    void pause();
    // Keeps playing when it was playing; otherwise shows the frame at ms and pauses.
    void setPosition(qint64 ms);
    void setPositionAndStop(qint64 ms);
    // Plays on from ms, whether it played or not.
    void playFrom(qint64 ms);
    void clear();

    qint64 durationMs() const;
    qint64 positionMs() const;
    double frameRate() const { return m_frameRate; }
    QSize videoSize() const { return m_videoSize; }
    QMediaPlayer::PlaybackState playbackState() const;
    QColor background() const { return m_background; }
    void setBackground(const QColor& colour);
    // The last frame shown, at the video's own size; null when empty.
    QImage frameImage() const;
    // Where the video is drawn in the widget.
    QRect drawRect() const { return m_targetRect; }
    void emitSize();

    // The decoder has given out the frame of the last seek or source (or none was asked for).
    bool hasLanded() const;
    // The span, in ms of the video, of the newest frame the decoder gave out; -1 before the first.
    qint64 decodedStartMs() const;
    qint64 decodedEndMs() const;
    // The start of the frame shown, in ms of the video; -1 when none.
    qint64 shownStartMs() const;
    // Frames left out because a newer one came before they could be shown, and frames waiting now
    // (at most one beside the one being converted).
    qint64 droppedFrames() const;
    int waitingFrames() const;
    // How a frame becomes a picture, off the window's thread; FFmpeg's scaler when not set.
    void setFrameConverter(std::function<QImage(const QVideoFrame&)> converter);

signals:
    void positionChanged(qint64 posMs);
    void durationChanged(qint64 durationMs);
    void videoFrameRateChanged(double frameRate);
    void videoSizeChanged(QSize videoSize);
    void videoLoaded();
    void videoFinished();
    void playbackStateChanged(QMediaPlayer::PlaybackState state);
    void resized(QRect rect, double whRatio, double visRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onMediaStatus(QMediaPlayer::MediaStatus status);
    // A picture was stored, or the frame of a paused seek came; runs on the window's thread.
    void onShown();
    void finishOnceShown();
    // Frames given out before are not shown; the next shown is the one at ms (-1: any), and with hold
    // the player pauses on it.
    void awaitFrameAt(qint64 ms, bool hold);

    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_videoSink = nullptr;
    QSize m_videoSize{-1, -1};
    QImage m_frame;
    QColor m_background{0x33, 0x33, 0x33};
    mutable QMutex m_frameMutex;
    double m_frameRate = 0;
    bool m_pauseOnFrame = true;
    bool m_playerReady = true;
    QRect m_targetRect;
    // Guarded by m_frameMutex with m_frame: set by the converting thread, read on the window's.
    qint64 m_shownUs = -1;
    bool m_heldShown = false;
    bool m_shownPosted = false;
    // The end of the media came; videoFinished waits for its last frame to show.
    bool m_finishing = false;
    // Shared with the decoder's thread, which may still be handing it a frame while the player goes.
    std::shared_ptr<LatestFrameConverter> m_frames;
    ConnectionHelper m_connections;
};

} // namespace OVX
