/*
 * Converts between QImage and QVideoFrame in main memory. fromImage() maps a new frame and copies
 * the picture into it row by row. toImage() maps the frame for reading and takes one of three
 * ways: a plain copy for picture layouts, FFmpeg's scaler for the YUV and grey layouts it knows,
 * and Qt's own conversion for the rest. The scaler is kept per thread, so calls from different
 * threads share no state.
 */
#include "video/videoframehelper.h"

#include <QVideoFrameFormat>

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// Decoded layouts the scaler reads as they are; swapChroma for YV12, whose V plane comes before its U plane.
AVPixelFormat scalerFormatOf(QVideoFrameFormat::PixelFormat format, bool& swapChroma)
{
    swapChroma = false;
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YV12:
        swapChroma = true;
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_NV12:
        return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21:
        return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    case QVideoFrameFormat::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_P010:
        return AV_PIX_FMT_P010LE;
    case QVideoFrameFormat::Format_P016:
        return AV_PIX_FMT_P016LE;
    case QVideoFrameFormat::Format_Y8:
        return AV_PIX_FMT_GRAY8;
    case QVideoFrameFormat::Format_Y16:
        return AV_PIX_FMT_GRAY16LE;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// Selects the YUV matrix. Frames that name another colour space, or none, are read as BT.601.
int scalerColorSpaceOf(QVideoFrameFormat::ColorSpace space)
{
    switch (space) {
    case QVideoFrameFormat::ColorSpace_BT709:
        return SWS_CS_ITU709;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU601;
    }
}

// One scaler a thread, kept from frame to frame while the size and layout stay.
struct Scaler
{
    // Null until the thread's first conversion, and freed when the thread ends.
    SwsContext* context = nullptr;
    ~Scaler() { sws_freeContext(context); }
};

QImage converted(const QVideoFrame& frame, AVPixelFormat layout, bool swapChroma)
{
    thread_local Scaler scaler;
    const int width = frame.width();
    const int height = frame.height();
    // Source and target sizes are equal, so this only converts colours. AV_PIX_FMT_RGB32 follows
    // the machine's byte order just as QImage::Format_RGB32 does.
    scaler.context = sws_getCachedContext(scaler.context, width, height, layout, width, height, AV_PIX_FMT_RGB32,
                                          SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler.context)
        return QImage();
    const QVideoFrameFormat format = frame.surfaceFormat();
    const int* coefficients = sws_getCoefficients(scalerColorSpaceOf(format.colorSpace()));
    // A range that is not marked as full, unknown ones included, is taken as video range, where
    // 8-bit luma runs from 16 to 235.
    const int fullRange = format.colorRange() == QVideoFrameFormat::ColorRange_Full ? 1 : 0;
    // Set for each frame, because the cached scaler may have been left with another frame's matrix
    // or range. The output is full range; brightness 0 with contrast and saturation of 1 << 16,
    // which is 1.0 in 16.16 fixed point, leaves the picture unadjusted.
    sws_setColorspaceDetails(scaler.context, coefficients, fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    for (int i = 0; i < frame.planeCount() && i < 4; i++) {
        planes[i] = frame.bits(i);
        strides[i] = frame.bytesPerLine(i);
    }
    // The scaler expects U before V, so the strides have to change places along with the planes.
    if (swapChroma) {
        std::swap(planes[1], planes[2]);
        std::swap(strides[1], strides[2]);
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    uint8_t* target[1] = {image.bits()};
    const int targetStrides[1] = {int(image.bytesPerLine())};
    sws_scale(scaler.context, planes, strides, 0, height, target, targetStrides);
    return image;
}

} // namespace

QVideoFrame VideoFrameHelper::fromImage(const QImage& image)
{
    if (image.isNull())
        return QVideoFrame();
    QImage source = image;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(source.format());
    // Not every QImage layout has a frame counterpart; RGB32 has one, so the second lookup gives a
    // usable format.
    if (pixelFormat == QVideoFrameFormat::Format_Invalid) {
        source = image.convertToFormat(QImage::Format_RGB32);
        pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(source.format());
    }
    QVideoFrame frame(QVideoFrameFormat(source.size(), pixelFormat));
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();
    // The two sides may pad their rows differently. Three RGB32 pixels take 12 bytes; if the
    // frame's rows are 16 bytes apart, 12 are copied and the next row starts at 16. The smaller
    // length keeps the copy inside both rows.
    const int rowBytes = qMin(int(source.bytesPerLine()), frame.bytesPerLine(0));
    for (int y = 0; y < source.height(); y++)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), source.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}

QImage VideoFrameHelper::toImage(const QVideoFrame& source)
{
    if (!source.isValid())
        return QImage();
    bool swapChroma = false;
    const QImage::Format picture = QVideoFrameFormat::imageFormatFromPixelFormat(source.pixelFormat());
    const AVPixelFormat layout = scalerFormatOf(source.pixelFormat(), swapChroma);
    // Layouts neither of us reads (a GPU texture without a copy in memory, a rare packing) are left to Qt.
    if (picture == QImage::Format_Invalid && layout == AV_PIX_FMT_NONE)
        return source.toImage();
    // Mapping needs a non-const frame; this copy shares the source's buffer, so no pixels are
    // duplicated.
    QVideoFrame frame(source);
    if (!frame.map(QVideoFrame::ReadOnly))
        return QImage();
    QImage image;
    // The inner QImage only points into the mapped memory, so copy() has to take the pixels before
    // unmap() ends their validity.
    if (picture != QImage::Format_Invalid)
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), picture).copy();
    else
        image = converted(frame, layout, swapChroma);
    frame.unmap();
    return image;
}
