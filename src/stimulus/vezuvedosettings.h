/*
 * Declares the stimulus panel's settings from a single key list, STIMULUS_KEYS. The class hands
 * that list to one macro each for properties, interface, signals and members, and the source file
 * hands it on again for the definitions and translations. A key is therefore added or changed in
 * the list alone, and all these places must go on naming the same list.
 */
#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// ScreenIndex starts at the second screen: the subject's, when the researcher has one of their own.
// clang-format off
#define STIMULUS_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                               \
    KEY(QString, LastScript, "")                                                                                       \
        INFO(LastScript, NotVisible, "true")                                                                           \
    KEY(QString, LastFileFolder, "")                                                                                   \
        INFO(LastFileFolder, NotVisible, "true")                                                                       \
    KEY(bool, StartRecordOnPlay, true)                                                                                 \
        LABEL(StartRecordOnPlay)                                                                                       \
    KEY_TEXT(int, ScreenIndex, 1, "true")                                                                              \
        INFO(ScreenIndex, NotVisible, "true")
// clang-format on

// The stimulus panel's own settings, "VezuVedo.xml" beside the scripts.
class VezuVedoSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(STIMULUS_KEYS)

public:
    explicit VezuVedoSettings(QString path = QString(), QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(STIMULUS_KEYS)

    static void retranslate();

signals:
    // Has to stay under the signals label, because the macro supplies one section's declarations
    // and not the label itself.
    SETTINGS_KEY_SIGNALS(STIMULUS_KEYS)

private:
    SETTINGS_KEY_MEMBERS(STIMULUS_KEYS)
};
