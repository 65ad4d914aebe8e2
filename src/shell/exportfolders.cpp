/*
 * Picks the folder in which a save or open dialog starts. The overloads without folder parameters
 * gather the studio's folders and the user's documents folder, then hand them to the overloads
 * that decide from their arguments alone. The studio models are asked anew at each call and may be
 * absent.
 */
#include "shell/exportfolders.h"

#include "core/fileutilities.h"
#include "shell/recordfolders.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/sigmoradatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Falls back to the home folder when `documents` is empty or is not an existing folder.
QString documentsOrHome(const QString& documents)
{
    return FileUtilities::FolderSlash(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString userDocuments()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

QString ExportFolders::forRecord(const QString& record, const QStringList& studioFolders, const QString& documents)
{
    for (const QString& root : studioFolders) {
        // Containment is tested on resolved paths, but the result keeps the record's own spelling:
        // /db/S1/E1/a.exml under the root /db gives /db/S1/E1/.
        if (RecordFolders::isInside(record, root))
            return FileUtilities::FolderSlash(QDir::cleanPath(QFileInfo(record).absolutePath()));
    }
    return documentsOrHome(documents);
}

QString ExportFolders::forRecord(const QString& record)
{
    return forRecord(record, studioFolders(), userDocuments());
}

QString ExportFolders::forOpening(const QString& records, const QString& documents)
{
    return !records.isEmpty() && QFileInfo(records).isDir() ? FileUtilities::FolderSlash(records)
                                                             : documentsOrHome(documents);
}

QString ExportFolders::forOpening()
{
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    return forOpening(model ? model->recordsFolder() : QString(), userDocuments());
}

QStringList ExportFolders::studioFolders()
{
    QStringList folders;
    if (AbstractGridStudioModel* model = AbstractGridStudioModel::Instance())
        folders << model->recordsFolder();
    if (AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance()) {
        folders << model->subjectsFolder();
        if (SigmoraDatabase* database = model->database())
            folders << database->folders();
    }
    // A folder that is not set arrives as an empty string, which names no root.
    folders.removeAll(QString());
    folders.removeDuplicates();
    return folders;
}
