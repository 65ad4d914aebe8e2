/*
 * Paints an ellipse centred in the widget, computing its rectangle from the current size at each
 * paint. The setters only store a value and ask for a repaint.
 */
#include "dormant/ui/nellipse.h"

#include <QPainter>

#include <algorithm>

NEllipse::NEllipse(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_PaintOnScreen);
}

NEllipse::NEllipse(QBrush brush, QColor strokeColor, float strokeWidth, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_brush(brush)
    , m_strokeColor(strokeColor)
    , m_strokeWidth(strokeWidth)
{
    // A size of 0 or less leaves that direction to the layout.
    if (width > 0)
        setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
}

void NEllipse::setBrush(QBrush brush)
{
    m_brush = brush;
    update();
}

void NEllipse::setStroke(QColor color, float width)
{
    m_strokeColor = color;
    m_strokeWidth = width;
    update();
}

void NEllipse::setAsCircle(bool asCircle)
{
    m_asCircle = asCircle;
    update();
}

QRectF NEllipse::ellipseRect() const
{
    const int W = width();
    const int H = height();
    float rx = float(W) / 2;
    float ry = float(H) / 2;
    if (m_asCircle)
        rx = ry = std::min(rx, ry);
    // The pen is centred on the outline, so the radii shrink to keep it inside. At 100 by 60 with
    // a stroke of 4 they are 46 and 26, giving the rectangle (4, 4, 92, 52); as a circle both are
    // 26, giving (24, 4, 52, 52).
    if (m_strokeWidth > 0) {
        rx -= m_strokeWidth;
        ry -= m_strokeWidth;
    }
    return QRectF(W / 2.0 - rx, H / 2.0 - ry, 2.0 * rx, 2.0 * ry);
}

void NEllipse::paintEvent(QPaintEvent*)
{
    if (width() < 1 && height() < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_brush);
    // A Qt pen of width 0 still draws a thin line, so no outline needs NoPen.
    if (m_strokeWidth > 0)
        painter.setPen(QPen(QBrush(m_strokeColor), m_strokeWidth, Qt::SolidLine));
    else
        painter.setPen(Qt::NoPen);
    painter.drawEllipse(ellipseRect());
}
