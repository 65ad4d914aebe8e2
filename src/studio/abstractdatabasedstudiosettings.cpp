#include "studio/abstractdatabasedstudiosettings.h"

AbstractDatabasedStudioSettings::AbstractDatabasedStudioSettings(QString path, QObject* parent)
    : AbstractGridStudioSettings(path, parent)
{
}

// The setters and the label texts of the keys.
#define STUDIO_KEY_CLASS AbstractDatabasedStudioSettings
STUDIO_KEY_DEFINITIONS(STUDIO_DATABASE_KEYS)
#undef STUDIO_KEY_CLASS
