/*
 * Flashes a list of ports one at a time, each through a child process, driven by signals so that
 * run() does not wait for the tool. nextPort picks a port, startTool launches the tool and
 * onOutput reads it. An exit, a failed start and a silence all end in onToolEnded, which either
 * repeats the port with the other arguments or goes on to nextPort. The output buffers and the
 * mismatch flag belong to the current attempt, and startTool resets them.
 */
#include "receivers/vorureroflasher.h"

#include "devices/devicetimer.h"
#include "receivers/receiverslog.h"

#include <QCoreApplication>
#include <QRegularExpression>

VoruReroFlasher::VoruReroFlasher(QObject* parent) : QObject(parent), m_toolPath(defaultToolPath())
{
    m_silence = DeviceTimer::create(this);
    m_silence->setInterval(SilenceLimitMs);
    // A silent tool takes the same way out as one that ended, so it is killed there and the next
    // port gets its turn.
    connect(m_silence, &DeviceTimer::timeout, this, [this] {
        onToolEnded(false, tr("no answer for %1 s").arg(SilenceLimitMs / 1000));
    });
}

VoruReroFlasher::~VoruReroFlasher()
{
    // Disconnected before the kill, so that the end of the process cannot call back into an object
    // being destroyed. The wait is limited to one second.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString VoruReroFlasher::defaultToolPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vorurero/esptool.exe");
}

QStringList VoruReroFlasher::toolArguments(const QString& port, const QMap<FirmwareArchive::FirmType, QString>& images,
                                           bool secondRun)
{
    using F = FirmwareArchive;
    // Each element reaches the tool as one argument without a shell, so a path with spaces needs
    // no quotes.
    QStringList args = {QStringLiteral("--chip"), QStringLiteral("esp32s3"), QStringLiteral("--port"), port,
                        QStringLiteral("--baud"), QStringLiteral("921600"), QStringLiteral("--before")};
    if (secondRun) {
        args << QStringLiteral("default_reset") << QStringLiteral("--after") << QStringLiteral("hard_reset")
             << QStringLiteral("write_flash") << QStringLiteral("-z") << QStringLiteral("--flash_mode")
             << QStringLiteral("dio") << QStringLiteral("--flash_freq") << QStringLiteral("80m")
             << QStringLiteral("--flash_size") << QStringLiteral("4MB");
    } else {
        // With "keep" the tool leaves the flash settings in the image as they are; the second run
        // sets them explicitly.
        args << QStringLiteral("default-reset") << QStringLiteral("--after") << QStringLiteral("hard-reset")
             << QStringLiteral("write-flash") << QStringLiteral("-z") << QStringLiteral("--flash-mode")
             << QStringLiteral("keep") << QStringLiteral("--flash_freq") << QStringLiteral("keep")
             << QStringLiteral("--flash_size") << QStringLiteral("keep");
    }
    // The images follow as pairs of offset and file. The map has to hold all four types, since a
    // missing one would become an empty argument.
    for (F::FirmType type : {F::Bootloader, F::Partitions, F::BootApp, F::Application})
        args << F::flashOffset(type) << images.value(type);
    return args;
}

// For port 2 of 5, a line "Writing at 0x10000 [==> ] 45.3% 10/22 bytes" gives "2/5 (45.3%)": the
// first word after "] " is the percentage. A line that does not start with "Writing " or has
// reached 100 gives "2/5".
QString VoruReroFlasher::progressLabel(int k, int total, const QString& text)
{
    QString label = QString::number(k) + QLatin1Char('/') + QString::number(total);
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1String("Writing ")))
        return label;
    if (t.contains(QLatin1Char('(')) && t.contains(QLatin1String(" %)")) && !t.contains(QLatin1String("100 %"))) {
        label += (QStringLiteral(" (") + t.section(QLatin1Char('('), 1, 1)).trimmed();
    } else if (t.contains(QLatin1String("] ")) && !t.contains(QLatin1String("100.0%"))) {
        const QString tail = t.section(QStringLiteral("] "), 1, 1).trimmed();
        label += QStringLiteral(" (") + tail.split(QLatin1Char(' ')).first() + QLatin1Char(')');
    }
    return label;
}

void VoruReroFlasher::run(const QStringList& ports, const QMap<FirmwareArchive::FirmType, QString>& images)
{
    if (m_running)
        return;
    m_running = true;
    m_ports = ports;
    m_images = images;
    m_total = int(ports.size());
    m_index = 0;
    m_failed.clear();
    // With an empty list this emits finished at once, before run() returns.
    nextPort();
}

void VoruReroFlasher::nextPort()
{
    if (m_index >= m_ports.size()) {
        // Cleared before the signal, so a slot may start the next run from it.
        m_running = false;
        emit finished(m_failed);
        return;
    }
    // The index moves on here, so it is already 1-based for the label: the first of three ports
    // shows "1/3".
    m_port = m_ports.at(m_index++);
    m_secondRun = false;
    emit progress(progressLabel(m_index, m_total, QString()));
    startTool(false);
}

void VoruReroFlasher::startTool(bool secondRun)
{
    m_secondRun = secondRun;
    m_chipMismatch = false;
    m_tail.clear();
    m_line.clear();
    // Drops half a character that a killed tool may have left behind.
    m_decoder.resetState();
    const QStringList args = toolArguments(m_port, m_images, secondRun);
    qCDebug(lcReceivers) << "ARGS" << args << QCoreApplication::applicationDirPath();
    m_process = new QProcess(this);
    // Both output channels are read as one, so the mismatch text is found on either.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::readyRead, this, &VoruReroFlasher::onOutput);
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Reads what is left and shows a last line without a line end. It has to come before
        // onToolEnded, which lets go of the process and decides on the retry from the text seen.
        onOutput();
        if (!m_line.trimmed().isEmpty())
            emit progress(progressLabel(m_index, m_total, m_line));
        if (status != QProcess::NormalExit)
            onToolEnded(false, tr("the flashing tool crashed"));
        else if (code != 0)
            onToolEnded(false, tr("the flashing tool ended with code %1").arg(code));
        else
            onToolEnded(true, QString());
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here, as finished does not follow it; after a crash
        // finished comes as well and would end the port twice.
        if (error == QProcess::FailedToStart)
            onToolEnded(false, tr("the flashing tool %1 does not start").arg(m_toolPath));
    });
    // The start stays last: a failure can be reported from within the call, and onToolEnded has
    // then already moved on to another port or finished.
    m_silence->start();
    m_process->start(m_toolPath, args);
}

void VoruReroFlasher::onOutput()
{
    if (!m_process)
        return;
    // Stateful, so a character cut between two reads comes out whole.
    const QString chunk = m_decoder.decode(m_process->readAll());
    if (chunk.isEmpty())
        return;
    // Every piece of decoded output gives the tool another full 30 s.
    m_silence->start();
    qCDebug(lcReceivers) << "P" << chunk;
    // Only what the retry needs is kept of the output, however much the tool says: whether the chip was taken
    // for another, and the end of the last line.
    const QString seen = m_tail + chunk;
    m_chipMismatch = m_chipMismatch || seen.contains(ChipMismatch);
    // Keeps as many characters as the searched text has, so "ESP32-S3 n" and "ot ESP32" from two
    // reads are still found together.
    m_tail = seen.right(ChipMismatch.size());
    // The tool ends its progress lines with a carriage return or a line feed; each line is shown once it is
    // whole, so a percentage cut between two reads is not lost.
    m_line += chunk;
    static const QRegularExpression ends(QStringLiteral("[\r\n]"));
    const QStringList lines = m_line.split(ends);
    // The last piece has no line end yet and waits for the next read: "a\rb" shows "a" and keeps
    // "b". The limit stops output without line ends from piling up.
    m_line = lines.last().right(MaxLineLength);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            emit progress(progressLabel(m_index, m_total, lines.at(i)));
}

void VoruReroFlasher::onToolEnded(bool ok, const QString& reason)
{
    m_silence->stop();
    if (m_process) {
        // Without this the kill below would lead to finished and a second call for the same port.
        m_process->disconnect(this);
        // A tool given up on is killed and goes once it has ended, so it is never left behind unreaped.
        if (m_process->state() == QProcess::NotRunning) {
            m_process->deleteLater();
        } else {
            connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
            m_process->kill();
        }
        m_process = nullptr;
    }
    // Tested before ok, so a mismatch leads to a retry however the first run ended, and that run
    // is not reported. m_secondRun limits it to one retry per port.
    if (!m_secondRun && m_chipMismatch) {
        qCDebug(lcReceivers) << "Using ESP32-S3";
        startTool(true);
        return;
    }
    qCDebug(lcReceivers) << "END";
    // A failure is only noted; the remaining ports are still flashed.
    if (!ok)
        m_failed.append(m_port + QStringLiteral(": ") + reason);
    emit portFinished(m_port, ok, reason);
    nextPort();
}
