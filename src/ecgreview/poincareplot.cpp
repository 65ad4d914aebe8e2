/*
 * Draws each RR interval against the following one as small crosses in a square with labelled
 * axes, on the widget and on a printed page. The range is held in ms and in bpm at once, and
 * setSpinBoxMinMax is the one method that changes it: the spin boxes, outside callers, a new
 * dimension and the automatic scale all go through it. It derives the second unit from the first,
 * sends the range signals and refreshes the boxes. Painting in automatic mode therefore changes
 * state and sends signals too.
 */
#include "ecgreview/poincareplot.h"

#include "ecg/experiment.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// Rounds the stored bounds of both units, bpm as well as ms. paintWithPainter rounds its axes with
// a 10 of its own, so the two have to be changed together.
double PoincarePlot::POINCARE_MS_STEP = 10;

namespace {

// The most values one plot takes, counted from the segment offset.
constexpr int Window = 300;

QDoubleSpinBox* rangeBox(double maximum, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, maximum);
    box->setDecimals(0);
    box->setSingleStep(10);
    box->setStyleSheet(QStringLiteral(
        "QDoubleSpinBox { font-size: 12px; margin: 0; padding: 0; border: 0; background: transparent; }"));
    return box;
}

// With a step of 10, 847 goes down to 840 and in roundUp up to 850, while 850 stays 850 in both.
double roundDown(double x, double step)
{
    return std::floor(x / step) * step;
}

double roundUp(double x, double step)
{
    return std::ceil(x / step) * step;
}

} // namespace

PoincarePlot::PoincarePlot(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    m_lowMs = rangeBox(2000, this);
    m_lowBpm = rangeBox(1000, this);
    m_highMs = rangeBox(2000, this);
    m_highBpm = rangeBox(1000, this);
    m_lowMs->setAlignment(Qt::AlignRight);
    m_lowBpm->setAlignment(Qt::AlignRight);
    m_highMs->setSuffix(QStringLiteral(" ") + QCoreApplication::translate("DimensionRR", "MS"));
    m_highBpm->setSuffix(QStringLiteral(" ") + QCoreApplication::translate("DimensionRR", "BPM"));
    m_dash = new QLabel(QStringLiteral("-"), this);
    m_autoButton = new QPushButton(this);
    StyleHelper::SetButtonIcon(m_autoButton, QStringLiteral(":/Images/autoscale.svg"), QStringLiteral("#FFF"));
    m_autoButton->setIconSize(QSize(16, 16));
    m_autoButton->setFixedSize(20, 20);
    m_autoButton->setStyleSheet(QStringLiteral("padding: 0"));
    m_autoButton->setCheckable(true);
    m_autoButton->setToolTip(tr("Auto scale min and max"));
    m_autoButton->setChecked(m_autoscale);
    addControlWidget(m_lowMs);
    addControlWidget(m_lowBpm);
    addControlWidget(m_dash);
    addControlWidget(m_highMs);
    addControlWidget(m_highBpm);
    addControlWidget(m_autoButton);
    for (QDoubleSpinBox* box : {m_lowMs, m_lowBpm, m_highMs, m_highBpm})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this]() { spinChanged(); });
    connect(m_autoButton, &QPushButton::toggled, this, &PoincarePlot::setAutoScaleOn);
    setLeastWidth(160);
    setFontSize(10);
    updateSpins();
    applyVisibility();
}

QString PoincarePlot::getTitle()
{
    return tr("Poincare");
}

// Has to run after each change of m_autoscale or m_dimension, as it shows the boxes of the current
// unit only, and none in automatic mode.
void PoincarePlot::applyVisibility()
{
    const bool manual = !m_autoscale;
    const bool ms = m_dimension == TarvelleCommon::MS;
    m_dash->setVisible(manual);
    m_lowMs->setVisible(manual && ms);
    m_highMs->setVisible(manual && ms);
    m_lowBpm->setVisible(manual && !ms);
    m_highBpm->setVisible(manual && !ms);
}

// Leaves the range alone: once switched off, the plot keeps the bounds that the last automatic
// paint stored.
void PoincarePlot::setAutoScaleOn(bool on)
{
    m_autoscale = on;
    {
        // Without the blocker a call from elsewhere would toggle the button, and its signal would
        // run this method a second time.
        const QSignalBlocker blocker(m_autoButton);
        m_autoButton->setChecked(on);
    }
    emit autoScaleOnChanged(on);
    update();
    applyVisibility();
}

// The boxes come back with rounded values. A low bound raised above the high one pushes it along:
// 900 and 850 become 900 and 910.
void PoincarePlot::spinChanged()
{
    if (m_dimension == TarvelleCommon::MS)
        setSpinBoxMinMax(int(m_lowMs->value()), int(m_highMs->value()), true);
    else
        setSpinBoxMinMax(int(m_lowBpm->value()), int(m_highBpm->value()), true);
}

// A higher rate is a shorter interval, so in ms the converted bounds change places and are put in
// order again.
void PoincarePlot::setBpmMinMax(double min, double max)
{
    const int a = int(TarvelleCommon::convert(float(min), TarvelleCommon::BPM, m_dimension));
    const int b = int(TarvelleCommon::convert(float(max), TarvelleCommon::BPM, m_dimension));
    setSpinBoxMinMax(std::min(a, b), std::max(a, b), true);
}

// Takes the bounds in the current dimension. 800 and 1200 ms correspond to 75 and 50 bpm, which
// are swapped and rounded outwards to 50 and 80. Equal bounds such as 800 and 800 become 800 and
// 810, so neither range is empty. A negative max changes nothing.
void PoincarePlot::setSpinBoxMinMax(int min, int max, bool repaint)
{
    if (max < 0)
        return;
    const TarvelleCommon::DimensionRR other = m_dimension == TarvelleCommon::MS ? TarvelleCommon::BPM
                                                                                : TarvelleCommon::MS;
    const double a = TarvelleCommon::convert(float(min), m_dimension, other);
    const double b = TarvelleCommon::convert(float(max), m_dimension, other);
    double lo = min, hi = max;
    double otherLo = std::min(a, b), otherHi = std::max(a, b);
    const double step = POINCARE_MS_STEP;
    auto fix = [step](double& lower, double& upper) {
        lower = roundDown(lower, step);
        upper = roundUp(upper, step);
        if (upper <= lower)
            upper = lower + step;
    };
    fix(lo, hi);
    fix(otherLo, otherHi);
    if (m_dimension == TarvelleCommon::MS) {
        m_minMs = lo, m_maxMs = hi, m_minBpm = otherLo, m_maxBpm = otherHi;
    } else {
        m_minBpm = lo, m_maxBpm = hi, m_minMs = otherLo, m_maxMs = otherHi;
    }
    emit rangeMsChanged(m_minMs, m_maxMs);
    emit rangeBpmChanged(m_minBpm, m_maxBpm);
    updateSpins();
    if (repaint)
        update();
}

void PoincarePlot::updateSpins()
{
    auto put = [](QDoubleSpinBox* box, double value) {
        // Unblocked, the first setValue would reach spinChanged, which would read the high box
        // before its new value is in and store a mixed range.
        const QSignalBlocker blocker(box);
        box->setValue(int(value));
    };
    put(m_lowMs, m_minMs);
    put(m_highMs, m_maxMs);
    put(m_lowBpm, m_minBpm);
    put(m_highBpm, m_maxBpm);
}

// Keeps the bounds of the current unit and derives the other pair anew, so rounding can move it:
// with 800 to 1200 ms and 50 to 80 bpm, a change to bpm makes the ms range 750 to 1200.
void PoincarePlot::onSetDimension()
{
    if (m_dimension == TarvelleCommon::MS)
        setSpinBoxMinMax(int(m_minMs), int(m_maxMs), true);
    else
        setSpinBoxMinMax(int(m_minBpm), int(m_maxBpm), true);
    applyVisibility();
}

void PoincarePlot::onSetExperiment()
{
    applyVisibility();
    update();
}

void PoincarePlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.translate(0, m_topOffset);
    paintWithPainter(painter, QRect(0, 0, width(), height()));
}

// Expects a rectangle that starts at 0, 0, as the plot uses only its size. The painter's origin
// may be moved and is not put back.
void PoincarePlot::paintWithPainter(QPainter& painter, QRect rect)
{
    if (!m_experiment)
        return;
    painter.fillRect(rect, backgroundBrush);
    const QList<int>& all = m_experiment->results().rrValidInUnit;
    const int n = int(all.size());
    const int o = m_experiment->getSegmentOffset();
    if (n == 0 || o < 0 || o >= n)
        return;
    // A segment near the end gets fewer values: 1000 values and offset 900 leave 100.
    const QList<int> rr = all.mid(o, std::min(Window, n - o));

    const QFontMetrics metrics(painter.font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("1000"));
    const int th = metrics.height();
    const int L = tw + 2;
    const int h = L / 2;
    const int aw = rect.width() - h;
    const int ah = rect.height() - m_topOffset;
    // The side of the square, after the label column on the left, half a label on the right and
    // the label row below. With tw 28, th 14, a 200 by 200 rectangle and a top offset of 20, L is
    // 30 and s is the smaller of 155 and 162.
    const int s = std::min(aw - L, ah - (th + 4));
    if (s <= 0)
        return;

    const bool ms = m_dimension == TarvelleCommon::MS;
    double lower = ms ? m_minMs : m_minBpm;
    double upper = ms ? m_maxMs : m_maxBpm;
    double step = 10;
    if (m_autoscale) {
        lower = roundDown(*std::min_element(rr.begin(), rr.end()), step);
        upper = roundUp(*std::max_element(rr.begin(), rr.end()), step);
        // Asks for no repaint, since update() inside a paint would bring on the next one without
        // end.
        setSpinBoxMinMax(int(lower), int(upper), false);
    } else {
        lower = roundDown(lower, step);
        upper = roundUp(upper, step);
    }

    painter.translate(0, ah - std::min(aw, ah));
    // Intervals that all equal 800 give the same lower and upper; the extra 10 avoids a division
    // by zero.
    const double t = upper > lower ? upper : lower + 10;
    const double k = s / (t - lower);
    // Doubles until a step is as wide as the label column, so labels do not overlap. With s 155
    // and a range of 800 to 1200, k is 0.3875 and the step ends at 80, which takes 31 pixels
    // against an L of 30.
    for (int i = 0; i < 10 && L > k * step; ++i)
        step *= 2;

    const QTextOption right(Qt::AlignRight | Qt::AlignVCenter);
    const QTextOption centreTop(Qt::AlignHCenter | Qt::AlignTop);
    for (double v = lower; v <= t; v += step) {
        const int y = int(std::floor(s - (v - lower) * k));
        const int x = int(std::floor((v - lower) * k + L));
        painter.setPen(textPen);
        const QString label = QString::number(v, 'g', 6);
        if (v != lower)
            painter.drawText(QRectF(0, y - (th + 4) / 2, tw, th + 4), label, right);
        painter.drawText(QRectF(x - h, s + 2, L, th + 4), label, centreTop);
        painter.setPen(gridPen);
        painter.drawLine(tw + 1, y, L, y);
        painter.drawLine(x, s, x, s + 2);
        painter.setPen(subGridPen);
        painter.drawLine(L, y, int(std::floor((t - lower) * k + L)), y);
        painter.drawLine(x, 0, x, s);
    }
    painter.setPen(gridPen);
    painter.drawLine(L, 0, L, s);
    painter.drawLine(L, s, L + s, s);

    painter.setPen(accentPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The later interval goes to the right, the earlier one upwards, so a single value gives no
    // cross. Points outside a manual range land on the border.
    for (qsizetype i = 0; i + 1 < rr.size(); ++i) {
        const double px = std::clamp((rr[i + 1] - lower) * k + L, double(L), double(L + s));
        const double py = std::clamp(s - (rr[i] - lower) * k, 0.0, double(s));
        painter.drawLine(QPointF(px - 1, py), QPointF(px + 1, py));
        painter.drawLine(QPointF(px, py - 1), QPointF(px, py + 1));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void PoincarePlot::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    painter.setWorldTransform(QTransform::fromTranslate(W / 3 + p, H / 4.0 + p));
    const QRect area(0, 0, W / 3 - 2 * p, int(H / 4.0 - p));
    paintWithPainter(painter, area);
    // Set again because paintWithPainter may have moved the origin, and the title belongs to the
    // top of the area.
    painter.setWorldTransform(QTransform::fromTranslate(W / 3 + p, H / 4.0 + p));
    printTitle(painter, area, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
}
