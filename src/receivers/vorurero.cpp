/*
 * Runs the link to one grid node over a serial port. Commands are queued and framed on their way
 * out; received bytes are collected, split into messages and handed to the parser. A single drain
 * timer, started by begin(), moves both queues and also posts the periodic status tick, which asks
 * the node for its data and notices a closed or silent port. The fields the getters return sit
 * behind m_statusLock, so they can be read from a thread other than the one serving the port.
 * begin() has to run once before any queued traffic flows, and shutdown() ends the link for good.
 */
#include "receivers/vorurero.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/ardenadatagrabber.h"
#include "receivers/abstractreceiver.h"
#include "receivers/bracketedmessage.h"
#include "receivers/receiverslog.h"
#include "receivers/nodeprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Only these characters of what a node or the system names go into a log file's name: a serial is whatever
// the node sends, and port names carry slashes.
QString fileNamePart(const QString& text)
{
    // Everything outside letters, digits, underscore and hyphen becomes an underscore, so "pts/3"
    // turns into "pts_3". The expression is static so that it is built once.
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]"));
    return QString(text).replace(other, QStringLiteral("_"));
}

QByteArray dashedHex(const QByteArray& bytes)
{
    return bytes.toHex('-');
}

} // namespace

// The link counts as connected from the start, even with a null port; the first status tick, made
// inside begin(), then turns that into a disconnect. A null clock falls back to the system's.
VoruRero::VoruRero(QSerialPort* port, QObject* parent, Clock* clock)
    : QObject(parent), m_clock(clock ? clock : Clock::system()), m_port(port)
{
    // Initialising a static runs the registration once per process, however many nodes are made.
    // Qt needs the type registered to carry a SampleBlock through a queued connection.
    static const bool registered = [] {
        qRegisterMetaType<SampleBlock>("SampleBlock");
        return true;
    }();
    Q_UNUSED(registered);

    // Grabbers and capabilities run in parallel, one of each per device slot.
    for (int i = 0; i < MaxDevices; ++i) {
        m_grabbers.append(new ArdenaDataGrabber(6, FrameFormatDefault, this));
        m_capabilities.append(DeviceCapability());
    }
    m_splitter = new BracketedMessage(this);
    // Queued, so that messages are parsed after drain() has returned and not in the middle of its
    // loop over the incoming chunks.
    m_nodeConnections << connect(m_splitter, &BracketedMessage::messageReceived, this, &VoruRero::handleMessage,
                                 Qt::QueuedConnection);
    m_logFolder = FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                  + QStringLiteral("VoruReroLogs/");

    // The silence limit is counted from here until the node first speaks. The lock is released
    // before the signals go out, because a directly connected slot may call a getter that takes it
    // again.
    QMutexLocker lock(&m_statusLock);
    m_connected = true;
    m_portName = port ? port->portName() : QString();
    m_portOpen = port && port->isOpen();
    m_lastMessageMs = now();
    lock.unlock();
    emit connectedChanged(true);
    emit onConnected();
    m_splitter->clear();
}

VoruRero::~VoruRero()
{
    if (!m_shutDown)
        shutdown();
    m_nodeConnections.clear();
    m_portConnections.clear();
    delete m_logFile;
}

qint64 VoruRero::now() const
{
    return m_clock->monotonicMs();
}

// Writes at once, past the m_outgoing queue. Up to 250 bytes go out as one frame; anything longer
// goes out unframed in pieces, so 600 bytes become 250, 250 and 100. The wait applies to each
// piece, and zero leaves the sending to the event loop.
void VoruRero::SendBytes(const QByteArray& data, QSerialPort* port, int waitMs)
{
    if (!port || !port->isOpen()) {
        qCDebug(lcReceivers) << "GridPort closed";
        return;
    }
    if (data.size() > 250) {
        for (qsizetype at = 0; at < data.size(); at += 250) {
            port->write(data.mid(at, 250));
            if (waitMs > 0)
                port->waitForBytesWritten(waitMs);
        }
        return;
    }
    port->write(NodeProtocol::frame(data));
    if (waitMs > 0)
        port->waitForBytesWritten(waitMs);
}

void VoruRero::SendMessage(const QString& message, QSerialPort* port, int waitMs)
{
    SendBytes(message.toUtf8(), port, waitMs);
}

QString VoruRero::version() const
{
    QMutexLocker lock(&m_statusLock);
    return m_version;
}

QString VoruRero::serialNumber() const
{
    QMutexLocker lock(&m_statusLock);
    return m_serialNumber;
}

QString VoruRero::portName() const
{
    QMutexLocker lock(&m_statusLock);
    return m_portName;
}

double VoruRero::temperature() const
{
    QMutexLocker lock(&m_statusLock);
    return m_temperature;
}

bool VoruRero::isConnected() const
{
    QMutexLocker lock(&m_statusLock);
    return m_connected;
}

// The sign carries the port's state: 1200 ms since the last message reads as 1200 while the port
// is open and as -1200 once it is closed.
qint64 VoruRero::lagTimeMs() const
{
    QMutexLocker lock(&m_statusLock);
    const qint64 lag = now() - m_lastMessageMs;
    return m_portOpen ? lag : -lag;
}

// A listed name counts whether or not its device has answered.
int VoruRero::connectedDevices() const
{
    QMutexLocker lock(&m_statusLock);
    return int(m_devicesToConnect.size());
}

QStringList VoruRero::devicesToConnect() const
{
    QMutexLocker lock(&m_statusLock);
    return m_devicesToConnect;
}

int VoruRero::deviceIndex(const QString& name) const
{
    return AbstractReceiver::SmartDeviceIndex(devicesToConnect(), name, QString());
}

QString VoruRero::logFilePath() const
{
    return m_logFile ? m_logFile->fileName() : QString();
}

// Does nothing when repeated or after shutdown(). It must run on this object's own thread, since
// the drain timer is made and started here and Qt starts a timer only on the thread it belongs to.
void VoruRero::begin()
{
    if (m_begun || m_shutDown)
        return;
    m_begun = true;
    if (m_port) {
        m_portConnections << connect(m_port, &QSerialPort::errorOccurred, this, &VoruRero::onPortError);
        m_portConnections << connect(m_port, &QSerialPort::readyRead, this, &VoruRero::onReadyRead);
    }
    m_drainTimer = new QTimer(this);
    m_drainTimer->setTimerType(Qt::PreciseTimer);
    m_drainTimer->setInterval(DrainIntervalMs);
    m_nodeConnections << connect(m_drainTimer, &QTimer::timeout, this, &VoruRero::drain);
    // The first tick runs directly, so its request is already queued when the drain starts.
    connectionTimerHandler();
    // The status tick rides on the drain, which wakes every 10 ms anyway, so that it keeps the studio clock's
    // time rather than a timer's of its own.
    m_nextStatusMs = now() + m_statusIntervalMs;
    m_drainTimer->start();
}

// The flag is set first, so that a repeated call or a tick still queued returns early. "stop" is
// written directly because the drain is about to end, which leaves commands still queued unsent.
// The port's signals are cut before closing so that no late error reaches onPortError().
// onDisconnected is not emitted on this path.
void VoruRero::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    SendBytes("stop", m_port, 10);
    if (m_drainTimer)
        m_drainTimer->stop();
    m_portConnections.clear();
    if (m_port)
        m_port->close();
    setPortOpen(false);
}

// Only collects the bytes; splitting them is left to the drain.
void VoruRero::onReadyRead()
{
    if (m_port)
        m_incoming.append(m_port->readAll());
}

void VoruRero::drain()
{
    // The next tick is counted from now and not from the missed time, so a delayed drain does not
    // cause a burst: with a 3000 ms interval, a tick due at 5000 but seen at 5007 puts the next at
    // 8007.
    if (m_begun && now() >= m_nextStatusMs) {
        m_nextStatusMs = now() + m_statusIntervalMs;
        // Queued, so that a silence close pumping the events inside the tick lets the drain go on.
        QMetaObject::invokeMethod(this, &VoruRero::connectionTimerHandler, Qt::QueuedConnection);
    }
    // The splitter must be fed even with logging off, since its signal is what leads to
    // handleMessage(). The returned list serves only the log.
    while (!m_incoming.isEmpty()) {
        const QByteArray chunk = m_incoming.takeFirst();
        const QList<QByteArray> messages = m_splitter->fetchMessage(chunk);
        if (!m_logOutput)
            continue;
        // The two numbers are the chunk's bytes and the messages it yielded: 40 bytes yielding two
        // messages log as "!!! 40|2ms : ".
        addLogMessage("!!! " + QByteArray::number(chunk.size()) + '|' + QByteArray::number(messages.size())
                          + "ms : " + chunk + "!!!",
                      true);
        for (const QByteArray& message : messages) {
            // Messages starting with P are logged in hex after the letter, so the bytes 01 and AF
            // read "P 01-af".
            if (message.startsWith('P'))
                addLogMessage("P " + dashedHex(message.mid(1)), true);
            else
                addLogMessage("<< " + message, true);
        }
    }
    writeOutgoing();
}

// Without a port the queue is emptied and nothing is sent or announced. Each command is taken off
// before onCommand is emitted, so one that a slot adds meanwhile is sent by the same loop.
void VoruRero::writeOutgoing()
{
    while (!m_outgoing.isEmpty()) {
        const QByteArray command = m_outgoing.takeFirst();
        if (!m_port)
            continue;
        m_port->write(NodeProtocol::frame(command));
        emit onCommand(QString::fromUtf8(command));
    }
}

void VoruRero::handleMessage(QByteArray message)
{
    // Parsing comes first, so that listeners to onMessage find the link's state already updated.
    parseMessage(message);
    emit onMessage(QString::fromUtf8(message));
}

void VoruRero::connectionTimerHandler()
{
    // A tick that comes while a silent port is being closed has nothing to add.
    if (!isConnected() || m_shutDown || m_pulsingDtr)
        return;
    if (!m_port) {
        setIsConnected(false);
        return;
    }
    // This is also where a close on silence becomes a disconnect: closeOnSilence() only closes the
    // port, and the next tick finds it closed.
    const bool open = m_port->isOpen();
    setPortOpen(open);
    if (!open) {
        setIsConnected(false);
        return;
    }
    qint64 last;
    {
        // The time is copied out and the lock released, because closeOnSilence() takes the same
        // lock through its helpers.
        QMutexLocker lock(&m_statusLock);
        last = m_lastMessageMs;
    }
    if (now() - last > SilenceLimitMs) {
        closeOnSilence();
        return;
    }
    // Each tick asks one thing in order of need: the serial number until it is known, then the
    // battery the first time and whenever BatteryIntervalMs has passed, otherwise the temperature,
    // with the signal strength if wanted.
    if (serialNumber().isEmpty()) {
        sendMessage(QStringLiteral("sn"));
    } else if (!m_batteryAsked || now() - m_lastBatteryMs > BatteryIntervalMs) {
        sendMessage(QStringLiteral("battery"));
        m_batteryAsked = true;
        m_lastBatteryMs = now();
    } else {
        sendMessage(QStringLiteral("temp"));
        if (m_askRssi)
            sendMessage(QStringLiteral("rssi"));
    }
}

void VoruRero::closeOnSilence()
{
    if (m_logOutput) {
        addLogMessage("CLOSING ON TIMEOUT", false);
        addLogMessage(m_port->readAll(), true);
    }
    // The node resets on the DTR pulse. It is a pulse on the wire, so it takes real time; the drain and the
    // queued messages go on meanwhile. A line without DTR (a pseudo-terminal) only skips the pulse.
    m_pulsingDtr = true;
    m_port->setDataTerminalReady(false);
    QEventLoop pulse;
    QTimer::singleShot(DtrPulseMs, &pulse, &QEventLoop::quit);
    pulse.exec();
    // The nested loop may have run clearPort(), which nulls m_port, or shutdown(), which closes
    // it, so both are checked again.
    if (m_port && m_port->isOpen())
        m_port->setDataTerminalReady(true);
    m_pulsingDtr = false;
    if (m_port) {
        m_port->clearError();
        m_port->close();
    }
    setPortOpen(false);
}

void VoruRero::onPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    // The close path is under way; a line that cannot drive DTR says so here.
    if (m_pulsingDtr)
        return;
    qCDebug(lcReceivers) << "PORT ERROR" << error;
    qCDebug(lcReceivers) << "NODE COM ERROR" << portName() << error;
    if (m_port)
        setPortOpen(m_port->isOpen());
    // Any real error outside the DTR pulse ends the connection, even if the port still reports
    // itself open.
    setIsConnected(false);
}

// Only a change is announced, so an error followed by a tick that finds the port closed gives one
// onDisconnected. The signals are emitted outside the lock, as slots may use the getters.
void VoruRero::setIsConnected(bool connected)
{
    {
        QMutexLocker lock(&m_statusLock);
        if (m_connected == connected)
            return;
        m_connected = connected;
    }
    emit connectedChanged(connected);
    if (connected) {
        emit onConnected();
    } else {
        discardLogFile();
        emit onDisconnected();
    }
}

void VoruRero::setPortOpen(bool open)
{
    QMutexLocker lock(&m_statusLock);
    m_portOpen = open;
}

// Queues the command for the next drain and drops it when there is no port. It is logged only once
// a log file exists, so sending never starts one.
void VoruRero::sendMessage(const QString& message, int)
{
    const QByteArray bytes = message.toUtf8();
    if (m_port)
        m_outgoing.append(bytes);
    else
        qCDebug(lcReceivers) << "NO PORT TO SEND MESSAGES TO";
    if (m_logFile && m_logOutput)
        addLogMessage(m_port ? bytes : "NO PORT! " + bytes, false);
}

void VoruRero::sendBytes(const QByteArray& data, int)
{
    if (m_port)
        m_outgoing.append(data);
}

// A key "gain" with the value 4 is sent as "set:gain=4;".
void VoruRero::sendSetting(const QString& key, QVariant value)
{
    sendMessage(QStringLiteral("set:") + key + QLatin1Char('=') + value.toString() + QLatin1Char(';'));
}

void VoruRero::enableStatus(bool on)
{
    sendMessage(on ? QStringLiteral("statusOn") : QStringLiteral("statusOff"));
}

void VoruRero::bleStartScan()
{
    sendMessage(QStringLiteral("startscan"));
}

void VoruRero::bleStop()
{
    sendMessage(QStringLiteral("stop"));
}

void VoruRero::bleConnectToDevices(const QStringList& names)
{
    {
        QMutexLocker lock(&m_statusLock);
        m_devicesToConnect = names;
    }
    // Capabilities belong to slots, so nothing learned under the previous list may carry over to
    // the new one.
    for (DeviceCapability& capability : m_capabilities)
        capability = DeviceCapability();
    if (names.isEmpty())
        sendMessage(QStringLiteral("stop"));
    else
        sendMessage(NodeProtocol::connectCommand(names));
    emit changedDevicesToConnect();
}

// Ignored before begin(). A new interval takes effect after the tick already scheduled.
void VoruRero::setSearchInterval(int seconds)
{
    if (m_begun)
        m_statusIntervalMs = seconds * 1000;
}

void VoruRero::setLogOutput(bool on)
{
    m_logOutput = on;
    if (!on)
        discardLogFile();
}

void VoruRero::clearPort()
{
    if (!m_port)
        return;
    // Cut first, so that closing the port cannot come back through onPortError().
    m_portConnections.clear();
    if (m_port->isOpen()) {
        // What was asked before the port is let go ("stop" above all) still goes out: only what came in is
        // thrown away, since clearing the output would drop the commands the line has not sent yet.
        writeOutgoing();
        m_port->flush();
        m_port->clear(QSerialPort::Input);
        m_port->close();
    }
    // Deletion waits for the event loop, as the port may still be in use further up the call
    // stack. With m_port null, later commands are dropped and the next status tick reports the
    // disconnect.
    m_port->deleteLater();
    m_port = nullptr;
    {
        QMutexLocker lock(&m_statusLock);
        m_serialNumber.clear();
        m_version.clear();
        m_portName.clear();
        m_portOpen = false;
    }
    emit gotPortName(QString());
    emit gotVersion(QString());
    emit gotSerialNumber(QString());
}

// Closes the file but leaves it on disk; the next logged line starts a new one.
void VoruRero::discardLogFile()
{
    delete m_logFile;
    m_logFile = nullptr;
}

// Nothing is logged before the serial number is known, because the file's name contains it. The
// file is reopened and closed for each line, so finished lines do not wait in a buffer.
void VoruRero::addLogMessage(const QByteArray& message, bool incoming)
{
    if (!m_logOutput)
        return;
    const QString serial = serialNumber();
    if (serial.isEmpty())
        return;
    if (!m_logFile) {
        m_logStartMs = -1;
        const QString folder = FileUtilities::FolderSlash(m_logFolder);
        FileUtilities::createIfNotExists(folder);
        const QString stem = QStringLiteral("G-") + fileNamePart(serial) + QLatin1Char('-') + fileNamePart(portName())
                             + QLatin1Char('-') + TextHelper::DateTimeFileString(m_clock->now(), true);
        QString name = stem + QStringLiteral(".txt");
        // The studio clock may stand still between two files; a number keeps them apart then.
        for (int n = 1; QFile::exists(folder + name); ++n)
            name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
        m_logFile = new QFile(folder + name);
        // A failed open keeps the QFile, so the next line tries the same name again.
        if (!m_logFile->open(QIODevice::Append))
            return;
        qCDebug(lcReceivers) << "Start log file" << folder << name;
        m_logFile->close();
    }
    if (!m_logFile->isOpen() && !m_logFile->open(QIODevice::Append))
        return;
    // Times in the log are milliseconds since the file's first line.
    if (m_logStartMs < 0)
        m_logStartMs = now();
    m_logFile->write(QByteArray::number(now() - m_logStartMs) + ' ' + (incoming ? "<<" : ">>") + ' ' + message
                     + "\r\n");
    m_logFile->close();
}

void VoruRero::writeConsole(const QString& text)
{
    GlobalConsole::writeLine(text, m_clock->now());
}
