/*
 * Fills each new image at once, because QImage leaves fresh pixels uninitialised.
 */
#include "dormant/imageutilities.h"

QImage ImageUtilities::cleanImage(unsigned width, unsigned height, QColor color, QImage::Format format)
{
    if (width == 0 || height == 0)
        return QImage();
    QImage image(int(width), int(height), format);
    image.fill(color);
    return image;
}
