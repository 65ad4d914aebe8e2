/*
 * Turns each message of a grid node into a stored status value, a signal or a block of samples.
 * parseMessage notes the arrival time and branches on the kind of message; short reports are dealt
 * with in place, announcements of devices go to foundOrConnected and sample data to devicePacket.
 * The report of a connected device has to come before its samples, because it stores the
 * capability from which devicePacket picks the parser. A slot is a zero-based position in
 * m_devicesToConnect, whose entries can carry a bracketed variant that changes rate, channels or
 * parser. Fields read by other threads are written under m_statusLock, and signals go out after it
 * is released.
 */
#include "receivers/vorurero.h"

#include "core/clock.h"
#include "devices/ardenadatagrabber.h"
#include "devices/ardenadevice.h"
#include "devices/lumbrixdevice.h"
#include "receivers/receiverslog.h"
#include "receivers/nodeprotocol.h"

#include <QMutexLocker>
#include <QRandomGenerator>

namespace {

// The first EMG sensor with a gyroscope; names are compared as text.
const QString& emgKoraR4Min()
{
    static const QString name = EMGKORA_NAME + QStringLiteral("-1086");
    return name;
}

// A parser given a short payload answers with empty channels: nothing to hand on then.
bool hasSamples(const SampleBlock& block)
{
    // One filled channel is enough; a block without channels counts as empty too.
    for (const QList<float>& channel : block)
        if (!channel.isEmpty())
            return true;
    return false;
}

// The plain device name of an entry: "A[ECG]" gives "A", and an entry without a bracket comes back
// whole.
QString beforeBracket(const QString& entry)
{
    return entry.section(QLatin1Char('['), 0, 0);
}

} // namespace

// A name of neither family gets an empty capability, and foundOrConnected drops a device whose
// channel list is empty.
DeviceCapability VoruRero::deviceCapability(QString name)
{
    if (ArdenaDevice::isArdenaName(name))
        return ArdenaDevice::capabilityByDeviceName(name);
    if (LumbrixDevice::isLumbrixName(name))
        return LumbrixDevice::capabilityByDeviceName(name, QString(), true);
    return {};
}

// With three devices connected, "3" gives slot 2, while "0", "4" and a letter give -1.
int VoruRero::deviceIndexFromSymbol(const QString& symbol) const
{
    bool ok = false;
    const int digit = symbol.toInt(&ok, 10);
    if (!ok || digit <= 0 || digit > connectedDevices())
        return -1;
    return digit - 1;
}

// Returns a copy made under the lock, so the caller can go on using it while the list changes. A
// slot outside the list gives an empty string, which devicePacket takes as "no such device".
QString VoruRero::entryOfSlot(int slot) const
{
    QMutexLocker lock(&m_statusLock);
    return slot >= 0 && slot < m_devicesToConnect.size() ? m_devicesToConnect.at(slot) : QString();
}

void VoruRero::parseMessage(QByteArray message)
{
    using NodeProtocol::MessageKind;
    {
        // Done before the kind is known, so a message that is otherwise ignored still counts as a
        // sign of life. QMutex is not recursive: now() must not take m_statusLock itself.
        QMutexLocker lock(&m_statusLock);
        m_lastMessageMs = now();
    }
    // The digit of a relayed device's report, 1-based; a slot of 8 or more has no table entry.
    const auto reportedSlot = [this, &message](qsizetype at) {
        // The length is checked first, so a report cut off before its digit gives -1 instead of a
        // read past the end.
        const int slot = message.size() > at ? deviceIndexFromSymbol(QString(QLatin1Char(message.at(at)))) : -1;
        return slot < MaxDevices ? slot : -1;
    };

    switch (NodeProtocol::classify(message)) {
    case MessageKind::SerialNumber: {
        const QString serial = QString::fromUtf8(message.mid(3));
        {
            // The lock ends with this block, before the signal below: a slot called directly may
            // read serialNumber(), which would otherwise wait for a lock its own thread holds.
            QMutexLocker lock(&m_statusLock);
            m_serialNumber = serial;
        }
        // A node without a number is given one of six digits: year and month, then 10 to 98, as
        // the upper bound of bounded() is exclusive. March 2031 with 47 drawn gives "310347". The
        // "sn" after it asks the node to report its number again; the signal below still carries
        // the one in this message.
        if (NodeProtocol::isUnassignedSerial(message)) {
            const QString fresh = m_clock->now().toString(QStringLiteral("yyMM"))
                                  + QString::number(QRandomGenerator::global()->bounded(10, 99));
            sendMessage(QStringLiteral("writesn=") + fresh);
            sendMessage(QStringLiteral("sn"));
        }
        emit gotSerialNumber(serial);
        sendMessage(QStringLiteral("version"));
        sendMessage(QStringLiteral("temp"));
        break;
    }
    case MessageKind::Battery:
    case MessageKind::Rssi: {
        const bool battery = message.startsWith("battery=");
        const QList<int> values = NodeProtocol::statusValues(message, battery ? "battery=" : "rssi=");
        // One copy serves the whole loop, so the names stay matched to the values by position:
        // value 0 belongs to slot 0. Values beyond the end of the list are logged and skipped. The
        // signals carry the full entry, bracket included.
        const QStringList devices = devicesToConnect();
        for (int i = 0; i < values.size(); ++i) {
            if (i >= devices.size()) {
                qCDebug(lcReceivers) << "Index" << i << "out of range of devices" << devices;
                qCDebug(lcReceivers) << "msg" << message;
                continue;
            }
            if (battery)
                emit deviceBatteryUpdated(devices.at(i), values.at(i));
            else
                emit deviceRssiUpdated(devices.at(i), values.at(i));
        }
        break;
    }
    case MessageKind::Version:
    case MessageKind::VersionShort: {
        // Without a "=" indexOf gives -1, so the text is taken from position 0, the whole message.
        const QString version = QString::fromUtf8(message.mid(message.indexOf('=') + 1));
        {
            QMutexLocker lock(&m_statusLock);
            m_version = version;
        }
        emit gotVersion(version);
        break;
    }
    case MessageKind::Heap:
        writeConsole(QString::fromUtf8(message));
        break;
    case MessageKind::Temperature: {
        const double t = QString::fromUtf8(message.mid(2)).toDouble();
        // Held to the end of the case, which is harmless here as no signal is emitted.
        QMutexLocker lock(&m_statusLock);
        m_temperature = t;
        break;
    }
    case MessageKind::ScanStarted:
        emit searchStarted();
        break;
    case MessageKind::ScanStopped:
        emit searchFinished();
        break;
    case MessageKind::Restarted:
        emit restarted();
        break;
    case MessageKind::Lost:
        emit deviceLost(QString::fromUtf8(message.mid(message.indexOf('=') + 1)));
        break;
    case MessageKind::Format: {
        // The digit stands at index 6 and the format text starts at 8. Another format text leaves
        // the grabber as it is.
        const int slot = reportedSlot(6);
        if (slot >= 0 && message.mid(8) == "6x3")
            m_grabbers.at(slot)->setFormat(6, FrameFormat6x3);
        break;
    }
    case MessageKind::Firmware: {
        // The same layout as above, with the digit at index 8 and the text from 10.
        const int slot = reportedSlot(8);
        if (slot >= 0)
            emit gotFirmwareVersion(entryOfSlot(slot), QString::fromUtf8(message.mid(10)));
        break;
    }
    case MessageKind::Model: {
        const int slot = reportedSlot(5);
        if (slot >= 0)
            emit gotModelNumber(entryOfSlot(slot), QString::fromUtf8(message.mid(7)));
        break;
    }
    case MessageKind::FoundOrConnected:
        foundOrConnected(message);
        break;
    case MessageKind::DevicePacket:
        devicePacket(message);
        break;
    case MessageKind::Other:
        break;
    }
}

// Handles two reports in one: "f=" announces a device in range and touches no slot, any other
// prefix means that a listed device is now connected and sets up its slot.
void VoruRero::foundOrConnected(const QByteArray& message)
{
    const QString name = QString::fromUtf8(message.mid(message.indexOf('=') + 1)).trimmed();
    const DeviceCapability capability = deviceCapability(name);
    if (capability.channelNames.isEmpty())
        return;

    if (message.startsWith("f=")) {
        QStringList variants;
        if (name.startsWith(EMGKORA_NAME, Qt::CaseInsensitive)) {
            // Text comparison orders numbers correctly only at equal length: "-999" would sort
            // after "-1086". Names of another length are therefore not announced.
            if (name.size() != emgKoraR4Min().size())
                return;
            variants = name.compare(emgKoraR4Min()) <= 0 ? EMGKORA_VARS : EMGKORA_VARSg;
        } else if (name.startsWith(QLatin1String("LX2-EEG16"), Qt::CaseInsensitive)) {
            variants = {QStringLiteral("EEG"), QStringLiteral("ECG")};
        } else if (name.startsWith(QLatin1String("LX2-EEG21"), Qt::CaseInsensitive)) {
            variants = {QStringLiteral("Vexamo"), QStringLiteral("Mini")};
        } else if (name.startsWith(QLatin1String("Ardena")) || name.startsWith(QLatin1String("Vostral"))) {
            // These names are announced only once they contain both parentheses.
            if (!name.contains(QLatin1Char('(')) || !name.contains(QLatin1Char(')')))
                return;
        } else {
            qCDebug(lcReceivers) << "SKIP" << name;
            return;
        }
        emit deviceFound(name, capability.channelNames, capability.samplingRate, variants);
        return;
    }

    const QStringList devices = devicesToConnect();
    // An exact match wins. Otherwise the first entry that begins with the name is taken, since an
    // entry may have a variant after it: the name "A" finds "A[ECG]".
    qsizetype slot = devices.indexOf(name);
    if (slot < 0)
        for (qsizetype i = 0; i < devices.size() && slot < 0; ++i)
            if (devices.at(i).startsWith(name))
                slot = i;
    // The capability and grabber tables are indexed by slot up to MaxDevices, while the list of
    // names may be longer.
    if (slot < 0 || slot >= MaxDevices)
        return;
    const QString entry = devices.at(slot);
    // devicePacket reads the type from here to choose the parser for this slot.
    m_capabilities[slot] = capability;

    QStringList channels = capability.channelNames;
    int rate = capability.samplingRate;
    if (capability.typeName == QLatin1String("Ardena")) {
        ArdenaDataGrabber* grabber = m_grabbers.at(slot);
        const bool sixBySix = name.contains(QLatin1String("Ardena-6E"), Qt::CaseInsensitive)
                              || name.contains(QLatin1String("Ardena-6G"), Qt::CaseInsensitive);
        grabber->setFormat(int(capability.channelNames.size()), sixBySix ? FrameFormat6x3 : FrameFormatDefault);
        grabber->m_fillLostPackets = true;
        grabber->m_name = name;
    } else if (name.startsWith(QLatin1String("EMG-"))) {
        // The variant in the entry decides, not the capability: 100 for an entry with "[eEMG",
        // 1000 for the others.
        rate = entry.contains(QLatin1String("[eEMG")) ? 100 : 1000;
        if (entry.contains(QLatin1String("[ECG")))
            channels = {QStringLiteral("ECG")};
    } else if (name.startsWith(QLatin1String("LX2-EEG16")) && entry.contains(QLatin1String("[ECG"))) {
        // One channel is announced because devicePacket reduces the 16 channels of such an entry
        // to one.
        rate = 1000;
        channels = {QStringLiteral("ECG")};
    } else if (capability.typeName == QLatin1String("Lumbrix") && entry.contains(QLatin1String("[Mini"))) {
        // The Mini belt lays its electrodes out in an order of its own.
        channels = LumbrixDevice::LX_ChanNames21MiniOpt;
    }
    // Carries the entry with its variant, whereas the sample signals carry the name before the
    // bracket.
    emit deviceConnected(entry, channels, rate);
}

// Checks the packet counter, parses the payload by the type of the slot and hands on what samples
// come out. A gap in the counter is reported but does not discard the packet.
void VoruRero::devicePacket(const QByteArray& message)
{
    const auto packet = NodeProtocol::decodeDevicePacket(message);
    if (!packet)
        return;
    const QString entry = entryOfSlot(packet->slot);
    if (entry.isEmpty() || packet->slot >= MaxDevices)
        return;
    const QString deviceName = beforeBracket(entry);
    const int slot = packet->slot;

    if (packet->counted) {
        // Grows on demand; -1 marks a slot that has not had a counted packet yet, so its first
        // counter is accepted whatever it is.
        while (m_lastCounters.size() <= slot)
            m_lastCounters.append(-1);
        const int last = m_lastCounters.at(slot);
        const int counter = packet->counter;
        // The counter wraps from 255 to 0. After 7 only 8 is in order; 9 is reported as a loss,
        // and so is a second 7.
        if (last != -1 && counter != last + 1 && !(last == 255 && counter == 0)) {
            qCDebug(lcReceivers) << "BAD GNP - now:" << counter << ", was:" << last << ", msglen:" << message.size() - 1;
            writeConsole(QStringLiteral("Lost VoruRero packet [") + deviceName + QStringLiteral("]: was ")
                         + QString::number(last) + QStringLiteral(", new ") + QString::number(counter));
            emit onBadLinkPacket(deviceName);
        }
        // Stored after a gap as well, so counting resumes from the new value and one gap is
        // reported once.
        m_lastCounters[slot] = counter;
    }

    const QByteArray& payload = packet->payload;
    const QString& type = m_capabilities.at(slot).typeName;
    SampleBlock values;
    if (type == QLatin1String("Ardena")) {
        int lost = 0;
        ArdenaDataGrabber* grabber = m_grabbers.at(slot);
        values = grabber->addData(payload, &lost);
        // The local count only decides whether to signal; the number sent is the grabber's own
        // m_lostPackets.
        if (lost > 0)
            emit onLostPacket(deviceName, grabber->m_lostPackets);
    } else if (type == QLatin1String("Lumbrix16")) {
        if (entry.contains(QLatin1String("ECG")))
            values = LumbrixDevice::ParseData16to1(payload);
        else
            values = LumbrixDevice::ParseData(payload, 16, 15, -1, {}, {});
    } else if (type == QLatin1String("Lumbrix")) {
        // The 21-channel belt: its frames carry both ear electrodes, the first the reference, the second dropped.
        const QStringList& full = entry.contains(QLatin1String("[Mini")) ? LumbrixDevice::LX_ChanNames21Mini
                                                                          : LumbrixDevice::LX_ChanNames21;
        values = LumbrixDevice::ParseData(payload, int(full.size()), int(full.indexOf(QLatin1String("A1"))),
                                          int(full.indexOf(QLatin1String("A2"))), {}, {});
    } else if (!packet->secondStream) {
        // Reached by the types not named above, for packets of the first stream.
        values = LumbrixDevice::ParseEMGData(payload);
    } else if (entry.startsWith(EMGKORA_NAME)) {
        const bool withGyro = entry.compare(emgKoraR4Min()) > 0;
        // The combined variant is tested first, so an entry that matches both texts has its motion
        // data split off.
        if (entry.contains(EMGKORA_VAR_eEMGXYZ)) {
            const auto separate = LumbrixDevice::ParseEEMG_XYZData_Separate(payload, nullptr, withGyro, 1.0, 1.0);
            values = separate.first;
            if (hasSamples(separate.second))
                emit newAccelerometerData(deviceName, separate.second);
        } else if (entry.contains(EMGKORA_VAR_eEMG)) {
            values = LumbrixDevice::ParseEEMGData(payload);
        } else {
            // Motion data has a signal of its own; values stays empty here, so newValues is not
            // emitted.
            const SampleBlock motion = LumbrixDevice::ParseXYZData(payload, nullptr, withGyro, 1, 1.0, 1.0);
            if (hasSamples(motion))
                emit newAccelerometerData(deviceName, motion);
        }
    }
    if (hasSamples(values))
        emit newValues(deviceName, values);
}
