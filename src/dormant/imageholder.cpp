/*
 * Holds the current picture and reports changes to it; the other setters that take a picture or
 * colour go through setImage.
 */
#include "dormant/imageholder.h"

ImageHolder::ImageHolder(QObject* parent)
    : QObject(parent)
    , m_image(3, 2, QImage::Format_RGBA8888)
{
    // QImage leaves new pixels uninitialised.
    m_image.fill(Qt::gray);
}

void ImageHolder::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit widthChanged(width);
}

void ImageHolder::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged(height);
}

void ImageHolder::setPixmap(QPixmap pixmap)
{
    setImage(pixmap.toImage());
}

void ImageHolder::setEmptyImage(QColor color)
{
    QImage image(10, 10, QImage::Format_RGBA8888);
    image.fill(color);
    setImage(image);
}

void ImageHolder::setImage(QImage image)
{
    // No deep copy per frame: QImage detaches on the producer's next write.
    m_image = image;
    // The picture is already stored, so slots for the size signals can fetch it; imageChanged
    // follows once both sides are current.
    setWidth(image.width());
    setHeight(image.height());
    emit imageChanged();
}

QImage ImageHolder::getImage() const
{
    return m_image;
}
