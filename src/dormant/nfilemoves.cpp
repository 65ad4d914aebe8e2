/*
 * Moves and renames files and folders, testing the targets before the first change. Files are
 * copied, checked and then removed at the source, while a folder is first tried as a plain rename
 * and copied only when that fails. The folder copy is completed by copyMissing and judged by
 * differences, which decides whether the source may be cleared. Failures come back as an outcome
 * with the names concerned, so callers must read the Result.
 */
#include "dormant/nfilemoves.h"

#include "core/fileutilities.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Also a link whose target is gone.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Copies what the folder copy of the file utilities leaves out (hidden entries, and whatever else is missing),
// so the copy can be whole.
void copyMissing(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Nothing is reported from this loop: what fails to copy here is found by differences
    // afterwards. Linked folders are listed but not entered.
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + path.mid(from.size());
        if (occupied(target))
            continue;
        FileUtilities::createIfNotExists(QFileInfo(target).absolutePath());
        // Asked before isDir, which follows links: a link to a folder would otherwise become a
        // plain folder.
        if (info.isSymLink())
            QFile::link(info.symLinkTarget(), target);
        else if (info.isDir())
            FileUtilities::createIfNotExists(target);
        else
            QFile::copy(path, target);
    }
}

} // namespace

QStringList NFileMoves::companions(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = FileUtilities::FolderSlash(info.absolutePath());
    // The dot bounds the match: for "scan.dat" the prefix "scan." takes in "scan.log" and
    // "scan.dat.txt" but not "scan2.dat".
    const QString prefix = FileUtilities::filename(path, false) + QLatin1Char('.');
    QStringList names;
    for (const QString& name : FileUtilities::getFilesOfTypes(folder, {}, false, false)) {
        // A file without a suffix, such as "scan", does not start with "scan." and gets in by the
        // second test.
        if ((name.startsWith(prefix) || name == info.fileName()) && QFileInfo(folder + name).isFile())
            names.append(name);
    }
    return names;
}

NFileMoves::Result NFileMoves::moveFileWithCompanions(const QString& path, const QString& targetFolder)
{
    const QString source = FileUtilities::FolderSlash(QFileInfo(path).absolutePath());
    const QString target = FileUtilities::FolderSlash(targetFolder);
    const QStringList names = companions(path);
    Result result;
    // All clashes are gathered before any copy. A move into the file's own folder ends here too,
    // as its names are taken there.
    for (const QString& name : names) {
        if (occupied(target + name))
            result.names.append(name);
    }
    if (!result.names.isEmpty()) {
        result.outcome = Result::Conflict;
        return result;
    }
    QStringList copied;
    for (const QString& name : names) {
        // Equal sizes are the only check made on a copy; the bytes are not compared. The loop goes
        // on after a failure so that the result lists every name that failed.
        if (QFile::copy(source + name, target + name)
            && QFileInfo(target + name).size() == QFileInfo(source + name).size())
            copied.append(name);
        else
            result.names.append(name);
    }
    if (!result.names.isEmpty()) {
        // The copies are ours, made a moment ago: taking them away leaves the folders as they were.
        for (const QString& name : std::as_const(copied))
            QFile::remove(target + name);
        result.outcome = Result::CopyFailed;
        return result;
    }
    // Reached only when each name was copied. An original that stays behind then exists twice, so
    // the target is filled in for that outcome as well.
    for (const QString& name : names) {
        if (!QFile::remove(source + name))
            result.names.append(name);
    }
    result.outcome = result.names.isEmpty() ? Result::Done : Result::RemoveFailed;
    result.target = target + QFileInfo(path).fileName();
    return result;
}

QStringList NFileMoves::differences(const QString& original, const QString& copy)
{
    const QString from = FileUtilities::FolderSlash(QDir(original).absolutePath());
    const QString to = FileUtilities::FolderSlash(QDir(copy).absolutePath());
    QStringList missing;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = path.mid(from.size());
        const QFileInfo other(to + relative);
        bool same;
        // Links are settled first because isDir, isFile and size look through them. Where a link
        // points is not compared, and neither is file content beyond its size.
        if (info.isSymLink())
            same = other.isSymLink();
        else if (info.isDir())
            same = other.isDir() && !other.isSymLink();
        else
            same = other.isFile() && !other.isSymLink() && other.size() == info.size();
        if (!same)
            missing.append(relative);
    }
    return missing;
}

NFileMoves::Result NFileMoves::moveFolder(const QString& folder, const QString& targetFolder)
{
    // A closing slash would make fileName() empty below.
    const QString source = withoutSlash(FileUtilities::FolderSlash(folder));
    const QString target = FileUtilities::FolderSlash(targetFolder);
    Result result;
    // The added slash keeps siblings apart: "/d/run" may go into "/d/run2/", but not into
    // "/d/run/" or "/d/run/sub/".
    if (target.startsWith(source + QLatin1Char('/'))) {
        result.outcome = Result::Ignored;
        return result;
    }
    const QString name = QFileInfo(source).fileName();
    const QString destination = target + name;
    // Its own parent, or a folder that holds one of that name: no copy could be whole there.
    if (occupied(destination)) {
        result.outcome = Result::Conflict;
        result.names.append(name);
        return result;
    }
    result.target = destination;
    // A rename can fail between file systems, for one, and then the copy below takes over. Success
    // returns the default outcome, Done.
    if (QDir().rename(source, destination))
        return result;

    FileUtilities::CopyFolderStructure(source, destination, true);
    if (QFileInfo(destination).isDir())
        copyMissing(FileUtilities::FolderSlash(source), FileUtilities::FolderSlash(destination));
    // With no destination folder there is nothing to compare, so the folder's own name stands for
    // the failure.
    result.names = QFileInfo(destination).isDir() ? differences(source, destination) : QStringList{name};
    if (!result.names.isEmpty()) {
        if (QFileInfo(destination).isDir())
            FileUtilities::clearFolder(destination, true);
        result.outcome = Result::CopyFailed;
        result.target.clear();
        return result;
    }
    if (!FileUtilities::clearFolder(source, true)) {
        result.outcome = Result::RemoveFailed;
        result.names.append(source);
    }
    return result;
}

QString NFileMoves::renamedPath(const QString& path, const QString& oldTitle, const QString& newTitle)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    // Each name starts with an empty text, so without this the new title would be put in front.
    if (oldTitle.isEmpty())
        return path;
    // Going from "a" to "b", "a_a.txt" becomes "b_a.txt" and "x_a_a.txt" becomes "x_b_b.txt".
    if (name.startsWith(oldTitle))
        name.replace(0, oldTitle.size(), newTitle);
    else
        name.replace(oldTitle, newTitle);
    const QString folder = path.left(path.size() - info.fileName().size());
    return folder + name;
}

NFileMoves::Result NFileMoves::renameFiles(const QStringList& paths, const QString& oldTitle, const QString& newTitle)
{
    Result result;
    QStringList targets;
    for (const QString& path : paths) {
        const QString target = renamedPath(path, oldTitle, newTitle);
        targets.append(target);
        if (target != path && occupied(target))
            result.names.append(QFileInfo(target).fileName());
    }
    if (!result.names.isEmpty()) {
        result.outcome = Result::Conflict;
        return result;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (targets.at(i) == paths.at(i))
            continue;
        // Two paths can lead to one new name unseen by the test above; QFile::rename does not
        // overwrite, so the second ends up in the names.
        if (!QFile::rename(paths.at(i), targets.at(i)))
            result.names.append(QFileInfo(paths.at(i)).fileName());
    }
    result.outcome = result.names.isEmpty() ? Result::Done : Result::RenameFailed;
    result.target = targets.value(0);
    return result;
}

bool NFileMoves::acceptableName(const QString& name)
{
    // Trimmed for the tests only: " .. " is refused, while the caller's name is left as it is.
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..")
           && FileUtilities::acceptableFileName(name);
}
