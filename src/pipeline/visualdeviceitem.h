#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define VISUAL_DEVICE_ITEM_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                     \
    RANGE(double, x, 0, -100, 100, 0.01)                                                                               \
    RANGE(double, y, 0, -100, 100, 0.01)                                                                               \
    KEY(QString, Title, "")                                                                                            \
    KEY(QString, Desc, "")
// clang-format on

// Where one device stands on a scene picture: the centre of its tile as fractions of the picture's width and
// height, the device's name and a caption. Lives only inside a scene's item list.
class VisualDeviceItem : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VISUAL_DEVICE_ITEM_KEYS)

public:
    VisualDeviceItem();

    SETTINGS_KEY_INTERFACE(VISUAL_DEVICE_ITEM_KEYS)

    // One move, one notification: that of y, or that of x when only x changed.
    void setxy(double x, double y);

    // Not placed yet: the scene lines such devices up along the bottom edge.
    bool isPlaced() const { return m_x.value > 0 || m_y.value > 0; }

    // x and y share their limits
    double minimum() const { return m_x.Minimum; }
    double maximum() const { return m_x.Maximum; }
    double step() const { return m_x.Step; }

signals:
    SETTINGS_KEY_SIGNALS(VISUAL_DEVICE_ITEM_KEYS)

private:
    SETTINGS_KEY_MEMBERS(VISUAL_DEVICE_ITEM_KEYS)
};
