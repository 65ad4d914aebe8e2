/*
 * Supplies the base class with the file named by AbstractStudioModel::SettingsFile.
 */
#include "studio/sigmorasettings.h"

#include "studio/abstractstudiomodel.h"

SigmoraSettings::SigmoraSettings(QObject* parent)
    : AbstractDatabasedStudioSettings(AbstractStudioModel::SettingsFile, parent)
{
}
