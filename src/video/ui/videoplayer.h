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

class QVideoFrame;
class QVideoSink;

namespace OVX {

// Plays one video file and paints its frames itself, scaled into the widget with the aspect kept.
// The record viewer keeps one per video to replay an experiment in step with its signals: a seek
// while paused shows the frame there and pauses again.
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
    void onFrame(const QVideoFrame& videoFrame);
    // The frame shown next is the one at ms, not one decoded before the seek.
    void awaitFrameAt(qint64 ms);
    bool isAwaitedFrame(const QVideoFrame& videoFrame);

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
    qint64 m_awaitedUs = -1;
    bool m_queuedBeforeSeek = false;
    quint64 m_seekSerial = 0;
    ConnectionHelper m_connections;
};

} // namespace OVX
