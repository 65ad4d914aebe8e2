/*
 * Draws the channels of a data provider as traces over time, with seconds lines, markers, a
 * selection and a hover line, on screen or on printed pages. layout derives the pixel scale and
 * the visible seconds from the widget's width, and m_offset holds the time at the left edge; draw
 * and the conversions between pixels, seconds and samples work from these shared values. Scrolling
 * by bar, wheel or call ends in setOffsetSeconds. Printing borrows the same members for its own
 * resolution and calls draw once per page, then has layout compute the screen's values again.
 */
#include "plots/generaldatagraphic.h"

#include "core/ntimer.h"
#include "dsp/brantelcommon.h"
#include "plots/screenmetrics.h"
#include "records/generaldataprovider.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPagedPaintDevice>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
QPen solid(QColor color)
{
    return QPen(color, 1);
}
} // namespace

GeneralDataGraphic::Colors GeneralDataGraphic::screenColors()
{
    Colors c;
    c.spare = solid(QColor(0x99, 0x99, 0x99));
    c.marker = solid(QColor(0xcc, 0x44, 0x00, 0x99));
    c.secondLine = solid(QColor(0xbb, 0xbb, 0xbb));
    c.trace = solid(QColor(0x11, 0x55, 0x99));
    c.inactive = solid(QColor(0xcc, 0xcc, 0xcc));
    c.hover = solid(QColor(0x99, 0x99, 0x99));
    c.grid = solid(QColor(0xee, 0xee, 0xee));
    c.gridHalf = solid(QColor(0xee, 0xee, 0xee));
    c.gridHalf.setDashPattern({2, 2});
    c.text = solid(Qt::gray);
    c.background = Qt::white;
    return c;
}

GeneralDataGraphic::GeneralDataGraphic(QWidget* parent)
    : QWidget(parent)
    , m_colors(screenColors())
    , m_printColors(screenColors())
    , m_selectedMarkerPen(solid(QColor(0x82, 0x1e, 0xb0)))
    , m_grayPen(solid(Qt::gray))
    , m_selectionBrush(QColor(0x11, 0x55, 0x99, 0x99))
{
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("scrollWithButtons"));
    m_hoverLabel = new QLabel(this);
    // The overlay only shows the hover line; clicks and wheel turns belong to the graph below it.
    m_hoverLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new NTimer(this);
    m_timer->setInterval(100);
    // The cursor is polled on each tick instead of being followed by move events; eventFilter runs
    // the timer only between entering and leaving the widget.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_hoverLine)
            drawHover();
    });
    // The scroll bar counts milliseconds, the offset seconds: a value of 12500 asks for 12.5 s,
    // which setOffsetSeconds floors to 12 before writing 12000 back to the bar.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { setOffsetSeconds(value / 1000.0f); });
    installEventFilter(this);
    layout();
}

GeneralDataGraphic::~GeneralDataGraphic()
{
    m_timer->QTimer::stop();
}

float GeneralDataGraphic::samplingRate() const
{
    return m_provider ? m_provider->getSamplingRate() : 0.0f;
}

void GeneralDataGraphic::setProvider(GeneralDataProvider* provider)
{
    m_provider = provider;
    m_markers.clear();
    if (m_provider) {
        const float rate = m_provider->getSamplingRate();
        const QMap<double, QString> markers = m_provider->getMarkers();
        // The provider keys its markers by seconds, the graph by sample, with the fraction cut
        // off: at 250 Hz a marker at 1.5 s goes to sample 375.
        for (auto it = markers.cbegin(); it != markers.cend(); ++it)
            addMarkerForSample(-1, int(it.key() * rate), it.value(), true);
    }
    layout();
}

void GeneralDataGraphic::clearMarkers()
{
    m_markers.clear();
}

// Without a provider the marker is dropped. The update flag hides the method of the same name,
// hence this->update() below; a caller adding many markers can pass false and repaint once at the
// end.
void GeneralDataGraphic::addMarkerForSample(int kind, int sample, QString text, bool update)
{
    if (!m_provider)
        return;
    m_markers.insert(sample, GeneralDataMarker{kind, false, text});
    if (update)
        this->update();
}

void GeneralDataGraphic::addMarkerForMs(int kind, int ms, QString text, bool update)
{
    if (!m_provider)
        return;
    // Rounds to the nearest sample: at 250 Hz, 1002 ms is 250.5 and becomes sample 251.
    const float sample = samplingRate() * float(ms) / 1000.0f;
    addMarkerForSample(kind, int(std::round(sample)), text, update);
}

void GeneralDataGraphic::selectMarkerByIndex(int index)
{
    if (index == m_selectedMarker)
        return;
    // The index counts markers in the order of their samples; one outside the list means no
    // selection and is announced as -1.
    if (index < 0 || index >= m_markers.size())
        index = -1;
    m_selectedMarker = index;
    emit markerSelected(m_selectedMarker);
    update();
}

void GeneralDataGraphic::setHorizontalScale(float mmPerSecond)
{
    m_horizontalScale = mmPerSecond;
    layout();
}

void GeneralDataGraphic::setVerticalScale(float mmPerUnit)
{
    m_verticalScale = mmPerUnit;
    layout();
}

void GeneralDataGraphic::setSelection(double fromSeconds, double toSeconds)
{
    // An end that is not after the start hides the selection, because draw fills it only when the
    // end is greater.
    m_selectionStart = fromSeconds;
    m_selectionEnd = toSeconds;
    update();
}

void GeneralDataGraphic::setActiveChannel(int channel)
{
    m_activeChannel = channel;
    update();
}

void GeneralDataGraphic::setIsInverted(bool inverted)
{
    m_inverted = inverted;
    update();
}

void GeneralDataGraphic::setShowHoverLine_new(bool show)
{
    m_hoverLine = show;
    update();
}

void GeneralDataGraphic::setDisplayCentimeterGrid(bool show)
{
    if (show == m_centimeterGrid)
        return;
    m_centimeterGrid = show;
    update();
}

void GeneralDataGraphic::setScreenColors(QColor background, QColor grid, QColor gridHalf, QColor secondLine,
                                         QColor text, QColor marker, QColor trace)
{
    // Only the screen's set changes. Pages are drawn with m_printColors, so a dark screen does not
    // print dark. Setting just the colour of a pen keeps its other traits, such as the dashes of
    // gridHalf.
    m_colors.background = background;
    m_colors.grid.setColor(grid);
    m_colors.gridHalf.setColor(gridHalf);
    m_colors.secondLine.setColor(secondLine);
    m_colors.text.setColor(text);
    m_colors.marker.setColor(marker);
    m_colors.trace.setColor(trace);
    update();
}

// Must run after a change of width, scale or provider, since drawing and hit testing use what it
// stores. At 4 pixels per mm and 25 mm/s a second takes 100 pixels, so a widget 800 pixels wide
// shows 8 s.
void GeneralDataGraphic::layout()
{
    m_pxPerMm = ScreenMetrics::pixelsPerMillimetre();
    m_pxPerSecond = m_pxPerMm * m_horizontalScale;
    m_scroll->setGeometry(0, height() - m_scrollHeight, width(), m_scrollHeight);
    m_visibleSeconds = m_pxPerSecond > 0 ? width() / m_pxPerSecond : 0;
    if (m_provider) {
        // A new range can move the bar's value; blocked, that does not call setOffsetSeconds in
        // the middle of the layout.
        const QSignalBlocker blocker(m_scroll);
        const int page = int(m_visibleSeconds * 1000);
        m_scroll->setSingleStep(1000);
        m_scroll->setPageStep(page);
        // The largest value is the start of the last full window: 60 s of data with 8 s visible
        // gives 60000 - 8000 = 52000. Data shorter than the window gives 0, so there is nothing to
        // scroll.
        m_scroll->setMaximum(int(std::max(double(m_provider->getDurationSeconds()), m_visibleSeconds) * 1000 - page));
    }
    update();
}

void GeneralDataGraphic::setOffsetSeconds(float seconds)
{
    if (!m_provider)
        return;
    // Offsets are whole seconds. One past the last full window is ignored, not clamped: with 60 s
    // of data and 8 s visible, 53 leaves the view where it is.
    const float s = std::floor(seconds);
    if (s > m_provider->getDurationSeconds() - m_visibleSeconds || s == m_offset)
        return;
    {
        // The bar follows offsets set by code too; unblocked, writing its value would call this
        // method again.
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(int(s * 1000));
    }
    m_offset = s;
    update();
}

void GeneralDataGraphic::timeSecondsScrollIntoView(float seconds)
{
    if (!m_provider || samplingRate() == 0)
        return;
    const float duration = m_provider->getDurationSeconds();
    // Puts the time in the middle of the window: with 8 s visible, 30 s starts the view at 26, and
    // 2 s starts it at 0. Within half a window of the end the last full window is asked for
    // instead, so in 60 s of data 58 s asks for 52.
    const float start = std::max(0.0f, std::round(seconds - float(m_visibleSeconds) / 2));
    if (seconds > duration - m_visibleSeconds / 2)
        setOffsetSeconds(float(duration - m_visibleSeconds));
    else
        setOffsetSeconds(start);
}

double GeneralDataGraphic::pixelXtoSeconds(int x) const
{
    if (m_pxPerMm == 0 || m_horizontalScale == 0)
        return 0;
    // Pixel 250 at 100 pixels per second with an offset of 12 is 14.5 s. A scale of zero was
    // answered with 0 above, which avoids the division.
    return x / (m_pxPerMm * m_horizontalScale) + m_offset;
}

long long GeneralDataGraphic::pixelXtoSample(int x) const
{
    if (!m_provider)
        return 0;
    return static_cast<long long>(samplingRate() * pixelXtoSeconds(x));
}

// The inverse of pixelXtoSample, with the rate cut to whole hertz. Without a provider or a usable
// rate it gives -1; samples left of the window also come out negative.
int GeneralDataGraphic::sampleToPaintedX(long long sample) const
{
    const int rate = int(samplingRate());
    if (!m_provider || rate == 0)
        return -1;
    return int((sample - m_offset * rate) * m_pxPerSecond / rate);
}

QMap<long long, GeneralDataMarker> GeneralDataGraphic::getMarkersNearPixelX(int x, int radiusPx) const
{
    QMap<long long, GeneralDataMarker> near;
    if (!m_provider || m_markers.isEmpty() || m_pxPerMm == 0 || m_horizontalScale == 0)
        return near;
    const double rate = samplingRate();
    const long long centre = static_cast<long long>(rate * (x / (m_pxPerMm * m_horizontalScale) + m_offset));
    // The radius is turned from pixels into samples: 2 pixels at 100 pixels per second and 250 Hz
    // are 5 samples. It is at least one sample, as at low rates a few pixels cover less than that
    // and a marker could hardly be hit.
    const long long radius =
        static_cast<long long>(std::max(1.0, rate * radiusPx / m_pxPerMm / m_horizontalScale));
    for (auto it = m_markers.cbegin(); it != m_markers.cend(); ++it)
        if (std::llabs(it.key() - centre) <= radius)
            near.insert(it.key(), it.value());
    return near;
}

void GeneralDataGraphic::whatsThere(int x, long long& sample, double& seconds, QList<float>& values,
                                    QMap<long long, GeneralDataMarker>& markers, int radiusPx) const
{
    // Without a provider the sample stays -1 and the lists empty, while seconds is still filled in
    // from the scale.
    sample = -1;
    values.clear();
    markers.clear();
    seconds = pixelXtoSeconds(x);
    if (!m_provider)
        return;
    sample = static_cast<long long>(samplingRate() * seconds);
    // A tenth of a second is read, but only the first value of each channel is used. An empty
    // channel reports 0 so that the later ones keep their places in the list, and inversion flips
    // the sign as it does for the trace.
    const QList<QList<float>> data = m_provider->getData(seconds, seconds + 0.1);
    for (const QList<float>& channel : data) {
        const float v = channel.isEmpty() ? 0.0f : channel.first();
        values.append(m_inverted ? -v : v);
    }
    markers = getMarkersNearPixelX(x, radiusPx);
}

void GeneralDataGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colors.background);
    if (m_provider)
        draw(painter, width(), height() - m_scrollHeight);
}

// Relies on the caller having set the pixel scale, offset and visible seconds, for the screen in
// layout or for a page in paintForPrinter. Layers are painted from the back to the front: grid,
// seconds, selection, traces, labels, markers. Each channel gets an equal band with its zero line
// in the middle: three channels in 600 pixels have theirs at 100, 300 and 500.
void GeneralDataGraphic::draw(QPainter& painter, int width, int height)
{
    if (!m_provider)
        return;
    const int n = m_provider->getChannelCount();
    const int rate = int(m_provider->getSamplingRate());
    if (n <= 0 || rate <= 0 || height <= 0)
        return;
    const float pxPerSample = float(m_pxPerSecond / rate);
    const int channelHeight = height / n;
    const int half = channelHeight / 2;
    const int fontHeight = QFontMetrics(painter.font()).height();

    if (m_centimeterGrid) {
        // The grid is measured from the top left corner and not from the time, so it stays still
        // while the seconds lines scroll. Dashed lines halve each centimetre.
        const double cm = m_pxPerMm * 10;
        for (int i = 0; i <= width / cm; ++i) {
            painter.setPen(m_colors.grid);
            painter.drawLine(int(i * cm), 0, int(i * cm), height);
            painter.setPen(m_colors.gridHalf);
            painter.drawLine(int(i * cm + cm / 2), 0, int(i * cm + cm / 2), height);
        }
        for (int j = 0; j <= height / cm; ++j) {
            painter.setPen(m_colors.grid);
            painter.drawLine(0, int(j * cm), width, int(j * cm));
            painter.setPen(m_colors.gridHalf);
            painter.drawLine(0, int(j * cm + cm / 2), width, int(j * cm + cm / 2));
        }
    }

    // the whole seconds of the window, which on a printed page need not start at one
    const int firstSecond = int(std::ceil(m_offset - 1e-6));
    // A page's offset lies a trace beyond its first sample, so a page starting at second 8 has an
    // offset just above 8. The tolerance in firstSecond still counts that second, and int() cuts
    // its slightly negative position to 0.
    auto secondX = [this](int second) { return int((second - m_offset) * m_pxPerSecond); };
    for (int second = firstSecond; second <= m_offset + m_visibleSeconds; ++second) {
        painter.setPen(m_colors.secondLine);
        painter.drawLine(secondX(second), 0, secondX(second), height);
    }

    if (m_selectionEnd > m_selectionStart) {
        const int x1 = int((m_selectionStart - m_offset) * m_pxPerSecond);
        const int x2 = int((m_selectionEnd - m_offset) * m_pxPerSecond);
        painter.fillRect(QRect(x1, 0, x2 - x1, height), m_selectionBrush);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    // Pixels per unit of data: at 0.1 mm per unit and 4 pixels per mm, a value of 50 rises 20
    // pixels. A negative factor turns the traces over without touching the data.
    double k = m_verticalScale * m_pxPerMm;
    if (m_inverted)
        k = -k;
    QList<QList<float>> window(n);
    for (int c = 0; c < n; ++c)
        window[c] = m_provider->getSingleChannelData(c, m_offset, m_offset + m_visibleSeconds);
    QList<double> bases(n);
    for (int c = 0; c < n; ++c)
        bases[c] = c * channelHeight + half;
    if (m_fitLeads && n > 1) {
        // The first lead's R waves rose above the page's grid and the last lead's troughs below it: the leads
        // are spread between the first one's highest point and the last one's lowest, each kept within a
        // quarter of the page, and what still reaches past the grid (an artefact) is cut at its edge.
        double up = 0;
        for (float v : std::as_const(window.first()))
            up = std::max(up, v * k);
        double down = 0;
        for (float v : std::as_const(window.last()))
            down = std::max(down, -v * k);
        // With 8 leads in 800 pixels half is 50. A peak of 150 puts the first base line at 152,
        // one of 500 is held to 200; a trough of 10 leaves the last at 750. The other leads are
        // spaced evenly between them, and n > 1 keeps the divisor above zero.
        const double top = std::max(double(half), std::min(up + 2, height / 4.0));
        const double bottom = std::min(height - double(half), std::max(height - down - 2, 3 * height / 4.0));
        for (int c = 0; c < n; ++c)
            bases[c] = top + c * (bottom - top) / (n - 1);
        painter.save();
        painter.setClipRect(QRect(0, 0, width, height));
    }
    // The first value is drawn at x = 0, so the window must begin at the offset. Fewer than two
    // values make no line and are skipped.
    auto trace = [&](int c, const QPen& pen) {
        const QList<float>& v = window.at(c);
        if (v.size() < 2)
            return;
        const double base = bases.at(c);
        QPolygonF line;
        line.reserve(v.size());
        for (qsizetype i = 0; i < v.size(); ++i)
            line.append(QPointF(i * pxPerSample, base - v.at(i) * k));
        painter.setPen(pen);
        painter.drawPolyline(line);
    };
    // The active channel is drawn last, over the greyed others; with an index out of range all
    // channels get the normal colour.
    const bool active = m_activeChannel >= 0 && m_activeChannel < n;
    for (int c = 0; c < n; ++c)
        if (!active || c != m_activeChannel)
            trace(c, active ? m_colors.inactive : m_colors.trace);
    if (active)
        trace(m_activeChannel, m_colors.trace);
    // Same condition as the save above, so the two stay paired. Left in place, the clip would also
    // cut the scale caption that paintForPrinter writes above the top edge.
    if (m_fitLeads && n > 1)
        painter.restore();

    // The times and the channel names go over the traces, each on a plate of the ground: drawn under them,
    // stacked leads hide their own names.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    auto plate = [&](const QRect& box) { painter.fillRect(box.adjusted(-1, 0, 1, 0), m_colors.background); };
    painter.setPen(m_colors.text);
    for (int second = firstSecond; second <= m_offset + m_visibleSeconds; ++second) {
        const QString text = BrantelCommon::timeToText(second, false);
        const QRect box(secondX(second) + 2, height - fontHeight, metrics.horizontalAdvance(text), fontHeight);
        plate(box);
        painter.drawText(box, Qt::AlignBottom | Qt::AlignLeft, text);
    }
    const QStringList names = m_provider->getChannelNames();
    // A provider may give fewer names than channels; the remaining traces go unnamed.
    for (int c = 0; c < n && c < names.size(); ++c) {
        const QPoint baseline(2, int(bases.at(c)) - 2);
        plate(QRect(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(names.at(c)),
                    metrics.ascent() + metrics.descent()));
        painter.drawText(baseline, names.at(c));
    }

    const double exactRate = m_provider->getSamplingRate();
    // The selection is an index, the loop below works with samples, so it is translated once;
    // INT_MIN stands for none.
    int selectedSample = INT_MIN;
    if (m_selectedMarker >= 0 && m_selectedMarker < m_markers.size())
        selectedSample = std::next(m_markers.cbegin(), m_selectedMarker).key();
    painter.setPen(m_colors.marker);
    for (auto it = m_markers.cbegin(); it != m_markers.cend(); ++it) {
        const double time = it.key() / exactRate;
        if (time < m_offset || time > m_offset + m_visibleSeconds)
            continue;
        const bool selected = it.key() == selectedSample;
        if (selected)
            painter.setPen(m_selectedMarkerPen);
        const int x = int((it.key() - m_offset * exactRate) * pxPerSample);
        painter.drawLine(x, 0, x, height);
        painter.drawText(QRect(x + 2, 0, QFontMetrics(painter.font()).horizontalAdvance(it.value().text), fontHeight),
                         Qt::AlignTop | Qt::AlignLeft, it.value().text);
        // The next marker must not inherit the selected one's pen.
        if (selected)
            painter.setPen(m_colors.marker);
    }
}

void GeneralDataGraphic::setHoverPainter(const QObject* context, HoverPainter painter)
{
    m_hoverPainter = {context, std::move(painter)};
}

// The line goes into a transparent picture on the label above the graph. It is no part of draw, so
// it does not appear on printed pages.
void GeneralDataGraphic::drawHover()
{
    m_hoverLabel->setGeometry(0, 0, width(), height());
    if (width() < 1 || height() < 1)
        return;
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    const QPoint pos = mapFromGlobal(QCursor::pos());
    {
        // The inner block ends the painter before the picture is handed to the label; a pixmap
        // should not be shared while it is still being painted on.
        QPainter painter(&picture);
        painter.setPen(m_colors.hover);
        painter.drawLine(pos.x() - 1, 0, pos.x() - 1, height());
        if (m_hoverPainter.isCallable())
            m_hoverPainter(painter, pos.x() - 1, pos.y());
    }
    m_hoverLabel->setPixmap(picture);
    m_hoverLabel->update();
}

void GeneralDataGraphic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout();
}

void GeneralDataGraphic::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layout();
}

// A press within 2 pixels of markers selects the earliest of them, not the closest, and a press
// elsewhere clears the selection. onMousePressEvent comes last, so its listeners already find the
// new selection.
void GeneralDataGraphic::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const QMap<long long, GeneralDataMarker> near = getMarkersNearPixelX(x, 2);
    if (near.isEmpty()) {
        if (m_selectedMarker != -1) {
            m_selectedMarker = -1;
            emit markerSelected(-1);
            update();
        }
    } else {
        const auto found = m_markers.find(int(near.firstKey()));
        int index = int(std::distance(m_markers.begin(), found));
        if (index != m_selectedMarker) {
            if (index < 0 || index >= m_markers.size())
                index = -1;
            m_selectedMarker = index;
            emit markerSelected(index);
            update();
        }
        update();
    }
    emit onMousePressEvent(event);
}

void GeneralDataGraphic::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    // A usual wheel notch is 120 units and moves one single step, 1000 ms; turning up goes back in
    // time. From 12000 a notch down sets 13000, and the bar keeps the value in its range and
    // passes it to setOffsetSeconds.
    const double steps = std::round(event->angleDelta().y() / 120.0);
    const int clamped = int(std::clamp(steps, double(INT_MIN), double(INT_MAX)));
    m_scroll->setValue(m_scroll->value() - clamped * m_scroll->singleStep());
}

bool GeneralDataGraphic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter)
            m_timer->start();
        else if (event->type() == QEvent::Leave)
            m_timer->QTimer::stop();
    }
    // The filter only watches; returning false lets the widget handle its events as usual.
    return false;
}

int GeneralDataGraphic::pageCount(long long samples, long long samplesPerPage)
{
    if (samples <= 0 || samplesPerPage <= 0)
        return 1;
    // Rounds up so that a remainder gets its own page: 1001 samples at 500 per page make 3. Empty
    // input still counts as one page.
    return int((samples + samplesPerPage - 1) / samplesPerPage);
}

bool GeneralDataGraphic::paintForPrinter(QPagedPaintDevice& printer)
{
    if (!m_provider || m_provider->getSamplingRate() <= 0)
        return false;
    // From here to the end members hold the printer's values, so leaving early would keep them on
    // screen.
    const Colors screen = m_colors;
    m_colors = m_printColors;

    const int resolution = printer.logicalDpiX();
    m_pxPerMm = resolution / 25.4;
    m_pxPerSecond = m_horizontalScale * m_pxPerMm;
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);

    long long samples = m_provider->getDurationSamples();
    // With no duration reported, the number of values returned for channel 0 is taken instead.
    if (samples <= 0)
        samples = m_provider->getSingleChannelData(0, 0, 0).size();

    bool ok = false;
    QPainter painter;
    if (m_pxPerSecond > 0 && painter.begin(&printer)) {
        const double margin = m_pxPerMm * 20;
        const int m = int(margin);
        painter.translate(margin, margin);
        const int w = paint.width() - 2 * m;
        const int h = paint.height() - 2 * m;
        const double rate = m_provider->getSamplingRate();
        // As many samples as the printable width holds, so every page is filled to its right edge (whole seconds
        // left up to a second of it empty, a fifth of the page at 50 mm/s) and the next page starts where it
        // ended; the last page takes what is left.
        const long long samplesPerPage =
            std::max(1LL, static_cast<long long>(std::floor(w / (m_pxPerSecond / rate))));
        const int pages = pageCount(samples, samplesPerPage);
        // draw takes its time range from this and not from the width. A page 4000 pixels wide at
        // 500 pixels per second and 250 Hz holds 2000 samples, which is 8 s.
        m_visibleSeconds = samplesPerPage / rate;
        m_fitLeads = true;
        ok = true;
        for (int p = 0; p < pages; ++p) {
            // a millionth of a sample on, so that the page's first sample is not lost to rounding
            m_offset = (double(p) * samplesPerPage + 1e-6) / rate;
            draw(painter, w, h);
            // The scale is inverted for the caption: 0.1 mm per uV reads 10.00 uV/mm. Its base
            // line at 0 puts it in the top margin, clear of the traces.
            painter.setPen(m_grayPen);
            painter.drawText(QPoint(0, 0), QString::number(1.0 / m_verticalScale, 'f', 2) + QLatin1Char(' ')
                                               + QCoreApplication::translate("Generic", "uV/mm"));
            // A new page is asked for only between pages, as one after the last would come out
            // blank. A refusal ends the printing with false.
            if (p + 1 < pages && !printer.newPage()) {
                ok = false;
                break;
            }
        }
        // end() stands first so that it runs even when a page has failed.
        ok = painter.end() && ok;
    }

    m_offset = 0;
    m_fitLeads = false;
    {
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(0);
    }
    // Brings back the screen's pixel scale and visible seconds; with the printer's still set,
    // clicks would be matched to the wrong times. The view itself returns to the start of the
    // data.
    layout();
    m_colors = screen;
    return ok;
}
