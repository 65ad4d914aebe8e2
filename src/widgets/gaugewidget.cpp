/*
 * Paints a gauge as a background pie, a value pie over it and a disc that covers the centre,
 * leaving a ring. The bar follows the value clamped to the range, while the number and the tool
 * tip use the raw one.
 */
#include "widgets/gaugewidget.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Below this height the number would run over the arc.
constexpr int kNumberHeight = 70;
}

GaugeWidget::GaugeWidget(QWidget* parent) : QWidget(parent) {}

void GaugeWidget::setRange(float minimum, float maximum)
{
    m_min = minimum;
    m_max = maximum;
    update();
}

void GaugeWidget::setValue(float value)
{
    m_raw = value;
    // With a range of 0 to 100, 130 draws a full bar but still reads 130%. qBound needs an ordered
    // range, so a reversed one skips the clamp.
    m_value = m_min <= m_max ? qBound(m_min, value, m_max) : value;
    m_hasValue = true;
    update();
}

void GaugeWidget::clearValue()
{
    m_raw = m_value = m_min;
    m_hasValue = false;
    update();
}

void GaugeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const int W = width(), H = height();
    const int m = qMin(W, H);
    const QRect gauge((W - m) / 2 + 1, (H - m) / 2 + 1, m - 2, m - 2);
    // Qt counts angles in sixteenths of a degree: the arc starts at 225 degrees and runs 270
    // clockwise.
    constexpr int start = 3600;
    constexpr int span = -4320;
    painter.setBrush(m_background);
    painter.drawPie(gauge, start, span);
    // Equal limits would divide by zero below. A value of 50 in 0 to 100 spans -2160, or 135
    // degrees.
    if (m_hasValue && m_max != m_min) {
        painter.setBrush(m_bar);
        painter.drawPie(gauge, start, int((m_value - m_min) * span / (m_max - m_min)));
    }
    const int q = m / 4;
    painter.setBrush(m_round);
    painter.drawEllipse(QPoint(W / 2, H / 2), q, q);
    if (!m_hasValue)
        return;
    painter.setPen(m_text);
    // too low for the number: a sign that it is left out, where it would stand
    painter.drawText(gauge, Qt::AlignCenter,
                     H >= kNumberHeight ? QString::number(int(m_raw)) + QLatin1Char('%') : QStringLiteral("\u2026"));
}

bool GaugeWidget::event(QEvent* event)
{
    // A tool tip set by the caller takes precedence and goes to the base class.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_hasValue && height() < kNumberHeight)
            QToolTip::showText(help->globalPos(), QString::number(int(m_raw)) + QLatin1Char('%'), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
