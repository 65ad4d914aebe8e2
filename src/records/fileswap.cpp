/*
 * Finds an unused hidden name beside a destination for a new file to be written under, and moves
 * finished files into place by filesystem rename. A failed rename comes back through
 * std::error_code as false rather than as an exception.
 */
#include "records/fileswap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace {
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }
} // namespace

QString FileSwap::temporarySibling(const QString& destination)
{
    const QFileInfo info(destination);
    const QString suffix = info.suffix();
    for (;;) {
        const QString tag = QString::number(QRandomGenerator::global()->generate(), 16);
        QString name = info.absoluteDir().filePath("." + info.fileName() + "." + tag + ".part");
        // For a.edf and tag 3f the name is .a.edf.3f.part.edf: the suffix comes last again.
        if (!suffix.isEmpty())
            name += "." + suffix;
        if (!QFileInfo::exists(name))
            return name;
    }
}

bool FileSwap::replace(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

bool FileSwap::moveNew(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) || !QFileInfo::exists(from))
        return false;
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (!error)
        return true;
    // another file system: QFile::copy writes a temporary file of its own and renames it
    if (!QFile::copy(from, to))
        return false;
    // The copy is complete by now, so the result is true even if the source cannot be removed.
    QFile::remove(from);
    return true;
}
