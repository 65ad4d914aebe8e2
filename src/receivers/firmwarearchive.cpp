#include "receivers/firmwarearchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <minizip/unzip.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FirmwareArchive", text);
}

// Only a plain file name at the archive's top: no folder, no drive, no way out of the unpack folder.
bool isTopLevelImage(const QString& name)
{
    return name.endsWith(QLatin1String(".bin")) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

} // namespace

FirmwareArchive::FirmwareArchive() = default;
FirmwareArchive::~FirmwareArchive() = default;

const QMap<QString, FirmwareArchive::FirmType>& FirmwareArchive::suffixTypes()
{
    static const QMap<QString, FirmType> types = {
        {QStringLiteral(".ino.bootloader.bin"), Bootloader},
        {QStringLiteral("ino.partitions.bin"), Partitions},
        {QStringLiteral("boot_app0.bin"), BootApp},
        {QStringLiteral(".ino.bin"), Application},
    };
    return types;
}

QString FirmwareArchive::flashOffset(FirmType type)
{
    switch (type) {
    case Bootloader:
        return QStringLiteral("0x0");
    case Partitions:
        return QStringLiteral("0x8000");
    case BootApp:
        return QStringLiteral("0xe000");
    case Application:
        return QStringLiteral("0x10000");
    }
    return {};
}

QString FirmwareArchive::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

bool FirmwareArchive::open(const QString& path)
{
    m_error.clear();
    if (!QFile::exists(path)) {
        m_error = tr("The file %1 does not exist.").arg(path);
        return false;
    }
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        m_error = tr("%1 is not a firmware archive.").arg(path);
        return false;
    }
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("gnf-XXXXXX")));
    if (!folder->isValid()) {
        unzClose(zip);
        m_error = tr("No temporary folder to unpack %1 into.").arg(path);
        return false;
    }
    bool ok = true;
    QStringList written;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK && ok; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        // A longer name is cut and left without its end: no image of ours is named so.
        if (info.size_filename >= sizeof name)
            continue;
        const QString entry = QString::fromUtf8(name, qsizetype(info.size_filename));
        if (!isTopLevelImage(entry))
            continue;
        if (info.uncompressed_size > quint64(MaxImageBytes) || unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        QFile out(QDir(folder->path()).filePath(entry));
        ok = out.open(QIODevice::WriteOnly);
        if (!written.contains(out.fileName()))
            written.append(out.fileName());
        char buffer[65536];
        qint64 total = 0;
        for (int got; ok && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
            total += got;
            ok = got > 0 && total <= MaxImageBytes && out.write(buffer, got) == got;
        }
        if (unzCloseCurrentFile(zip) != UNZ_OK)
            ok = false;
    }
    // The listing must end where the archive says it does, not at a broken entry.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        ok = false;
    unzClose(zip);
    if (!ok) {
        m_error = tr("%1 is damaged or holds an image too large for a node.").arg(path);
        return false;
    }

    m_path = path;
    m_folder = std::move(folder);
    m_images.clear();
    // In the order of a folder listing, names starting with a dot included: of two images of a kind the later
    // one is taken.
    QStringList files = written;
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (auto it = suffixTypes().cbegin(); it != suffixTypes().cend(); ++it) {
        const QStringList snapshot = files;
        for (const QString& file : snapshot) {
            // By the name alone: the temporary folder's path is not the archive's to match.
            if (!QFileInfo(file).fileName().contains(it.key()))
                continue;
            files.removeOne(file);
            m_images.insert(it.value(), file);
        }
    }
    return true;
}
