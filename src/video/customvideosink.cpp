/*
 * Turns incoming NV12 and YUYV frames into 8-bit grey images, announces them through newImage()
 * and hands the original frame on to an optional second sink. The base sink's own signal drives
 * this, so giving this object a frame is enough.
 */
#include "video/customvideosink.h"

#include <QVideoFrame>

#include <cstring>

CustomVideoSink::CustomVideoSink(QObject* parent)
    : QVideoSink(parent)
{
    connect(this, &QVideoSink::videoFrameChanged, this, &CustomVideoSink::newFrame);
}

void CustomVideoSink::setVideoSink(QVideoSink* sink)
{
    m_target = sink;
}

void CustomVideoSink::newFrame(const QVideoFrame& frame)
{
    // map() needs a non-const frame; the copy shares the pixel data instead of duplicating it.
    QVideoFrame copy = frame;
    // A frame that cannot be mapped gives no image but is still passed on below.
    if (copy.map(QVideoFrame::ReadOnly)) {
        const int width = copy.width();
        const int height = copy.height();
        const uchar* plane = copy.bits(0);
        const int stride = copy.bytesPerLine(0);
        switch (copy.pixelFormat()) {
        case QVideoFrameFormat::Format_NV12:
            m_image = QImage(width, height, QImage::Format_Grayscale8);
            // The brightness plane is copied row by row: both sides may pad their rows.
            for (int y = 0; y < height; y++)
                std::memcpy(m_image.scanLine(y), plane + qsizetype(y) * stride, size_t(width));
            break;
        case QVideoFrameFormat::Format_YUYV:
            // A new image for the frame, so images handed out earlier keep their pixels.
            m_image = QImage(width, height, QImage::Format_Grayscale8);
            for (int y = 0; y < height; y++) {
                const uchar* row = plane + qsizetype(y) * stride;
                uchar* out = m_image.scanLine(y);
                // YUYV packs two bytes per pixel with the brightness in the even ones: pixel 3 is
                // read from byte 6.
                for (int x = 0; x < width; x++)
                    out[x] = row[2 * x];
            }
            break;
        default:
            break;
        }
        emit newImage(m_image);
        copy.unmap();
    }
    if (m_target)
        m_target->setVideoFrame(frame);
}
