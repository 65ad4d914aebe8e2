#include "studio/abstractdatabasedstudiosettings.h"

AbstractDatabasedStudioSettings::AbstractDatabasedStudioSettings(QString path, QObject* parent)
    : AbstractGridStudioSettings(path, parent)
{
}

// The setters and the label texts of the keys.
#define SETTINGS_KEY_CLASS AbstractDatabasedStudioSettings
SETTINGS_KEY_DEFINITIONS(STUDIO_DATABASE_KEYS)
#undef SETTINGS_KEY_CLASS
