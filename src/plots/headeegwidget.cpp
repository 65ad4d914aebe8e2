/*
 * Paints the head, band or heart picture and works out the electrode geometry, colours and value
 * texts that painting shares with outside callers. Setters store their argument and ask for a
 * repaint, and paintEvent() then derives every size from the current widget size. Names and values
 * are parallel lists matched by index, and a name finds its place through the position table of
 * the current view. A name the table does not hold keeps its index but is not drawn.
 */
#include "plots/headeegwidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// Both radii are fractions of half the widget's shorter side. This one is the radius of the head
// circle itself; radiusOuter is the circle on which the outermost scalp electrodes lie.
const float HeadEEGWidget::radiusEars = 0.85f;
const float HeadEEGWidget::radiusOuter = 0.7f;
const QColor HeadEEGWidget::headColor = QColor(0xd1, 0xf5, 0xfa);
// The pen and both maps stay empty until the first widget is constructed, because fillTables()
// runs from the constructor.
QPen HeadEEGWidget::dashPen;
QMap<QString, QPointF> HeadEEGWidget::channelPositions;
QMap<QString, QPointF> HeadEEGWidget::channelPositionsBand;

namespace {
// A channel's place relative to the centre, in fractions of half the shorter side. x grows to the
// right and y downwards, so the nose is at negative y. With a half side of 200, C4 at 0.35 sits 70
// pixels right of the centre.
struct Position
{
    const char* name;
    double x;
    double y;
};

// Old and new names of one place are separate entries with equal coordinates, such as T3 and T7,
// so either spelling is found. A1, A2 and Aux lie outside radiusOuter, near the ears. Lookup is
// case sensitive, so a channel must be spelled as it is here.
const Position classic[] = {
    {"FpZ", 0.0000, -0.7000},  {"Afz", 0.0000, -0.5250},  {"Fz", 0.0000, -0.3500},   {"Fcz", 0.0000, -0.1750},
    {"Cz", 0.0000, 0.0000},    {"Cpz", 0.0000, 0.1750},   {"Pz", 0.0000, 0.3500},    {"Poz", 0.0000, 0.5250},
    {"Oz", 0.0000, 0.7000},    {"T3", -0.7000, 0.0000},   {"T7", -0.7000, 0.0000},   {"C5", -0.5250, 0.0000},
    {"C3", -0.3500, 0.0000},   {"C1", -0.1750, 0.0000},   {"C2", 0.1750, 0.0000},    {"C4", 0.3500, 0.0000},
    {"C6", 0.5250, 0.0000},    {"T4", 0.7000, 0.0000},    {"T8", 0.7000, 0.0000},    {"A1", -0.8680, 0.0980},
    {"A2", 0.8680, 0.0980},    {"Aux", -0.8800, -0.1500}, {"Fp1", -0.2163, -0.6657}, {"Fp2", 0.2163, -0.6657},
    {"O1", -0.2163, 0.6657},   {"O2", 0.2163, 0.6657},    {"Af7", -0.4114, -0.5663}, {"Af8", 0.4114, -0.5663},
    {"Po7", -0.4114, 0.5663},  {"Po8", 0.4114, 0.5663},   {"F7", -0.5663, -0.4114},  {"F8", 0.5663, -0.4114},
    {"T5", -0.5663, 0.4114},   {"T6", 0.5663, 0.4114},    {"Ft7", -0.6657, -0.2163}, {"Ft8", 0.6657, -0.2163},
    {"Tp7", -0.6657, 0.2163},  {"Tp8", 0.6657, 0.2163},   {"Af3", -0.2061, -0.5139}, {"Af4", 0.2061, -0.5139},
    {"Po3", -0.2061, 0.5139},  {"Po4", 0.2061, 0.5139},   {"F5", -0.4356, -0.3736},  {"F6", 0.4356, -0.3736},
    {"P5", -0.4356, 0.3736},   {"P6", 0.4356, 0.3736},    {"F3", -0.3069, -0.3525},  {"F4", 0.3069, -0.3525},
    {"P3", -0.3069, 0.3525},   {"P4", 0.3069, 0.3525},    {"F1", -0.1514, -0.3516},  {"F2", 0.1514, -0.3516},
    {"P1", -0.1514, 0.3516},   {"P2", 0.1514, 0.3516},    {"Fc5", -0.5098, -0.1903}, {"Fc6", 0.5098, -0.1903},
    {"Cp5", -0.5098, 0.1903},  {"Cp6", 0.5098, 0.1903},   {"Fc3", -0.3433, -0.1741}, {"Fc4", 0.3433, -0.1741},
    {"Cp3", -0.3433, 0.1741},  {"Cp4", 0.3433, 0.1741},   {"Fc1", -0.1683, -0.1683}, {"Fc2", 0.1683, -0.1683},
    {"Cp1", -0.1683, 0.1683},  {"Cp2", 0.1683, 0.1683},
};

// All places lie about 0.778 from the centre, inside the black ring that paintEvent() draws
// between 0.68 and 0.85. F3 shares its place with Fp1, and F4 with Fp2.
const Position band[] = {
    {"T3", -0.7778, 0.0000},  {"T4", 0.7778, 0.0000},   {"O1", -0.3889, 0.6736},  {"O2", 0.3889, 0.6736},
    {"F3", -0.3889, -0.6736}, {"F4", 0.3889, -0.6736},  {"Fp1", -0.3889, -0.6736}, {"Fp2", 0.3889, -0.6736},
};

// Loads each image on first use and keeps it for all widgets, so a repaint does not parse the SVG
// again. The renderers have no parent and live until the process ends.
QSvgRenderer* heartImage(bool red)
{
    static QSvgRenderer* images[2] = {nullptr, nullptr};
    QSvgRenderer*& image = images[red ? 1 : 0];
    if (!image)
        image = new QSvgRenderer(red ? QStringLiteral(":/ECG/heart.svg") : QStringLiteral(":/ECG/heart-gray.svg"));
    return image;
}
} // namespace

void HeadEEGWidget::fillTables()
{
    // The tables are shared by all widgets, so only the first constructor fills them.
    if (!channelPositions.isEmpty())
        return;
    for (const Position& p : classic)
        channelPositions.insert(QString::fromLatin1(p.name), QPointF(p.x, p.y));
    for (const Position& p : band)
        channelPositionsBand.insert(QString::fromLatin1(p.name), QPointF(p.x, p.y));
    dashPen = QPen(QColor(0x99, 0x99, 0x99));
    dashPen.setDashPattern({2, 2});
}

HeadEEGWidget::HeadEEGWidget(QWidget* parent)
    : QWidget(parent)
{
    fillTables();
    // At this size half a side is 75 pixels, where the minimum electrode radius already applies.
    setMinimumSize(150, 150);
}

void HeadEEGWidget::setHeadView(HeadView view)
{
    if (view == m_headView)
        return;
    m_headView = view;
    update();
}

void HeadEEGWidget::setChannelView(ChannelView view)
{
    if (view == m_channelView)
        return;
    m_channelView = view;
    update();
}

void HeadEEGWidget::showChannelNames(bool show)
{
    if (show == m_showNames)
        return;
    // Also changes the electrode size, since shown names raise the minimum radius from 7 to 12
    // pixels.
    m_showNames = show;
    update();
}

void HeadEEGWidget::showChannelValues(bool show)
{
    if (show == m_showValues)
        return;
    m_showValues = show;
    update();
}

// The order of the limits decides which end is good: with upper above lower high values turn
// green, otherwise low values do. See brushForValue().
void HeadEEGWidget::setValueLimits(int lower, int middle, int upper)
{
    m_lower = lower;
    m_middle = middle;
    m_upper = upper;
    update();
}

void HeadEEGWidget::setChannels(QList<QString> names)
{
    m_names = names;
    // Values start at 0, not below it, so new channels are coloured by the limits instead of grey.
    m_values = QList<double>(names.size(), 0.0);
    update();
}

// The map hands out keys and values in the same sorted order, which keeps the two lists parallel.
// Channel indexes therefore follow the alphabet and not the order of insertion.
void HeadEEGWidget::setChannels(QMap<QString, int> values)
{
    m_names = values.keys();
    setValues(values.values());
}

void HeadEEGWidget::setChannels(QMap<QString, double> values)
{
    m_names = values.keys();
    m_values = values.values();
    update();
}

void HeadEEGWidget::setValues(QList<int> values)
{
    m_values.clear();
    for (int v : values)
        m_values.append(double(v));
    update();
}

void HeadEEGWidget::setValues(QList<double> values)
{
    m_values = values;
    update();
}

// Updates just the channels named in the map; the others keep their values. Unknown names are
// ignored, and so is a name whose index has no value yet.
void HeadEEGWidget::setValues(QMap<QString, int> values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype index = m_names.indexOf(it.key());
        if (index >= 0 && index < m_values.size())
            m_values[index] = it.value();
    }
    update();
}

void HeadEEGWidget::setHeartRate(float bpm)
{
    m_heartRate = bpm;
    update();
}

void HeadEEGWidget::setValueSuffix(QString suffix)
{
    m_suffix = suffix;
    update();
}

void HeadEEGWidget::setText(QString text)
{
    m_text = text;
    update();
}

void HeadEEGWidget::setRotation(int degrees)
{
    m_rotation = degrees;
    update();
}

void HeadEEGWidget::setDrawDashes(bool on)
{
    m_drawDashes = on;
    update();
}

// Created on first request and owned by this widget. Its geometry is set by the next paint, and a
// child made while the parent is already visible stays hidden until the caller shows it.
QWidget* HeadEEGWidget::innerWidget()
{
    if (!m_inner)
        m_inner = new QWidget(this);
    return m_inner;
}

// Returns a reference because callers compare an iterator from one call with the end from another;
// two copies of a map would not give comparable iterators.
const QMap<QString, QPointF>& HeadEEGWidget::table() const
{
    return m_headView == Band ? channelPositionsBand : channelPositions;
}

// A negative value means no reading and is grey. With the default limits 0, 20 and 90, 10 is red,
// 50 yellow and 90 green; lower takes no part in that branch. With 20, 10 and 0 the scale is
// reversed: 5 is green, 15 yellow and 20 red, and upper serves only to choose the branch.
QBrush HeadEEGWidget::brushForValue(double v) const
{
    if (v < 0)
        return m_grey;
    if (m_upper > m_lower) {
        if (v < m_middle)
            return m_red;
        if (v < m_upper)
            return m_yellow;
        return m_green;
    }
    if (v < m_middle)
        return m_green;
    if (v < m_lower)
        return m_yellow;
    return m_red;
}

double HeadEEGWidget::electrodeRadius() const
{
    const float r = float(std::min(width(), height()) / 2);
    // A 400 pixel square gives 200 / 13.3, about 15 pixels; a 150 pixel one would give 5.6 and is
    // raised to 12 with names shown or 7 without.
    return std::max(double(r / 13.3f), double(minimumFontSize()));
}

int HeadEEGWidget::electrodeFontPixelSize() const
{
    // Text follows the electrode size but never drops below 8 pixels: a radius of 15 gives 10, a
    // radius of 7 gives 8.
    return int(std::max(0.7 * electrodeRadius(), 8.0));
}

QRectF HeadEEGWidget::electrodeBox(int channel) const
{
    if (channel < 0 || channel >= m_names.size() || m_headView == Heart)
        return {};
    const auto it = table().constFind(m_names.at(channel));
    if (it == table().cend())
        return {};
    const float r = float(std::min(width(), height()) / 2);
    const double s = electrodeRadius();
    // Must use the same formula as the box in paintEvent(), shifted by the centre that the painter
    // gets from translate(). In a 400 by 300 widget with names shown, Cz gets a radius of 12 and
    // the box 188, 138, 24, 24.
    return QRectF(it->x() * r - s + width() / 2, it->y() * r - s + height() / 2, 2 * s, 2 * s);
}

QString HeadEEGWidget::valueText(double value) const
{
    QString suffix = m_suffix;
    // Only the suffix K is scaled, by steps of 1000 and at most to G. 2400 becomes 2M and 3000000
    // becomes 3G, while exactly 1000 stays 1000K because the comparison is strict.
    if (suffix == QLatin1String("K") && value > 1000) {
        value /= 1000;
        suffix = QStringLiteral("M");
        if (value > 1000) {
            value /= 1000;
            suffix = QStringLiteral("G");
        }
    }
    return QString::number(value, 'f', 0) + suffix;
}

void HeadEEGWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // No background of its own: whatever lies beneath shows through.
    painter.fillRect(rect(), Qt::transparent);

    const int w = width();
    const int h = height();
    // From here on the origin is the widget's centre, which lets the table fractions be multiplied
    // by r directly.
    painter.translate(w / 2, h / 2);
    const float r = float(std::min(w, h) / 2);

    if (m_headView == Heart) {
        const QRectF square(-r, -r, 2 * r, 2 * r);
        // A rate of 10 or less, including the initial -1, counts as no heartbeat: the grey heart
        // is drawn without a number.
        const bool beating = m_heartRate > 10;
        heartImage(beating)->render(&painter, square);
        if (beating) {
            QFont font = painter.font();
            font.setPixelSize(16);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(square, Qt::AlignCenter, QString::number(m_heartRate, 'f', 0));
        }
    } else {
        painter.rotate(m_rotation);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(headColor);
        // Ears and nose are drawn before the head, whose filled circle then hides their inner
        // parts.
        painter.drawEllipse(QRectF(-r, -0.2 * r, 0.3 * r, 0.4 * r));
        painter.drawEllipse(QRectF(0.7 * r, -0.2 * r, 0.3 * r, 0.4 * r));
        QPainterPath nose;
        const QPointF tip(0, -r);
        const QPointF leftBase(-0.2 * r, -0.78 * r);
        const QPointF rightBase(0.2 * r, -0.78 * r);
        nose.moveTo(tip);
        nose.lineTo(leftBase);
        nose.lineTo(rightBase);
        nose.closeSubpath();
        // The path is filled without an outline and only the two sides are stroked, so no line
        // crosses where the nose meets the head.
        painter.fillPath(nose, headColor);
        painter.drawLine(tip, leftBase);
        painter.drawLine(tip, rightBase);
        const double head = radiusEars * r;
        painter.drawEllipse(QPointF(0, 0), head, head);
        // A black disc with a smaller head-coloured one on top leaves a ring a fifth of the head
        // radius wide.
        if (m_headView == Band) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(QPointF(0, 0), head, head);
            painter.setBrush(headColor);
            painter.drawEllipse(QPointF(0, 0), 0.8 * head, 0.8 * head);
        }
        painter.setBrush(Qt::NoBrush);
        if (m_drawDashes) {
            painter.setPen(dashPen);
            painter.drawLine(QPointF(int(-head), 0), QPointF(int(head), 0));
            painter.drawLine(QPointF(0, int(-head)), QPointF(0, int(head)));
            painter.drawEllipse(QPointF(0, 0), radiusOuter * r, radiusOuter * r);
        }

        const double s = electrodeRadius();
        QFont font = painter.font();
        font.setWeight(QFont::Bold);
        font.setPixelSize(electrodeFontPixelSize());
        painter.setFont(font);
        const QTransform rotated = painter.transform();
        QTransform upright;
        upright.translate(w / 2, h / 2);
        const QMap<QString, QPointF>& positions = table();
        for (int i = 0; i < m_names.size(); ++i) {
            const auto it = positions.constFind(m_names.at(i));
            if (it == positions.cend())
                continue;
            const QRectF box(it->x() * r - s, it->y() * r - s, 2 * s, 2 * s);
            // A channel without a value is treated as -1, which gives a grey electrode and no
            // value text.
            const double v = i < m_values.size() ? m_values.at(i) : -1;
            painter.setTransform(rotated);
            painter.setPen(Qt::black);
            painter.setBrush(brushForValue(v));
            if (m_channelView == Round)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
            painter.setBrush(Qt::NoBrush);
            painter.setTransform(upright);
            if (m_showNames) {
                // With both texts on, the name takes the upper half of the box and the value the
                // lower; alone, each is centred in the whole box.
                const QRectF nameBox = m_showValues ? QRectF(box.left(), box.top() + 1, 2 * s, s - 1) : box;
                painter.drawText(nameBox, Qt::AlignCenter, it.key());
            }
            if (m_showValues && v >= 0) {
                painter.setPen(Qt::white);
                const QRectF valueBox = m_showNames ? QRectF(box.left(), box.top() + s, 2 * s, s - 1) : box;
                painter.drawText(valueBox, Qt::AlignCenter, valueText(v));
            }
        }
        if (!m_text.isEmpty()) {
            // Back to widget coordinates, so the centre text stays level whatever the rotation.
            painter.resetTransform();
            QFont centre = font;
            centre.setPixelSize(font.pixelSize() + 3);
            painter.setFont(centre);
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, -2, w, h), Qt::AlignCenter, m_text);
        }
    }

    // The inner widget is a centred square of 1.5 times r, 150 pixels for r = 100. The size check
    // avoids setting the geometry on every paint, and m_lastSize changes only once an inner widget
    // exists, so one created late is still placed.
    if (m_inner && size() != m_lastSize) {
        m_lastSize = size();
        const int k = int(1.5 * r);
        m_inner->setGeometry(int((w - k) / 2.0), int((h - k) / 2.0), k, k);
    }
}
