// How the plot draws: prepared background and overlay layers, and a sweep that paints only the
// samples that arrived since the last paint into the visible picture.
#include "plots/signalgraphic.h"

#include "core/texthelper.h"
#include "core/updatetimer.h"
#include "plots/screenmetrics.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace {
const QPen penLine = QPen(QColor(0x00, 0xCC, 0xFF));

// The layers of plots that were closed or resized, for the next plot of their size: filling layers in memory the
// process takes for the first time was most of a new plot's first paint (each page of it costs 16-63 us on a loaded
// machine, and a layer of 1600 x 900 is some 1,400 pages). One plot's four are kept, the latest first, with whether
// each is clear; GUI thread only.
class LayerPool
{
public:
    static LayerPool& instance()
    {
        static LayerPool* pool = [] {
            auto* made = new LayerPool();
            // let go before the application's end, while the pixmaps' platform is still there
            qAddPostRoutine([] { instance().m_layers.clear(); });
            return made;
        }();
        return *pool;
    }
    std::optional<QPixmap> takePixmap(QSize pixels, double ratio, bool* clear = nullptr)
    {
        return take<QPixmap>(pixels, ratio, clear);
    }
    std::optional<QImage> takeImage(QSize pixels, double ratio) { return take<QImage>(pixels, ratio, nullptr); }
    template <typename Layer>
    void give(Layer& layer, bool clear = false)
    {
        if (!layer.isNull() && layer.isDetached()) {
            m_layers.prepend(Kept{std::variant<QPixmap, QImage>(std::move(layer)), clear});
            qint64 bytes = 0;
            for (qsizetype i = 0; i < m_layers.size(); ++i) {
                bytes += std::visit([](const auto& l) { return qint64(l.width()) * l.height() * 4; },
                                    m_layers.at(i).layer);
                if (i >= keptLayers || bytes > keptBytes) {
                    m_layers.resize(i);
                    break;
                }
            }
        }
        layer = Layer();
    }

private:
    static constexpr qsizetype keptLayers = 4;
    static constexpr qint64 keptBytes = qint64(40) << 20;

    struct Kept
    {
        std::variant<QPixmap, QImage> layer;
        bool clear;
    };

    template <typename Layer>
    std::optional<Layer> take(QSize pixels, double ratio, bool* clear)
    {
        for (qsizetype i = 0; i < m_layers.size(); ++i) {
            if (const Layer* layer = std::get_if<Layer>(&m_layers.at(i).layer);
                layer && layer->size() == pixels && layer->devicePixelRatio() == ratio) {
                Layer taken = *layer;
                if (clear)
                    *clear = m_layers.at(i).clear;
                m_layers.removeAt(i);
                return taken;
            }
        }
        return std::nullopt;
    }
    QList<Kept> m_layers;
};

QFont overlayFont(const QPainter& painter)
{
    QFont font = painter.font();
    font.setPixelSize(16);
    return font;
}

// The pixels the painter gives a thin line of an opaque pen, by the line's run across and down, learnt from the
// painter itself once for each pen and kept for the thread. A line the painter draws costs some 300 ns, most of
// it in setting the line up, and the joints of a trace from one pixel column to the next were most of what a
// window's paint cost (256 signals, 10 s at 250 Hz: some 330,000 of them). The painter's pixels of a line do not
// depend on where it lies, short of a clip, so a line within a few pixels of the picture's edge is still drawn by
// the painter.
class LineStamps
{
public:
    static constexpr int kMargin = 4;

    // The stamps of the pen's look, whatever its colour.
    static LineStamps& of(const QPen& pen)
    {
        thread_local std::vector<std::unique_ptr<LineStamps>> books;
        for (const std::unique_ptr<LineStamps>& book : books) {
            if (book->m_pen.widthF() == pen.widthF() && book->m_pen.capStyle() == pen.capStyle()
                && book->m_pen.joinStyle() == pen.joinStyle() && book->m_pen.isCosmetic() == pen.isCosmetic()
                && book->m_pen.style() == pen.style())
                return *book;
        }
        books.push_back(std::unique_ptr<LineStamps>(new LineStamps(pen)));
        return *books.back();
    }
    // Whether a line of this run across and down takes its pixels from the stamps: one to the next column and not
    // too steep, which are nearly all of a trace's joints; the rest, few and of any run, stay for the painter.
    static bool stamps(int dx, int dy) { return dx == 1 && dy > -kNear && dy < kNear; }
    // Offsets from the line's first point of the pixels a line to (1, dy) from it takes.
    const std::vector<QPoint>& pixels(int dy)
    {
        const size_t at = size_t(dy + kNear);
        if (!m_known[at]) {
            m_near[at] = learn(1, dy);
            m_known[at] = true;
        }
        return m_near[at];
    }

private:
    static constexpr int kNear = 128;

    explicit LineStamps(QPen pen)
        : m_pen(std::move(pen))
        , m_near(2 * kNear)
        , m_known(2 * kNear, false)
    {
        m_pen.setColor(Qt::white);
    }
    std::vector<QPoint> learn(int dx, int dy) const
    {
        QImage scratch(dx + 2 * kMargin + 1, std::abs(dy) + 2 * kMargin + 1, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        const QPoint from(kMargin, kMargin + std::max(0, -dy));
        const QLine line(from, from + QPoint(dx, dy));
        {
            QPainter painter(&scratch);
            painter.setPen(m_pen);
            painter.drawLines(&line, 1);
        }
        std::vector<QPoint> offsets;
        for (int y = 0; y < scratch.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(std::as_const(scratch).constScanLine(y));
            for (int x = 0; x < scratch.width(); ++x)
                if (qAlpha(row[x]))
                    offsets.push_back(QPoint(x, y) - from);
        }
        return offsets;
    }

    QPen m_pen;
    std::vector<std::vector<QPoint>> m_near;
    std::vector<bool> m_known;
};

// The pixels the painter gives a thin line of an opaque pen along or across the whole picture (the grid's), learnt
// from the painter once for each pen, line and place against the picture's edge, and kept for the thread: the
// painter's dashed lines cost it a call for each pixel, and the grid was a fifth of a window's first paint. The
// line is learnt on a strip as long as the picture and as far from the near edge, so that the painter clips it
// the same way.
class GridStamps
{
public:
    // Whether the pen's lines on a picture of this size are taken from here: thin, opaque and of a plain colour.
    static bool stamps(const QPen& pen, QSize picture)
    {
        return pen.color().alpha() == 255 && pen.widthF() <= 1.0 && pen.brush().style() == Qt::SolidPattern
               && picture.width() >= kStrip && picture.height() >= kStrip;
    }
    // Draws the line, which runs along or across the picture and is given at a ratio of 1.
    static void draw(QImage& image, const QPen& pen, const QLine& line)
    {
        const bool down = line.x1() == line.x2();
        Q_ASSERT(down || line.y1() == line.y2());
        const int across = down ? image.width() : image.height();
        const int at = down ? line.x1() : line.y1();
        // where the line lies on the strip: as far from the picture's near edge, or in its middle
        const int place = at < kMargin ? at : at > across - 1 - kMargin ? at - (across - kStrip) : kMargin;
        const QLine learnt = down ? QLine(place, line.y1(), place, line.y2()) : QLine(line.x1(), place, line.x2(), place);
        const QSize strip = down ? QSize(kStrip, image.height()) : QSize(image.width(), kStrip);
        const std::vector<QPoint>& pixels = of(pen, learnt, strip);
        const QRgb value = qPremultiply(pen.color().rgba());
        const QPoint shift = down ? QPoint(at - place, 0) : QPoint(0, at - place);
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const int w = image.width();
        const int h = image.height();
        for (const QPoint& p : pixels) {
            const int x = p.x() + shift.x();
            const int y = p.y() + shift.y();
            if (x >= 0 && x < w && y >= 0 && y < h)
                reinterpret_cast<QRgb*>(bits + y * stride)[x] = value;
        }
    }

private:
    static constexpr int kMargin = 4;
    static constexpr int kStrip = 2 * kMargin + 1;
    static constexpr size_t kKept = 64;
    struct Book
    {
        QPen pen;
        QLine line;
        QSize strip;
        std::vector<QPoint> pixels;
    };

    static const std::vector<QPoint>& of(QPen pen, const QLine& line, QSize strip)
    {
        thread_local std::vector<std::unique_ptr<Book>> books;
        pen.setColor(Qt::white);
        for (const std::unique_ptr<Book>& book : books) {
            if (book->line == line && book->strip == strip && book->pen == pen)
                return book->pixels;
        }
        if (books.size() >= kKept)
            books.erase(books.begin());
        auto book = std::make_unique<Book>(Book{pen, line, strip, {}});
        QImage scratch(strip, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        {
            QPainter painter(&scratch);
            painter.setPen(pen);
            painter.drawLine(line);
        }
        for (int y = 0; y < scratch.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(std::as_const(scratch).constScanLine(y));
            for (int x = 0; x < scratch.width(); ++x)
                if (qAlpha(row[x]))
                    book->pixels.push_back(QPoint(x, y));
        }
        books.push_back(std::move(book));
        return books.back()->pixels;
    }
};

// A trace's segments, drawn in one call, where a call for each sample's segment was most of what the first window
// of a record cost (32 channels at 1 kHz made some 270,000 of them). With an unantialiased pen, the segments that
// join samples on one pixel column are one line over the column's span, which covers the same pixels; with a thin
// one on a plain pixel grid, that span is a filled column of pixels, and a segment from one column to the next
// whose rows both spans cover adds no pixel and is left out.
class TraceLines
{
public:
    void setColumns(bool columns, bool thin)
    {
        m_columns = columns;
        m_thin = columns && thin;
    }
    bool columns() const { return m_columns; }
    void moveTo(QPoint point)
    {
        closeColumn();
        m_before = false;
        m_at = point;
        m_low = m_high = point.y();
    }
    void lineTo(QPoint point)
    {
        if (m_columns && point.x() == m_at.x()) {
            m_low = std::min(m_low, point.y());
            m_high = std::max(m_high, point.y());
            m_span = true;
        } else if (!m_thin) {
            closeColumn();
            m_lines.push_back(QLine(m_at, point));
            m_low = m_high = point.y();
        } else {
            closeColumn();
            m_jointLine = QLine(m_at, point);
            m_joint = true;
            m_low = m_high = point.y();
        }
        m_at = point;
    }
    // What the samples on one column add, taken at once (columns only): the line into it, if any, and the span of
    // the rest, the last of them where the next line starts.
    void column(bool entered, QPoint entry, int low, int high, int last, bool more)
    {
        if (entered)
            lineTo(entry);
        if (more) {
            m_low = std::min(m_low, low);
            m_high = std::max(m_high, high);
            m_span = true;
            m_at.setY(last);
        }
    }
    // The painter draws on `pixels` pixel for pixel (columns are thin only at a ratio of 1, and the sweep draws
    // over with no clip), so the columns of an opaque pen are filled there: the same pixels as the painter's
    // rectangles, whose cost for each of them was a third of a first window's paint.
    void draw(QPainter& painter, QImage& pixels)
    {
        closeColumn();
        m_before = false;
        if (m_thin && !m_lines.empty())
            stampLines(painter, pixels);
        if (!m_lines.empty())
            painter.drawLines(m_lines.data(), int(m_lines.size()));
        m_lines.clear();
        if (!m_spans.empty())
            fillSpans(pixels, painter.pen().color());
        m_spans.clear();
    }

private:
    void closeColumn()
    {
        if (m_joint) {
            const QLine& j = m_jointLine;
            const int top = std::min(j.y1(), j.y2());
            const int bottom = std::max(j.y1(), j.y2());
            const bool covered = m_span && m_before && j.x2() == j.x1() + 1 && top >= m_low && bottom <= m_high
                                 && top >= m_lowBefore && bottom <= m_highBefore;
            if (!covered)
                m_lines.push_back(j);
            m_joint = false;
        }
        if (m_span && m_thin)
            m_spans.push_back(Span{m_at.x(), m_low, m_high});
        else if (m_span)
            m_lines.push_back(QLine(m_at.x(), m_low, m_at.x(), m_high));
        m_before = m_span;
        m_lowBefore = m_low;
        m_highBefore = m_high;
        m_span = false;
    }

    // The lines clear of the picture's edge take their pixels from the stamps; those near it stay for the painter.
    void stampLines(QPainter& painter, QImage& image)
    {
        LineStamps& stamps = LineStamps::of(painter.pen());
        const QRgb value = qPremultiply(painter.pen().color().rgba());
        const int left = LineStamps::kMargin;
        const int top = LineStamps::kMargin;
        const int right = image.width() - 1 - LineStamps::kMargin;
        const int bottom = image.height() - 1 - LineStamps::kMargin;
        const auto inside = [=](QPoint p) { return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom; };
        uchar* bits = image.bits();
        const qsizetype line = image.bytesPerLine();
        size_t kept = 0;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const QLine l = m_lines[i];
            if (!LineStamps::stamps(l.dx(), l.dy()) || !inside(l.p1()) || !inside(l.p2())) {
                m_lines[kept++] = l;
                continue;
            }
            for (const QPoint& o : stamps.pixels(l.dy()))
                reinterpret_cast<QRgb*>(bits + (l.y1() + o.y()) * line)[l.x1() + o.x()] = value;
        }
        m_lines.resize(kept);
    }

    void fillSpans(QImage& image, QColor color) const
    {
        const QRgb value = qPremultiply(color.rgba());
        const int w = image.width();
        const int h = image.height();
        uchar* bits = image.bits();
        const qsizetype line = image.bytesPerLine();
        for (const Span& span : m_spans) {
            if (span.x < 0 || span.x >= w)
                continue;
            const int top = std::max(span.top, 0);
            const int bottom = std::min(span.bottom, h - 1);
            uchar* at = bits + top * line + qsizetype(span.x) * 4;
            for (int y = top; y <= bottom; ++y, at += line)
                *reinterpret_cast<QRgb*>(at) = value;
        }
    }

    bool m_columns = true;
    bool m_thin = false;
    // a column's pixels from `top` to `bottom`
    struct Span
    {
        int x;
        int top;
        int bottom;
    };
    std::vector<QLine> m_lines;
    std::vector<Span> m_spans;
    QPoint m_at;
    int m_low = 0;
    int m_high = 0;
    bool m_span = false;
    // the segment into the current column, kept until its span is known
    QLine m_jointLine;
    bool m_joint = false;
    // the span of the column before
    bool m_before = false;
    int m_lowBefore = 0;
    int m_highBefore = 0;
};

// A trace's samples into its lines, where they are joined column by column (an opaque pen without antialiasing and
// no steps): the samples on one pixel column are taken here, in one pass, and handed over as one, where a call for
// each was most of a window's paint (256 signals of 10 s at 250 Hz: 640,000 samples on some 330,000 columns). The
// same arithmetic as a sample at a time, so the same points; `x` and `previous` are where the trace ends.
template <typename Wrapped>
[[gnu::noinline]] void sweepColumns(TraceLines& trace, const QList<float>& buffer, qsizetype first, double baseline,
                                    double k, double p, int w, int h, bool offline, double& endX, double& endLevel,
                                    Wrapped wrapped)
{
    // kept here, not through the references, so that the calls below need not store and reload them
    double x = endX;
    double previous = endLevel;
    // the column the samples are on, not yet handed over: the line into it, if any, and the span of the rest
    bool open = false;
    bool entered = false;
    bool more = false;
    QPoint entry;
    int low = 0, high = 0, last = 0;
    auto handOver = [&] {
        if (open)
            trace.column(entered, entry, low, high, last, more);
        open = false;
    };
    bool joined = false;
    const float* values = buffer.constData();
    const qsizetype count = buffer.size();
    const double top = h - 1.0;
    for (qsizetype j = first; j < count; ++j) {
        double next = x + p;
        const float v = values[j];
        // No sample (a gap between the records of a file): no trace, and the next one starts afresh.
        if (std::isnan(v)) {
            previous = std::numeric_limits<double>::quiet_NaN();
            joined = false;
        } else {
            const double y = std::clamp(baseline - v * k, 1.0, top);
            if (std::isnan(previous))
                previous = y;
            if (!joined) {
                handOver();
                const QPoint from{int(x), int(previous)};
                trace.moveTo(from);
                open = true;
                entered = more = false;
                entry = from;
                low = high = last = from.y();
            }
            joined = true;
            const int column = int(next);
            const int row = int(y);
            if (column == entry.x()) {
                low = std::min(low, row);
                high = std::max(high, row);
                last = row;
                more = true;
            } else {
                handOver();
                open = entered = true;
                more = false;
                entry = QPoint(column, row);
                low = high = last = row;
            }
            previous = y;
        }
        if (next > w && !offline) {
            next = 0;
            joined = false;
            wrapped();
        }
        x = next;
    }
    handOver();
    endX = x;
    endLevel = previous;
}

// The fixed vertical range widened to whole rounding units, as its labels are drawn.
std::pair<double, double> fixedYBounds(double minimum, double maximum)
{
    const double r = std::abs(maximum - minimum);
    double q = 1;
    if (r > 1000000)
        q = 100000;
    else if (r > 100000)
        q = 10000;
    else if (r > 10000)
        q = 1000;
    else if (r > 1000)
        q = 100;
    else if (r > 100)
        q = 10;
    return {q * std::floor(minimum / q), q * std::ceil(maximum / q)};
}
} // namespace

double SignalGraphic::DevicePixelRatio()
{
    return ScreenMetrics::devicePixelRatio();
}

QPixmap SignalGraphic::transparentPixmap(QSize size) const
{
    return filledPixmap(size, Qt::transparent);
}

QPixmap SignalGraphic::filledPixmap(QSize size, QColor color) const
{
    bool clear = false;
    QPixmap pixmap = layerPixmap(size, &clear);
    if (!pixmap.isNull() && !(clear && color.alpha() == 0))
        pixmap.fill(color);
    return pixmap;
}

QImage SignalGraphic::layerImage(QSize pixels, double ratio, bool clear) const
{
    std::optional<QImage> kept = LayerPool::instance().takeImage(pixels, ratio);
    QImage image = kept ? std::move(*kept) : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (clear)
        image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    return image;
}

QPixmap SignalGraphic::layerPixmap(QSize size, bool* clear) const
{
    const double ratio = DevicePixelRatio();
    if (size.isEmpty())
        return QPixmap();
    const QSize pixels(int(size.width() * ratio), int(size.height() * ratio));
    std::optional<QPixmap> kept = LayerPool::instance().takePixmap(pixels, ratio, clear);
    QPixmap pixmap = kept ? std::move(*kept) : QPixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void SignalGraphic::releaseLayers()
{
    LayerPool& pool = LayerPool::instance();
    pool.give(m_backgroundLayer);
    // clear but for what was drawn into it, which is wiped for the next plot
    wipeOverlay();
    pool.give(m_overlayLayer, true);
    pool.give(m_signalLayer);
    pool.give(m_rulerLayer); // made for the first ruler
}

void SignalGraphic::wipeOverlay()
{
    if (m_overlayDrawn.isEmpty() || m_overlayLayer.isNull())
        return;
    if (m_overlayDrawn.contains(rect())) {
        m_overlayLayer.fill(Qt::transparent);
    } else {
        QPainter painter(&m_overlayLayer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(m_overlayDrawn.adjusted(-1, -1, 1, 1), Qt::transparent);
    }
    m_overlayDrawn = QRect();
}

void SignalGraphic::clear()
{
    m_placedLabels.clear();
    m_passedLabels.clear();
    m_aheadLabels.clear();
    m_sweepPosition = 0;
    for (int i = 0; i < m_baselines.size() && i < m_lastHeights.size(); ++i)
        m_lastHeights[i] = m_baselines.at(i);
    // what a pause shows is taken from the picture when it starts
    m_pauseLayer = QImage();
    m_wipeLayers = true;
    redrawBackground();
}

QString SignalGraphic::secondLabel(int second) const
{
    if (m_referenceTime)
        return QString::number(second) + QCoreApplication::translate("Generic", "s");
    return QTime(0, 0, 0).addSecs(second).toString(QStringLiteral("mm:ss"));
}

void SignalGraphic::redrawBackground()
{
    // An opaque plot covers itself whole with its picture, so what lies under it is not painted first (the window
    // filled its ground under the plot at every paint). At a ratio of a fraction, the picture's whole pixels may
    // leave a part of one at the edge.
    const double ratio = DevicePixelRatio();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_transparent && m_background.alpha() == 255 && ratio == std::floor(ratio));
    // The layers are painted when the picture or its layout is next asked for (ensureLayers): opening a
    // record sets the channels, the rate and the data one after the other, and each of them painted them anew.
    m_layersOutdated = true;
    if (width() < 1 || height() < 1)
        return;
    m_repaintTimer->start();
    m_rulerTimer->start();
}

void SignalGraphic::ensureLayers() const
{
    if (m_layersOutdated || m_wipeLayers)
        const_cast<SignalGraphic*>(this)->paintLayers();
}

void SignalGraphic::paintLayers()
{
    if (m_layersOutdated && !size().isEmpty() && m_signalLayer.isNull())
        clear();
    // What is painted whole below is not wiped first: a wiped picture takes the background's pixels as they are,
    // and an overlay made here is clear already (each wipe of a layer of 1600 x 900 is 5.8 MB written).
    const bool whole = m_layersOutdated && width() >= 1 && height() >= 1;
    bool wiped = false;
    if (m_wipeLayers) {
        m_wipeLayers = false;
        wiped = true;
        // Made once for each size and wiped for the next picture, where five new ones at every clear were most
        // of what opening a record cost; the background and the overlay are painted whole below.
        const QSize size = this->size();
        const double ratio = DevicePixelRatio();
        const QSize pixels(int(size.width() * ratio), int(size.height() * ratio));
        if (size.isEmpty() || m_signalLayer.size() != pixels || m_signalLayer.devicePixelRatio() != ratio) {
            releaseLayers();
            m_overlayLayer = transparentPixmap(size);
            m_overlayDrawn = QRect();
            // painted whole below where the layers are
            if (!size.isEmpty())
                m_signalLayer = layerImage(pixels, ratio, !whole);
        } else if (!whole) {
            m_signalLayer.fill(Qt::transparent);
        }
        m_rulerShown = false;
    }
    if (!m_layersOutdated)
        return;
    m_layersOutdated = false;
    const int w = width();
    const int h = height();
    if (w < 1 || h < 1 || m_signalLayer.isNull()) {
        if (wiped)
            m_signalLayer.fill(Qt::transparent);
        return;
    }
    if (m_fixedX)
        m_fixedStep = double(w) / m_fixedXDivisions;

    // An opaque offline plot draws its window whole from the left edge, so its ground goes straight into the
    // picture; a background is kept for a sweep to erase from, and under a transparent plot's traces.
    const bool kept = !m_offline || m_transparent;
    if (!kept)
        LayerPool::instance().give(m_backgroundLayer);
    else if (m_backgroundLayer.size() != m_signalLayer.size()
             || m_backgroundLayer.devicePixelRatio() != m_signalLayer.devicePixelRatio())
        m_backgroundLayer = layerImage(m_signalLayer.size(), m_signalLayer.devicePixelRatio(), false);
    QImage& ground = kept ? m_backgroundLayer : m_signalLayer;
    ground.fill(m_transparent ? QColor(Qt::transparent) : m_background);
    wipeOverlay();
    m_timeLabels.clear();
    // At a ratio of 1, lines of thin opaque pens are written into the picture from what the painter draws of them.
    const QList<GridStroke> strokes = m_transparent ? QList<GridStroke>() : gridStrokes(w, h);
    const bool stamped = ground.devicePixelRatio() == 1.0 && !m_fixedX
                         && std::all_of(strokes.cbegin(), strokes.cend(), [this, &ground](const GridStroke& s) {
                                return GridStamps::stamps(m_pens[s.slot], ground.size());
                            });
    if (stamped) {
        for (const GridStroke& stroke : strokes)
            GridStamps::draw(ground, m_pens[stroke.slot], stroke.line);
    }
    {
        QPainter background(&ground);
        QPainter overlay(&m_overlayLayer);
        overlay.setRenderHint(QPainter::TextAntialiasing, true);
        overlay.setFont(overlayFont(overlay));
        if (!m_transparent) {
            if (m_fixedX)
                drawFixedVerticalGrid(background, w, h);
            if (!stamped) {
                for (const GridStroke& stroke : strokes) {
                    background.setPen(m_pens[stroke.slot]);
                    background.drawLine(stroke.line);
                }
            }
            drawTimeMarks(overlay, w, h);
        }
        if (m_fixedY)
            drawFixedYRange(background, overlay, w, h);
        layoutRows(overlay, w, h);
    }
    {
        QPainter signal(&m_signalLayer);
        if (kept) {
            // over a wiped picture, the background's own pixels
            if (wiped)
                signal.setCompositionMode(QPainter::CompositionMode_Source);
            signal.drawImage(0, 0, m_backgroundLayer);
            signal.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // the overlay is clear beyond what was drawn into it here
        const QRect drawn = m_overlayDrawn & rect();
        if (!drawn.isEmpty())
            copyLayer(signal, m_overlayLayer, QRect(0, 0, drawn.right() + 1, h));
    }
}

void SignalGraphic::drawFixedVerticalGrid(QPainter& background, int w, int h)
{
    for (int i = 0; i <= m_fixedXDivisions; ++i) {
        double x = i * m_fixedStep;
        if (x >= w)
            x = w - 1;
        background.setPen(m_pens[GridLine]);
        background.drawLine(QLineF(x, 0, x, h));
        background.setPen(m_pens[GridSubLine]);
        background.drawLine(QLineF(x + m_fixedStep / 2, 0, x + m_fixedStep / 2, h));
    }
}

QList<SignalGraphic::GridStroke> SignalGraphic::gridStrokes(int w, int h) const
{
    QList<GridStroke> strokes;
    if (!m_fixedX) {
        for (int k = 0; k <= w / m_pxPerCm; ++k) {
            const int x = int(k * m_pxPerCm);
            const int xs = int(k * m_pxPerCm + m_pxPerCm / 2);
            strokes.append({GridLine, QLine(x, 0, x, h)});
            strokes.append({GridSubLine, QLine(xs, 0, xs, h)});
        }
    }
    if (!m_fixedY) {
        const bool fromTop = m_drawingBase == BottomTopGrid;
        for (int k = 0; k <= h / m_pxPerCm; ++k) {
            const double y = fromTop ? k * m_pxPerCm : h - k * m_pxPerCm;
            const int ys = int(fromTop ? y - m_pxPerCm / 2 : y + m_pxPerCm / 2);
            strokes.append({GridLine, QLine(0, int(y), w, int(y))});
            strokes.append({GridSubLine, QLine(0, ys, w, ys)});
        }
    }
    const double pxPerSecond = m_secondsInMM * m_pxPerMm;
    if (!m_fixedX && pxPerSecond > 0) {
        for (int k = 1; k * pxPerSecond <= w; ++k) {
            const int x = int(k * pxPerSecond);
            strokes.append({GridTime, QLine(x, 0, x, h)});
        }
    }
    return strokes;
}

void SignalGraphic::drawTimeMarks(QPainter& overlay, int w, int h)
{
    overlay.setPen(m_pens[GridTime]);
    if (m_fixedX) {
        for (int i = 1; i <= m_fixedXDivisions; ++i) {
            const int x = int(m_fixedStep * i);
            addTimeLabel(overlay, QPoint(x + 3, h - 3), secondLabel(m_startSecond + i));
        }
        return;
    }
    const int labelWidth = QFontMetrics(overlay.font()).horizontalAdvance(QStringLiteral("00:00"));
    const double pxPerSecond = m_secondsInMM * m_pxPerMm;
    if (!(pxPerSecond > 0))
        return;
    int lastLabel = 0;
    for (int k = 1; k * pxPerSecond <= w; ++k) {
        const int x = int(k * pxPerSecond);
        if (k * pxPerSecond >= lastLabel + labelWidth + 1) {
            addTimeLabel(overlay, QPoint(x + 3, h - 3), secondLabel(m_startSecond + k));
            lastLabel = x;
        }
    }
}

void SignalGraphic::drawFixedYRange(QPainter& background, QPainter& overlay, int w, int h)
{
    const auto [lo, hi] = fixedYBounds(m_fixedYMin, m_fixedYMax);
    if (!(hi > lo))
        return;
    m_pxPerUv = h / (hi - lo);
    int y0 = int(m_pxPerUv * lo + h);
    if (y0 == h)
        --y0;
    background.setPen(m_pens[GridLine]);
    background.drawLine(0, y0, w, y0);

    static const int pers[] = {1, 2, 5, 10, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 20000, 50000};
    const QFontMetrics metrics(overlay.font());
    const int fontHeight = metrics.height();
    double step = 50000;
    for (int s : pers) {
        const int divisions = int((hi - lo) / s);
        if (divisions > 0 && int(h / divisions) >= 2 * fontHeight) {
            step = s;
            break;
        }
    }
    overlay.setPen(m_pens[GridTime]);
    for (double v = lo; v <= hi; v += step) {
        if (v == 0)
            continue;
        const double y = std::max(0.0, y0 - m_pxPerUv * v);
        background.drawLine(0, int(y), w, int(y));
        QString label = TextHelper::numToStr(m_fixedYFactor * v, m_fixedYDecimals, true);
        if (v == hi)
            label += m_fixedYUnit;
        overlay.drawText(QPoint(2, int(y + fontHeight - 2)), label);
        // with room for the glyphs' overhang
        m_overlayDrawn |= QRect(0, 0, 2 + metrics.horizontalAdvance(label) + fontHeight, h);
    }
}

void SignalGraphic::drawHeader(QPainter& overlay, const QString& text, double y, int x)
{
    const int tick = int(0.25 * m_pxPerCm);
    overlay.drawLine(0, int(y), tick, int(y));
    overlay.drawLine(0, int(y) - 1, tick, int(y) - 1);
    m_overlayDrawn |= QRect(0, 0, tick + 2 + int(std::ceil(overlay.pen().widthF())), height());
    // The name goes on top of the traces, on a plate of the ground, when the widget paints: drawn into the
    // layer under them, the sweep would write over it.
    const QFontMetrics metrics(m_headerFont);
    const QPoint baseline(x, int(y) - 3);
    // the plate ends above the tick, which stays visible under the descenders
    const QRect box(QPoint(x - 2, baseline.y() - metrics.ascent() - 1),
                    QPoint(baseline.x() + metrics.horizontalAdvance(text) + 1, int(y) - 2));
    m_headerLabels.append({box, baseline, text});
}

void SignalGraphic::addTimeLabel(const QPainter& overlay, QPoint baseline, const QString& text)
{
    // Like the names, the seconds go on a plate over the traces, which would otherwise run through them.
    const QFontMetrics metrics(overlay.font());
    const QRect box(QPoint(baseline.x() - 1, baseline.y() - metrics.ascent()),
                    QPoint(baseline.x() + metrics.horizontalAdvance(text), baseline.y() + metrics.descent() - 1));
    m_timeLabels.append({box, baseline, text});
}

void SignalGraphic::drawHeaderLabels(QPainter& painter) const
{
    if (m_headerLabels.isEmpty() && m_timeLabels.isEmpty())
        return;
    painter.save();
    painter.setFont(overlayFont(painter));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    auto draw = [&](const QList<HeaderLabel>& labels, const QPen& pen) {
        for (const HeaderLabel& label : labels) {
            if (!m_transparent)
                painter.fillRect(label.box, m_background);
            painter.setPen(pen);
            painter.drawText(label.baseline, label.text);
        }
    };
    draw(m_timeLabels, m_pens[GridTime]);
    painter.setFont(m_headerFont);
    draw(m_headerLabels, m_pens[Text]);
    painter.restore();
}

void SignalGraphic::layoutRows(QPainter& overlay, int w, int h)
{
    Q_UNUSED(w)
    m_baselines.clear();
    m_lastHeights.clear();
    m_headerLabels.clear();
    m_headerFont = overlay.font();
    const qsizetype n = m_displayedNames.size();
    if (n == 0)
        return;
    overlay.setPen(m_pens[Text]);
    const bool rows = m_drawingBase == Rows || m_drawingBase == GridRows;
    if (m_fixedY && rows) {
        // The zero of the labelled range, so that the traces stand where its labels say.
        const auto [lo, hi] = fixedYBounds(m_fixedYMin, m_fixedYMax);
        const double zero = hi > lo ? hi * h / (hi - lo) : m_fixedYMax * h / (m_fixedYMax - m_fixedYMin);
        for (qsizetype i = 0; i < n; ++i) {
            m_baselines.append(zero);
            m_lastHeights.append(zero);
        }
        // The header stays in sight when the zero lies outside the range, and clear of the range's labels.
        if (m_showHeaders) {
            const QFontMetrics metrics(overlay.font());
            const QString low = TextHelper::numToStr(m_fixedYFactor * lo, m_fixedYDecimals, true);
            const QString high = TextHelper::numToStr(m_fixedYFactor * hi, m_fixedYDecimals, true) + m_fixedYUnit;
            const int labels = std::max(metrics.horizontalAdvance(low), metrics.horizontalAdvance(high));
            drawHeader(overlay, m_displayedNames.join(QStringLiteral(", ")),
                       std::clamp(zero, double(metrics.height()), h - 1.0), labels + 8);
        }
        return;
    }
    if (!rows) {
        for (qsizetype i = 0; i < n; ++i) {
            m_baselines.append(h);
            m_lastHeights.append(h);
        }
        if (m_showHeaders)
            drawHeader(overlay, m_displayedNames.join(QStringLiteral(", ")), h);
        return;
    }
    const double rowHeight = n == 1 ? h / 2.0 : h / (n + 0.5);
    double rowY = n == 1 ? rowHeight : 0.75 * rowHeight;
    const double c = m_pxPerCm / 2;
    // A name's plate reaches from its ascent down to the row's line: on rows lower than that (64 channels on a
    // screen's height) the names get a smaller face, each whole on its own row, where the next row's plate cut
    // every name in half. Below the smallest face a name that would still overlap the one above is left out.
    for (int pixels = 16; pixels > 8 && QFontMetrics(m_headerFont).ascent() + 3 > rowHeight; --pixels)
        m_headerFont.setPixelSize(pixels - 1);
    const int ascent = QFontMetrics(m_headerFont).ascent();
    for (qsizetype i = 0; i < n; ++i) {
        double y = rowY;
        if (m_drawingBase == GridRows && rowHeight > 2 * m_pxPerCm) {
            y = m_transparent ? std::floor(y / c) * c : h - std::floor((h - y) / c) * c;
            y = std::round(y);
        }
        const bool room = m_headerLabels.isEmpty()
                          || int(y) - 4 - ascent > m_headerLabels.last().box.bottom();
        if (m_showHeaders && room)
            drawHeader(overlay, m_displayedNames.at(i), y);
        m_baselines.append(y);
        m_lastHeights.append(y);
        rowY += rowHeight;
    }
}

void SignalGraphic::copyLayer(QPainter& painter, const QPixmap& source, QRect region)
{
    const double r = source.devicePixelRatio();
    painter.drawPixmap(QRectF(region), source,
                       QRectF(int(region.x() * r), 0, int(region.width() * r), int(region.height() * r)));
}

void SignalGraphic::sweep()
{
    const bool montage = !m_montage.isEmpty();
    QList<QList<float>>& source = montage ? m_montageBuffers : m_buffers;
    if (source.isEmpty() || m_signalLayer.isNull() || m_channels.isEmpty())
        return;
    const double p = m_fixedX ? m_fixedStep / m_frequency : m_pxPerSample;
    const qsizetype pending = source.at(0).size();
    if (m_offline ? pending < 1 : pending <= m_minBatch)
        return;

    const int w = width();
    const int h = height();
    const double r = m_signalLayer.devicePixelRatio();
    QPainter painter(&m_signalLayer);
    QList<QRect> dirty;
    if (m_offline)
        m_sweepPosition = 0;
    else
        dirty = eraseAhead(painter, int(std::ceil(pending * p)));

    painter.setRenderHint(QPainter::Antialiasing, m_antialiasing);
    const bool steps = !m_antialiasing && p > 1.0 && m_rawMode;
    const int barWidth = int(std::ceil(std::max(p, 1.0)));
    double endX = m_sweepPosition;
    TraceLines trace;
    QList<QRect> bars;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QString name = montage ? m_displayedNames.value(i) : m_channelNames.value(i);
        const qsizetype row = (montage && i >= m_displayedNames.size()) ? -1 : m_displayedNames.indexOf(name);
        if (row < 0 || row >= m_baselines.size())
            continue;
        // A montage wider than the channel list borrows the last channel's look.
        const SignalGraphicChannel* channel = m_channels.at(std::min<qsizetype>(i, m_channels.size() - 1));
        const double baseline = m_baselines.at(row);
        double previous = m_lastHeights.at(row);
        double x = m_sweepPosition;
        QList<float>& buffer = source[i];
        qsizetype first = 0;
        if (buffer.size() > m_visibleSamples) {
            first = buffer.size() - m_visibleSamples;
            m_sweepPosition = 0;
            x = 0;
            forgetPlacedLabels();
        }
        if (channel->drawingStyle == SignalGraphicChannel::FilledBars) {
            QBrush brush = channel->brush;
            brush.setColor(shownColor(brush.color(), 3.0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
        } else {
            QPen pen = channel->pen;
            pen.setColor(shownColor(pen.color(), 3.0));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // a translucent pen shows where segments overlap, so each of them is drawn
            trace.setColumns(!m_antialiasing && pen.color().alpha() == 255,
                             r == 1.0 && pen.widthF() <= 1.0 && pen.style() == Qt::SolidLine);
        }
        const double k = m_pxPerUv * channel->visualScale;
        const bool filled = channel->drawingStyle == SignalGraphicChannel::FilledBars;
        bars.clear();
        if (!filled && !steps && trace.columns()) {
            sweepColumns(trace, buffer, first, baseline, k, p, w, h, m_offline, x, previous,
                         [this] { forgetPlacedLabels(); });
        } else {
            // whether the path stands at (int(x), int(previous)), the start of the next sample's segment
            bool joined = false;
            for (qsizetype j = first; j < buffer.size(); ++j) {
                double next = x + p;
                // No sample (a gap between the records of a file): no trace, and the next one starts afresh.
                if (std::isnan(buffer.at(j))) {
                    previous = std::numeric_limits<double>::quiet_NaN();
                    joined = false;
                } else {
                    const double y = std::clamp(baseline - buffer.at(j) * k, 1.0, h - 1.0);
                    if (std::isnan(previous))
                        previous = y;
                    if (filled) {
                        bars.append(QRect(int(std::floor(x)), int(y), barWidth, int(baseline - y)).normalized());
                    } else {
                        if (!joined)
                            trace.moveTo(QPoint(int(x), int(previous)));
                        joined = true;
                        if (steps)
                            trace.lineTo(QPoint(int(next), int(previous)));
                        trace.lineTo(QPoint(int(next), int(y)));
                    }
                    previous = y;
                }
                if (next > w && !m_offline) {
                    next = 0;
                    joined = false;
                    forgetPlacedLabels();
                }
                x = next;
            }
        }
        trace.draw(painter, m_signalLayer);
        if (!bars.isEmpty())
            painter.drawRects(bars);
        m_lastHeights[row] = previous;
        endX = x;
    }
    m_sweepPosition = endX;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!m_offline && !m_transparent) {
        painter.setPen(penLine);
        const int cx = int(std::ceil(endX)) + 1;
        painter.drawLine(cx, 0, cx, h);
    }
    redrawAheadLabels(painter);
    if (!m_timedAnnotations.isEmpty())
        drawTimedAnnotations(painter, h);

    for (QList<float>& buffer : m_buffers)
        buffer.clear();
    for (QList<float>& buffer : m_montageBuffers)
        buffer.clear();
    if (!m_transparent)
        restoreOverlay(painter, dirty);
}

QList<QRect> SignalGraphic::eraseAhead(QPainter& painter, int stripWidth)
{
    // Erase just ahead of the sweep, from the prepared background, wrapping at the right edge.
    const int w = width();
    const int h = height();
    const double r = m_signalLayer.devicePixelRatio();
    const int left = int(m_sweepPosition + 1);
    const QRect a(left, 0, stripWidth, h);
    const QRect b(0, 0, int(stripWidth + m_sweepPosition - w), h);
    const bool wraps = stripWidth + m_sweepPosition > w;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_transparent) {
        painter.fillRect(a, Qt::transparent);
        if (wraps)
            painter.fillRect(b, Qt::transparent);
    } else {
        painter.drawImage(QRectF(a), m_backgroundLayer,
                          QRectF(int((m_sweepPosition + 1) * r), 0, int(stripWidth * r), int(h * r)));
        if (wraps)
            painter.drawImage(QRectF(b), m_backgroundLayer,
                              QRectF(0, 0, int((stripWidth + m_sweepPosition - w) * r), int(h * r)));
    }
    QList<QRect> dirty{a};
    if (wraps)
        dirty.append(b);
    eraseLabelsSweptOver(painter, dirty);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return dirty;
}

void SignalGraphic::restoreOverlay(QPainter& painter, const QList<QRect>& dirty)
{
    // Labels and headers stay above the traces: the overlay goes back over each erased strip.
    const int w = width();
    const int h = height();
    for (QRect region : dirty) {
        int left = region.left();
        int right = region.right();
        if (left > 0) {
            --left;
            ++right;
        }
        if (right + 1 < w)
            ++right;
        copyLayer(painter, m_overlayLayer, QRect(QPoint(left, 0), QPoint(right, h - 1)));
    }
}

void SignalGraphic::forgetPlacedLabels()
{
    // a new pass stacks its labels from the top again; those of the pass before stay on the picture until the
    // sweep comes back to them
    m_passedLabels.append(m_placedLabels);
    m_placedLabels.clear();
    m_aheadLabels.clear();
}

void SignalGraphic::eraseLabelsSweptOver(QPainter& painter, QList<QRect>& dirty)
{
    // A label the sweep comes back to goes whole, at once, where the strips would wipe it letter by letter and
    // leave its end to be read alone ("e cross" of "Face cross").
    const QList<QRect> strips = dirty;
    const double r = m_signalLayer.devicePixelRatio();
    auto swept = [&](const QRect& label) {
        const bool ahead = std::any_of(m_aheadLabels.cbegin(), m_aheadLabels.cend(),
                                       [&label](const HeaderLabel& each) { return each.box == label; });
        if (ahead || std::none_of(strips.cbegin(), strips.cend(),
                                  [&label](const QRect& strip) { return strip.intersects(label); }))
            return false;
        const QRect plate = label.adjusted(-1, 0, 1, 0) & m_signalLayer.rect();
        if (m_transparent)
            painter.fillRect(plate, Qt::transparent);
        else
            painter.drawImage(QRectF(plate), m_backgroundLayer,
                              QRectF(plate.x() * r, plate.y() * r, plate.width() * r, plate.height() * r));
        dirty.append(plate);
        return true;
    };
    m_passedLabels.removeIf(swept);
    m_placedLabels.removeIf(swept);
}

void SignalGraphic::paintEvent(QPaintEvent* event)
{
    ensureLayers();
    sweep();
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QImage& picture = m_paused ? m_pauseLayer : m_signalLayer;
    if (testAttribute(Qt::WA_OpaquePaintEvent) && picture.format() == QImage::Format_ARGB32_Premultiplied) {
        // An opaque picture is copied onto the window as it is, a part at a time of what is to be painted, each
        // part a plain rectangle: the view's title lies over the plot on a plate of its own, which left the plot a
        // region to paint, where the picture was blended span by span, split among the raster engine's threads
        // and woken for at every paint.
        QImage opaque(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                      QImage::Format_RGB32);
        opaque.setDevicePixelRatio(picture.devicePixelRatio());
        for (const QRect& part : event->region()) {
            painter.setClipRect(part);
            painter.drawImage(0, 0, opaque);
        }
        painter.setClipping(false);
    } else {
        painter.drawImage(0, 0, picture);
    }
    if (m_transparent)
        painter.drawPixmap(0, 0, m_overlayLayer);
    if (m_offline && m_cursorShown) {
        // The cursor goes on top of the picture so that opaque offline plots show it too.
        painter.setPen(penLine);
        const int x = int(m_pxPerSample * m_frequency * (m_cursorPosition - m_startSecond));
        painter.drawLine(x, 0, x, height());
    }
    drawHeaderLabels(painter);
    if (m_rulerShown)
        painter.drawPixmap(0, 0, m_rulerLayer);
}
