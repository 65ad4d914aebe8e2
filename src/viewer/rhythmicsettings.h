#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define RHYTHMIC_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                               \
    RANGE(double, LPF, 0, 0, 100, 0.1)                                                                                 \
        INFO(LPF, Suffix, "Hz")                                                                                        \
    RANGE(double, HPF, 0.1, 0, 100, 0.01)                                                                              \
        INFO(HPF, Suffix, "Hz")                                                                                        \
        INFO(HPF, Precision, "2")                                                                                      \
    RANGE(int, Channel, 1, 1, 6, 1)                                                                                    \
    RANGE(int, Smoothing, 1, 1, 10, 1)                                                                                 \
    RANGE(double, Offset, 0, -2, 2, 0.01)                                                                              \
        INFO(Offset, Suffix, "s")                                                                                      \
        INFO(Offset, Precision, "2")                                                                                   \
    KEY(bool, Auto, true)
// clang-format on

// The rhythmic analysis page's detection settings ("Rhythmic.xml" in the working folder, which the studio
// sets to its data folder).
class RhythmicSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(RHYTHMIC_KEYS)

public:
    explicit RhythmicSettings(QString file = QStringLiteral("Rhythmic.xml"), QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(RHYTHMIC_KEYS)

signals:
    SETTINGS_KEY_SIGNALS(RHYTHMIC_KEYS)

private:
    SETTINGS_KEY_MEMBERS(RHYTHMIC_KEYS)
};
