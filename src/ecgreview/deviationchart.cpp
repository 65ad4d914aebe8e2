/*
 * Draws a histogram as bars on a percent axis, on screen and in its place on the report page, and
 * lists the same figures in the tooltip. Both paintings go through paintWithPainter, which reads
 * the histogram from the experiment each time; onSetExperiment only rebuilds the tooltip and asks
 * for a repaint. percentBase gives the top of the axis in percent and share scales each bin to it,
 * so bars and tooltip agree.
 */
#include "ecgreview/deviationchart.h"

#include "ecg/experiment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Summed in 64 bits, so that many large counts do not overflow an int.
qint64 total(const QMap<int, int>& histogram)
{
    qint64 n = 0;
    for (int c : histogram)
        n += c;
    return n;
}

} // namespace

DeviationChart::DeviationChart(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    setLeastWidth(100);
    setFontSize(10);
}

QString DeviationChart::getTitle()
{
    return tr("Deviation");
}

// The fullest bin's share of all counts, in whole percent rounded down: 50 of 120 gives 41. An
// empty histogram gives 0 instead of dividing by zero.
int DeviationChart::percentBase(const QMap<int, int>& histogram, int fullest)
{
    const qint64 n = total(histogram);
    return n == 0 ? 0 : int(qint64(fullest) * 100 / n);
}

// Scaled against the fullest bin and not the total, so that bin gets exactly the base: with base
// 41 and fullest 50, a count of 25 gives 20.5.
double DeviationChart::share(int count, int base, int fullest)
{
    return fullest == 0 ? 0.0 : double(count) * base / fullest;
}

void DeviationChart::onSetExperiment()
{
    QString rows;
    if (m_experiment && !m_experiment->results().deviations.isEmpty()) {
        const QMap<int, int>& histogram = m_experiment->results().deviations;
        const int fullest = int(m_experiment->results().deviationMaxCount);
        const int base = percentBase(histogram, fullest);
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
            rows += QStringLiteral("<tr><td><b>") + QString::number(it.key())
                + QStringLiteral("</b>:</td><td style=\"text-align: right\">")
                + QString::number(share(it.value(), base, fullest), 'f', 2)
                + QStringLiteral("%</td><td style=\"text-align: right\">(") + QString::number(it.value())
                + QStringLiteral(")</td></tr>");
    }
    setToolTip(rows.isEmpty() ? QString() : QStringLiteral("<table cellpadding=\"2\">") + rows + QStringLiteral("</table>"));
    update();
}

void DeviationChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // Moves the chart below the title row; the rectangle keeps the full widget height, and the
    // plot height below takes the offset off again.
    painter.translate(0, m_topOffset);
    paintWithPainter(painter, QRect(0, 0, width(), height()));
}

void DeviationChart::paintWithPainter(QPainter& painter, QRect rect)
{
    if (!m_experiment || m_experiment->results().deviations.isEmpty())
        return;
    const QMap<int, int>& histogram = m_experiment->results().deviations;
    const qint64 N = total(histogram);
    const int fullest = int(m_experiment->results().deviationMaxCount);
    const int P = percentBase(histogram, fullest);
    // More than a hundred bins of one count each round the base down to 0: there is no scale to draw by.
    if (histogram.firstKey() == 0 || N == 0 || P <= 0 || fullest <= 0)
        return;

    const QFontMetrics metrics = fontMetrics();
    const double W = rect.width();
    const double H = rect.height();
    const double th = metrics.height();
    const double lc = metrics.horizontalAdvance(QStringLiteral("10.25")) + 2;
    const int k = int(histogram.size());
    // Whole pixels for each bin: 20 bins in 270 pixels get 13. From 6 pixels up the bar gives up
    // one on each side, here leaving 11; narrower bars touch.
    int s = int((W - lc) / k);
    if (s <= 0)
        s = 1;
    const int bw = s >= 6 ? s - 2 : s;
    const int g = s > 5 ? 1 : 0;
    // Keys ascend in a QMap, so a minus sign or the most digits show up at one of the ends, and
    // these two labels stand for the widest.
    const double lw = std::max(metrics.horizontalAdvance(QString::number(histogram.firstKey())),
                               metrics.horizontalAdvance(QString::number(histogram.lastKey())))
        + 4;
    // Leaves room for the labels: with a height of 200, text 14 high and an offset of 32 this is
    // 147. On screen the base line then lies at 179, and the label strip of 21 ends at 200.
    const double hp = H - (th + 2) - 5 - m_topOffset;
    if (hp <= 0)
        return;
    // Every m-th bin gets a label: labels 30 wide over bins of 13 give 3.
    const int m = std::max(1, int(std::ceil(lw / s)));
    const double q = hp / P;
    // Takes the smallest step whose lines stand at least one text line apart, or 16 if none does.
    // With 147 pixels for 41 percent, a step of 4 spans about 14 and one of 8 about 29, so text
    // needing 16 gets 8.
    double step = 16;
    for (double candidate : {0.5, 1.0, 2.0, 4.0, 8.0}) {
        if (candidate * q >= th + 2) {
            step = candidate;
            break;
        }
    }
    const int decimals = step == 0.5 ? 1 : 0;

    painter.fillRect(rect, backgroundBrush);
    painter.setPen(gridPen);
    painter.drawLine(int(lc), int(hp), int(W), int(hp));
    painter.drawLine(int(lc), 0, int(lc), int(hp));
    painter.setPen(textPen);
    const QRect unit(0, int(-(th + 2) / 2), int(lc - 2), int(th + 2));
    painter.drawText(unit, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%"));
    if (P > step) {
        for (double v = step; v < P; v += step) {
            const double y = hp - v * q;
            painter.setPen(subGridPen);
            painter.drawLine(int(lc), int(y), int(W), int(y));
            painter.drawLine(int(lc - 2), int(y), int(lc), int(y));
            // a value that would run into the "%" at the axis' top keeps its line but not its number
            const QRect label(0, int(y - (th + 2) / 2), int(lc - 3), int(th + 2));
            if (label.intersects(unit))
                continue;
            painter.setPen(textPen);
            painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', decimals));
        }
    }

    // The labels stand in the strip under the base line, where they are not cut off.
    const int labelHeight = int(th + 7);
    const QBrush bars(accentPen.color());
    int i = 0;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it, ++i) {
        const double x = lc + i * s;
        // The fullest bin has a share of P, so its bar is hp high and reaches the top of the axis.
        const double h = share(it.value(), P, fullest) * q;
        painter.fillRect(QRectF(x + g, hp - h, bw, h), bars);
        const QString label = QString::number(it.key());
        // Labels wider than their bin start at its left edge beside a tick that shows which bin
        // they belong to; otherwise each is centred under its bin.
        if (m >= 2) {
            if (i % m != 0)
                continue;
            painter.setPen(gridPen);
            painter.drawLine(int(x), int(hp), int(x), int(hp + 5));
            painter.setPen(textPen);
            painter.drawText(QRect(int(x), int(hp), int(lw), labelHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        } else {
            painter.setPen(textPen);
            painter.drawText(QRect(int(x), int(hp), s, labelHeight), Qt::AlignCenter, label);
        }
    }
}

void DeviationChart::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    // Replaces any earlier transform, so the place counts from the page's corner. A page of 900 by
    // 1200 puts the origin at 320, 600 and makes the area 560 by 280.
    painter.setWorldTransform(QTransform::fromTranslate(W / 3 + p, H / 2.0));
    const QRect area(0, 0, 2 * (W / 3) - 2 * p, int(H / 4.0 - p));
    painter.save();
    paintWithPainter(painter, area);
    painter.restore();
    // Drawn under the same transform as the chart, which puts the title printOffset above it.
    printTitle(painter, area, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
}
