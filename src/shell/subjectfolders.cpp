/*
 * Works out where a subject's folder is and where it should be, and carries out the rename. A
 * caller takes currentFolder first, passes it to targetFolder, and checks mayMove before
 * renameFolder, which does not check the place itself.
 */
#include "shell/subjectfolders.h"

#include "core/fileutilities.h"
#include "shell/recordfolders.h"
#include "studio/subjectinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {
QString noSlash(QString path)
{
    // Stops at one character, so the root "/" stays whole.
    while (path.length() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString SubjectFolders::currentFolder(SubjectInfo* card, const QString& subjectsFolder)
{
    if (!card)
        return QString();
    const QString file = card->getFilepath();
    QString folder;
    if (!file.isEmpty())
        folder = QFileInfo(file).absolutePath();
    else if (!card->folderName().isEmpty())
        folder = subjectsFolder + card->folderName();
    return FileUtilities::FolderSlash(folder);
}

QString SubjectFolders::targetFolder(SubjectInfo* card, const QString& currentFolder, const QString& subjectsFolder)
{
    if (!card)
        return QString();
    // Without a recommended name the present folder is the target, so no rename follows.
    const QString name = card->recommendedFolderName();
    if (name.isEmpty())
        return currentFolder;
    // The slash must go first, or absolutePath() would give the folder itself instead of its
    // parent. With /S/Old/ and the name New the parent is /S/ and the result /S/New/.
    const QString parent = currentFolder.isEmpty()
                               ? subjectsFolder
                               : FileUtilities::FolderSlash(QFileInfo(noSlash(currentFolder)).absolutePath());
    return FileUtilities::FolderSlash(parent + name);
}

bool SubjectFolders::mayMove(const QString& folder, const QString& subjectsFolder)
{
    return RecordFolders::isInside(folder, subjectsFolder);
}

bool SubjectFolders::renameFolder(const QString& from, const QString& to)
{
    const QString source = noSlash(from);
    const QString target = noSlash(to);
    if (source == target)
        return true;
    QDir dir;
    if (source.compare(target, Qt::CaseInsensitive) == 0) {
        // The random suffix keeps the temporary name from meeting an existing folder; if the
        // second rename fails, the first is undone.
        const QString step = source + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
        if (!dir.rename(source, step))
            return false;
        if (dir.rename(step, target))
            return true;
        dir.rename(step, source);
        return false;
    }
    if (QFileInfo::exists(target))
        return false;
    return dir.rename(source, target);
}
