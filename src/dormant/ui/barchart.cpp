/*
 * Setters store the values and looks of the bars, and paintEvent() draws them from a layout that
 * geometry() works out afresh each time. barRect() uses the same geometry() and barHeight(), so
 * the rectangles it reports agree with the drawn ones. The per-bar lists are created together in
 * setBarAmount() and keep that length, which lets the drawing loop index them without checks.
 */
#include "dormant/ui/barchart.h"

#include "core/otmath.h"
#include "widgets/stylehelper.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

BarChart::BarChart(uchar barAmount, QWidget* parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setMinimumHeight(50);
    setBarAmount(barAmount);
    // Texts follow the theme until a colour is set: black on light, white on dark.
    StyleHelper::Link(this, [this]() {
        if (m_customTextColor)
            return;
        m_textColor = StyleHelper::ThemeColor(QStringLiteral("--n-text"), Qt::black);
        update();
    });
}

void BarChart::setBarAmount(uchar n)
{
    m_barAmount = n;
    // Changing the amount starts all bars over: red, solid, unnamed and at 0. Colours, names and
    // values must be set after it.
    m_barColors = QList<QColor>(n, Qt::red);
    m_barNames = QList<QString>(n);
    m_barStyles = QList<Qt::BrushStyle>(n, Qt::SolidPattern);
    m_barValues = QList<double>(n, 0.0);
    setMinimumWidth(10 * n);
    update();
}

void BarChart::setValues(double* values)
{
    // The array must hold at least as many values as there are bars; nothing here can check it.
    for (int i = 0; i < m_barAmount; ++i)
        m_barValues[i] = values[i];
    update();
}

void BarChart::setValues(QList<double> values)
{
    // With a shorter list the remaining bars keep their values; surplus values are ignored.
    const qsizetype n = std::min<qsizetype>(m_barAmount, values.size());
    for (qsizetype i = 0; i < n; ++i)
        m_barValues[i] = values.at(i);
    update();
}

double BarChart::getBarValue(uchar index) const
{
    return goodIndex(index) ? m_barValues.at(index) : 0.0;
}

void BarChart::setBar(uchar index, QString name, QColor color, Qt::BrushStyle style)
{
    if (!goodIndex(index))
        return;
    // No repaint is requested here or in the other setters of a single bar, so the new look
    // appears with the next paint.
    m_barNames[index] = name;
    m_barColors[index] = color;
    m_barStyles[index] = style;
}

void BarChart::setBarName(uchar index, QString name)
{
    if (goodIndex(index))
        m_barNames[index] = name;
}

void BarChart::setBarStyle(uchar index, Qt::BrushStyle style)
{
    if (goodIndex(index))
        m_barStyles[index] = style;
}

void BarChart::setBarColor(uchar index, QColor color)
{
    if (goodIndex(index))
        m_barColors[index] = color;
}

QString BarChart::getBarName(uchar index) const
{
    return goodIndex(index) ? m_barNames.at(index) : QString();
}

void BarChart::setBarColorToAll(QColor color)
{
    m_barColors.fill(color);
    update();
}

void BarChart::setMinMax(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void BarChart::setShowNames(bool show)
{
    m_showNames = show;
    update();
}

void BarChart::setShowValues(bool show)
{
    m_showValues = show;
    update();
}

void BarChart::setBackgroundColor(QColor color)
{
    m_backgroundColor = color;
    update();
}

void BarChart::setTextColor(QColor color)
{
    // From now on a theme change no longer replaces the text colour.
    m_customTextColor = true;
    m_textColor = color;
    update();
}

void BarChart::setBarWidthRatio(double ratio)
{
    // Keeps the ratio between 0.001 and 1: 0 becomes 0.001 and 2 becomes 1.
    m_barWidthRatio = std::min(1.0, std::max(0.001, ratio));
    update();
}

void BarChart::setMinBarHeight(ushort height)
{
    m_minBarHeight = height;
    update();
}

BarChart::Geometry BarChart::geometry(int width, int height) const
{
    Geometry g;
    // The studio's style sheets size fonts in pixels, where pointSize() is -1: the matched font's size then.
    int points = font().pointSize();
    if (points < 0)
        points = QFontInfo(font()).pointSize();
    // For example, 4 bars in 200 x 100 pixels with a 9 point font and both text rows: a row takes
    // 20, the bar area is 60 high, a slot is 50 wide, and at ratio 0.8 a bar is 40 wide with an
    // offset of 5.
    g.textRow = 2 * points + 2;
    const int rows = (m_showValues ? 1 : 0) + (m_showNames ? 1 : 0);
    // Negative when the text rows need more than the height; barHeight() allows for that.
    g.barArea = height - rows * g.textRow;
    // Whole pixels only: 10 bars in 205 pixels get 20 each, and 5 stay empty at the right. With
    // more bars than pixels a slot is still 1 wide, and the last bars fall outside.
    g.slot = m_barAmount > 0 ? std::max(1, width / m_barAmount) : 1;
    g.barWidth = int(std::max(1.0, m_barWidthRatio * g.slot));
    g.offset = (g.slot - g.barWidth) / 2;
    return g;
}

int BarChart::barHeight(int index, int barArea) const
{
    const double clamped = cropToMinMax(m_barValues.at(index), m_minimum, m_maximum);
    const double range = m_maximum - m_minimum;
    // An empty scale has no height to give: the bar stands at its minimum.
    const int h = range > 0 && barArea > 0 ? int((clamped - m_minimum) / range * barArea) : 0;
    return std::max(h, int(m_minBarHeight));
}

QRect BarChart::barRect(int index) const
{
    if (index < 0 || index >= m_barAmount)
        return {};
    const Geometry g = geometry(width(), height());
    const int h = barHeight(index, g.barArea);
    // In the example of geometry(), bar 2 at 0.25 on a scale from 0 to 1 is 15 high and starts at
    // x 105, y 45.
    return QRect(index * g.slot + g.offset, g.barArea - h, g.barWidth, h);
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = painter.viewport().width();
    const int H = painter.viewport().height();
    painter.fillRect(QRect(0, 0, W, H), Qt::transparent);
    if (m_barAmount == 0)
        return;
    painter.setFont(font());
    const Geometry g = geometry(W, H);
    // Covers the bar area only; the text rows keep what lies behind the widget.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, g.barArea - 1)), m_backgroundColor);
    const bool texts = m_showValues || m_showNames;
    if (texts)
        painter.setBrush(QBrush(m_textColor, Qt::SolidPattern));
    const QFontMetrics metrics(font());
    for (int i = 0; i < m_barAmount; ++i) {
        const int x0 = i * g.slot;
        const int h = barHeight(i, g.barArea);
        // A QRect made from two points includes both corners, hence the -1 to cover the same
        // pixels as barRect().
        const QRect bar(QPoint(x0 + g.offset, g.barArea - h), QPoint(x0 + g.offset + g.barWidth - 1, g.barArea - 1));
        // Set again for each bar, because the texts of the previous one changed the pen.
        painter.setPen(QPen(m_barColors.at(i), 1));
        if (h > 0) {
            // With a text row shown, this also fills the bar with the text colour, which then
            // shows through the gaps of a pattern brush.
            painter.drawRect(bar);
            painter.fillRect(bar, QBrush(m_barColors.at(i), m_barStyles.at(i)));
        }
        if (texts)
            painter.setPen(m_textColor);
        if (m_showValues)
            painter.drawText(QRect(x0, g.barArea + 1, g.slot, g.textRow), Qt::AlignCenter,
                             QString::number(m_barValues.at(i), 'f', m_precision));
        if (m_showNames) {
            const int top = m_showValues ? g.barArea + g.textRow + 1 : g.barArea + 1;
            const QString& name = m_barNames.at(i);
            // A name too wide for its slot is aligned left, so that its beginning stays readable
            // and its end is cut. In a slot of 50 that applies above 46 pixels.
            const Qt::Alignment align = metrics.horizontalAdvance(name) <= g.slot - 4
                                            ? Qt::Alignment(Qt::AlignCenter)
                                            : (Qt::AlignLeft | Qt::AlignVCenter);
            painter.drawText(QRect(x0, top, g.slot - 5, g.textRow), align, name);
        }
    }
}
