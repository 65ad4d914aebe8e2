/*
 * Sorts raw grid-node messages into kinds, takes them apart and builds the bytes of host commands,
 * in free functions that keep no state between calls. classify() names the kind of a message, and
 * decodeDevicePacket() or statusValues() then reads those that carry data. In the other direction,
 * connectCommand() and typedCommand() yield a bare command, and frame() puts the braces around it.
 */
#include "receivers/nodeprotocol.h"

#include "receivers/nodeframing.h"

namespace NodeProtocol {

MessageKind classify(const QByteArray& m)
{
    if (m.startsWith("sn="))
        return MessageKind::SerialNumber;
    if (m.startsWith("battery="))
        return MessageKind::Battery;
    if (m.startsWith("rssi="))
        return MessageKind::Rssi;
    if (m.startsWith("version="))
        return MessageKind::Version;
    if (m.startsWith("HEAP="))
        return MessageKind::Heap;
    if (m.startsWith("t="))
        return MessageKind::Temperature;
    if (m.startsWith("v="))
        return MessageKind::VersionShort;
    if (m == "scanstarted")
        return MessageKind::ScanStarted;
    if (m == "scanstopped")
        return MessageKind::ScanStopped;
    if (m == "VoruRero")
        return MessageKind::Restarted;
    if (m.startsWith("lost="))
        return MessageKind::Lost;
    if (m.startsWith("format"))
        return MessageKind::Format;
    if (m.startsWith("firmware"))
        return MessageKind::Firmware;
    if (m.startsWith("model"))
        return MessageKind::Model;
    if (m.startsWith("f=") || m.startsWith("c=") || m.startsWith("connected="))
        return MessageKind::FoundOrConnected;
    // The text tests must all come before this one: 'v' is also a device symbol, so "version=" and
    // "v=" would be taken for packets here.
    if (!m.isEmpty() && (m.at(0) == 'P' || devicePacketFirstSymbols.contains(m.at(0))))
        return MessageKind::DevicePacket;
    return MessageKind::Other;
}

QByteArray unescape(const char* data, qsizetype size)
{
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == MSG_ESC) {
            if (++i == size)
                break;
            // XOR 0x20 is its own inverse: a brace 0x7B travels as 0x5B and becomes 0x7B again
            // here.
            out.append(char(data[i] ^ 0x20));
        } else {
            out.append(data[i]);
        }
    }
    return out;
}

QByteArray escape(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        // The escape byte is escaped as well (0x5C becomes 0x5C 0x7C), or unescape() would take a
        // plain one for the start of a pair.
        if (c == MSG_START || c == MSG_END || c == MSG_ESC) {
            out.append(MSG_ESC);
            out.append(char(c ^ 0x20));
        } else {
            out.append(c);
        }
    }
    return out;
}

std::optional<DevicePacket> decodeDevicePacket(const QByteArray& message)
{
    DevicePacket packet;
    qsizetype at = 0;
    if (message.startsWith('P')) {
        packet.counted = true;
        at = 1;
    }
    if (at >= message.size())
        return std::nullopt;
    packet.symbolIndex = int(devicePacketFirstSymbols.indexOf(message.at(at)));
    if (packet.symbolIndex < 0)
        return std::nullopt;
    packet.secondStream = packet.symbolIndex >= 9;
    packet.slot = packet.secondStream ? packet.symbolIndex - 9 : packet.symbolIndex;
    ++at;
    // The counter byte may itself be escaped, so the body is unescaped before that byte is read:
    // "Px\[" gives slot 0, second stream, counter 123 and an empty payload.
    QByteArray decoded = unescape(message.constData() + at, message.size() - at);
    if (packet.counted) {
        if (decoded.isEmpty())
            return std::nullopt;
        // The cast keeps the counter within 0 to 255 even where char is signed.
        packet.counter = quint8(decoded.at(0));
        decoded.remove(0, 1);
    }
    packet.payload = std::move(decoded);
    return packet;
}

QList<int> statusValues(const QByteArray& message, const QByteArray& prefix)
{
    // Only the leading prefix goes: a copy further on is part of a value, which then reads as no number.
    QString text = QString::fromUtf8(message.startsWith(prefix) ? message.mid(prefix.size()) : message);
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        text.truncate(bracket);
    QList<int> values;
    // Skipped empty parts leave no gap: "battery=90,,x[5" gives the two values 90 and 0.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values.append(part.toInt());
    return values;
}

bool isUnassignedSerial(const QByteArray& message)
{
    return message == "sn=000000" || message == "sn=00000000" || message.startsWith("sn=yy");
}

QString connectCommand(const QStringList& names)
{
    // The last name is closed by a semicolon too: A and B give "connect:A;B;".
    return QStringLiteral("connect:") + names.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString typedCommand(QString text)
{
    text = text.trimmed();
    // Trimming after each brace uncovers one that stood behind a space, so "{ {sets} }" ends as
    // "sets".
    while (text.startsWith(QLatin1Char(MSG_START)))
        text = text.mid(1).trimmed();
    while (text.endsWith(QLatin1Char(MSG_END))) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

QByteArray frame(const QByteArray& body)
{
    // Nothing is escaped here, so a body that holds raw braces must go through escape() first.
    QByteArray out;
    out.reserve(body.size() + 2);
    out.append(MSG_START);
    out.append(body);
    out.append(MSG_END);
    return out;
}

} // namespace NodeProtocol
