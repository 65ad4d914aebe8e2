#pragma once

#include <QMap>
#include <QString>

#include <memory>

class QTemporaryDir;

// A grid node's firmware archive (".gnf"): a ZIP whose top level holds the four images a node is flashed with.
// Only those images are unpacked, each into a new temporary folder of its own that goes with the object.
class FirmwareArchive
{
public:
    enum FirmType { Bootloader = 0, Partitions = 1, BootApp = 2, Application = 3 };

    FirmwareArchive();
    ~FirmwareArchive();
    FirmwareArchive(const FirmwareArchive&) = delete;
    FirmwareArchive& operator=(const FirmwareArchive&) = delete;

    // Unpacks the archive's top-level images; false, with errorString(), when it cannot be read. An archive
    // that reads but lacks an image opens, and isValid() says so.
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
    // An unpacked image larger than this is refused: a node's flash holds a few megabytes.
    static constexpr qint64 MaxImageBytes = 32 * 1024 * 1024;

private:
    QString m_path;
    QString m_error;
    QMap<FirmType, QString> m_images;
    std::unique_ptr<QTemporaryDir> m_folder;
};
