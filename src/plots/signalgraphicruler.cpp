// The interactive side of the plot: the measuring ruler, the value display, annotation labels and
// the offline cursor.
#include "plots/signalgraphic.h"

#include "core/texthelper.h"
#include "core/updatetimer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}
} // namespace

QString SignalGraphic::uVText(int microvolts)
{
    const QString sign = microvolts < 0 ? QStringLiteral("-") : QString();
    const long long a = std::llabs(static_cast<long long>(microvolts));
    if (a < 1000)
        return sign + QString::number(a) + " " + generic("uV");
    return sign + TextHelper::numToStr(float(a) / 1000.0f, 2, false) + " " + generic("mV");
}

QString SignalGraphic::msText(int milliseconds)
{
    if (milliseconds <= 1000)
        return QString::number(milliseconds) + " " + generic("ms");
    const float s = float(milliseconds) / 1000.0f;
    if (s > 60)
        return QString::number(int(std::floor(s / 60))) + generic("m") + QString::number(int(s) % 60) + generic("s");
    return TextHelper::numToStr(s, 2, false) + generic("s");
}

bool SignalGraphic::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_buttonHeld = true;
        m_pressPoint = m_mousePoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseButtonRelease:
        m_buttonHeld = false;
        break;
    case QEvent::MouseMove:
        m_mousePoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (m_offline || m_buttonHeld)
            m_rulerTimer->start();
        break;
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        emit onWheelEvent(wheel->angleDelta().x() + wheel->angleDelta().y(), modifiers & Qt::ControlModifier,
                          modifiers & Qt::AltModifier);
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void SignalGraphic::setExtraRulerValues(QMap<QString, double> values)
{
    m_extraRulerValues = values;
    m_rulerTimer->start();
}

void SignalGraphic::showValueForChannel(QString name)
{
    if (!m_valueList.contains(name))
        m_valueList.append(name);
}

void SignalGraphic::updateRuler()
{
    ensureLayers();
    if (m_signalLayer.isNull()) {
        if (m_offline)
            update();
        return;
    }
    m_rulerText.clear();
    m_rulerBox = QRect();
    // the layer is made, and drawn over the picture, only while it holds something
    m_rulerShown = m_buttonHeld || !m_valueList.isEmpty();
    if (m_rulerShown) {
        if (m_rulerLayer.size() != m_signalLayer.size() || m_rulerLayer.devicePixelRatio() != m_signalLayer.devicePixelRatio())
            m_rulerLayer = transparentPixmap(size());
        else
            m_rulerLayer.fill(Qt::transparent);
        QPainter painter(&m_rulerLayer);
        for (const QString& name : std::as_const(m_valueList)) {
            const qsizetype row = m_displayedNames.indexOf(name);
            const int channel = channelIndex(name);
            if (row < 0 || row >= m_baselines.size() || channel < 0)
                continue;
            const QList<float> samples = m_buffers.value(channel);
            const double mean = samples.isEmpty()
                                    ? 0.0
                                    : std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
            QFont font = painter.font();
            font.setPixelSize(32);
            font.setWeight(QFont::Bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(2, int(m_baselines.at(row)), 200, 40), Qt::AlignLeft | Qt::AlignTop,
                             uVText(int(mean)));
        }
        if (m_buttonHeld)
            drawRuler(painter);
    }
    if (m_offline)
        update();
}

void SignalGraphic::drawRuler(QPainter& painter)
{
    const QPoint pos = m_mousePoint;
    const QPoint press = m_pressPoint;
    const int dx = pos.x() - press.x();
    const int dy = pos.y() - press.y();
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2)
        return;
    QPen rulerPen(QColor(0xFF, 0x33, 0x00));
    rulerPen.setWidth(2);
    painter.setPen(rulerPen);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int f = metrics.height();

    QStringList texts;
    if (std::abs(dy) > 2) {
        painter.drawLine(press, QPoint(press.x(), pos.y()));
        texts << uVText(int(std::abs(dy) / m_pxPerUv));
        for (auto it = m_extraRulerValues.cbegin(); it != m_extraRulerValues.cend(); ++it)
            texts << TextHelper::numToStr(it.value() * std::abs(dy) / m_pxPerMm, 0) + " " + it.key();
    }
    if (std::abs(dx) > 2) {
        painter.drawLine(press, QPoint(pos.x(), press.y()));
        const double samples = m_fixedX ? std::abs(dx) * m_frequency / width() * m_fixedXDivisions
                                        : std::abs(dx) / m_pxPerSample;
        texts << msText(int(double(int(samples)) * 1000 / m_frequency));
    }
    if (texts.isEmpty())
        return;

    const QString text = texts.join(QStringLiteral("; "));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int c = metrics.horizontalAdvance(text) + 4;
    const int e = f + 2;
    int bx = 0;
    int by = 0;
    if (dx >= 0 && dy >= 0) {
        bx = std::max(press.x(), pos.x());
        by = std::max(press.y(), pos.y()) - e;
    } else if (dx < 0 && dy >= 0) {
        bx = std::min(press.x(), pos.x()) - c;
        by = std::max(press.y(), pos.y()) - e;
        if (bx < 0) {
            bx = std::max(press.x(), pos.x());
            by = std::min(press.y(), pos.y());
        }
    } else {
        bx = std::min(press.x(), pos.x());
        by = std::min(press.y(), pos.y()) - e;
    }
    // A halo in the background colour keeps the text readable over traces.
    static const int halo[9][2] = {{-2, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    painter.setPen(m_background);
    for (const auto& d : halo)
        painter.drawText(QRect(QPoint(bx + d[0], by + d[1]), QPoint(bx + c, by + e)), Qt::AlignCenter, text);
    painter.setPen(rulerPen);
    m_rulerText = text;
    m_rulerBox = QRect(bx, by, c, e);
    painter.drawText(m_rulerBox, Qt::AlignCenter, text);
    m_repaintTimer->start();
}

void SignalGraphic::addAnnotation(const QString& text, long long ms)
{
    ensureLayers();
    const bool atSweep = ms < 0;
    if (atSweep ? m_signalLayer.isNull() : m_overlayLayer.isNull())
        return;
    const double x = atSweep ? m_sweepPosition : (ms / 1000.0 - m_startSecond) * m_pxPerCm * m_secondsInMM / 10;
    QPainter painter(atSweep ? static_cast<QPaintDevice*>(&m_signalLayer) : &m_overlayLayer);
    if (!atSweep)
        m_overlayDrawn = rect();
    painter.setPen(annotationPen());
    const QFontMetrics metrics(painter.font());
    const int f = metrics.height();
    const int w = metrics.horizontalAdvance(text);
    const int left = int(x - w - 4);
    QRect label(QPoint(left, m_labelTop), QPoint(left + w - 1, m_labelTop + f - 1));
    // Just after the sweep wrapped there is no room left of the line: the label goes right of it, where the
    // sweep would erase it, so it is drawn again with every paint until the sweep has passed it.
    const bool ahead = atSweep && left < 0;
    if (ahead)
        label.moveLeft(std::max(int(x), annotationLine(x) + 2));
    label = clearOfOthers(label, m_placedLabels, f);
    // a label pushed below the plot is seen by no one, and a stack that grew on would cost more with each
    // annotation (many a second at the sweep); the line still marks it
    if (label.top() < height()) {
        m_placedLabels.append(label);
        if (ahead)
            m_aheadLabels.append({label, QPoint(), text});
        drawLiveLabel(painter, label, text);
    }
    painter.drawLine(annotationLine(x), 0, annotationLine(x), height());
    update();
}

QRect SignalGraphic::clearOfOthers(QRect label, const QList<QRect>& placed, int step) const
{
    // Down a line at a time past the labels placed and the channel names, whose plates would hide it; labels
    // side by side keep a gap, since two that touch read as one ("Eyes closedSync2.5").
    const int gap = std::max(1, step / 2);
    auto hits = [&](const QRect& box) {
        const QRect spaced = box.adjusted(-gap, 0, gap, 0);
        for (const QRect& other : placed)
            if (spaced.intersects(other))
                return true;
        for (const HeaderLabel& name : m_headerLabels)
            if (box.intersects(name.box))
                return true;
        return false;
    };
    while (hits(label) && label.top() < height())
        label.translate(0, step);
    return label;
}

void SignalGraphic::redrawAheadLabels(QPainter& painter)
{
    if (m_aheadLabels.isEmpty())
        return;
    painter.setPen(annotationPen());
    for (const HeaderLabel& label : std::as_const(m_aheadLabels))
        drawLiveLabel(painter, label.box, label.text);
    m_aheadLabels.removeIf([this](const HeaderLabel& label) { return m_sweepPosition > label.box.right() + 1; });
}

void SignalGraphic::drawLiveLabel(QPainter& painter, const QRect& box, const QString& text) const
{
    // On a plate of the ground, as a record window's labels stand: the traces the sweep drew, or draws past a
    // label ahead of it, would run through the letters.
    if (!m_transparent)
        painter.fillRect(box.adjusted(-1, 0, 1, 0), m_background);
    painter.drawText(box, Qt::AlignLeft, text);
}

QPen SignalGraphic::annotationPen() const
{
    QPen pen = m_pens[Annotation];
    pen.setColor(shownColor(pen.color(), 4.5));
    return pen;
}

void SignalGraphic::setLabelTop(int top)
{
    m_labelTop = std::max(0, top);
}

void SignalGraphic::addOnlineAnnotation(QString text)
{
    addAnnotation(text, -1);
}

void SignalGraphic::addAnnotationsOffline(QMap<long long, QString> annotations)
{
    m_timedAnnotations = annotations;
    update();
}

void SignalGraphic::drawTimedAnnotations(QPainter& painter, int h)
{
    const long long start = static_cast<long long>(m_startSecond) * 1000;
    const long long end = static_cast<long long>(m_visibleSeconds * 1000 + m_startSecond * 1000.0);
    const double pxPerMs = m_fixedX ? m_fixedStep / 1000 : m_secondsInMM * 0.1 * m_pxPerCm / 1000;
    painter.setPen(annotationPen());
    const QFontMetrics metrics(painter.font());
    const int f = metrics.height();
    // The lines first, the labels over them on plates of the ground: a later annotation's line or a trace
    // running through a label would make it unreadable.
    QList<std::pair<QRect, QString>> labels;
    QList<QRect> placed;
    for (auto it = m_timedAnnotations.cbegin(); it != m_timedAnnotations.cend(); ++it) {
        if (it.key() > end)
            break;
        if (it.key() < start)
            continue;
        const double x = (it.key() - start) * pxPerMs;
        const int line = annotationLine(x);
        painter.drawLine(line, 0, line, h);
        const QRect label = besideNames(besideLine(QSize(metrics.horizontalAdvance(it.value()), f), x), placed, f);
        if (label.isNull())
            continue;
        placed.append(label);
        labels.append({label, it.value()});
    }
    m_timedLabels = placed;
    for (const auto& [label, text] : std::as_const(labels)) {
        if (!m_transparent)
            painter.fillRect(label.adjusted(-1, 0, 1, 0), m_background);
        painter.drawText(label, Qt::AlignLeft, text);
    }
}

int SignalGraphic::annotationLine(double x) const
{
    // The line stands two pixels left of its moment, but never left of the plot: the pen is two pixels wide, and
    // at 0 s it went to x = -2, where no one saw it.
    return std::max(int(x - 2), 1);
}

QRect SignalGraphic::besideLine(QSize size, double x) const
{
    // Right of the line as a rule; one that would pass the plot's right edge stands left of it, and one that has
    // room on neither side stays whole in the plot.
    const int line = annotationLine(x);
    QRect label(QPoint(std::max(int(x), line + 2), m_labelTop), size);
    if (label.right() >= width()) {
        label.moveRight(line - 3);
        if (label.left() < 0)
            label.moveRight(width() - 1);
        if (label.left() < 0)
            label.moveLeft(0);
    }
    return label;
}

QRect SignalGraphic::besideNames(QRect label, const QList<QRect>& placed, int step) const
{
    // The labels of a window stay in the band at the top: one that meets a label placed before it steps down a
    // line, one that meets a channel name's plate goes on right of it, where stepping down past every name took
    // a label at the start of a many-channel record down among the traces, into the seconds at the bottom or
    // out of sight. A label that finds no room above the seconds is left out; its line still marks it.
    int bottom = height();
    for (const HeaderLabel& second : m_timeLabels)
        bottom = std::min(bottom, second.box.top());
    const int gap = std::max(1, step / 2);
    while (label.bottom() < bottom) {
        const QRect spaced = label.adjusted(-gap, 0, gap, 0);
        const auto other = std::find_if(placed.cbegin(), placed.cend(),
                                        [&spaced](const QRect& box) { return spaced.intersects(box); });
        if (other != placed.cend()) {
            label.translate(0, step);
            continue;
        }
        const auto name = std::find_if(m_headerLabels.cbegin(), m_headerLabels.cend(),
                                       [&label](const HeaderLabel& each) { return label.intersects(each.box); });
        if (name == m_headerLabels.cend())
            return label;
        label.moveLeft(name->box.right() + gap);
    }
    return QRect();
}

void SignalGraphic::setCursorPosition(double seconds)
{
    const double position = std::max(0.0, seconds);
    m_cursorShown = true;
    if (position == m_cursorPosition)
        return;
    m_cursorPosition = position;
    redrawOverlay();
}

void SignalGraphic::redrawOverlay()
{
    ensureLayers();
    if (!m_offline || m_overlayLayer.isNull())
        return;
    // The line itself is drawn over the picture by every paint; the overlay keeps its labels.
    update();
}
