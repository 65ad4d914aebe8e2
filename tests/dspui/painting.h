#pragma once

// Shared by the widget tests: a fixed font, so that the geometry rules can be worked out from its
// metrics, and an offscreen grab of a widget.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

namespace painting {

inline QFont fixedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

inline QImage grab(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool allPixels(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (image.pixelColor(x, y) != color)
                return false;
    return true;
}

} // namespace painting
