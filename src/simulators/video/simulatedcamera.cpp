/*
 * Draws numbered test frames and hands them to a video sink. Frames come from step(), which is
 * called either by the timer or directly, and both ways share one frame counter. Whatever changes
 * the active state, the format or the auto-run setting goes through updateTimer(), so the timer
 * runs only while the camera is active and auto-run is on. testPattern() and frameNumberOf() are a
 * pair: one paints the number as blocks, the other reads it back from the same positions.
 */
#include "simulators/video/simulatedcamera.h"

#include "video/videoframehelper.h"

#include <QFont>
#include <QPainter>
#include <QVideoSink>

#include <cmath>

namespace {

// Sixteen bits hold 0 to 65535, so frame 65536 reads back as 0. With a margin block at each end
// the strip is 18 * 16 = 288 pixels wide.
constexpr int kBits = 16;
constexpr int kBlock = 16;

QSize frameSizeOf(const VideoInputFormat& format)
{
    return format.resolution.isValid() && !format.resolution.isEmpty() ? format.resolution : QSize(640, 480);
}

} // namespace

SimulatedCamera::SimulatedCamera(const VideoInputDevice& device, QObject* parent)
    : VideoCamera(parent)
    , m_device(device)
{
    if (!device.videoFormats().isEmpty())
        m_format = device.videoFormats().constFirst();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this]() { step(1); });
}

void SimulatedCamera::setActive(bool active)
{
    // A camera that has failed cannot be started again, but switching it off still passes.
    if (active && m_error != QCamera::NoError)
        return;
    if (m_active == active)
        return;
    m_active = active;
    updateTimer();
    emit activeChanged(active);
}

void SimulatedCamera::setCameraFormat(const VideoInputFormat& format)
{
    m_format = format;
    updateTimer();
}

void SimulatedCamera::setVideoSink(QVideoSink* sink)
{
    m_sink = sink;
}

void SimulatedCamera::setAutoRun(bool on)
{
    m_autoRun = on;
    updateTimer();
}

int SimulatedCamera::step(int count)
{
    int delivered = 0;
    // m_active is tested again for each frame, because a receiver of the last one may have stopped
    // the camera.
    for (int i = 0; i < count && m_active; i++) {
        const QVideoFrame frame = VideoFrameHelper::fromImage(testPattern(frameSizeOf(m_format), m_frames));
        m_frames++;
        delivered++;
        if (m_sink)
            m_sink->setVideoFrame(frame);
    }
    return delivered;
}

void SimulatedCamera::raiseError(const QString& text)
{
    // The whole state is set before the signals, so a slot sees the error and the stopped camera
    // together.
    m_error = QCamera::CameraError;
    m_errorString = text;
    const bool wasActive = m_active;
    m_active = false;
    updateTimer();
    if (wasActive)
        emit activeChanged(false);
    emit errorChanged();
}

void SimulatedCamera::updateTimer()
{
    const double rate = m_format.maxFrameRate > 0 ? m_format.maxFrameRate : 25.0;
    // 30 frames per second give 33 ms; the lower bound keeps very high rates from rounding to 0.
    m_timer.setInterval(qMax(1, int(std::lround(1000.0 / rate))));
    if (m_active && m_autoRun)
        m_timer.start();
    else
        m_timer.stop();
}

QImage SimulatedCamera::testPattern(QSize size, int frameNumber)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width();
    const int h = size.height();
    // Eight colour bars sliding one step per frame, and a square that sweeps across.
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue,
                                  Qt::darkGray};
    const int barWidth = qMax(1, w / 8);
    const int shift = (frameNumber * 4) % qMax(1, w);
    // A ninth bar fills the gap that the shift leaves at the right. At width 640, frame 25 shifts
    // by 100: the bars start at -20 with the second colour.
    for (int i = 0; i <= 8; i++)
        painter.fillRect(i * barWidth - shift % barWidth, 0, barWidth, h, bars[(i + shift / barWidth) % 8]);
    const int side = qMax(8, h / 6);
    const int travel = qMax(1, w - side);
    // Runs there and back: at 640x480 travel is 560, so frame 100 gives 800 and the square stands
    // at 1120 - 800 = 320, moving left.
    const int position = frameNumber * 8 % (2 * travel);
    painter.fillRect(position < travel ? position : 2 * travel - position, h - side - h / 12, side, side, Qt::black);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, h / 8));
    font.setBold(true);
    painter.setFont(font);
    const QRect box(0, h / 3, w, h / 4);
    painter.fillRect(box.adjusted(w / 4, 0, -w / 4, 0), QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("#%1").arg(frameNumber));

    // Painted last so that nothing covers it. Bit 0 is leftmost: frame 5 has its first and third
    // blocks white.
    painter.fillRect(0, 0, kBits * kBlock + 2 * kBlock, 2 * kBlock, Qt::gray);
    for (int bit = 0; bit < kBits; bit++)
        painter.fillRect(kBlock + bit * kBlock, kBlock / 2, kBlock, kBlock,
                         (frameNumber >> bit) & 1 ? Qt::white : Qt::black);
    return image;
}

int SimulatedCamera::frameNumberOf(const QImage& image)
{
    // Only the size is checked, so the caller must know that the image holds a test pattern.
    if (image.width() < (kBits + 2) * kBlock || image.height() < 2 * kBlock)
        return -1;
    int number = 0;
    for (int bit = 0; bit < kBits; bit++) {
        // Samples the middle of the block, farthest from edges that compression blurs.
        const QColor c = image.pixelColor(kBlock + bit * kBlock + kBlock / 2, kBlock);
        if (qGray(c.rgb()) > 128)
            number |= 1 << bit;
    }
    return number;
}
