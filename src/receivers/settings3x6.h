#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define GRID3X6_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                \
    KEY(bool, LogOutput, false)                                                                                        \
        LABEL(LogOutput)                                                                                               \
    KEY(QString, LastFirmwareFolder, "")                                                                               \
        INFO(LastFirmwareFolder, NotVisible, "true")
// clang-format on

// The grid receiver's settings: the switch of the nodes' traffic logs and the folder the firmware flasher last
// opened an archive in. Saved on every change.
class Settings3x6 : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(GRID3X6_KEYS)

public:
    explicit Settings3x6(QString fileName);

    // "GridSettings.xml", or "GridSettings-<port>.xml" for a receiver kept to one port, in the
    // application-data folder where all configuration lives.
    static QString defaultPath(const QString& exclusivePort);

    SETTINGS_KEY_INTERFACE(GRID3X6_KEYS)

    // Caption in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(GRID3X6_KEYS)

private:
    SETTINGS_KEY_MEMBERS(GRID3X6_KEYS)
};
