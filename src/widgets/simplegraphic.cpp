/*
 * Draws a chart from series of values stored by number. Setters store state, and most of them
 * start a timer whose signal leads to a repaint. Each paint first measures all series into one
 * Frame, then draws grid, series and labels from it in that order, so that data covers the grid
 * and text covers the data. Tooltips are decided while the series are drawn, so they follow the
 * pointer only as often as the chart repaints.
 */
#include "widgets/simplegraphic.h"

#include "core/texthelper.h"
#include "core/updatetimer.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>
#include <limits>

namespace {
const QColor defaultSeriesColor(0x115599);
// Drawing limit for one series. Values past it are not drawn, yet they still count towards the
// range and the horizontal step.
constexpr int maxValues = 1000;
constexpr int maxVerticalLines = 1000;
constexpr int maxHorizontalLines = 100;
constexpr int maxLabels = 100;
constexpr unsigned char updateInterval = 10;
constexpr unsigned char maxPostponements = 4;
} // namespace

SimpleGraphic::SimpleGraphic(QString title, QWidget* parent)
    : QWidget(parent), m_title(title)
{
    clearGraphicColors();
    // Bursts of data coalesce into one repaint.
    m_updateTimer = new UpdateTimer(updateInterval, maxPostponements, this);
    // QWidget::update has several overloads; qOverload<> picks the one without arguments. Being
    // queued, the call runs from the event loop and not inside the timer's signal.
    m_connections << connect(m_updateTimer, &UpdateTimer::update, this, qOverload<>(&QWidget::update),
                             Qt::QueuedConnection);
}

void SimpleGraphic::scheduleUpdate()
{
    m_updateTimer->start();
}

bool SimpleGraphic::isUpdatePending() const
{
    return m_updateTimer->isPending();
}

void SimpleGraphic::setPoints(QList<float> values, bool update)
{
    setPoints(0, std::move(values), update);
}

void SimpleGraphic::setPoints(int series, QList<float> values, bool update)
{
    if (series < 0)
        return;
    // Replaces whatever the series held. With update false the values wait for the next repaint,
    // which suits a caller that fills several series in a row.
    m_series.insert(series, std::move(values));
    if (update)
        scheduleUpdate();
}

void SimpleGraphic::setMultiPoints(QList<QList<float>> lists, bool update)
{
    // Overwrites series 0 up to the list count and leaves higher ones alone: two lists after three
    // still leave series 2 on the chart. Call clear() first when the number of series shrinks.
    for (int i = 0; i < lists.size(); ++i)
        m_series.insert(i, lists.at(i));
    if (update)
        scheduleUpdate();
}

void SimpleGraphic::clear()
{
    m_series.clear();
    // Colours return to the defaults, while line widths, custom texts and a fixed range survive.
    clearGraphicColors();
    scheduleUpdate();
}

void SimpleGraphic::clearGraphicColors()
{
    // Drops colours set by the caller as well. A series without an entry here is drawn in
    // defaultSeriesColor.
    m_colors.clear();
    m_colors.insert(0, QColor(0x115599));
    m_colors.insert(1, QColor(0x995511));
    m_colors.insert(2, QColor(0x559911));
    m_colors.insert(3, QColor(0xCC3300));
}

void SimpleGraphic::setGraphicColor(QColor color, int series)
{
    if (series >= 0)
        m_colors.insert(series, color);
}

void SimpleGraphic::setGraphicWidth(int width, int series)
{
    if (series >= 0)
        m_widths.insert(series, width);
}

void SimpleGraphic::setDrawAsBars(bool bars)
{
    // Schedules no repaint, unlike setDrawingStyle(), so the change shows at the next one.
    m_style = bars ? Drawing_Bars : Drawing_Lines;
}

void SimpleGraphic::setDrawingStyle(DrawingStyle style)
{
    m_style = style;
    scheduleUpdate();
}

void SimpleGraphic::setTextGridStyle(TextGridStyle style)
{
    m_textGrid = style;
    scheduleUpdate();
}

void SimpleGraphic::setCustomTextGrid(QList<QString> texts)
{
    m_customTexts.clear();
    for (int i = 0; i < texts.size(); ++i)
        m_customTexts.insert(float(i), texts.at(i));
    // One label per value, so text i stands at value i. The overload taking a map leaves the tick
    // scale alone, and at its initial 0 no labels are drawn.
    m_hTick = 1;
    m_textGrid = TextGrid_CustomText;
    scheduleUpdate();
}

void SimpleGraphic::setCustomTextGrid(QMap<float, QString> texts)
{
    m_customTexts = std::move(texts);
    m_textGrid = TextGrid_CustomText;
    scheduleUpdate();
}

void SimpleGraphic::setFixedYRange(float minimum, float maximum)
{
    // From now on the data no longer sets the vertical range, and no method switches back.
    m_fixedRange = true;
    m_min = minimum;
    m_max = maximum;
}

// Each setter in this group schedules a repaint. The inline setters in the header that change
// ticks, pen or tooltips do not, and show at the next one.
void SimpleGraphic::setBackgroundColor(QColor color) { m_background = color; scheduleUpdate(); }
void SimpleGraphic::setTextColor(QColor color) { m_textColor = color; scheduleUpdate(); }
void SimpleGraphic::setTextFontSize(float size) { m_fontSize = size; scheduleUpdate(); }
void SimpleGraphic::setTextXVisible(bool visible) { m_textX = visible; scheduleUpdate(); }
void SimpleGraphic::setTextYVisible(bool visible) { m_textY = visible; scheduleUpdate(); }
void SimpleGraphic::setTextVisible(bool x, bool y) { m_textX = x; m_textY = y; scheduleUpdate(); }
void SimpleGraphic::setBottomLineVisible(bool visible) { m_bottomLine = visible; scheduleUpdate(); }
void SimpleGraphic::setZeroYTextVisible(bool visible) { m_zeroYText = visible; scheduleUpdate(); }
void SimpleGraphic::setTextXAlignment(Qt::Alignment alignment) { m_xTextAlignment = alignment; scheduleUpdate(); }
void SimpleGraphic::setHeaderTextAlignment(Qt::Alignment alignment) { m_titleAlignment = alignment; scheduleUpdate(); }

QString SimpleGraphic::labelText(int k) const
{
    switch (m_textGrid) {
    case TextGrid_Numeric:
        return QString::number(k);
    case TextGrid_Time:
        return TextHelper::TimeToText(k, false);
    case TextGrid_CustomText:
        // Looks for a key exactly equal to k, so a text stored under 1.5 is not found. A missing
        // key gives an empty label.
        return m_customTexts.value(float(k));
    }
    return QString();
}

bool SimpleGraphic::event(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        m_hovered = true;
    } else if (event->type() == QEvent::Leave) {
        m_hovered = false;
        // An empty text hides the tooltip that is showing.
        QToolTip::showText(QCursor::pos(), QString());
    }
    return QWidget::event(event);
}

// Filled once per paint and passed on as const, so grid, series and labels agree on the same
// measurements.
struct SimpleGraphic::Frame
{
    int width;
    int height;
    int plotHeight;
    int fontHeight;
    int count;
    float minV;
    float maxV;
    // Pixels per unit of value.
    double scale;
    // Pixels per value along the x axis, at least 1.
    double dx;
    // Row from which the horizontal grid lines start: that of value 0 if the range spans it,
    // otherwise the bottom of the plot.
    double y0;

    // Rows grow downwards, hence the subtraction. With plotHeight 100, minV 0 and scale 2, the
    // value 10 lands on row 80 and minV on row 100.
    double y(double v) const { return plotHeight - (v - minV) * scale; }
};

void SimpleGraphic::paintEvent(QPaintEvent*)
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.translate(0, 1);
    QFont font = painter.font();
    // QFont accepts only pixel sizes above zero.
    font.setPixelSize(qMax(1, int(m_fontSize)));
    painter.setFont(font);
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), m_background);
    // A tiny widget or a chart without series gets just its background.
    if (W < 10 || H < 12 || m_series.isEmpty())
        return;

    const QFontMetrics metrics(painter.font());
    const int fH = metrics.height();
    const int tH = m_textX ? fH : 0;
    // The row of x labels is taken off the plot. With H 100 and a font height of 16 the plot is 82
    // high and the labels fill rows 82 to 98.
    const int plotH = H - 2 - tH;

    int n = 0;
    // Starts from the opposite extremes so that the first value replaces both. lowest() is needed
    // because min() is the smallest positive float.
    float minV = std::numeric_limits<float>::max();
    float maxV = std::numeric_limits<float>::lowest();
    for (const QList<float>& values : m_series) {
        if (values.isEmpty())
            continue;
        n = qMax(n, int(values.size()));
        for (float v : values) {
            minV = qMin(minV, v);
            maxV = qMax(maxV, v);
        }
    }
    // The loop above is still needed with a fixed range, because it finds n.
    if (m_fixedRange) {
        minV = m_min;
        maxV = m_max;
    }
    // All series were empty; going on would divide by zero below.
    if (n == 0)
        return;

    // Equal values have no range: they are drawn on the base line at the smallest scale.
    const double range = double(maxV) - double(minV);
    // A plot of 100 rows and a range of 50 give 2 pixels per unit. A range of 10000 would give
    // 0.01 and is raised to 0.05, so large values then rise past the top. The lower limit also
    // keeps the grid step above zero.
    const double s = range > 0 ? qMax(plotH / range, 0.05) : 0.05;
    // 300 pixels for 100 values give a step of 3. With more values than pixels the step stays at 1
    // and the rest runs off the right edge.
    Frame frame{W, H, plotH, fH, n, minV, maxV, s, qMax(double(W) / n, 1.0), double(plotH)};
    // For values from -10 to 30 on 80 rows the scale is 2, so the zero line sits on row 60.
    if (minV < 0 && maxV > 0)
        frame.y0 = frame.y(0);

    drawGrid(painter, frame);
    if (m_style == Drawing_Lines)
        painter.setRenderHint(QPainter::Antialiasing, true);
    drawSeries(painter, frame, pointer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawLabels(painter, frame, metrics);
}

void SimpleGraphic::drawGrid(QPainter& painter, const Frame& f)
{
    const int W = f.width;
    const int plotH = f.plotHeight;
    // Drawn before the first setPen(), so the zero line has the painter's initial pen and stands
    // out from the grid.
    if (f.minV < 0 && f.maxV > 0)
        painter.drawLine(0, int(f.y0), W, int(f.y0));
    if (m_hTick > 0) {
        painter.setPen(m_gridPen);
        // The tick scale counts values: a scale of 10 with 3 pixels per value puts a line every 30
        // pixels.
        const double step = m_hTick * f.dx;
        int lines = 0;
        // The line limit bounds the work when a small scale makes the step a fraction of a pixel.
        for (double x = 0; x <= W && lines < maxVerticalLines; x += step, ++lines)
            painter.drawLine(int(x), 0, int(x), plotH);
    }
    if (m_bottomLine) {
        painter.setPen(m_gridPen);
        painter.drawLine(0, plotH - 1, W, plotH - 1);
    }
    if (m_vTick > 0) {
        painter.setPen(m_gridPen);
        const double step = m_vTick * f.scale;
        int lines = 0;
        // Runs upwards from the base line only, so no lines are drawn below zero.
        for (double gy = f.y0; gy > 0 && lines < maxHorizontalLines; gy -= step, ++lines)
            painter.drawLine(0, int(gy), W, int(gy));
    }
}

void SimpleGraphic::drawSeries(QPainter& painter, const Frame& f, QPoint pointer)
{
    const int W = f.width;
    const int H = f.height;
    const int n = f.count;
    const int plotH = f.plotHeight;
    const double dx = f.dx;
    auto y = [&f](double v) { return f.y(v); };

    // At most one tooltip per paint: the first hit wins, and series are visited in ascending
    // order.
    bool tooltipShown = false;
    const bool wantTooltip = m_tooltips && m_hovered;
    auto showTip = [&](const QString& text) {
        QToolTip::showText(QCursor::pos(), text, this);
        tooltipShown = true;
    };
    const bool bars = m_style != Drawing_Lines;
    // Bars with more than 4 pixels keep a gap of one on either side: a step of 10 gives a bar of 8
    // at offset 1. Narrower ones use the whole step.
    const double barWidth = dx > 4 ? dx - 2 : dx;
    const double barOffset = dx > 4 ? 1 : 0;
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it) {
        const QList<float>& values = it.value();
        if (values.isEmpty())
            continue;
        const int c = qMin(int(values.size()), maxValues);
        const QColor color = m_colors.value(it.key(), defaultSeriesColor);
        if (bars) {
            painter.setPen(Qt::NoPen);
            double x = 0;
            for (int i = 0; i < c; ++i, x += dx) {
                const float v = values.at(i);
                // In the separate styles the colour belongs to the value's position, not to its
                // series.
                const QColor brush = m_style == Drawing_Bars ? color : m_colors.value(i, defaultSeriesColor);
                painter.setPen(Qt::NoPen);
                painter.setBrush(brush);
                const double top = y(v);
                // Reaches from the value down to the bottom of the plot. The smallest value thus
                // gets no height when the range comes from the data; a fixed range that starts
                // lower gives it one.
                painter.drawRect(QRectF(x + barOffset, top, barWidth, plotH - top));
                if (m_style == Drawing_SeparateBarsLocalValue) {
                    painter.setPen(m_textColor);
                    // The value is printed as it is, rounded to a whole number: 12.4 becomes
                    // "12%".
                    painter.drawText(QRectF(x + barOffset, 0, barWidth, plotH),
                                     QString::number(v, 'f', 0) + QLatin1Char('%'),
                                     QTextOption(Qt::AlignHCenter | Qt::AlignBottom));
                }
                if (wantTooltip && !tooltipShown) {
                    const int left = int(x + barOffset);
                    // Covers the full plot height, so pointing above a short bar works too. A
                    // QRect built from two points includes both, hence the minus one.
                    const QRect hit(QPoint(left, 0), QPoint(left + int(barWidth) - 1, plotH - 1));
                    if (hit.contains(pointer)) {
                        if (m_style == Drawing_Bars)
                            showTip(QString::number(v, 'g', 6));
                        else
                            showTip(QString::number(v, 'f', 0)
                                    + (m_style == Drawing_SeparateBarsLocalValue ? QStringLiteral("%") : QString()));
                    }
                }
            }
        } else if (c >= 2) {
            // Reached with two or more values, since one point makes no line.
            QPen pen(color);
            pen.setWidth(m_widths.contains(it.key()) ? int(m_widths.value(it.key())) : 2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Spreads the longest series from edge to edge: 300 pixels and 4 values give 100. Bars
            // use dx instead, 75 here, as each needs a slot of its own. A shorter series ends
            // before the right edge.
            const double step = n > 1 ? double(W) / (n - 1) : double(W);
            QPointF previous(0, y(values.at(0)));
            double x = 0;
            for (int i = 1; i < c; ++i) {
                x += step;
                // Values outside a fixed range run along the edge instead of leaving the widget.
                const QPointF point(x, qBound(0.0, y(values.at(i)), double(H - 2)));
                painter.drawLine(previous, point);
                previous = point;
                // Shows a value only when the pointer is in exactly the pixel column of its point.
                if (wantTooltip && !tooltipShown && int(x) == pointer.x())
                    showTip(QString::number(values.at(i), 'g', 6));
            }
        }
    }
}

void SimpleGraphic::drawLabels(QPainter& painter, const Frame& f, const QFontMetrics& metrics)
{
    const int W = f.width;
    const int plotH = f.plotHeight;
    const int fH = f.fontHeight;
    const double dx = f.dx;
    const float minV = f.minV;
    const float maxV = f.maxV;
    if (m_hTick > 0 && m_textX) {
        painter.setPen(m_textColor);
        const double w = m_hTick * dx;
        const QTextOption option(m_xTextAlignment);
        double x = 0;
        int k = 0;
        // k numbers the labels, not the values: with a tick scale of 10 the third label is still
        // asked for as 2.
        for (int labels = 0; x < W && labels < maxLabels; ++labels) {
            const QString text = labelText(k);
            const int a = metrics.horizontalAdvance(text) + 2;
            // At least as wide as the text, so a label longer than its step is not wrapped.
            painter.drawText(QRectF(x + 1, plotH, qMax(double(a), w), fH), text, option);
            // A label wider than its step takes two steps and skips the next number. With a step
            // of 20 and a text of 30, label 0 is followed by label 2 at x 40, still in line with
            // the grid.
            if (a > w) {
                x += w;
                ++k;
            }
            x += w;
            ++k;
        }
    }
    // In the local value style every bar carries its own number, so the range labels are left out.
    if (m_textY && m_style != Drawing_SeparateBarsLocalValue) {
        painter.setPen(m_textColor);
        painter.drawText(QRectF(0, 0, W, fH), QString::number(maxV, 'f', 2), valueOption);
        // Prints the lower end of the range, which need not be zero.
        if (m_zeroYText)
            painter.drawText(QRectF(0, plotH - fH, 200, fH), QString::number(minV, 'f', 2), QTextOption());
    }
    if (!m_title.isEmpty()) {
        painter.setPen(m_textColor);
        // Shares the top row with the largest value; by default the title is on the right and the
        // value on the left.
        painter.drawText(QRectF(0, 0, W, fH), m_title, QTextOption(m_titleAlignment));
    }
}
