/*
 * Builds an item that has no settings file of its own and reports a move in both coordinates as
 * one change instead of two.
 */
#include "pipeline/visualdeviceitem.h"

VisualDeviceItem::VisualDeviceItem()
    : OTSettings(QString(), false, nullptr, OTSettings::XML)
{
}

void VisualDeviceItem::setxy(double x, double y)
{
    const double oldX = m_x.value;
    const double oldY = m_y.value;
    // Keeps x silent while it is stored; sety then announces the move.
    const bool blocked = blockSignals(true);
    setx(x);
    blockSignals(blocked);
    sety(y);
    // a move along x alone must still reach the scene's file
    if (m_y.value == oldY && m_x.value != oldX) {
        emit changedx(m_x.value);
        changedProperty(QStringLiteral("x"));
    }
}

#define SETTINGS_KEY_CLASS VisualDeviceItem
SETTINGS_KEY_DEFINITIONS(VISUAL_DEVICE_ITEM_KEYS)

#undef SETTINGS_KEY_CLASS
