#pragma once

#include <QMap>
#include <QString>

#include <memory>

class QTemporaryDir;

// A grid node's firmware archive (".gnf"): a ZIP whose top level holds the four images a node is flashed with.
// Only those four entries are unpacked, into a new temporary folder of its own that goes with the object.
class FirmwareArchive
{
public:
    enum FirmType { Bootloader = 0, Partitions = 1, BootApp = 2, Application = 3 };

    FirmwareArchive();
    ~FirmwareArchive();
    FirmwareArchive(const FirmwareArchive&) = delete;
    FirmwareArchive& operator=(const FirmwareArchive&) = delete;

    // Unpacks the archive's four top-level images; false, with errorString(), when it cannot be read or an
    // image is larger than its place in the flash or than the archive declares. An archive that reads but
    // lacks an image opens, and isValid() says so.
    bool open(const QString& path);
    bool isValid() const { return m_images.size() == suffixTypes().size(); }
    QString path() const { return m_path; }
    QString folder() const;
    QString errorString() const { return m_error; }
    // The unpacked file of each kind found, full paths.
    QMap<FirmType, QString> images() const { return m_images; }

    // The part of a file name that tells each image kind, and where it goes in the flash.
    static const QMap<QString, FirmType>& suffixTypes();
    static QString flashOffset(FirmType type);
    // The most bytes an image of the kind may hold: each of the first three must end before the next one's
    // offset, the application within the largest flash a node carries.
    static qint64 imageLimit(FirmType type);
    static constexpr qint64 MaxImageBytes = 32 * 1024 * 1024;

private:
    QString m_path;
    QString m_error;
    QMap<FirmType, QString> m_images;
    std::unique_ptr<QTemporaryDir> m_folder;
};
