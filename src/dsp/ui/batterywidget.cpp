/*
 * Paints the battery by hand in place of the button's own look: both setters only store a value
 * and schedule a repaint, and paintEvent derives the whole picture from the level and the text.
 */
#include "dsp/ui/batterywidget.h"

#include <QPainter>

BatteryWidget::BatteryWidget(QWidget* parent)
    : QPushButton(parent)
{
    setFixedSize(32, 16);
}

void BatteryWidget::setBatteryLevel(int level)
{
    level = std::min(level, 100);
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void BatteryWidget::setText(const QString& text)
{
    m_text = text;
    update();
}

void BatteryWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), Qt::transparent); // whatever lies under the button shows through
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);

    // Height left for the battery. At 16 px with a text, the text takes the top 8, the origin
    // moves down by 5 and band is 8; without a text band stays 16.
    int band = H;
    if (!m_text.isEmpty() && H >= 12) {
        painter.drawText(QRect(0, 0, W, H / 2), Qt::AlignCenter, m_text);
        painter.translate(0, H / 2 - 3);
        band = H / 2;
    } else if (H >= 17) {
        painter.translate(0, H / 4);
        band = H / 2;
    }
    // The text is already drawn by now, so it stays visible when the battery is hidden.
    if (m_level < 0)
        return;

    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1, (band - 6) / 2, 10, 6), 1, 1);
    painter.drawRoundedRect(QRectF(3, 1, W - 8, band - 2), 2, 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 204, 255));
    painter.translate(-0.5, -0.5);
    // At width 32 the full bar is 21 px, so 50% gives 10; below 15% it stays at 2 px, even at 0%.
    int w = (W - 11) * m_level / 100;
    if (w < 3)
        w = 2;
    painter.drawRoundedRect(QRectF(5, 3, w, band - 5), 2, 2);

    painter.setPen(Qt::black);
    painter.drawText(QRect(5, 3, W - 11, band - 5), Qt::AlignCenter, QString::number(m_level) + "%");
}
