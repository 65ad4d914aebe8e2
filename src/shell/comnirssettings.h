#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QString>

// clang-format off
#define COMNIRS_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                \
    KEY(QString, LastPort, "")                                                                                         \
    KEY(QString, Channels, "X;Y;Z;A;B;C")                                                                              \
    KEY(QString, Graphics, "X;A")                                                                                      \
        INFO(Graphics, SpecialType, "Multiline")
// clang-format on

// The settings of the NIRS page: the serial port used last, the channel names and the channels
// to plot, saved on every change.
class ComNIRSSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(COMNIRS_KEYS)

public:
    ComNIRSSettings(QString fileName, QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(COMNIRS_KEYS)

signals:
    SETTINGS_KEY_SIGNALS(COMNIRS_KEYS)

private:
    SETTINGS_KEY_MEMBERS(COMNIRS_KEYS)
};
