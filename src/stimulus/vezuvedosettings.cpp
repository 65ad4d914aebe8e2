/*
 * Defines the translated texts of the stimulus settings keys and fills them whenever a settings
 * object is constructed.
 */
#include "stimulus/vezuvedosettings.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS VezuVedoSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(STIMULUS_KEYS)

VezuVedoSettings::VezuVedoSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    retranslate();
}

void VezuVedoSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(STIMULUS_KEYS)
}

#undef SETTINGS_KEY_CLASS
