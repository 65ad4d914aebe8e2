#include "studio/abstractdatabasedstudiomodel.h"

#include "core/fileutilities.h"
#include "studio/abstractdatabasedstudiosettings.h"

AbstractDatabasedStudioModel::AbstractDatabasedStudioModel(QObject* parent)
    : AbstractGridStudioModel(parent)
{
    m_subjectsFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Subjects"));
    FileUtilities::createIfNotExists(m_subjectsFolder);
}

AbstractDatabasedStudioModel* AbstractDatabasedStudioModel::Instance()
{
    return qobject_cast<AbstractDatabasedStudioModel*>(AbstractStudioModel::Instance());
}

AbstractDatabasedStudioSettings* AbstractDatabasedStudioModel::databasedSettings() const
{
    return qobject_cast<AbstractDatabasedStudioSettings*>(m_settings);
}
