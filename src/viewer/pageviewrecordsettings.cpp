/*
 * Expands the key list of the header into the settings' definitions and texts, and maps EMG
 * samples to levels from 0 to 1.
 */
#include "viewer/pageviewrecordsettings.h"

#define SETTINGS_KEY_CLASS PageViewRecordSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VIEW_RECORD_KEYS)

PageViewRecordSettings::PageViewRecordSettings(QString file, QObject* parent)
    : OTSettings(file, true, parent, OTSettings::XML)
{
    retranslate();
}

void PageViewRecordSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(VIEW_RECORD_KEYS)
}

double PageViewRecordSettings::emgLevel(double sample) const
{
    const double lower = m_VisualEmgLowerLimit.value;
    const double upper = m_VisualEmgUpperLimit.value;
    if (sample < lower)
        return 0;
    if (sample > upper)
        return 1;
    // Equal limits leave no range between them: a sample at the limit counts as reached.
    if (upper <= lower)
        return 1;
    // With limits of 20 and 120, a sample of 45 gives 25 / 100 = 0.25.
    return (sample - lower) / (upper - lower);
}

#undef SETTINGS_KEY_CLASS
