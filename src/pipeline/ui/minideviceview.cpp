/*
 * Draws a fixed 65 by 65 pixel tile for one device and keeps its state current from the
 * processor's signals. setProcessor chooses the wiring: EMG samples pass through updateLevel into
 * m_history and m_level, while EEG gets a child head widget that paints itself above the text. The
 * setters only store values and request a repaint; paintEvent later reads that state and picks one
 * picture. Connections to a processor are gathered in m_connections, which is cleared before
 * another processor is taken and again on destruction.
 */
#include "pipeline/ui/minideviceview.h"

#include "core/otmath.h"
#include "devices/abstractdevice.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"
#include "plots/headeegwidget.h"
#include "widgets/stylehelper.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <cmath>

// Shared by the tiles and filled by the first paintEvent from its painter's font, set to 12
// pixels. m_fontInited then stays true, so later font changes do not reach it.
QFont MiniDeviceView::m_font;
bool MiniDeviceView::m_fontInited = false;

namespace {

const QTextOption& centredOption()
{
    static const QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    return option;
}

const QTextOption& bottomOption()
{
    static const QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom);
    return option;
}

// A tile is 65 pixels wide: a longer name is cut with an ellipsis rather than clipped at both edges.
QString fitted(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

// Matches case-sensitive prefixes, so "Pavix 2" counts and "pavix" does not. In paintEvent a match
// skips the disc, heart and gauge even when the processor is not an EEG one.
bool isFamilyName(const QString& name)
{
    static const QStringList families = {QStringLiteral("Pavix"), QStringLiteral("Ardena"), QStringLiteral("Lumbrix"),
                                         QStringLiteral("Zephal"), QStringLiteral("Zeph-Al")};
    for (const QString& family : families) {
        if (name.startsWith(family))
            return true;
    }
    return false;
}

} // namespace

MiniDeviceView::MiniDeviceView(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    setFixedSize(65, 65);
}

MiniDeviceView::~MiniDeviceView()
{
    // The connected lambdas use this object's members, so the connections are cleared while those
    // members still exist.
    m_connections.clear();
}

// "Pavix-EMG (12)" becomes "Pavix EMG 12" and yields "12". Keeping empty parts means the list has
// at least one element, so last() is valid even for an empty name; a name ending in a dash gives
// an empty short name.
QString MiniDeviceView::ShortName(const QString& name)
{
    QString copy = name;
    copy.replace(QLatin1Char('-'), QLatin1Char(' '));
    copy.remove(QLatin1Char('('));
    copy.remove(QLatin1Char(')'));
    return copy.split(QLatin1Char(' '), Qt::KeepEmptyParts).last();
}

DeviceProcessor* MiniDeviceView::processor() const
{
    return m_processor;
}

void MiniDeviceView::setDeviceName(QString name)
{
    m_name = name;
    m_shortName = ShortName(name);
    update();
}

// A description adds a second text line, which shrinks the square left for the head, so the head
// is laid out again before the repaint.
void MiniDeviceView::setDeviceDesc(QString description)
{
    m_description = description;
    resizeExtraWidget();
    update();
}

// Built afresh instead of using m_font, because the layout needs text metrics before the first
// paint has filled that one.
QFont MiniDeviceView::textFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

int MiniDeviceView::textLines() const
{
    return m_description.isEmpty() ? 1 : 2;
}

// With a line height of 15 and a description, the name occupies the line starting at 65 - 30 = 35
// and the description the one below; without a description it starts at 50. The rectangle is null
// when there is no head.
QRect MiniDeviceView::nameBox() const
{
    if (!m_headWidget)
        return {};
    const int line = QFontMetrics(textFont()).height();
    return QRect(0, height() - textLines() * line, width(), line);
}

QString MiniDeviceView::shownName() const
{
    return fitted(m_shortName, textFont(), width() - 3);
}

// An offline tile is valid without a processor, since its level was supplied by the caller.
bool MiniDeviceView::valid() const
{
    if (m_offline)
        return true;
    return m_processor && m_processor->device()
           && m_processor->device()->connectionState() == AbstractDevice::CONNECTED;
}

// Negative bounds are raised to 0, but their order is not checked here; updateLevel copes with a
// maximum at or below the minimum. Levels already in m_history keep the scale they were computed
// with.
void MiniDeviceView::setMinMaxValue(float minimum, float maximum)
{
    m_minimum = std::max(0.0f, minimum);
    m_maximum = std::max(0.0f, maximum);
    update();
}

void MiniDeviceView::setMinimumValue(float minimum)
{
    m_minimum = std::max(0.0f, minimum);
    update();
}

void MiniDeviceView::setMaximumValue(float maximum)
{
    m_maximum = std::max(0.0f, maximum);
    update();
}

// Takes a ready level on the 0 to 1 scale used by paintEvent, bypassing the bounds and the
// history.
void MiniDeviceView::setOfflineValue(double value)
{
    m_level = float(value);
    m_offline = true;
    update();
}

void MiniDeviceView::setProcessor(DeviceProcessor* processor)
{
    m_connections.clear();
    m_processor = processor;
    if (!processor) {
        update();
        return;
    }
    if (processor->isEMG()) {
        // A direct connection runs updateLevel inside the emit, before the processor continues.
        m_connections << connect(processor, &DeviceProcessor::dataReady, this,
                                 [this](QList<QList<float>> samples) { updateLevel(samples); }, Qt::DirectConnection);
    } else if (processor->isEEG()) {
        if (m_headWidget) {
            // deleteLater leaves the old head alive until the event loop runs, so it is hidden at
            // once to keep it from showing beside the new one.
            m_headWidget->hide();
            m_headWidget->deleteLater();
        }
        HeadEEGWidget* head = DeviceView::createHeadWithGauges(processor, m_connections, false, this, nullptr, true);
        m_headWidget = head;
        if (head) {
            if (QLayout* box = head->innerWidget()->layout()) {
                box->setContentsMargins(0, 0, 0, 0);
                box->setSpacing(4);
            }
            head->showChannelNames(false);
            head->setDrawDashes(false);
            head->setRotation(180);
            // Besides placing the head this shows it, which a child added to an already visible
            // tile needs.
            resizeExtraWidget();
        }
    }
    m_connections << connect(processor, &DeviceProcessor::userDataChanged, this, [this]() { update(); },
                             Qt::DirectConnection);
    update();
}

// With a line height of 15 and a description, nameBox starts at 35, giving a side of 33 and a left
// edge of (65 - 33) / 2 = 16. The floor of 8 keeps the square usable when the text takes nearly
// all the height.
void MiniDeviceView::resizeExtraWidget()
{
    if (!m_headWidget)
        return;
    // the glyph keeps the square above the text lines, so that no name is written across it
    const int side = std::max(8, nameBox().top() - 2);
    // The minimum is changed first, because a larger one left from an earlier layout would stop
    // setGeometry from shrinking the head.
    m_headWidget->setMinimumSize(side, side);
    m_headWidget->setGeometry((width() - side) / 2, 2, side, side);
    m_headWidget->show();
}

void MiniDeviceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeExtraWidget();
}

void MiniDeviceView::updateLevel(const QList<QList<float>>& samples)
{
    if (samples.isEmpty())
        return;
    QList<float> first = samples.first();
    if (first.isEmpty())
        return;
    float low = 0;
    float peak = 0;
    minmax(first, low, peak);
    // equal bounds would divide by zero: such a scale shows any level above it as full
    const float range = m_maximum - m_minimum;
    // With bounds 3 and 20, a peak of 11.5 gives 8.5 / 17 = 0.5.
    float value = range > 0 ? std::fabs(peak - m_minimum) / range : (peak > m_minimum ? 1.0f : 0.0f);
    // This must precede the clamp, which would let NaN through and spoil the average for the next
    // blocks.
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, 0.0f, 1.0f);
    // The gauge shows the average of at most five recent blocks, which damps a single jump.
    m_history.append(value);
    while (m_history.size() > 5)
        m_history.removeFirst();
    m_level = average(m_history);
    update();
}

void MiniDeviceView::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (w < 2 || h < 2)
        return;
    QPainter painter(this);
    if (!m_fontInited) {
        m_font = painter.font();
        m_font.setPixelSize(12);
        m_fontInited = true;
    }
    // blended, not copied: copying transparency would punch a black hole through what lies beneath
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.translate(1, 1);

    bool descriptionDrawn = false;
    if (!m_description.isEmpty()) {
        painter.setPen(Qt::white);
        painter.setFont(m_font);
        painter.drawText(QRectF(0, 0, w - 1, h - 1), m_description, bottomOption());
        painter.setPen(Qt::NoPen);
        descriptionDrawn = true;
    }

    DeviceProcessor* processor = m_processor;
    const int t = (h - 1) / 3;
    const bool eegProcessor = processor && processor->isEEG();
    // These tiles return before the connection check, so they show no red disc when disconnected.
    if (isFamilyName(m_name) || eegProcessor) {
        if (m_headWidget && processor) {
            // nameBox is in widget coordinates, so the one-pixel shift set above has to be undone
            // first.
            painter.resetTransform();
            painter.setFont(m_font);
            painter.setPen(StyleHelper::ThemeColor(QStringLiteral("--n-text"), Qt::black));
            painter.drawText(nameBox(), shownName(), centredOption());
        }
        if (!processor) {
            painter.setBrush(Qt::black);
            painter.drawRect(QRectF(0, t, w - 1, t));
            painter.setPen(Qt::white);
            painter.setFont(m_font);
            painter.drawText(QRectF(0, t, w - 1, t), fitted(m_shortName, m_font, w - 3), centredOption());
        }
        return;
    }

    // At width 65, x0 is 18 and cx is 31, so the 28-pixel disc spans 17 to 45 before the one-pixel
    // shift.
    const int x0 = (w - 29) / 2;
    const int y0 = (h - 29) / 2;
    const int cx = x0 + 13;
    const int cy = y0 + 13;
    auto drawName = [&]() {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.setFont(m_font);
        painter.drawText(QRectF(x0 - 2, y0, 30, 28), fitted(m_shortName, m_font, w - 3), centredOption());
    };

    const bool connected = processor && processor->device()
                           && processor->device()->connectionState() == AbstractDevice::CONNECTED;
    if (!m_offline && !connected) {
        painter.setPen(QPen(QColor(0xCC3300), 1));
        painter.setBrush(QColor(0x996666));
        painter.drawEllipse(QRect(cx - 14, cy - 14, 28, 28));
        drawName();
        return;
    }

    if (processor && processor->isECG()) {
        painter.setBrush(QColor(0xCC3300));
        // Two touching circles and a triangle form the heart: at full size the circles span y 10
        // to 38, and the triangle runs from y 29 to its tip at 57.
        painter.drawEllipse(QRect(cx - 28, cy - 21, 28, 28));
        painter.drawEllipse(QRect(cx, cy - 21, 28, 28));
        const QPointF triangle[3] = {QPointF(cx - 28, cy - 2), QPointF(cx, cy + 26), QPointF(cx + 28, cy - 2)};
        painter.drawPolygon(triangle, 3);
        painter.setPen(Qt::white);
        if (!descriptionDrawn)
            painter.setFont(font());
        painter.drawText(QRectF(0, t, w - 1, t), QString::number(processor->lastBPM(), 'f', 0), centredOption());
        return;
    }

    // Only an offline value can be negative here; -1 would make the grey cover 56 pixels wide,
    // twice the disc it lies on.
    if (m_level < 0)
        m_level = 0;
    // At width 65 a level of 0.5 gives an outer disc of 46 pixels and a grey cover of 14; level 1
    // gives 64 and 0. Both sizes are rounded down to even numbers so that halving them keeps the
    // circles centred on the same point.
    int outer = std::max(30, int((w - 29) * m_level + 28));
    outer -= outer % 2;
    painter.setBrush(QColor(0x115599));
    painter.drawEllipse(QRect(cx - outer / 2, cy - outer / 2, outer, outer));
    painter.setBrush(QColor(0x5599DD));
    painter.drawEllipse(QRect(cx - 14, cy - 14, 28, 28));
    int cover = int((1 - m_level) * 28);
    cover -= cover % 2;
    painter.setBrush(QColor(0xCCCCCC));
    painter.drawEllipse(QRect(cx - cover / 2, cy - cover / 2, cover, cover));
    drawName();
}
