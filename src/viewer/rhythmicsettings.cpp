#include "viewer/rhythmicsettings.h"

RhythmicSettings::RhythmicSettings(QString file, QObject* parent)
    : OTSettings(file, true, parent, OTSettings::XML)
{
}

#define SETTINGS_KEY_CLASS RhythmicSettings
SETTINGS_KEY_DEFINITIONS(RHYTHMIC_KEYS)

#undef SETTINGS_KEY_CLASS
