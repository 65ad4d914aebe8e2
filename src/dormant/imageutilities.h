#pragma once

#include <QColor>
#include <QImage>

class ImageUtilities
{
public:
    ImageUtilities() = delete;

    // A new image of that size and format filled with the colour; a null image when a side is 0.
    static QImage cleanImage(unsigned width, unsigned height, QColor color,
                             QImage::Format format = QImage::Format_ARGB32);
};
