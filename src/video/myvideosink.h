#pragma once

#include "core/clock.h"
#include "core/connectionhelper.h"

#include <QImage>
#include <QPointer>
#include <QVideoSink>

class QVideoFrame;

// The sink every frame of a camera view passes through: it hands frames on to a second sink (the
// picture widget's), paces them to 12 frames per second while a network recording is timed, stamps
// their start times and turns each one into a picture in the chosen orientation.
class MyVideoSink : public QVideoSink
{
    Q_OBJECT
public:
    enum VideoTransformationType { NoTransformation = 0, Rotate180 = 1, MirrorX = 2, MirrorY = 3 };
    Q_ENUM(VideoTransformationType)

    static constexpr double PacedFrameRate = 12.0;

    explicit MyVideoSink(QObject* parent = nullptr);
    ~MyVideoSink() override;

    // Frames that may have been passed on so far while no frame clock runs; 0 passes every frame.
    int expectedFrameCount = 0;
    // Frames passed on since the frame clock was last restarted.
    int passedCount = 0;

    void setVideoSink(QVideoSink* sink);
    QVideoSink* targetSink() const { return m_target; }
    void setVideoTransformation(VideoTransformationType transformation);
    VideoTransformationType videoTransformation() const { return m_transformation; }
    // Kept for the owner; the sink itself converts in colour.
    void setGrayscaleMode(bool on);
    bool grayscaleMode() const { return m_grayscale; }

    // On: (re)starts the frame clock and zeroes the passed count; off: drops the clock.
    void triggerVideoFrameTimeRecording(bool on);
    bool frameClockRunning() const { return m_clockStart >= 0; }
    qint64 frameClockElapsedMs() const;
    // The frame clock runs on its monotonic count. Not owned.
    void setClock(Clock* clock);

    QImage lastImage() const { return m_image; }

    // No frame is handled after this.
    void finish();

signals:
    void newImage(QImage image);

protected slots:
    void newFrame(const QVideoFrame& frame);

private:
    QPointer<QVideoSink> m_target;
    QImage m_image;
    bool m_grayscale = false;
    ConnectionHelper m_connections{QStringLiteral("MyVideoSink")};
    qint64 m_clockStart = -1;
    Clock* m_clock = Clock::system();
    VideoTransformationType m_transformation = NoTransformation;
};
