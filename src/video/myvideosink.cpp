/*
 * Takes in frames through videoFrameChanged and handles each in newFrame(). A running frame clock
 * stamps the start time, then pacing decides whether the frame goes on to the target; one that
 * pacing drops yields no picture either. What remains is mapped, copied into m_image, flipped as
 * the transformation asks and emitted with newImage().
 */
#include "video/myvideosink.h"

#include <QMetaType>
#include <QVideoFrame>
#include <QVideoFrameFormat>

namespace {

// Frames in a picture layout are copied straight from the mapped planes; the rest are unmapped
// again and converted. The map count is kept here: a frame may still call itself mapped after it.
QImage pictureOf(QVideoFrame& frame, bool& mapped)
{
    const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    if (format != QImage::Format_Invalid) {
        const QImage view(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), format);
        // The view only borrows the mapped memory, so it needs a deep copy to outlive the unmap.
        return view.copy();
    }
    frame.unmap();
    mapped = false;
    return frame.toImage();
}

} // namespace

MyVideoSink::MyVideoSink(QObject* parent)
    : QVideoSink(parent)
{
    static const bool registered =
        (qRegisterMetaType<MyVideoSink::VideoTransformationType>("VideoTransformationType"), true);
    Q_UNUSED(registered);
    m_connections << connect(this, &QVideoSink::videoFrameChanged, this, &MyVideoSink::newFrame);
}

MyVideoSink::~MyVideoSink() = default;

void MyVideoSink::setVideoSink(QVideoSink* sink)
{
    m_target = sink;
}

void MyVideoSink::setVideoTransformation(VideoTransformationType transformation)
{
    m_transformation = transformation;
}

void MyVideoSink::setGrayscaleMode(bool on)
{
    m_grayscale = on;
}

void MyVideoSink::setClock(Clock* clock)
{
    // A start already recorded keeps the former clock's count, so the clock is set before timing
    // begins.
    m_clock = clock ? clock : Clock::system();
}

void MyVideoSink::triggerVideoFrameTimeRecording(bool on)
{
    if (on) {
        m_clockStart = m_clock->monotonicNs();
        passedCount = 0;
    } else {
        m_clockStart = -1;
    }
}

qint64 MyVideoSink::frameClockElapsedMs() const
{
    return m_clockStart < 0 ? 0 : (m_clock->monotonicNs() - m_clockStart) / 1000000;
}

void MyVideoSink::finish()
{
    m_target = nullptr;
    m_connections.clear();
}

void MyVideoSink::newFrame(const QVideoFrame& frame)
{
    QVideoFrame copy = frame;
    // QVideoFrame is explicitly shared, so the stamp also shows in the frame handed to the target.
    // Nanoseconds become the microseconds that start times use.
    if (m_clockStart >= 0)
        copy.setStartTime((m_clock->monotonicNs() - m_clockStart) / 1000);

    if (m_target) {
        const int allowed =
            m_clockStart >= 0 ? int(frameClockElapsedMs() / 1000.0 * PacedFrameRate) : expectedFrameCount;
        // After 500 ms allowed is 6, so a frame is dropped once passedCount has reached 8. While
        // allowed is still 0, in the first 83 ms, nothing is dropped.
        if (allowed > 0 && passedCount > allowed + 1)
            return;
        passedCount++;
        m_target->setVideoFrame(frame);
    }

    if (!copy.map(QVideoFrame::ReadOnly))
        return;
    bool mapped = true;
    if (copy.isValid()) {
        m_image = pictureOf(copy, mapped);
        const bool horizontal = m_transformation == Rotate180 || m_transformation == MirrorX;
        const bool vertical = m_transformation == Rotate180 || m_transformation == MirrorY;
        if (horizontal || vertical)
            m_image = std::move(m_image).mirrored(horizontal, vertical);
        emit newImage(m_image);
    }
    if (mapped)
        copy.unmap();
}
