#pragma once

#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>


#include "receivers/firmwarearchive.h"

class DeviceTimer;

// Writes the four images of a firmware archive to grid nodes with the flashing tool, one port after the other.
// The tool runs as a child process with its program and argument list as they are; its output is read as it
// comes, and a port whose tool fails, cannot start or stays silent for 30 s is reported as failed.
class VoruReroFlasher : public QObject
{
    Q_OBJECT
public:
    static constexpr int SilenceLimitMs = 30000;
    // What the tool says when it finds an ESP32-S3 where the older argument forms are needed.
    static constexpr QLatin1StringView ChipMismatch{"ESP32-S3 not ESP32"};
    static constexpr qsizetype MaxLineLength = 4096;

    explicit VoruReroFlasher(QObject* parent = nullptr);
    ~VoruReroFlasher() override;

    // "vorurero/esptool.exe" in the folder of the program.
    static QString defaultToolPath();
    void setToolPath(const QString& path) { m_toolPath = path; }
    QString toolPath() const { return m_toolPath; }

    // The tool's arguments for one port; the second run uses the older argument forms and fixed flash
    // parameters, for tools that took the chip for another.
    static QStringList toolArguments(const QString& port, const QMap<FirmwareArchive::FirmType, QString>& images,
                                     bool secondRun);
    // "k/total", with the percentage of a "Writing ..." line of the tool when it has one below 100.
    static QString progressLabel(int k, int total, const QString& text);

    bool isRunning() const { return m_running; }
    // Flashes the ports in order; ignored while a run is going on.
    void run(const QStringList& ports, const QMap<FirmwareArchive::FirmType, QString>& images);

signals:
    void progress(QString label);
    void portFinished(QString port, bool ok, QString reason);
    // Every port done; failed lists those that were not flashed, each with its reason.
    void finished(QStringList failed);

private:
    void nextPort();
    void startTool(bool secondRun);
    void onOutput();
    void onToolEnded(bool ok, const QString& reason);

    QString m_toolPath;
    bool m_running = false;
    QStringList m_ports;
    QMap<FirmwareArchive::FirmType, QString> m_images;
    int m_index = 0;
    int m_total = 0;
    QString m_port;
    bool m_secondRun = false;
    bool m_chipMismatch = false;
    QString m_tail;
    QString m_line;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QStringList m_failed;
    QProcess* m_process = nullptr;
    DeviceTimer* m_silence = nullptr;
};
