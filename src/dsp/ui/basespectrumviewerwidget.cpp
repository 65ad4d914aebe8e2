/*
 * Draws the spectra of the chosen channels as strips of bars over a common frequency axis and
 * exports the values to a spreadsheet. Setters that move the geometry mark the layout stale, and
 * the next paint rebuilds it before drawing. Each full paint takes a working copy of the data,
 * squared on demand, and the readout under the cursor reads that copy, so it has to come after it.
 * The export makes its own copy and covers all channels, not just the chosen ones.
 */
#include "dsp/ui/basespectrumviewerwidget.h"

#include "dsp/brantelcommon.h"

#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "core/xlsxhelper.h"
#include "widgets/confirmdialog.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardPaths>
#include <QTextOption>
#include <QVariant>

#include <cmath>

namespace {
QString generic(const char* text) { return QCoreApplication::translate("Generic", text); }

const QTextOption& centerRight()
{
    static const QTextOption option(Qt::AlignRight | Qt::AlignVCenter);
    return option;
}

const QTextOption& topRight()
{
    static const QTextOption option(Qt::AlignRight | Qt::AlignTop);
    return option;
}

// In hertz and ascending: computeLayout() takes the first step whose labels fit and falls back to
// the last.
const QList<double>& gridSteps()
{
    static const QList<double> steps {0.1, 0.5, 1, 2, 2.5, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
    return steps;
}

// Ascending as well, so that the paint ends up with the finest level step that leaves room for its
// text.
const QList<double>& verticalSteps()
{
    static const QList<double> steps {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 5000, 10000, 20000, 50000, 100000};
    return steps;
}

// Built on the first call and shared by all viewers from then on.
const QList<RhythmRef>& rhythms()
{
    static const QList<RhythmRef> table = BrantelCommon::StandardRhythms();
    return table;
}

// The legend box grows by 8 pixels above and below its items.
constexpr int legendOffset2 = 1;

// The comparisons are strict: 1000 stays a plain number, 2500 is written as 2.5 with a K and
// 2500000 as 2.5 with an M.
QString levelLabel(double value)
{
    if (value > 1000) {
        value /= 1000;
        if (value > 1000)
            return TextHelper::numToStr(value / 1000, 1, false) + "M";
        return TextHelper::numToStr(value, 1, false) + "K";
    }
    return TextHelper::numToStr(value, 0, false);
}

// Rounds up to a multiple of a power of ten, at least 10: 37 gives 40, 100 stays 100, and 250
// moves g to 100 and gives 300. Zero gives 1, so the bar heights can be divided by the result.
double scaleTop(double v)
{
    double g = 10;
    while (v > 10 * g)
        g *= 10;
    return std::max(1.0, g * std::ceil(v / g));
}
} // namespace

// One for all viewers: when set, exportFile() takes the path from it instead of opening the file
// dialog.
std::function<QString(const QString&, const QString&)> BaseSpectrumViewerWidget::saveFileAsker;

BaseSpectrumViewerWidget::BaseSpectrumViewerWidget(QWidget* parent)
    : QWidget(parent)
{
}

BaseSpectrumViewerWidget::~BaseSpectrumViewerWidget() = default;

// Shows every channel again. The data goes because its rows are matched to the channels by
// position.
void BaseSpectrumViewerWidget::setChannels(QList<QString> channels)
{
    m_channels = channels;
    m_filtered = channels;
    m_data.clear();
    m_stale = true;
    update();
}

void BaseSpectrumViewerWidget::setFilteredChannels(QList<QString> channels)
{
    m_filtered = channels;
    m_stale = true;
    update();
}

// The layout does not depend on the values, so it stays valid here.
void BaseSpectrumViewerWidget::setData(QList<QList<float>> data)
{
    m_data = data;
    update();
}

// The floor keeps zero and negative steps out of the divisions by m_step. No repaint is asked for;
// the new step shows with the next one.
void BaseSpectrumViewerWidget::setSpectrumStep(float step)
{
    m_step = step <= 0.001f ? 0.001f : step;
    m_stale = true;
}

void BaseSpectrumViewerWidget::setDeviceFrequency(float frequency)
{
    if (frequency == m_deviceFrequency)
        return;
    m_deviceFrequency = frequency;
    m_stale = true;
}

void BaseSpectrumViewerWidget::setMaxHorizontalRange(float range)
{
    if (range == m_maxRange)
        return;
    m_maxRange = range;
    m_stale = true;
    update();
}

void BaseSpectrumViewerWidget::setShowRhythms(bool show)
{
    if (show == m_showRhythms)
        return;
    m_showRhythms = show;
    m_stale = true;
    update();
}

// Counts only while the automatic amplitude is off; the paint rounds it up with scaleTop().
void BaseSpectrumViewerWidget::setAmplitude(double amplitude)
{
    m_amplitude = float(amplitude);
    update();
}

void BaseSpectrumViewerWidget::setAutoAmplitude(bool on)
{
    m_autoAmplitude = on;
    update();
}

void BaseSpectrumViewerWidget::setSquared(bool on)
{
    m_squared = on;
    update();
}

void BaseSpectrumViewerWidget::setColorRhythms(bool on)
{
    m_colorRhythms = on;
    update();
}

void BaseSpectrumViewerWidget::setTextFontSize(float size)
{
    m_textFontSize = size;
    update();
}

void BaseSpectrumViewerWidget::setTextColor(QColor color)
{
    m_textColor = color;
    update();
}

void BaseSpectrumViewerWidget::setLightTextColor(QColor color)
{
    m_lightTextColor = color;
    update();
}

// Nothing above half the device rate is shown. A range of 50, a rate of 250 and a step of 0.5 give
// 50 / 0.5 = 100 bins, 0 to 99, so the limit itself is not among them.
int BaseSpectrumViewerWidget::shownBinCount() const
{
    const float f = std::min(m_maxRange, m_deviceFrequency / 2);
    // The negated comparisons also catch NaN, which would pass a plain "<= 0" test.
    if (!(f > 0) || !(m_step > 0))
        return 0;
    return int(f / m_step);
}

// Only notes whether the cursor is inside; the readout follows with the next paint.
bool BaseSpectrumViewerWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        m_hovered = true;
    else if (event->type() == QEvent::Leave)
        m_hovered = false;
    return QWidget::event(event);
}

void BaseSpectrumViewerWidget::resizeEvent(QResizeEvent* event)
{
    m_stale = true;
    QWidget::resizeEvent(event);
}

// The copy shares its storage with m_data until the loops write to it; then it detaches, so
// squaring never reaches the stored values.
QList<QList<float>> BaseSpectrumViewerWidget::workingCopy() const
{
    QList<QList<float>> copy = m_data;
    if (m_squared)
        for (QList<float>& row : copy)
            for (float& v : row)
                v *= v;
    return copy;
}

// Works out what depends on size, font, channels and frequency range. The caller has to make sure
// that m_step is positive.
void BaseSpectrumViewerWidget::computeLayout()
{
    Layout& l = m_layout;
    const QFontMetrics fm(font());
    l.maxFrequency = std::min(m_maxRange, m_deviceFrequency / 2);
    l.bins = l.maxFrequency > 0 ? int(l.maxFrequency / m_step) : 0;
    l.width = width();
    // The paint compares this height with the current one to notice a changed topMargin.
    l.height = height() - topMargin;
    int widest = 0;
    for (const QString& name : std::as_const(m_channels))
        widest = std::max(widest, fm.horizontalAdvance(name));
    l.labelWidth = widest + 2;
    l.textHeight = fm.height() + 1;
    l.plotHeight = l.height - l.textHeight;
    l.plotLeft = l.labelWidth;
    l.plotWidth = l.width - l.labelWidth;
    l.pixelsPerBin = l.bins > 0 ? double(l.plotWidth) / l.bins : 0;
    l.stripHeight = m_filtered.isEmpty() ? 0 : l.plotHeight / int(m_filtered.size());

    // Looks for the finest step whose labels do not touch. With 500 pixels for 50 Hz and samples
    // of 22 pixels or more, at least 27 are needed: 2 and 2.5 Hz give 20 and 25, so 5 Hz with its
    // 50 is taken.
    const QList<double>& steps = gridSteps();
    double chosen = steps.last();
    for (double s : steps) {
        // A sample stands for the labels of this step: one more digit in front above 50, one after
        // the point for fractional steps.
        QString sample = QStringLiteral("99.");
        if (s > 50)
            sample.prepend('1');
        if (s != std::trunc(s))
            sample.append('9');
        const double distance = l.maxFrequency > 0 ? l.plotWidth / (l.maxFrequency / s) : 0;
        if (fm.horizontalAdvance(sample) + 5 <= distance) {
            chosen = s;
            break;
        }
    }
    l.gridDecimal = chosen != std::trunc(chosen);
    l.gridStep = std::max(chosen, 1.0);
    // A grid step of 5 Hz at 0.5 Hz per bin spans 10 bins, so 5 pixels per bin make 50 pixels.
    l.gridSpacing = std::max(1.0, l.gridStep * l.pixelsPerBin / m_step);

    // One brush per bin, so a bin index below l.bins is valid here too. Lower band limits are
    // inclusive: at 0.5 Hz per bin, bin 15 (7.5 Hz) gets the theta colour and bin 16 (8 Hz) alpha.
    // Below 0.5 Hz and from 50 Hz up the bars are grey.
    l.brushes.clear();
    for (int k = 0; k < l.bins; k++) {
        const double f = k * double(m_step);
        QColor c(153, 153, 153);
        if (f >= 50 || f < 0.5)
            c = QColor(153, 153, 153);
        else if (f < 4)
            c = RHYTHM_DELTA_QCOLOR;
        else if (f < 8)
            c = RHYTHM_THETA_QCOLOR;
        else if (f < 14)
            c = RHYTHM_ALPHA_QCOLOR;
        else if (f < 35)
            c = RHYTHM_BETA_QCOLOR;
        else
            c = RHYTHM_GAMMA_QCOLOR;
        l.brushes << QBrush(c);
    }

    const QString hz = generic("Hz");
    l.hzWidth = fm.horizontalAdvance(hz) + 2;
    l.hzPosition = l.plotLeft + l.plotWidth - fm.horizontalAdvance(hz) - 4;
    const double ppb = l.pixelsPerBin;
    // From 3 pixels per bin one pixel is left as a gap: 5.4 gives a bar of 4, 2.7 gives 2 without
    // a gap, and 0.4 still gives 1.
    l.barWidth = int(std::max(1.0, ppb < 3 ? ppb : ppb - 1));
    l.maxBarHeight = l.stripHeight - 2;
    l.unit = " " + generic("uV") + (m_squared ? QStringLiteral("\u00B2") : QString());
}

// Draws from back to front: level lines, frequency grid, bars, level values, legend and readout,
// each over what came before.
void BaseSpectrumViewerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // the strip above the drawing, under whatever floats over the panel, is the panel's too
    painter.fillRect(rect(), backgroundColor);
    painter.translate(0, topMargin);
    // Rows are read by channel index further down, so lists of different length must stop here.
    if (m_filtered.isEmpty() || m_data.size() != m_channels.size() || !(m_step > 0))
        return;
    // the offset is a plain field: a new one lays the strips out again
    if (m_stale || m_layout.height != height() - topMargin) {
        computeLayout();
        m_stale = false;
    }
    const Layout& l = m_layout;
    // no bin to show (no device rate, or a range below one step): only the background
    if (l.bins <= 0 || l.stripHeight <= 0)
        return;
    // Kept in a member because drawReadout() shows values from the same copy.
    m_work = workingCopy();

    double v = m_amplitude;
    // The maximum runs over all channels and whole rows, filtered out channels and bins beyond the
    // range included, so changing the filter or the range does not change the scale.
    if (m_autoAmplitude && !m_channels.isEmpty()) {
        v = 0;
        for (const QList<float>& row : std::as_const(m_work))
            for (float x : row)
                v = std::max(v, double(x));
    }
    const double top = scaleTop(v);

    // With a top of 40, strips of 102 pixels and a text height of 15, steps 1, 2 and 5 leave 2.5,
    // 5 and 12.5 pixels per level; 10 leaves 25 and is taken, so n is 4 and d is 25.
    const QList<double>& vs = verticalSteps();
    double step = vs.last();
    for (double s : vs) {
        const int n = int(top / s);
        // A step above the top gives no levels; testing for it first avoids a division by zero.
        if (n == 0 || double(l.stripHeight - 2) / n >= l.textHeight) {
            step = s;
            break;
        }
    }
    const int n = int(top / step);
    const double d = n > 0 ? double(l.stripHeight - 2) / n : 0;

    const QFont font = painter.font();
    QFont small = font;
    // A font set in points reports a pixel size of -1 and keeps its size.
    if (small.pixelSize() > 1)
        small.setPixelSize(small.pixelSize() - 1);
    const int plotRight = l.plotLeft + l.plotWidth;
    painter.setPen(levelLineColor);
    for (int c = 1; c <= m_filtered.size(); c++) {
        // Stops short of n: the top level gets its own label, with the unit, in the channel loop.
        for (int j = 1; j < n; j++) {
            const double y = c * l.stripHeight - j * d;
            painter.drawLine(QPointF(l.plotLeft, y), QPointF(plotRight, y));
        }
    }

    painter.setPen(m_textColor);
    painter.drawText(QRectF(l.hzPosition, l.plotHeight, l.hzWidth, l.textHeight), generic("Hz"), topRight());

    if (l.maxFrequency >= 0) {
        double x = l.plotLeft;
        for (double f = 0; f <= l.maxFrequency; f += l.gridStep) {
            // Labels end before the "Hz" sign at the right edge; the grid lines go on.
            if (x + l.gridSpacing < l.hzPosition) {
                painter.setPen(m_textColor);
                painter.drawText(QRectF(x, l.plotHeight, l.gridSpacing, l.textHeight),
                                 TextHelper::numToStr(f, l.gridDecimal ? 1 : 0, false));
            }
            painter.setPen(f == 0 ? gridLineColor : gridSubLineColor);
            painter.drawLine(QPointF(x, 0), QPointF(x, l.plotHeight));
            x += l.gridSpacing;
        }
    }

    int r = 0;
    // ci indexes channels and data together, while r counts the strips really drawn.
    for (qsizetype ci = 0; ci < m_channels.size(); ci++) {
        const QString& name = m_channels[ci];
        if (!m_filtered.contains(name))
            continue;
        const int stripTop = r * l.stripHeight;
        const int bottom = stripTop + l.stripHeight - 1;
        painter.setPen(m_textColor);
        painter.drawText(QRectF(0, stripTop, l.labelWidth - 2, l.stripHeight), name, centerRight());
        painter.setPen(gridLineColor);
        painter.drawLine(l.plotLeft, bottom, plotRight, bottom);
        painter.fillRect(QRect(l.plotLeft, stripTop, l.plotWidth, 1), gridLineColor);
        const QList<float>& row = m_work[ci];
        // A spectrum may be shorter than the axis; the rest of its strip stays empty.
        const int count = int(std::min<qsizetype>(l.bins, row.size()));
        for (int k = 0; k < count; k++) {
            // In a strip of 102 pixels with a top of 40, a value of 20 gives 100 * 20 / 40 = 50
            // pixels. Values above a fixed amplitude are cut at the strip height.
            const int h = std::min(l.stripHeight, int((l.stripHeight - 2) * double(row[k]) / top));
            if (h <= 0)
                continue;
            const QRect bar(int(l.plotLeft + 1 + k * l.pixelsPerBin), bottom - h, l.barWidth, h);
            painter.fillRect(bar, m_colorRhythms ? l.brushes[k] : QBrush(QColor(17, 85, 153)));
        }
        painter.setPen(m_textColor);
        // n * d spans the full height of the scale, which puts this label at the upper end of the
        // strip.
        painter.drawText(QRectF(l.plotLeft + 2, int(bottom - n * d), 100, l.textHeight),
                         TextHelper::numToStr(top, -1, false) + l.unit);
        r++;
    }

    // The level values stand over the bars on a plate of the ground: beneath them, the tall bars of the low
    // bands hid them.
    painter.setFont(small);
    const QFontMetrics smallMetrics(small);
    // Only an opaque ground can serve as a plate; a translucent one would merely tint the bars
    // behind the text.
    const bool plated = backgroundColor.alpha() == 255;
    painter.setPen(m_lightTextColor);
    for (int c = 1; c <= m_filtered.size(); c++) {
        for (int j = 1; j < n; j++) {
            const QString text = levelLabel(j * step);
            // Same position as the level line, so each number hangs just below its own line.
            const QRectF box(l.plotLeft + 2, c * l.stripHeight - j * d, smallMetrics.horizontalAdvance(text),
                             smallMetrics.height());
            if (plated)
                painter.fillRect(box.adjusted(-1, 0, 1, 0), backgroundColor);
            painter.drawText(box, text);
        }
    }
    painter.setFont(font);

    if (m_showRhythms)
        drawLegend(painter);
    // Comes last because it leaves its own font and pen on the painter.
    if (m_hovered)
        drawReadout(painter);
}

void BaseSpectrumViewerWidget::drawLegend(QPainter& painter)
{
    const Layout& l = m_layout;
    const QFontMetrics fm(painter.font());
    const QList<RhythmRef>& table = rhythms();
    QList<QString> labels;
    QList<QString> ranges;
    int widest = 0;
    // All texts are measured first, since the box is sized by the widest pair of label and range.
    for (const RhythmRef& rhythm : table) {
        labels << QCoreApplication::translate("Generic", rhythm.name.toUtf8().constData()) + " [" + rhythm.alias + "] ";
        ranges << QString::number(rhythm.from, 'g', 6) + "-" + QString::number(rhythm.to, 'g', 6) + " " + generic("Hz");
        widest = std::max(widest, fm.horizontalAdvance(labels.last()) + fm.horizontalAdvance(ranges.last()));
    }
    // The legend is left out unless it takes less than about a third of the width: a pair 150
    // pixels wide needs more than 456.
    if (!(3 * widest + 6 < l.width))
        return;
    const int th = l.textHeight;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int boxLeft = l.width - widest - th - 18;
    painter.setPen(Qt::gray);
    painter.setBrush(backgroundColor);
    painter.drawRect(QRect(boxLeft, 0, l.width - 2 - boxLeft, 15 * legendOffset2 + int(table.size()) * th));
    for (qsizetype i = 0; i < table.size(); i++) {
        const int y = 8 + int(i) * th;
        painter.setPen(Qt::NoPen);
        painter.setBrush(table[i].color);
        painter.drawEllipse(QRect(boxLeft + 8, y + 2, th - 4, th - 4));
        painter.setPen(m_textColor);
        // The label starts at th + 7 and the range ends at widest + th + 9 from the box's left
        // edge. That leaves widest + 2 pixels for both, so they do not meet.
        painter.drawText(QRectF(boxLeft + th + 7, y, widest + th + 17, th), labels[i],
                         QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
        painter.drawText(QRectF(boxLeft + 8, y, widest + th + 1, th), ranges[i], centerRight());
    }
    // Put back for the readout, which uses the same painter.
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Relies on m_layout and m_work as the current paint has left them.
void BaseSpectrumViewerWidget::drawReadout(QPainter& painter)
{
    const Layout& l = m_layout;
    const QPoint p = mapFromGlobal(QCursor::pos());
    // The painter is shifted down by topMargin, so the cursor's height is brought into the same
    // coordinates.
    const int q = p.y() - topMargin;
    if (p.x() <= l.plotLeft || q < 0 || q >= l.plotHeight || l.stripHeight <= 0)
        return;
    const int strip = q / l.stripHeight;
    // Integer division can leave pixels below the last strip: 100 pixels for 3 strips make 33
    // each, and q = 99 would give strip 3.
    if (strip >= m_filtered.size())
        return;
    const QString name = m_filtered[strip];
    const qsizetype row = m_channels.indexOf(name);
    if (row < 0 || row >= m_work.size() || !(l.pixelsPerBin > 0))
        return;
    // At 5 pixels per bin, 52 pixels right of the plot's edge is bin 10, or 5 Hz at a step of 0.5.
    // Bin 0 has no readout.
    const int b = int((p.x() - l.plotLeft) / l.pixelsPerBin);
    if (!(b > 0 && b < m_work[row].size()))
        return;
    const QList<QString> lines {TextHelper::numToStr(m_work[row][b], 2, false) + l.unit,
                                "@" + TextHelper::numToStr(b * double(m_step), 2, false) + generic("Hz"), name};
    const QFontMetrics fm(font());
    const int h = fm.height();
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    int bx = p.x();
    int by = q - 3 * h - 10;
    // The box stands to the upper right of the cursor. It moves to the left side at the right
    // edge, or when there is too little height above and the left has room.
    if ((by < 0 && p.x() > w) || p.x() + w > l.width) {
        bx = p.x() - w - 10;
        by = std::max(by, 0);
    }
    QFont f = painter.font();
    f.setPixelSize(12);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(bx, by, w + 10, 3 * h + 10));
    for (int i = 0; i < 3; i++)
        painter.drawText(QPoint(bx + 5, int((i + 0.5) * h + by + 10)), lines[i]);
    painter.setBrush(Qt::NoBrush);
}

// Columns are the frequency, one per channel, an empty one and the acquisition block. Values are
// squared when the view is.
bool BaseSpectrumViewerWidget::writeExport(const QString& path) const
{
    const qsizetype channels = m_channels.size();
    const int bins = shownBinCount();
    const QList<QList<float>> work = workingCopy();
    // the acquisition block stands beside data rows 0 to 6: a short spectrum still gets those rows
    const int rows = std::max(bins, 7);
    XLSXHelper::Rows table;
    QList<QVariant> head {generic("Frequency")};
    for (const QString& name : m_channels)
        head << name;
    head << QString() << generic("Frequency") + ", " + generic("Hz");
    table << head;
    for (int k = 0; k < rows; k++) {
        QList<QVariant> row;
        if (k < bins) {
            row << float(k * double(m_step));
            // A channel without a value for this bin gets 0, which keeps the columns aligned.
            for (qsizetype c = 0; c < channels; c++)
                row << (c < work.size() && k < work[c].size() ? work[c][k] : 0.0f);
        } else {
            // Empty cells for the frequency and each channel keep the block in its column: with 2
            // channels there are 3, then the spacer, so the block stays in the fifth.
            for (qsizetype c = 0; c <= channels; c++)
                row << QString();
        }
        // The block's first title is in the header row, so row 0 holds its value; the titles in
        // rows 2 and 5 have theirs one row below.
        switch (k) {
        case 0: row << QString() << double(m_deviceFrequency); break;
        case 2: row << QString() << generic("Window size") + ", " + generic("s"); break;
        case 3: row << QString() << m_windowSize; break;
        case 5: row << QString() << generic("Hanning window") + ", %"; break;
        case 6: row << QString() << m_hanning; break;
        default: break;
        }
        table << row;
    }
    return XLSXHelper::dataToXLSX(table, path, generic("Spectrum"));
}

void BaseSpectrumViewerWidget::exportFile(QString, bool open)
{
    // Without matching data, a step or a device rate there is nothing to write, and no dialog
    // opens.
    if (m_data.size() != m_channels.size() || m_step == 0 || m_deviceFrequency == 0)
        return;
    const QString title = generic("Save spectrum");
    // A bare name would start the dialog in the working folder, the program's own hidden one.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may not exist on this machine; the home folder then takes its place.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString proposed =
        folder + QLatin1Char('/') + TextHelper::DateTimeFileString(Clock::system()->now(), true) + ".xlsx";
    const QString filter = QStringLiteral("XLSX (*.xlsx)");
    const QString path = saveFileAsker ? FileUtilities::withFilterSuffix(saveFileAsker(title, proposed), filter)
                                       : UIHelper::saveFileName(nullptr, title, proposed, filter);
    // An empty path ends the export without a message, whereas a failed write is reported.
    if (path.isEmpty())
        return;
    if (!writeExport(path)) {
        ConfirmDialog::warn(generic("Cannot save to") + " " + path);
        return;
    }
    AppHelper::fileSaved(path, open ? AppHelper::SavedThen::OpenFile : AppHelper::SavedThen::Say);
}
