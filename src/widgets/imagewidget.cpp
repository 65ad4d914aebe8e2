/*
 * Keeps one image at full size and scales it anew on each paint, so resizing does not add up
 * losses.
 */
#include "widgets/imagewidget.h"

#include <QPainter>

ImageWidget::ImageWidget(QWidget* parent) : QWidget(parent) {}

void ImageWidget::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void ImageWidget::setTransformationMode(Qt::TransformationMode mode)
{
    m_mode = mode;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || m_image.height() == 0 || height() == 0)
        return;
    QPainter painter(this);
    const int W = width(), H = height();
    const double r = double(m_image.width()) / m_image.height();
    // A 200x100 image in a 100x100 widget has r = 2 > 1: h becomes 50 and the top offset 25.
    if (r > double(W) / H) {
        const int h = int(W / r);
        painter.drawImage(0, (H - h) / 2, m_image.scaled(W, h, Qt::KeepAspectRatio, m_mode));
    } else {
        const int w = int(r * H);
        painter.drawImage((W - w) / 2, 0, m_image.scaled(w, H, Qt::KeepAspectRatio, m_mode));
    }
}
