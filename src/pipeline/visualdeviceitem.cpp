#include "pipeline/visualdeviceitem.h"

#include <QMetaClassInfo>

#include <cmath>

namespace {

double classInfoNumber(const QMetaObject* meta, const char* key, double fallback)
{
    const int index = meta->indexOfClassInfo(key);
    if (index < 0)
        return fallback;
    bool ok = false;
    const double value = QString::fromLatin1(meta->classInfo(index).value()).toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace

VisualDeviceItem::VisualDeviceItem()
    : OTSettings(QString(), false, nullptr, OTSettings::XML)
{
    // x and y share their limits; both are described alike
    m_minimum = classInfoNumber(metaObject(), "xMinimum", m_minimum);
    m_maximum = classInfoNumber(metaObject(), "xMaximum", m_maximum);
    m_step = classInfoNumber(metaObject(), "xStep", m_step);
}

double VisualDeviceItem::clamp(double value) const
{
    return std::isnan(value) ? m_minimum : qBound(m_minimum, value, m_maximum);
}

void VisualDeviceItem::setx(double value)
{
    value = clamp(value);
    if (value == m_x)
        return;
    m_x = value;
    emit changedx(value);
    changedProperty(QStringLiteral("x"));
}

void VisualDeviceItem::sety(double value)
{
    value = clamp(value);
    if (value == m_y)
        return;
    m_y = value;
    emit changedy(value);
    changedProperty(QStringLiteral("y"));
}

void VisualDeviceItem::setxy(double x, double y)
{
    const double oldX = m_x;
    const double oldY = m_y;
    const bool blocked = blockSignals(true);
    setx(x);
    blockSignals(blocked);
    sety(y);
    // a move along x alone must still reach the scene's file
    if (m_y == oldY && m_x != oldX) {
        emit changedx(m_x);
        changedProperty(QStringLiteral("x"));
    }
}

void VisualDeviceItem::setTitle(QString value)
{
    if (value == m_Title)
        return;
    m_Title = value;
    emit changedTitle(value);
    changedProperty(QStringLiteral("Title"));
}

void VisualDeviceItem::setDesc(QString value)
{
    if (value == m_Desc)
        return;
    m_Desc = value;
    emit changedDesc(value);
    changedProperty(QStringLiteral("Desc"));
}
