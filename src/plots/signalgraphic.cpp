/*
 * Holds the channels, sample buffers, scales and colours of a signal plot. Incoming blocks go
 * through appendData() into one buffer per channel and, when a montage is set, into one derived
 * buffer per montage channel. Scales in millimetres are turned into pixels with the screen's
 * physical resolution, and the sample rate and width then decide how many samples fit. New samples
 * do not paint at once: they start a repaint timer whose tick calls update(). Setters that alter
 * the look or scale go through redrawBackground() or clear() where the picture has to be rebuilt.
 */
#include "plots/signalgraphic.h"

#include "core/updatetimer.h"
#include "plots/screenmetrics.h"
#include "widgets/stylehelper.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

const QPen SignalGraphic::StandardPenECG = QPen(QColor(0xCC, 0x44, 0x44));
const QList<QPen> SignalGraphic::StandardPensXYZ = {QPen(QColor(0xBD, 0x14, 0x14)), QPen(QColor(0x20, 0xBD, 0x14)),
                                                    QPen(QColor(0x00, 0x19, 0xD6))};
const QList<QPen> SignalGraphic::StandardPens = {QPen(QColor(0x11, 0x55, 0x99)), QPen(QColor(0x11, 0x99, 0x99)),
                                                 QPen(QColor(0x11, 0x99, 0x44)), QPen(QColor(0x88, 0x55, 0x44)),
                                                 QPen(QColor(0x99, 0x11, 0x55)), QPen(QColor(0x66, 0x11, 0x99))};

namespace {
// Rejects zero, negative, infinite and NaN values, since the scales divide by these numbers.
bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}
} // namespace

SignalGraphic::SignalGraphic(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    m_rulerTimer = new UpdateTimer(25, 8, this);
    m_repaintTimer = new UpdateTimer(10, 4, this);
    // Data and setters start the timers, and the ticks do the work, so many small blocks can share
    // one repaint.
    m_connections << connect(m_rulerTimer, &UpdateTimer::update, this, &SignalGraphic::updateRuler);
    m_connections << connect(m_repaintTimer, &UpdateTimer::update, this, qOverload<>(&QWidget::update));

    // The resolution is read and kept here, so a value pinned through ScreenMetrics has to be set
    // before the widget is built to count.
    m_pxPerMm = ScreenMetrics::pixelsPerMillimetre();
    m_pxPerCm = 10 * m_pxPerMm;

    m_pens[GridTime] = QPen(QColor(0xB9, 0xB9, 0xB9));
    m_pens[GridTimeText] = QPen(QColor(0x66, 0x66, 0x66));
    m_pens[Text] = QPen(QColor(0x33, 0x33, 0x33));
    m_pens[GridLine] = QPen(QColor(0xE0, 0xE0, 0xE0));
    m_pens[GridSubLine] = QPen(QColor(0xE0, 0xE0, 0xE0));
    // Sub-lines have the same colour as the main grid lines and differ by their dashes.
    m_pens[GridSubLine].setDashPattern({2, 2});
    m_pens[Background] = QPen(Qt::white);
    m_pens[Annotation] = QPen(QColor(0xCC, 0x33, 0x00));
    m_pens[Annotation].setWidth(2);

    redrawBackground();
}

SignalGraphic::~SignalGraphic()
{
    // Cancelled before the channels are deleted, because a tick leads back into this widget.
    m_rulerTimer->cancel();
    m_repaintTimer->cancel();
    qDeleteAll(m_channels);
    releaseLayers();
}

void SignalGraphic::setChannels(QList<QString> names)
{
    QList<SignalGraphicChannel*> list;
    int next = 0;
    for (const QString& name : names) {
        auto* channel = new SignalGraphicChannel(name, Qt::red, 1.0, -1.0, 1.0, QString(),
                                                 SignalGraphicChannel::Line);
        QColor color;
        if (name == QLatin1String("ECG"))
            color = StandardPenECG.color();
        else if (name == QLatin1String("X"))
            color = StandardPensXYZ.at(0).color();
        else if (name == QLatin1String("Y"))
            color = StandardPensXYZ.at(1).color();
        else if (name == QLatin1String("Z"))
            color = StandardPensXYZ.at(2).color();
        else
            color = StandardPens.at(next++ % StandardPens.size()).color();
        channel->setPen(color, 1.0);
        list.append(channel);
    }
    setChannels(list);
}

// Takes ownership of the channels. Current ones may be passed again and survive; those left out
// are deleted. A pointer may appear only once, because the destructor deletes each entry. All
// buffered samples are dropped, since their indexes belong to the old list.
void SignalGraphic::setChannels(QList<SignalGraphicChannel*> channels)
{
    // Later loops dereference each entry without a check.
    channels.removeAll(nullptr);
    m_valueList.clear();
    m_buffers.clear();
    for (QList<float>& buffer : m_montageBuffers)
        buffer.clear();
    // Has to run before m_channels is replaced, as it compares the old list with the new one.
    deleteDroppedChannels(channels);
    m_channels = channels;
    m_channelNames.clear();
    for (const SignalGraphicChannel* channel : std::as_const(m_channels))
        m_channelNames.append(channel->name);
    m_buffers.resize(m_channels.size());
    m_displayedNames = m_channelNames;
    clear();
}

void SignalGraphic::deleteDroppedChannels(const QList<SignalGraphicChannel*>& kept)
{
    for (SignalGraphicChannel* channel : std::as_const(m_channels))
        if (!kept.contains(channel))
            delete channel;
}

// Gives -1 for an unknown name and the first match when names repeat.
int SignalGraphic::channelIndex(const QString& name) const
{
    return int(m_channelNames.indexOf(name));
}

SignalGraphicChannel* SignalGraphic::channel(const QString& name) const
{
    for (SignalGraphicChannel* channel : m_channels)
        if (channel->name == name)
            return channel;
    return nullptr;
}

void SignalGraphic::recalculateScale()
{
    // Millimetres per second times pixels per millimetre, divided by samples per second. At 96
    // dpi, 25 mm/s and 250 samples per second this is about 0.378 pixels per sample.
    m_pxPerSample = m_secondsInMM * 0.1 * m_pxPerCm / m_frequency;
    // The number of samples that covers two pixels, and at least 2; 0.378 pixels per sample gives
    // 6. appendData() waits for more than this before it asks for a repaint.
    m_minBatch = std::max(2, int(std::ceil(2.0 / m_pxPerSample)));
}

void SignalGraphic::setFrequency(double samplesPerSecond)
{
    // A device that does not know its rate yet must not turn the scale into infinities.
    if (!usable(samplesPerSecond))
        return;
    m_frequency = samplesPerSecond;
    recalculateScale();
    // Depends on the scale just computed: 1000 pixels at 0.378 hold about 2645 samples.
    m_visibleSamples = int(width() / m_pxPerSample);
    clear();
}

void SignalGraphic::setSecondsInMM(double mmPerSecond)
{
    if (!usable(mmPerSecond))
        return;
    m_secondsInMM = mmPerSecond;
    recalculateScale();
    clear();
}

// The argument is uv per millimetre, despite the method's name, so a larger value makes the trace
// flatter. At 3.78 pixels per millimetre, 10 gives 0.378 pixels per uv. Ignored while a fixed Y
// range is on.
void SignalGraphic::setMmPerUv(double uvPerMm)
{
    if (m_fixedY || !usable(uvPerMm))
        return;
    m_pxPerUv = m_pxPerCm / (uvPerMm * 10);
    clear();
}

void SignalGraphic::setChannelVisualScale(int index, double scale)
{
    if (index >= 0 && index < m_channels.size())
        m_channels[index]->visualScale = scale;
}

double SignalGraphic::channelVisualScale(int index) const
{
    // An index out of range reads as 0.0, and the setter ignores it.
    return (index >= 0 && index < m_channels.size()) ? m_channels[index]->visualScale : 0.0;
}

void SignalGraphic::setLineThickness(float width)
{
    for (SignalGraphicChannel* channel : std::as_const(m_channels))
        channel->setPen(channel->color, width);
    update();
}

void SignalGraphic::setDrawingStyle(SignalGraphicChannel::DrawingStyle style)
{
    for (SignalGraphicChannel* channel : std::as_const(m_channels))
        channel->drawingStyle = style;
    redrawBackground();
}

void SignalGraphic::setChannelPen(int index, QColor color, int width)
{
    if (index >= 0 && index < m_channels.size())
        m_channels[index]->setPen(color, width);
}

QPen SignalGraphic::channelPen(int index) const
{
    return (index >= 0 && index < m_channels.size()) ? m_channels[index]->pen : QPen();
}

void SignalGraphic::setChannelDrawingBase(ChannelDrawingBase base)
{
    m_drawingBase = base;
    redrawBackground();
}

void SignalGraphic::setShowHeaders(bool show)
{
    m_showHeaders = show;
    redrawBackground();
}

void SignalGraphic::setTransparentMode(bool transparent)
{
    m_transparent = transparent;
    redrawBackground();
}

void SignalGraphic::setReferenceTimeMode(bool on)
{
    m_referenceTime = on;
    redrawBackground();
}

void SignalGraphic::setAntialiasing(bool on)
{
    m_antialiasing = on;
    update();
}

void SignalGraphic::setOfflineMode(bool offline)
{
    // a live plot erases from a background, which an offline one need not have kept
    if (m_offline && !offline)
        redrawBackground();
    m_offline = offline;
}

void SignalGraphic::setColorValue(GraphicColor slot, QColor color)
{
    // The slot indexes m_pens, so the check relies on GridTime being the first and Annotation the
    // last of the slots.
    if (slot < GridTime || slot > Annotation)
        return;
    if (slot == Background) {
        m_background = color;
        // The cached colours were made readable against the old background.
        m_shownColors.clear();
    }
    m_pens[slot].setColor(color);
    if (slot != GridTimeText && slot != Annotation)
        redrawBackground();
}

// Finds the readable form of a colour against the background and remembers it until the background
// changes. The key holds the colour above the low 8 bits and the contrast in tenths within them,
// 4.5 as 45; a contrast of 25.6 or more would run into the colour bits.
QColor SignalGraphic::shownColor(QColor color, double contrast) const
{
    const quint64 key = (quint64(color.rgba()) << 8) | quint64(contrast * 10);
    auto it = m_shownColors.constFind(key);
    if (it == m_shownColors.constEnd())
        it = m_shownColors.insert(key, StyleHelper::ReadableColor(color, m_background, contrast));
    return it.value();
}

QColor SignalGraphic::colorValue(GraphicColor slot) const
{
    if (slot == Background)
        return m_background;
    return (slot >= GridTime && slot <= Annotation) ? m_pens[slot].color() : QColor();
}

void SignalGraphic::setVisualMontage(QList<MontageChannel> montage)
{
    m_montage = montage;
    // The derived buffers start empty: earlier samples are not recomputed, so montage traces build
    // up from the next block on.
    m_montageBuffers = QList<QList<float>>(m_montage.size());
    QList<QString> names;
    for (const MontageChannel& channel : std::as_const(m_montage))
        names.append(channel.name);
    // An empty montage switches back to the plain channel names.
    m_displayedNames = m_montage.isEmpty() ? m_channelNames : names;
    redrawBackground();
    clear();
    m_repaintTimer->start();
}

void SignalGraphic::trimToLimit(QList<float>& buffer) const
{
    // Keeps two screens of samples and drops the oldest: 2645 visible samples leave 5290. While
    // the visible count is still 0, nothing is kept.
    const qsizetype limit = 2 * qsizetype(std::max(m_visibleSamples, 0));
    if (buffer.size() > limit)
        buffer.remove(0, buffer.size() - limit);
}

void SignalGraphic::appendData(QList<QList<float>> block)
{
    // Lists beyond the channel count are not buffered, and channels the block does not reach get
    // nothing.
    const qsizetype count = std::min(block.size(), qsizetype(m_channels.size()));
    if (m_buffers.size() < m_channels.size())
        m_buffers.resize(m_channels.size());
    for (qsizetype i = 0; i < count; ++i) {
        m_buffers[i].append(block.at(i));
        trimToLimit(m_buffers[i]);
    }
    // Gets the whole block, since g1 and g2 index its lists and not the channels.
    if (!m_montage.isEmpty())
        appendMontageSamples(block);
    // The first channel stands for all when judging whether enough has arrived.
    if (!m_channels.isEmpty() && m_buffers.at(0).size() > m_minBatch)
        m_repaintTimer->start();
}

void SignalGraphic::appendMontageSamples(const QList<QList<float>>& block)
{
    const qsizetype m = m_montage.size();
    if (m != m_montageBuffers.size())
        m_montageBuffers = QList<QList<float>>(m);
    const qsizetype c = block.size();
    if (c == 0 || m == 0)
        return;
    // The first list sets the length for all montage channels; samples beyond it in longer lists
    // are not used.
    const qsizetype n = block.at(0).size();
    // A block whose lists differ in length reads 0 where a list ends instead of past it.
    auto at = [&](int list, qsizetype j) -> double {
        const QList<float>& samples = block.at(list);
        return j < samples.size() ? double(samples.at(j)) : 0.0;
    };
    for (qsizetype k = 0; k < m; ++k) {
        const MontageChannel& channel = m_montage.at(k);
        const bool first = channel.g1 >= 0 && channel.g1 < c;
        const bool second = channel.g2 >= 0 && channel.g2 < c;
        QList<float>& out = m_montageBuffers[k];
        out.reserve(out.size() + n);
        for (qsizetype j = 0; j < n; ++j) {
            double v = 0;
            // With both inputs the result is their difference, scaled and shifted: 50 and 20 with
            // scale 2 and offset 5 give 65. With g1 alone it is used as it is, and without a valid
            // g1 zeros are appended so that the buffer keeps pace with the others.
            if (first && second)
                v = (at(channel.g1, j) - at(channel.g2, j)) * channel.scale + channel.offset;
            else if (first)
                v = at(channel.g1, j) * channel.scale + channel.offset;
            out.append(float(v));
        }
        trimToLimit(out);
    }
}

// Replaces the buffered samples with a window instead of adding to them. The picture is cleared
// when the start second changes or when forced; otherwise only the repaint that appendData() may
// start shows the new window.
void SignalGraphic::setData(QList<QList<float>> window, int startSecond, bool force)
{
    for (QList<float>& buffer : m_buffers)
        buffer.clear();
    for (QList<float>& buffer : m_montageBuffers)
        buffer.clear();
    appendData(window);
    if (startSecond != m_startSecond) {
        m_startSecond = startSecond;
        clear();
    } else if (force) {
        m_repaintTimer->start();
        clear();
    }
}

void SignalGraphic::clearData()
{
    for (QList<float>& buffer : m_buffers)
        buffer.clear();
    for (QList<float>& buffer : m_montageBuffers)
        buffer.clear();
    clear();
}

void SignalGraphic::reset()
{
    qDeleteAll(m_channels);
    m_channels.clear();
    m_lastHeights.clear();
    clear();
}

int SignalGraphic::bufferedSamples(int channel) const
{
    return (channel >= 0 && channel < m_buffers.size()) ? int(m_buffers.at(channel).size()) : 0;
}

int SignalGraphic::montageBufferedSamples(int channel) const
{
    return (channel >= 0 && channel < m_montageBuffers.size()) ? int(m_montageBuffers.at(channel).size()) : 0;
}

void SignalGraphic::setRawMode(bool on)
{
    m_rawMode = on;
}

void SignalGraphic::setStickyRuler(bool on)
{
    m_stickyRuler = on;
}

void SignalGraphic::pause(bool on)
{
    if (on == m_paused)
        return;
    m_paused = on;
    if (m_paused) {
        // The layer has to exist before it is copied. The copy holds the picture at the moment of
        // pausing, while appendData() goes on filling the buffers.
        ensureLayers();
        m_pauseLayer = m_signalLayer.copy();
    }
    update();
}

void SignalGraphic::setStartSecond(int second)
{
    m_startSecond = second;
    m_repaintTimer->start();
}

void SignalGraphic::setFixedXRangeMode(bool on, int divisions)
{
    m_fixedX = on;
    // At least one division, so that a range split by this count never divides by zero.
    m_fixedXDivisions = std::max(1, divisions);
    redrawBackground();
}

void SignalGraphic::setFixedYRangeMode(bool on, double minimum, double maximum, QString unit, double labelFactor,
                                       int decimals)
{
    m_fixedY = on;
    m_fixedYMin = minimum;
    // A reversed range becomes one unit high: 5 to 3 turns into 5 to 6.
    m_fixedYMax = maximum < minimum ? minimum + 1 : maximum;
    m_fixedYUnit = unit;
    m_fixedYFactor = labelFactor;
    m_fixedYDecimals = std::max(0, decimals);
    redrawBackground();
}

void SignalGraphic::setVisibleSeconds(double seconds, bool force)
{
    // Staying silent on an unchanged value lets plots that follow each other's signal settle
    // instead of answering back endlessly. The scale is not touched, and the next resize computes
    // the value anew.
    if (seconds != m_visibleSeconds || force) {
        m_visibleSeconds = seconds;
        emit visibleSecondsChanged(seconds);
    }
}

void SignalGraphic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    clear();
    // The factor 10 turns centimetres into millimetres: 945 pixels at 37.8 per centimetre and 25
    // mm/s show about 10 seconds.
    m_visibleSeconds = 10.0 * width() / m_pxPerCm / m_secondsInMM;
    emit visibleSecondsChanged(m_visibleSeconds);
    m_visibleSamples = int(width() / m_pxPerSample);
    // A resize ends a pause, since the copied layer has the old size.
    m_paused = false;
    emit onResized();
}
