/*
 * Hands the path to the XML-backed settings base and expands the key list into its definitions.
 */
#include "review/recordspectralexportsettings.h"

RecordSpectralExportSettings::RecordSpectralExportSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
}

#define SETTINGS_KEY_CLASS RecordSpectralExportSettings
SETTINGS_KEY_DEFINITIONS(RECORD_SPECTRAL_EXPORT_KEYS)
#undef SETTINGS_KEY_CLASS
