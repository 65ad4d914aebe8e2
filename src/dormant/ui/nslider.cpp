/*
 * Draws a horizontal slider over a whole-number range and moves its handle with the mouse. Mouse
 * events and setters both end in store, which emits positionChanged only for a real change. The
 * setters clamp first, while the mouse path limits its own result.
 */
#include "dormant/ui/nslider.h"

#include "widgets/stylehelper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

NSlider::NSlider(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(30, 10);
    setCursor(Qt::PointingHandCursor);
    // A light track and a dark handle on light themes; the other way round on dark ones.
    StyleHelper::Link(this, [this]() {
        const bool dark = StyleHelper::Instance()->isDark();
        m_trackColor = StyleHelper::ThemeColor(QStringLiteral("--n-btn-border"), QColor(0xCC, 0xCC, 0xCC));
        m_handleColor = dark ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x33, 0x33, 0x33);
        update();
    });
}

qlonglong NSlider::clamp(qlonglong value) const
{
    return value < m_minimum ? m_minimum : std::min(value, m_maximum);
}

void NSlider::store(qlonglong position)
{
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged(position);
}

void NSlider::setPosition(qlonglong position)
{
    store(clamp(position));
    // Repaints even if the position stayed the same, because a changed range also moves the
    // handle.
    update();
}

qlonglong NSlider::setAndCheckPosition(qlonglong position)
{
    setPosition(position);
    return m_position;
}

void NSlider::setMininum(qlonglong minimum)
{
    m_minimum = minimum;
    setPosition(m_position);
}

void NSlider::setMaximum(qlonglong maximum)
{
    m_maximum = maximum;
    setPosition(m_position);
}

// Sets both bounds before clamping once, so a new range causes at most one positionChanged.
void NSlider::setRange(qlonglong minimum, qlonglong maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    setPosition(m_position);
}

void NSlider::handleMouseEvent(QMouseEvent* event)
{
    const qlonglong x = qRound(event->position().x());
    // A slider no wider than its handle has no track to map onto.
    const qlonglong span = std::max(1, width() - m_handleWidth);
    // Multiplying first keeps the precision of the whole-number division: with a span of 200 and a
    // range of 0 to 1000, x = 50 gives 250. Dragging past the left edge makes q negative, which
    // the next line turns into the minimum.
    const qlonglong q = x * (m_maximum - m_minimum) / span;
    store(q < 0 ? m_minimum : std::min(m_maximum, m_minimum + q));
    update();
    // Sent for every press, drag step and release, whether or not the position changed.
    emit positionClicked(m_position);
}

void NSlider::mousePressEvent(QMouseEvent* event)
{
    setAttribute(Qt::WA_MouseTracking, true);
    handleMouseEvent(event);
}

void NSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves depend on the left button; a press or release of any button sets the position.
    if (event->buttons() & Qt::LeftButton)
        handleMouseEvent(event);
}

void NSlider::mouseReleaseEvent(QMouseEvent* event)
{
    handleMouseEvent(event);
    setAttribute(Qt::WA_MouseTracking, false);
}

qlonglong NSlider::handleX() const
{
    const qlonglong range = m_maximum - m_minimum;
    // An empty range would divide by zero below.
    if (range <= 0)
        return 0;
    return (m_position - m_minimum) * (width() - m_handleWidth - 2) / range;
}

void NSlider::paintEvent(QPaintEvent*)
{
    QPainter painter;
    if (!painter.begin(this))
        return;
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounds the height down to an even number. At height 15 the track covers rows 7 to 13, since
    // both corners of the rectangle are included.
    const int evenH = H - H % 2;
    painter.fillRect(QRect(QPoint(m_trackInset, H / 2), QPoint(m_trackInset + W - m_handleWidth - 1, evenH - 1)),
                     m_trackColor);
    if (m_maximum - m_minimum <= 0)
        return;
    const int px = int(handleX());
    // The fill stays one pixel inside the track, whose edge then shows as a border.
    if (px > 0)
        painter.fillRect(QRect(QPoint(m_trackInset + 1, H / 2 + 1), QPoint(m_trackInset + px, evenH - 2)),
                         m_fillColor);
    // The pin's tip is at px + m_trackInset, exactly where the fill ends.
    const QPolygon pin({QPoint(px, 0), QPoint(px + m_handleWidth, 0), QPoint(px + m_handleWidth, H / 4 + 1),
                        QPoint(px + m_trackInset, H / 2), QPoint(px, H / 4 + 1), QPoint(px, 0)});
    painter.setBrush(m_handleColor);
    painter.setPen(m_handleColor);
    painter.drawPolygon(pin, Qt::OddEvenFill);
}
