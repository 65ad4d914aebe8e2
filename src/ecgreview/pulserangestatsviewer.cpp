/*
 * Shows pulse ranges as a row of bars, the low value painted over the high one, on a scale that
 * grows with the highest value. The list comes either from the experiment, which is read again
 * each time it reports a calculation, or from setBPs and addBP; a reload replaces what those two
 * have set. Each change of the list asks for a repaint and rebuilds the tooltip. The context menu
 * only starts a recalculation and leaves the list to the experiment's signal.
 */
#include "ecgreview/pulserangestatsviewer.h"

#include "ecg/experiment.h"
#include "widgets/stylehelper.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct Tools
{
    QBrush hiBrush{QColor(0xcc, 0x33, 0x00)};
    QBrush loBrush{QColor(0x88, 0x11, 0x44)};
    QPen hiPen{QColor(0xa3, 0x29, 0x00)};
    QPen loPen{QColor(0x6d, 0x0e, 0x36)};
};

// Built on the first call and then shared, so painting makes no new brushes or pens per bar.
const Tools& tools()
{
    static const Tools t;
    return t;
}

} // namespace

PulseRangeStatsViewer::PulseRangeStatsViewer(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    setMinimumHeight(80);
    setLeastWidth(100);
}

QString PulseRangeStatsViewer::getTitle()
{
    return tr("Pulse range");
}

void PulseRangeStatsViewer::onSetExperiment()
{
    if (m_experiment) {
        // Queued, so reload runs from the event loop and not inside the experiment's emit. Ranges
        // that are already there are fetched at once below.
        m_connections << connect(m_experiment, &Experiment::pulseRangeCalculated, this, &PulseRangeStatsViewer::reload,
                                 Qt::QueuedConnection);
        reload();
    } else {
        m_ranges.clear();
        update();
        updateTooltip();
    }
}

void PulseRangeStatsViewer::reload()
{
    // A queued call can come late, so it reads whatever m_experiment holds by then, and none gives
    // an empty list.
    m_ranges = m_experiment ? m_experiment->pulseRange() : QList<PulseRange>();
    update();
    updateTooltip();
}

void PulseRangeStatsViewer::setBPs(QList<PulseRange> ranges)
{
    m_ranges = ranges;
    update();
    updateTooltip();
}

void PulseRangeStatsViewer::addBP(PulseRange range)
{
    m_ranges.append(range);
    update();
    updateTooltip();
}

void PulseRangeStatsViewer::clear()
{
    m_ranges.clear();
    update();
    updateTooltip();
}

void PulseRangeStatsViewer::enableRecalcMenu()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The unique connection keeps a second call from opening the menu twice per click.
    connect(this, &QWidget::customContextMenuRequested, this, &PulseRangeStatsViewer::showMenu, Qt::UniqueConnection);
}

void PulseRangeStatsViewer::showMenu(const QPoint&)
{
    if (!m_experiment)
        return;
    QMenu menu(this);
    // The menu runs an event loop of its own, in which the experiment may be deleted; the guarded
    // pointer then turns null and the action does nothing.
    QPointer<Experiment> experiment = m_experiment;
    menu.addAction(tr("Recalc"), this, [experiment]() {
        if (experiment)
            experiment->recalcPulseRange();
    });
    menu.exec(QCursor::pos());
}

void PulseRangeStatsViewer::setAutoWidthMode(bool on)
{
    m_autoWidth = on;
    update();
}

// In automatic mode 20 ranges ask for a width of 250 and an empty list for 50. Neither
// setAutoWidthMode nor a change of the list calls this, so the caller has to.
void PulseRangeStatsViewer::checkAutoWidth()
{
    setLeastWidth(m_autoWidth ? int(m_ranges.size()) * 10 + 50 : 100);
}

void PulseRangeStatsViewer::updateTooltip()
{
    if (m_ranges.isEmpty()) {
        setToolTip(QString());
        return;
    }
    QString rows;
    for (const PulseRange& r : std::as_const(m_ranges))
        rows += QStringLiteral("<tr><td style=\"text-align: right\">") + QString::number(r.high)
            + QStringLiteral("</td><td>/</td><td>") + QString::number(r.low) + QStringLiteral("</td></tr>");
    setToolTip(QStringLiteral("<table cellpadding=\"1\">") + rows + QStringLiteral("</table>"));
}

// Looks at the high values only and takes the low ones to be no higher. 128 gives 13 tens and so
// 130, 65 gives 70, and 45 or an empty list also end at 70, which keeps the divisor in
// paintWithPainter above zero.
int PulseRangeStatsViewer::scaleTop(const QList<PulseRange>& ranges)
{
    int highest = 0;
    for (const PulseRange& r : ranges)
        highest = std::max(highest, r.high);
    const int tens = int(std::ceil(highest / 10.0));
    return tens >= 7 ? 10 * tens : 70;
}

void PulseRangeStatsViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.translate(0, m_topOffset);
    paintWithPainter(painter, QRect(0, 0, width(), height()));
}

void PulseRangeStatsViewer::paintWithPainter(QPainter& painter, QRect rect)
{
    const QFontMetrics metrics(painter.font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("XXX"));
    const int th = metrics.height();
    const int lw = tw + 2;
    const double W = rect.width();
    const int n = int(m_ranges.size());
    const int T = scaleTop(m_ranges);
    // The slot of one range, squeezed when there are many: with tw 24 and a width of 200, 10
    // ranges get 17.4 pixels each instead of 28, and the bar becomes 17 less a gap of 2.
    const double sw = n == 0 ? tw + 4 : std::min(double(tw + 4), (W - lw) / n);
    int bw = int(std::max(1.0, sw));
    if (bw >= 4)
        bw -= 2;
    const double hp = rect.height() - th - m_topOffset;
    if (hp <= 0)
        return;
    const double k = hp / T;
    painter.setPen(gridPen);
    painter.drawLine(tw + 1, 0, tw + 1, int(hp));
    painter.drawLine(tw + 1, int(hp), int(W), int(hp));

    double pixelStep = 10 * k;
    int step = 10;
    // Doubles the step until a label fits between two lines: with th 14 and k 0.5, 10 units take 5
    // pixels, so the step grows to 40 units and 20 pixels. A pixel step of zero would never grow,
    // hence the second test.
    while (th > pixelStep && pixelStep > 0) {
        pixelStep *= 2;
        step *= 2;
    }
    double accumulated = 0;
    for (int v = 0; v <= T; v += step, accumulated += pixelStep) {
        const double y = hp - accumulated;
        if (y < 0)
            break;
        if (v > 0) {
            painter.setPen(textPen);
            painter.drawText(QRectF(0, y - th / 2, tw - 1, th), QString::number(v),
                             QTextOption(Qt::AlignRight | Qt::AlignVCenter));
        }
        painter.setPen(gridPen);
        painter.drawLine(tw, int(y), int(W), int(y));
    }

    painter.setPen(subGridPen);
    double sx = tw + 3;
    for (int i = 0; i < n; ++i) {
        sx += sw;
        painter.drawLine(int(sx), 0, int(sx), int(hp) + 2);
    }

    // The low bar must come second, as both start at the base line and the high one would cover
    // it.
    for (int i = 0; i < n; ++i) {
        const PulseRange& r = m_ranges[i];
        const double x = tw + 3 + i * sw;
        const QRectF high(x, hp - r.high * k, bw, r.high * k);
        const QRectF low(x, hp - r.low * k, bw, r.low * k);
        painter.setPen(tools().hiPen);
        painter.setBrush(tools().hiBrush);
        painter.drawRect(high);
        painter.setPen(tools().loPen);
        painter.setBrush(tools().loBrush);
        painter.drawRect(low);
        painter.setBrush(Qt::NoBrush);
        // Numbers need the full slot: with tw 24 only an unsqueezed slot of 28 leaves a bar of 26,
        // which equals lw.
        if (bw < lw)
            continue;
        // Values take the ground's colour on their bars, and the high bar's above it, each lifted where the
        // dark theme's ground would leave them unreadable.
        const QColor ground = backgroundBrush.color();
        painter.setPen(StyleHelper::ReadableColor(ground, tools().loBrush.color()));
        painter.drawText(low, QString::number(r.low), QTextOption(Qt::AlignHCenter | Qt::AlignTop));
        // With k 0.5 and th 14, 120 over 80 leaves 20 pixels of the high bar in sight and its
        // number goes inside; 100 over 80 leaves 10, so it goes above.
        if (high.height() - low.height() < th) {
            painter.setPen(StyleHelper::ReadableColor(tools().hiPen.color(), ground));
            // Starts above the origin, in the title row's space, so that the number of a bar
            // reaching the top still has room.
            painter.drawText(QRectF(int(x), -m_topOffset, bw, int(high.top() + m_topOffset)), QString::number(r.high),
                             QTextOption(Qt::AlignHCenter | Qt::AlignBottom));
        } else {
            painter.setPen(StyleHelper::ReadableColor(ground, tools().hiBrush.color()));
            painter.drawText(high, QString::number(r.high), QTextOption(Qt::AlignHCenter | Qt::AlignTop));
        }
        painter.setPen(textPen);
        painter.drawText(QRectF(int(x), hp, bw, th), QString::number(i + 1), QTextOption(Qt::AlignHCenter | Qt::AlignTop));
    }
}

void PulseRangeStatsViewer::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    painter.setWorldTransform(QTransform::fromTranslate(2 * (W / 3) + p, H / 4.0 + 1.5 * p));
    const QRect area(0, 0, W / 3 - 2 * p, int(0.23 * H - p));
    // Saved and restored so that the title is not drawn with the pen and brush of the last bar.
    painter.save();
    paintWithPainter(painter, area);
    painter.restore();
    printTitle(painter, area, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
}
