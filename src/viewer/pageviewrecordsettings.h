#pragma once

#include "pipeline/emgscalekeys.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define VIEW_RECORD_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                            \
    KEY(bool, EMGShowViewedAverage, true)                                                                              \
        INFO(EMGShowViewedAverage, Category, "EMG")                                                                    \
        LABEL(EMGShowViewedAverage)                                                                                    \
    KEY(bool, EMGShowTotalAverage, false)                                                                              \
        INFO(EMGShowTotalAverage, Category, "EMG")                                                                     \
        LABEL(EMGShowTotalAverage)                                                                                     \
    EMG_SCALE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                  \
        INFO(VisualEmgUpperLimit, Icon, ":/resources/icons/emg-upper-limit.svg")                                       \
        LABEL(VisualEmgLowerLimit)                                                                                     \
        LABEL(VisualEmgUpperLimit)
// clang-format on

// The record viewer's own options ("ViewRecord.xml"): which EMG means its views show and the range
// that maps an EMG sample to a scene tile's level.
class PageViewRecordSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VIEW_RECORD_KEYS)

public:
    explicit PageViewRecordSettings(QString file = QString(), QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(VIEW_RECORD_KEYS)

    // The level a scene tile shows for an EMG sample: 0 below the lower limit, 1 above the upper one.
    double emgLevel(double sample) const;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(VIEW_RECORD_KEYS)

private:
    SETTINGS_KEY_MEMBERS(VIEW_RECORD_KEYS)
};
