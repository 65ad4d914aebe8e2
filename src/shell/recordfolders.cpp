/*
 * Decides from a folder's place and contents whether a removal may take it. isRemovable combines
 * isInside, for the place, with a look at the card files, for the contents. It reads the disk at
 * the time of the call, so a folder must be checked before it is moved.
 */
#include "shell/recordfolders.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString resolved(const QString& path)
{
    // canonicalFilePath() follows links but is empty for a path that does not exist; the absolute
    // path then takes its place.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool holdsFileWithSuffix(const QDir& dir, const QString& suffix)
{
    // Looks at direct children alone, hidden files included; subfolders are not searched.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

QStringList RecordFolders::containingFolders(const QStringList& paths)
{
    QStringList folders;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

bool RecordFolders::isInside(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QString p = resolved(path);
    QString r = resolved(root);
    // The closing slash keeps /db/ab from counting as inside /db/a, and keeps the root from
    // matching itself.
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return p.length() > r.length() && p.startsWith(r);
}

bool RecordFolders::isRemovable(const QString& folder, const QStringList& roots)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    bool inside = false;
    for (const QString& root : roots)
        inside = inside || isInside(folder, root);
    if (!inside)
        return false;
    const QDir dir(folder);
    return holdsFileWithSuffix(dir, QStringLiteral("exml")) && !holdsFileWithSuffix(dir, QStringLiteral("sxml"));
}
