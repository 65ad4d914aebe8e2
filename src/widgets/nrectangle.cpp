/*
 * Paints a filled, bordered rectangle whose four corners may have different radii, and can hold
 * one inner widget. The setters store their values and request a repaint; paintEvent then chooses
 * a plain rectangle, Qt's rounded rectangle or a path from outline(). That path is cached and
 * rebuilt only when the size or the radii change.
 */
#include "widgets/nrectangle.h"

#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QPainter>

NRectangle::NRectangle(QColor background, QWidget* parent)
    : QFrame(parent), m_background(background), m_brush(background)
{
}

NRectangle::NRectangle(QColor background, QColor border, unsigned short borderWidth, QWidget* parent)
    : QFrame(parent), m_background(background), m_borderColor(border), m_borderWidth(borderWidth),
      m_pen(border), m_brush(background)
{
}

// A width or height of zero or less leaves that dimension free for the layout to decide.
NRectangle::NRectangle(QColor background, int width, int height, QWidget* parent)
    : QFrame(parent), m_background(background), m_brush(background)
{
    if (width > 0)
        setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
}

void NRectangle::setBackground(QColor color)
{
    m_background = color;
    m_brush = QBrush(color);
    update();
}

void NRectangle::setBorder(QColor color, unsigned short width)
{
    m_borderColor = color;
    m_borderWidth = width;
    m_pen = QPen(color);
    update();
}

void NRectangle::setBorderColor(QColor color)
{
    m_borderColor = color;
    m_pen = QPen(color);
    update();
}

// Radii are stored clockwise from the top left, and negative ones become 0. The two flags derived
// here choose the drawing route in paintEvent, so radii must be changed only through this method.
void NRectangle::setRadii(int tl, int tr, int br, int bl)
{
    m_radii[0] = qMax(0, tl);
    m_radii[1] = qMax(0, tr);
    m_radii[2] = qMax(0, br);
    m_radii[3] = qMax(0, bl);
    m_rounded = m_radii[0] > 0 || m_radii[1] > 0 || m_radii[2] > 0 || m_radii[3] > 0;
    m_allRadiiEqual = m_radii[0] == m_radii[1] && m_radii[1] == m_radii[2] && m_radii[2] == m_radii[3];
    m_outlineDirty = true;
    update();
}

void NRectangle::setBorderRadius(int radius)
{
    setRadii(radius, radius, radius, radius);
}

void NRectangle::setBorderRadius(int topLeft, int topRight, int bottomRight, int bottomLeft)
{
    setRadii(topLeft, topRight, bottomRight, bottomLeft);
}

// Holds one widget at a time: the layout is emptied before the new one is placed, and null just
// leaves it empty.
void NRectangle::addWidget(QWidget* widget)
{
    if (!m_innerLayout) {
        m_innerLayout = new QGridLayout(this);
        m_innerLayout->setContentsMargins(0, 0, 0, 0);
    }
    UIHelper::ClearLayout(m_innerLayout, false);
    m_innerWidget = widget;
    if (widget)
        m_innerLayout->addWidget(widget, 0, 0);
}

const QPainterPath& NRectangle::outline(int w, int h)
{
    if (!m_outlineDirty && w == m_outlineW && h == m_outlineH)
        return m_outline;
    const qreal W = w - 1, H = h - 1;
    const int tl = m_radii[0], tr = m_radii[1], br = m_radii[2], bl = m_radii[3];
    QPainterPath path;
    // The parts added below overlap; winding fill keeps the overlaps filled, where the odd-even
    // rule would leave holes.
    path.setFillRule(Qt::WindingFill);
    // The left column is as wide as the larger left radius. With W 100, H 50, tl 10, bl 20 and
    // square right corners it is 20 wide and spans y 10 to 30, with circles of diameter 20 and 40
    // rounding its ends.
    const int m1 = qMax(tl, bl);
    if (m1 > 0) {
        path.addRect(0, tl, m1, H - bl - tl);
        if (tl > 0)
            path.addEllipse(0, 0, 2 * tl, 2 * tl);
        if (bl > 0)
            path.addEllipse(0, H - 2 * bl, 2 * bl, 2 * bl);
    }
    const int m2 = qMax(tr, br);
    if (m2 > 0) {
        path.addRect(W - m2, tr, m2, H - br - tr);
        if (tr > 0)
            path.addEllipse(W - 2 * tr, 0, 2 * tr, 2 * tr);
        if (br > 0)
            path.addEllipse(W - 2 * br, H - 2 * br, 2 * br, 2 * br);
    }
    // The top and bottom strips run between the corner circles. In the same example the top one is
    // 90x10 at x 10 and the bottom one 80x20 at x 20, leaving 80x20 for the centre.
    const int m3 = qMax(tl, tr);
    path.addRect(tl, 0, W - tl - tr, m3);
    const int m4 = qMax(bl, br);
    path.addRect(bl, H - m4, W - bl - br, m4);
    path.addRect(m1, m3, W - m1 - m2, H - m3 - m4);
    // Merges the parts into a single outline, so the pen draws the outer edge and not the seams
    // between them.
    m_outline = path.simplified();
    m_outlineW = w;
    m_outlineH = h;
    m_outlineDirty = false;
    return m_outline;
}

void NRectangle::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    if (w < 2 && h < 2)
        return;
    QPainter painter(this);
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    if (!m_rounded) {
        // One less than the size, so the right and bottom border lines fall inside the widget.
        const QRect rect(0, 0, w - 1, h - 1);
        painter.drawRects(&rect, 1);
        return;
    }
    // Half a pixel puts a one-pixel line on whole pixels: at width 100 the edges lie at 0.5 and
    // 99.5, so the border covers 0 to 100 without blur.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_allRadiiEqual)
        painter.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), m_radii[0], m_radii[0], Qt::AbsoluteSize);
    else
        painter.drawPath(outline(w, h));
}
