#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define DEVICE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                 \
    RANGE(double, VisualYScale, 10, 0.1, 10000, 10)                                                                    \
        INFO(VisualYScale, Category, "1.Common")                                                                       \
        INFO(VisualYScale, Suffix, "uV/mm")                                                                            \
        INFO(VisualYScale, Precision, "1")                                                                             \
        INFO(VisualYScale, Suggestions, "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")              \
        LABEL(VisualYScale)                                                                                            \
    RANGE(double, VisualXSeconds, 30, 5, 1000, 5)                                                                      \
        INFO(VisualXSeconds, Category, "1.Common")                                                                     \
        INFO(VisualXSeconds, Suffix, "mm/s")                                                                           \
        INFO(VisualXSeconds, Precision, "0")                                                                           \
        INFO(VisualXSeconds, Suggestions, "5, 10, 20, 25, 50, 100, 200, 500, 1000")                                    \
        LABEL(VisualXSeconds)                                                                                          \
    KEY(QString, Title, "")                                                                                            \
        INFO(Title, Category, "1.Common")                                                                              \
    RANGE(double, ConstantValue, 0, -1000, 1000, 0.01)                                                                 \
        INFO(ConstantValue, Category, "1.Common")                                                                      \
        INFO(ConstantValue, Suffix, " uV")                                                                             \
        INFO(ConstantValue, Precision, "2")                                                                            \
        LABEL(ConstantValue)                                                                                           \
    KEY(QString, SelectedVariant, "")                                                                                  \
        INFO(SelectedVariant, NotVisible, "true")                                                                      \
    RANGE(float, MeditationLowThreshold, 1, 0, 100, 0.1f)                                                              \
        INFO(MeditationLowThreshold, NotVisible, "true")                                                               \
    RANGE(float, MeditationTopThreshold, 10, 0, 100, 0.1f)                                                             \
        INFO(MeditationTopThreshold, NotVisible, "true")                                                               \
    RANGE(float, ConcentrationLowThreshold, 3, 0, 100, 0.1f)                                                           \
        INFO(ConcentrationLowThreshold, NotVisible, "true")                                                            \
    RANGE(float, ConcentrationTopThreshold, 30, 0, 100, 0.1f)                                                          \
        INFO(ConcentrationTopThreshold, NotVisible, "true")                                                            \
    LABEL(uV)                                                                                                          \
    LABEL(uVmm, "uV/mm")                                                                                               \
    LABEL(s)                                                                                                           \
    LABEL(mms, "mm/s")
// clang-format on

// What belongs to one physical device rather than to a page: its live scales, title, EMG offset, the variant
// chosen when it was connected and the learned levels of its meditation and concentration indices. One XML
// file per device in the devices folder, saved on every change.
class DeviceSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(DEVICE_KEYS)

public:
    // The object does not read its file; the owner reloads it.
    explicit DeviceSettings(QString filePath = QString(), QObject* parent = nullptr);

    // The file of a device in a devices folder: its name made safe as a file name, then ".xml".
    static QString filePathFor(const QString& devicesFolder, const QString& deviceName);
    // A device name comes from the peer: as a file name it keeps its letters but cannot leave the folder,
    // hide itself or carry characters file systems refuse.
    static QString safeFileName(const QString& deviceName);

    SETTINGS_KEY_INTERFACE(DEVICE_KEYS)

    // Captions in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(DEVICE_KEYS)

private:
    SETTINGS_KEY_MEMBERS(DEVICE_KEYS)
};
