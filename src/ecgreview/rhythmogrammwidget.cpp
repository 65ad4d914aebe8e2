/*
 * Draws the RR series as bars in a scrollable strip and ties each bar to its interval in the whole
 * series. recalc copies the experiment's series into m_values, with or without the rejected
 * (negative) intervals, and notes each bar's place in the series in m_indexMap. paintWithPainter
 * derives bar width, visible count and scroll range from the space it is given and stores them.
 * barAt and followWindow read that stored geometry, so the last drawing decides how a mouse
 * position or a moved window is understood.
 */
#include "ecgreview/rhythmogrammwidget.h"

#include "core/otmath.h"
#include "core/texthelper.h"

#include <QActionGroup>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Length of the highlighted window, counted in accepted intervals: with offset 20 it covers
// numbers 20 to 319.
constexpr int Window = 300;

// Must stay ascending: the painting takes the first step that is wide enough, and the last one if
// none is.
const QList<int>& gridSteps()
{
    static const QList<int> pers{1, 2, 5, 10, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 20000, 50000};
    return pers;
}

struct Brushes
{
    QBrush positive{QColor(0xcc, 0x88, 0x88)};
    QBrush negative{QColor(0xff, 0x00, 0x00)};
    QBrush selected{QColor(0x99, 0x22, 0x22)};
};

const Brushes& brushes()
{
    static const Brushes b;
    return b;
}

} // namespace

RhythmogrammWidget::RhythmogrammWidget(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    auto* main = new QWidget(this);
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollBar(Qt::Horizontal, main);
    m_scroll->setMaximum(200);
    m_scroll->setStyleSheet(QString());
    layout->addWidget(m_scroll, 100, Qt::AlignBottom);
    setMainWidget(main);
    setMinimumHeight(100);
    setLeastWidth(200);
    // Without this policy Qt does not emit customContextMenuRequested.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &RhythmogrammWidget::showMenu);
    // The scroll bar's value is the index of the first visible bar. The slot runs inside setValue,
    // which followWindow relies on.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_first = value;
        update();
    });
}

QString RhythmogrammWidget::getTitle()
{
    return tr("Intervallogramm");
}

// The index counts in the experiment's whole series, not in bars; one without a bar, such as -1,
// highlights nothing. rrClicked is not emitted here.
void RhythmogrammWidget::selectRRByOriginalIndex(int index)
{
    m_selected = index;
    update();
}

void RhythmogrammWidget::setMode(Experiment::RhythmogrammMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    recalc();
}

// Only the base of the scale moves, between zero and m_min, so m_values stays and a repaint is
// enough.
void RhythmogrammWidget::setDiminishMin(bool on)
{
    m_diminishMin = on;
    update();
}

void RhythmogrammWidget::onSetExperiment()
{
    if (m_experiment) {
        // Queued, so followWindow runs from the event loop, after the code that emitted the signal
        // has returned.
        m_connections << connect(m_experiment, &Experiment::changedSpectrumOffset, this,
                                 &RhythmogrammWidget::followWindow, Qt::QueuedConnection);
        update();
    }
    recalc();
}

void RhythmogrammWidget::recalc()
{
    m_values.clear();
    m_indexMap.clear();
    if (!m_experiment || m_experiment->results().rrFilteredInUnit.isEmpty()) {
        update();
        return;
    }
    const QList<int>& series = m_experiment->results().rrFilteredInUnit;
    m_min = FLT_MAX;
    m_max = FLT_MIN;
    int c = 0;
    m_values.reserve(series.size());
    for (int i = 0; i < series.size(); ++i) {
        const int v = series[i];
        // The slot is written before the value is tested and reused if the value is dropped.
        // Filtered, 800, -300, 820 gives the map 0, then 0 1, then 0 2, for the bars 800 and 820.
        // A dropped value at the end leaves a spare entry, so the bar count comes from m_values.
        if (c < m_indexMap.size())
            m_indexMap[c] = i;
        else
            m_indexMap.append(i);
        if (v < 0 && m_mode != Experiment::Original)
            continue;
        ++c;
        // A rejected interval is drawn by its absolute height, so the limits are taken from
        // magnitudes.
        const float magnitude = float(std::abs(v));
        m_min = std::min(m_min, magnitude);
        m_max = std::max(m_max, magnitude);
        m_values.append(float(v));
    }
    if (m_mode == Experiment::Smoothened) {
        m_values = smoothenVector(m_values, 5);
        minmax(m_values, m_min, m_max);
    }
    update();
}

void RhythmogrammWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    int h = height();
    if (m_scroll->isVisible())
        h -= m_scroll->height();
    paintWithPainter(painter, QRect(0, 0, width(), h));
}

// Only the size of rect is used, not its position. The painter is left shifted by m_topOffset, so
// a caller that draws on afterwards must save and restore it.
void RhythmogrammWidget::paintWithPainter(QPainter& painter, QRect rect)
{
    const double th = fontMetrics().height();
    painter.setPen(gridPen);
    painter.translate(0, m_topOffset);
    const double y0 = rect.height() - m_topOffset;
    painter.drawLine(27, 0, 27, int(y0));
    painter.drawLine(28, int(y0), rect.width(), int(y0));
    const double pw = rect.width() - 28;

    const double lo = m_diminishMin ? m_min : 0.0;
    const double hi = m_max;
    const int n = int(m_values.size());
    if (n == 0 || !m_experiment || hi <= 0) {
        painter.setPen(textPen);
        painter.drawText(QRect(0, 0, rect.width(), int(y0)), Qt::AlignCenter, tr("No data to display"));
        return;
    }

    // Bars are 2 to 10 whole pixels wide. With pw 972, 300 bars get 3 px and all fit; 1000 bars
    // get the least width of 2, so 486 fit and the scroll bar runs from 0 to 514.
    const int bw = int(std::max(2.0, std::min(10.0, pw / n)));
    const int v = std::min(n, int(pw / bw));
    if (v < n) {
        m_scroll->setMaximum(n - v);
        m_scroll->setPageStep(std::max(1, v));
        m_scroll->show();
    } else {
        m_scroll->hide();
    }
    m_origin = 28;
    m_barWidth = float(bw);
    m_visible = v;

    // The window offset skips rejected intervals, but in Original mode they have bars too. Those
    // before the first visible bar are counted here, and the bar loop goes on counting.
    int rejected = 0;
    if (m_mode == Experiment::Original && m_first > 0) {
        const QList<int>& series = m_experiment->results().rrFilteredInUnit;
        for (int i = 0; i < m_first && i < series.size(); ++i)
            if (series[i] <= 0)
                ++rejected;
    }
    m_rejectedBefore = rejected;
    // A shorter series or a wider view can leave m_first past the last full page. The blocker
    // keeps setValue from calling the slot, which would request a repaint from within this one.
    if (n < m_first + v) {
        m_first = std::max(0, n - v);
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(m_first);
    }
    // All bars of one height leave no span to scale: nothing is drawn rather than divided by zero.
    if (hi - lo <= 0)
        return;

    painter.setPen(textPen);
    // Picks the smallest step whose labels do not overlap: with y0 200, a span of 1000 and text 15
    // high, step 50 needs 300 px and fails, step 100 needs 150 and passes.
    int s = gridSteps().last();
    for (int step : gridSteps()) {
        if (y0 > (hi - lo) * th / step) {
            s = step;
            break;
        }
    }
    // The 2 px held back here are added to each bar below, so a bar at the bottom of the scale
    // still shows.
    const double k = (y0 - 2) / (hi - lo);
    const int top = int(std::floor(hi / s)) * s;
    const int bottom = int(std::ceil(lo / s)) * s;
    for (int g = top; g >= bottom; g -= s) {
        if (g == 0)
            continue;
        const int y = int(std::floor(y0 - (g - lo) * k));
        painter.setPen(subGridPen);
        painter.drawLine(26, y, rect.width(), y);
        painter.setPen(textPen);
        const QString label = s >= 1001 ? QString::number(g / 1000) + QStringLiteral("K") : QString::number(g);
        painter.drawText(QRect(0, int(std::floor(y - th / 2)), 25, int(th)), Qt::AlignRight | Qt::AlignVCenter, label);
    }

    const int offset = m_experiment->getSegmentOffset();
    painter.setPen(Qt::NoPen);
    const QBrush spectrum = accentPen.color();
    for (int i = 0; i < v; ++i) {
        const int j = m_first + i;
        if (j >= n)
            break;
        const double x = 28 + i * bw;
        const float a = m_values[j];
        if (a < 0)
            ++rejected;
        const int original = m_indexMap.value(j, -1);
        QBrush brush;
        // The bar's number among accepted intervals: in 800, -300, 820 the third bar has j = 2 and
        // one rejected before it, so it is number 1.
        const int inWindow = j - rejected;
        if (original == m_selected)
            brush = brushes().selected;
        else if (a > 0 && offset <= inWindow && inWindow < offset + Window)
            brush = spectrum;
        else
            brush = a > 0 ? brushes().positive : brushes().negative;
        const double height = (std::fabs(a) - lo) * k;
        painter.fillRect(QRectF(x, y0 - height - 2, bw, height + 2), brush);
        if (!std::binary_search(m_indexMap.cbegin(), m_indexMap.cend(), j)) {
            painter.setPen(subTextPen);
            painter.drawLine(int(x - 1), 0, int(x - 1), int(y0));
            painter.setPen(Qt::NoPen);
        }
    }
}

int RhythmogrammWidget::barAt(double x) const
{
    if (m_barWidth <= 0)
        return -1;
    // With origin 28, width 3 and first bar 100, x = 40 gives bar 104. The cast rounds toward
    // zero, so x = 27 could pass for the first bar; hence the separate test against m_origin.
    const int j = int((x - m_origin) / m_barWidth + m_first);
    if (x < m_origin || j < 0 || j >= m_values.size())
        return -1;
    return j;
}

void RhythmogrammWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const int j = barAt(event->position().x());
    if (j < 0)
        return;
    // Set before the signal, so a receiver that asks selectedOriginalIndex gets the new value.
    m_selected = m_indexMap.value(j, -1);
    update();
    emit rrClicked(j, m_selected);
}

QString RhythmogrammWidget::tooltipText(int bar) const
{
    if (bar < 0 || bar >= m_values.size())
        return QString();
    QStringList lines;
    lines << QString::number(std::fabs(m_values[bar]), 'f', 2) + QStringLiteral(" ") + dimensionString();
    lines << tr("#") + QString::number(bar);
    if (m_experiment)
        lines << TextHelper::TimeToText(m_experiment->rrTimeSeconds(bar), true);
    return lines.join(QStringLiteral("\n"));
}

bool RhythmogrammWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int j = barAt(help->pos().x());
        if (j >= 0) {
            QToolTip::showText(help->globalPos(), tooltipText(j), this);
            return true;
        }
        QToolTip::hideText();
    }
    return BaseDataSequenceWidget::event(event);
}

void RhythmogrammWidget::showMenu(const QPoint& at)
{
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    const QList<std::pair<QString, Experiment::RhythmogrammMode>> modes{
        {tr("Filtered and smoothened"), Experiment::Smoothened},
        {tr("Filtered"), Experiment::Filtered},
        {tr("Original (default)"), Experiment::Original},
    };
    for (const auto& [text, mode] : modes) {
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(mode == m_mode);
        group->addAction(action);
        // Copied because a lambda cannot capture a structured binding before C++20.
        const Experiment::RhythmogrammMode chosen = mode;
        connect(action, &QAction::triggered, this, [this, chosen]() { setMode(chosen); });
    }
    menu.addSeparator();
    QAction* fromZero = menu.addAction(tr("Show height from 0"));
    fromZero->setCheckable(true);
    fromZero->setChecked(!m_diminishMin);
    connect(fromZero, &QAction::toggled, this, [this](bool checked) { setDiminishMin(!checked); });
    menu.exec(mapToGlobal(at));
}

// Scrolls just far enough to show the window. With 486 bars visible from 0, none rejected, offset
// 300 ends at 600, so the bar moves to 114. The second test sees the m_first updated by the first
// setValue: if the window is wider than the view, its start wins.
void RhythmogrammWidget::followWindow(int offset)
{
    const int shown = m_visible - m_rejectedBefore;
    if (offset + Window > m_first + shown)
        m_scroll->setValue(offset + Window - shown);
    if (offset + m_rejectedBefore < m_first)
        m_scroll->setValue(offset + m_rejectedBefore);
    update();
}

void RhythmogrammWidget::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    painter.setWorldTransform(QTransform::fromTranslate(p, p));
    const QRect area(p, 0, W - 2 * p, int(H / 4.0 - p));
    // The title is placed in the same coordinates as the area, so the shift made by the drawing
    // has to be undone first.
    painter.save();
    paintWithPainter(painter, area);
    painter.restore();
    printTitle(painter, area, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
}
