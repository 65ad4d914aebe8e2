#include "video/videoframehelper.h"

#include <QVideoFrameFormat>

#include <cstring>

QVideoFrame VideoFrameHelper::fromImage(const QImage& image)
{
    if (image.isNull())
        return QVideoFrame();
    QImage source = image;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(source.format());
    if (pixelFormat == QVideoFrameFormat::Format_Invalid) {
        source = image.convertToFormat(QImage::Format_RGB32);
        pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(source.format());
    }
    QVideoFrame frame(QVideoFrameFormat(source.size(), pixelFormat));
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();
    const int rowBytes = qMin(int(source.bytesPerLine()), frame.bytesPerLine(0));
    for (int y = 0; y < source.height(); y++)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), source.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}
