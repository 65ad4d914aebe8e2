/*
 * Paints the experiment's spectrum as bars over a frequency axis with an amplitude scale. The
 * widget keeps no copy of the data: each paint reads the spectrum, frequencies and bands from
 * m_experiment, and the setters pass their value to the experiment and ask for a repaint. Screen
 * and printer share paintWithPainter, which finds the peak, rounds the axis ranges with nice, and
 * fits the number of ticks to the size of the text.
 */
#include "ecgreview/rrspectrumwidget.h"

#include "ecg/experiment.h"

#include <QCheckBox>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QList<QColor>& bandColors()
{
    static const QList<QColor> colors{QColor(0x99, 0x99, 0x99), QColor(0xb3, 0x44, 0x2b), QColor(0xee, 0x66, 0x55),
                                      QColor(0xcc, 0xcc, 0xcc)};
    return colors;
}

// The largest power of two not above the limit, and 1 for limits below 2: 13 gives 8, 8 gives 8.
// Used as a tick count, it divides an axis by repeated halving.
int powerOfTwoBelow(int limit)
{
    int p = 1;
    while (p * 2 <= limit)
        p *= 2;
    return p;
}

} // namespace

RRSpectrumWidget::RRSpectrumWidget(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    setMinimumHeight(100);
    setLeastWidth(200);
    m_smoothing = new QCheckBox(tr("Use Smoothing"), this);
    // Checked before the connection is made, so the starting state does not call setUseSmoothing.
    m_smoothing->setChecked(true);
    addControlWidget(m_smoothing);
    connect(m_smoothing, &QCheckBox::toggled, this, &RRSpectrumWidget::setUseSmoothing);
}

QString RRSpectrumWidget::getTitle()
{
    return tr("Spectrum");
}

void RRSpectrumWidget::setUseSmoothing(bool on)
{
    if (m_experiment)
        m_experiment->setSpectrumSmoothing(on);
    update();
}

void RRSpectrumWidget::setOffset(int offset)
{
    if (m_experiment)
        m_experiment->setSegmentOffset(offset);
    update();
}

void RRSpectrumWidget::onSetExperiment()
{
    update();
}

// Rounds up to one leading digit by finding the power of ten that brings x into 1 to 10. 1500
// passes m = 10 and 100, stops at 1000, and 1.5 becomes 2, giving 2000; 0.25 becomes 2.5, then 3,
// giving 0.3. Zero and negative input give 0.
double RRSpectrumWidget::nice(double x)
{
    if (x <= 0)
        return 0;
    if (x == 1)
        return 1;
    if (x > 1 && x <= 10)
        return std::ceil(x);
    if (x > 10) {
        double m = 10;
        while (x / m > 10)
            m *= 10;
        return std::ceil(x / m) * m;
    }
    double m = 10;
    while (x * m < 1)
        m *= 10;
    return std::ceil(x * m) / m;
}

void RRSpectrumWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.translate(0, m_topOffset);
    paintWithPainter(painter, QRect(0, 0, width(), height()));
}

void RRSpectrumWidget::paintWithPainter(QPainter& painter, QRect rect)
{
    painter.fillRect(rect, backgroundBrush);
    if (!m_experiment)
        return;
    if (m_experiment->results().rrValid.size() <= 15) {
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawText(rect, Qt::AlignCenter, tr("Недостаточно данных"));
        return;
    }
    const QList<float>& spectrum = m_experiment->results().spectrum;
    const QList<float>& frequencies = m_experiment->results().frequencies;
    if (frequencies.size() < 2 || spectrum.isEmpty())
        return;
    const QList<SpectrumFrequencyRange>& bands = m_experiment->frequencyRanges();
    // The second frequency serves as the step, which takes the bins as evenly spaced from zero:
    // bin j lies at j * df.
    const double df = frequencies[1];
    const int n = int(spectrum.size());
    int s0 = 0;
    if (!bands.isEmpty()) {
        // Bins below the first band do not count for the peak, so a large value there cannot
        // flatten the rest. A band starting at 0.003 with a step of 0.002 gives bin 1; a start
        // beyond the spectrum falls back to 0.
        const int first = int(bands.first().low / df);
        s0 = first < n ? std::max(0, first) : 0;
    }
    double A = spectrum[s0];
    for (int j = s0; j < n; ++j)
        A = std::max(A, double(spectrum[j]));
    const double F = n * df;
    // A flat zero spectrum or no frequency step leaves no scale: nothing is drawn rather than divided by zero.
    if (!(A > 0) || !(F > 0) || !std::isfinite(A) || !std::isfinite(F))
        return;
    const double Fn = nice(F);
    const double An = nice(A);

    const QFontMetrics metrics(painter.font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("#####"));
    const int th = metrics.height();
    painter.translate(tw, 0);
    // Room is kept for the amplitude labels on the left, 17 px on the right and a line of text
    // below.
    const double wp = (rect.width() - 1) - tw - 17;
    const double hp = (rect.height() - 1) - th - m_topOffset - 4;
    if (wp <= 0 || hp <= 0)
        return;
    const int tx = powerOfTwoBelow(std::max(1, int(wp / (tw + 10))));
    const int ty = powerOfTwoBelow(std::max(1, int(hp / (th + 11))));

    for (int i = 1; i <= tx; ++i) {
        // Tick values divide the rounded range Fn, but positions use F, the scale of the bars, so
        // ticks and bars agree.
        const double f = i * Fn / tx;
        const int x = int(f / F * wp);
        painter.setPen(gridPen);
        painter.drawLine(x, int(hp), x, int(hp) + 2);
        painter.setPen(textPen);
        painter.drawText(QRectF(int(f / F * wp - tw / 2), hp, tw, th + 1), Qt::AlignCenter, QString::number(f, 'f', 2));
        painter.setPen(subGridPen);
        painter.drawLine(x, 0, x, int(hp));
    }
    if (ty >= 2) {
        for (int i = 1; i <= ty - 1; ++i) {
            // The peak A fills the height, while the ticks divide the rounded An. For A = 101, An
            // is 200 and four parts give 50, 100 and 150; 150 lies above the plot and is skipped.
            const double a = i * An / ty;
            const double y = hp - a / A * hp;
            if (y < m_topOffset)
                continue;
            painter.setPen(gridPen);
            painter.drawLine(0, int(y), -2, int(y));
            painter.setPen(textPen);
            const int ly = int(y - (th + 1) / 2);
            if (ly > 0) {
                const QString label = a > 1000 ? QString::number(a / 1000, 'f', 1) + QStringLiteral("K")
                                               : QString::number(a, 'g', 6);
                painter.drawText(QRect(-4 - tw, ly, tw, th + 1), Qt::AlignRight, label);
            }
            painter.setPen(gridPen);
            painter.drawLine(0, int(y), int(wp + 10), int(y));
        }
    }
    painter.setPen(gridPen);
    painter.drawLine(0, int(hp), int(wp + 20), int(hp));
    painter.drawLine(0, 0, 0, int(hp));

    painter.setPen(Qt::NoPen);
    // The brush carries over from bar to bar. Until a band matches it is NoBrush, which paints
    // nothing; a bar in a gap between bands keeps the previous colour. The inner loop does not
    // stop at a match, so on a shared border the later band wins.
    QBrush brush(Qt::NoBrush);
    const double bw = wp / n;
    for (int j = 0; j < n; ++j) {
        const double f = j * df;
        for (int b = 0; b + 1 < bands.size() && b < bandColors().size(); ++b)
            if (bands[b].low <= f && f <= bands[b].high)
                brush = QBrush(bandColors()[b]);
        const double h = spectrum[j] / A * hp;
        painter.fillRect(QRectF(j * bw, hp - h, bw, h), brush);
    }
}

void RRSpectrumWidget::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    // Takes the right two thirds of the page's lowest quarter: the origin is a third across and
    // three quarters down.
    painter.setWorldTransform(QTransform::fromTranslate(W / 3 + p, 0.75 * H));
    const QRect area(0, 0, 2 * (W / 3) - 2 * p, int(H / 4.0 - p));
    painter.save();
    paintWithPainter(painter, area);
    painter.restore();
    printTitle(painter, area.translated(-p, 0), QTextOption(Qt::AlignHCenter | Qt::AlignTop));
}
