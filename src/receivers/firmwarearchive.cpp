#include "receivers/firmwarearchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

struct Entry
{
    QString name;
    unz64_file_pos position;
    quint64 declared;
};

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

qint64 FirmwareArchive::imageLimit(FirmType type)
{
    switch (type) {
    case Bootloader:
        return 0x8000;
    case Partitions:
        return 0xe000 - 0x8000;
    case BootApp:
        return 0x10000 - 0xe000;
    case Application:
        return MaxImageBytes;
    }
    return 0;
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

    // The listing first, names and declared sizes only: of all it holds, one entry per image kind is unpacked.
    // In the order of a folder listing, names starting with a dot included, of two images of a kind the later
    // one is taken; of two entries of one name, the later in the archive.
    QList<Entry> entries;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // A longer name is cut and left without its end: no image of ours is named so.
        if (info.size_filename >= sizeof name)
            continue;
        Entry entry{QString::fromUtf8(name, qsizetype(info.size_filename)), {}, info.uncompressed_size};
        if (!isTopLevelImage(entry.name))
            continue;
        if (unzGetFilePos64(zip, &entry.position) != UNZ_OK)
            break;
        entries.append(entry);
    }
    // The listing must end where the archive says it does, not at a broken entry.
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        unzClose(zip);
        m_error = tr("%1 is damaged.").arg(path);
        return false;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QMap<FirmType, Entry> chosen;
    for (const Entry& entry : std::as_const(entries)) {
        for (auto it = suffixTypes().cbegin(); it != suffixTypes().cend(); ++it) {
            if (entry.name.contains(it.key())) {
                chosen.insert(it.value(), entry);
                break;
            }
        }
    }

    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("gnf-XXXXXX")));
    if (!folder->isValid()) {
        unzClose(zip);
        m_error = tr("No temporary folder to unpack %1 into.").arg(path);
        return false;
    }
    QMap<FirmType, QString> images;
    for (auto it = chosen.cbegin(); it != chosen.cend() && m_error.isEmpty(); ++it) {
        const Entry& entry = it.value();
        const qint64 limit = imageLimit(it.key());
        if (entry.declared > quint64(limit)) {
            m_error = tr("%1 is refused: its image %2 is larger than the %3 bytes a node has for it.")
                          .arg(path, entry.name)
                          .arg(limit);
            break;
        }
        const QString damaged = tr("%1 is damaged: its image %2 does not match its size and checksum.").arg(path, entry.name);
        unz64_file_pos position = entry.position;
        if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
            m_error = damaged;
            break;
        }
        QFile out(QDir(folder->path()).filePath(entry.name));
        if (!out.open(QIODevice::WriteOnly))
            m_error = tr("%1 cannot be unpacked: %2 cannot be written.").arg(path, out.fileName());
        char buffer[65536];
        qint64 total = 0;
        // Nothing past the declared size is written: an entry that inflates further than it says is cut there,
        // and its checksum then tells.
        for (int got; m_error.isEmpty() && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
            total += got;
            if (got < 0 || quint64(total) > entry.declared)
                m_error = damaged;
            else if (out.write(buffer, got) != got)
                m_error = tr("%1 cannot be unpacked: %2 cannot be written.").arg(path, out.fileName());
        }
        // Closing checks the checksum of an entry read to its declared end; one that ends early is short.
        const bool checked = unzCloseCurrentFile(zip) == UNZ_OK;
        if (m_error.isEmpty() && (!checked || quint64(total) != entry.declared))
            m_error = damaged;
        images.insert(it.key(), out.fileName());
    }
    unzClose(zip);
    if (!m_error.isEmpty())
        return false;

    m_path = path;
    m_folder = std::move(folder);
    m_images = images;
    return true;
}
