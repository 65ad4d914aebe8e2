/*
 * Builds export names from a record's path and tells whether two paths mean one file, so that an
 * export can be kept off its record.
 */
#include "ecgreview/ecgreviewpaths.h"

#include "shell/exportfolders.h"

#include <QDir>
#include <QFileInfo>

QString EcgReviewPaths::beside(const QString& recordPath, const QString& ending)
{
    const QFileInfo info(recordPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Greater than 0, so that a name that starts with its only dot keeps it: ".edf" stays ".edf".
    const QString base = dot > 0 ? name.left(dot) : name;
    // The folder part is cut from the given string, which keeps its own spelling and separators.
    const qsizetype cut = recordPath.size() - name.size();
    return recordPath.left(cut) + base + ending;
}

QString EcgReviewPaths::proposed(const QString& recordPath, const QString& ending)
{
    return ExportFolders::forRecord(recordPath) + QFileInfo(beside(recordPath, ending)).fileName();
}

QString EcgReviewPaths::withSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

bool EcgReviewPaths::sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    // A canonical path is empty when the file does not exist, as with a new target; the cleaned
    // absolute paths then decide.
    if (!cx.isEmpty() && !cy.isEmpty())
        return cx == cy;
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}
