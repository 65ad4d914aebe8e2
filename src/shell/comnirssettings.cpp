/*
 * Generates the key definitions of ComNIRSSettings from the same key list that its header expands.
 */
#include "shell/comnirssettings.h"

ComNIRSSettings::ComNIRSSettings(QString fileName, QObject* parent)
    : OTSettings(fileName, true, parent)
{
}

#define SETTINGS_KEY_CLASS ComNIRSSettings
SETTINGS_KEY_DEFINITIONS(COMNIRS_KEYS)

#undef SETTINGS_KEY_CLASS
