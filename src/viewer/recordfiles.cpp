/*
 * Copies single files and packs folders into zip archives, putting the result in place only when
 * it is whole. zipFolder() has packFolder() build the archive in a temporary folder and then hands
 * it to copy(), which writes through a QSaveFile. A failure at any stage is passed up as false.
 */
#include "viewer/recordfiles.h"

#include "core/fileutilities.h"
#include "viewer/viewerlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDirIterator>
#include <QTemporaryDir>

#include <zip.h>

bool RecordFiles::copy(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (source.isEmpty() || target.isEmpty() || !from.isFile())
        return false;
    // Canonical paths resolve links and relative parts, so the same file is recognised under two
    // different spellings. They are empty for a missing file, hence the check that the target
    // exists.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        qCDebug(lcViewer) << "copy refused: the target is the source";
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Writes to a temporary file beside the target; the old target stays as it is until the
    // commit.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    // Copied in pieces of 1 MiB, so memory use does not grow with the file.
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    // A read error, or data left unread after a failed write, discards the temporary file.
    if (!in.atEnd() || in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return FileUtilities::commitWhole(out);
}

namespace {

// Every file below the folder, stored under its path relative to it; false at the first failure.
bool packFolder(const QString& zipPath, const QString& folder)
{
    const QByteArray name = QFile::encodeName(zipPath);
    zipFile zip = zipOpen64(name.constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const QDir root(folder);
    bool ok = true;
    // Hidden files are packed as well; a folder without files leaves no entry, since only files
    // are listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString file = it.next();
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        zip_fileinfo info{};
        const QDateTime modified = QFileInfo(file).lastModified();
        info.tmz_date.tm_sec = uInt(modified.time().second());
        info.tmz_date.tm_min = uInt(modified.time().minute());
        info.tmz_date.tm_hour = uInt(modified.time().hour());
        info.tmz_date.tm_mday = uInt(modified.date().day());
        // The zip library counts months from 0, QDate from 1: March is 3 here and 2 there.
        info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
        info.tmz_date.tm_year = uInt(modified.date().year());
        // The relative path keeps the subfolders in the entry name, with forward slashes on every
        // platform.
        const QByteArray entry = root.relativeFilePath(file).toUtf8();
        // Bit 11: the entry name is UTF-8.
        if (zipOpenNewFileInZip4_64(zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    0, 1 << 11, 1)
            != ZIP_OK) {
            ok = false;
            break;
        }
        while (ok && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                ok = false;
            else if (zipWriteInFileInZip(zip, chunk.constData(), unsigned(chunk.size())) != ZIP_OK)
                ok = false;
        }
        // The entry is closed even after a failed write, and a failure here counts too, as closing
        // flushes the remaining compressed data.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            ok = false;
    }
    // Every way out of the loop leads here, so the archive's handle is released after a failure
    // too.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    return ok;
}

} // namespace

bool RecordFiles::zipFolder(const QString& zip, const QString& folder)
{
    if (zip.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Made outside the folder (a target inside it would be packed into itself) and put in place when whole.
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    const QString part = work.filePath(QStringLiteral("archive.zip"));
    if (!packFolder(part, folder))
        return false;
    // The temporary folder is removed when this returns, after the copy has finished.
    return copy(part, zip);
}
