/*
 * Draws an on/off switch and flips it on a left-button release or through setIsChecked. Both paths
 * store the new state first, then emit isCheckedChanged, then ask for a repaint, so a slot that
 * reads the state sees the new one. Painting takes its shapes from trackRect and knobRect, which
 * work them out from the current size.
 */
#include "dormant/ui/roundtoggle.h"

#include "widgets/stylehelper.h"

#include <QMouseEvent>
#include <QPainter>

RoundToggle::RoundToggle(QWidget* parent, bool themed)
    : QWidget(parent)
{
    setMinimumSize(48, 24);
    if (themed) {
        StyleHelper::Link(this, [this]() {
            m_untoggledColor = StyleHelper::ThemeColor(QStringLiteral("--n-btn-bg"), QColor(0x77, 0x77, 0x77));
            m_toggledColor = StyleHelper::ThemeColor(QStringLiteral("--n-accent"), QColor(0x00, 0xCC, 0xFF));
            // Both colours are stored before either signal goes out, so a slot that reads the pair
            // gets matching ones.
            emit toggledColorChanged(m_toggledColor);
            emit untoggledColorChanged(m_untoggledColor);
        });
    }
}

void RoundToggle::setIsChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    emit isCheckedChanged(value);
    update();
}

void RoundToggle::setUntoggledColor(QColor color)
{
    m_untoggledColor = color;
    emit untoggledColorChanged(color);
}

void RoundToggle::setToggledColor(QColor color)
{
    m_toggledColor = color;
    emit toggledColorChanged(color);
}

void RoundToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_checked = !m_checked;
    emit isCheckedChanged(m_checked);
    update();
    emit clicked();
}

QRect RoundToggle::trackRect() const
{
    const int H = height();
    int g = (H - 2) / 3;
    if (g < 7)
        g = 6;
    return QRect(0, (H - 2 - g) / 2, width() - 3, g);
}

QRect RoundToggle::knobRect() const
{
    const int side = height() - 2;
    // At 48 by 24 the knob is 22 wide and starts at 24 when on; shifted by one pixel it ends at
    // 47, which leaves room for the outline.
    return QRect(m_checked ? width() - height() : 0, 0, side, side);
}

void RoundToggle::paintEvent(QPaintEvent*)
{
    QPainter painter;
    if (!painter.begin(this))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(1.0, 1.0);
    const QColor fill = m_checked ? m_toggledColor : m_untoggledColor;
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.setPen(QPen(fill.darker(200), 1));
    const QRect track = trackRect();
    const int radius = track.height() / 2;
    painter.drawRoundedRect(track, radius, radius, Qt::AbsoluteSize);
    painter.drawEllipse(knobRect());
}
