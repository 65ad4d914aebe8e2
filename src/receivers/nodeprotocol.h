#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the host reads from a grid node's messages and how it writes its commands, without any port or thread.
namespace NodeProtocol {

// The messages a node sends, in the order the host tests for them: the first test that matches decides.
enum class MessageKind {
    SerialNumber,
    Battery,
    Rssi,
    Version,
    Heap,
    Temperature,
    VersionShort,
    ScanStarted,
    ScanStopped,
    Restarted,
    Lost,
    Format,
    Firmware,
    Model,
    FoundOrConnected,
    DevicePacket,
    Other,
};

MessageKind classify(const QByteArray& message);

// One relayed device packet, its escapes undone.
struct DevicePacket
{
    bool counted = false;
    // Position of the symbol in devicePacketFirstSymbols; the slot is the device's place in the node's list.
    int symbolIndex = -1;
    int slot = -1;
    bool secondStream = false;
    // The node's packet counter of a counted packet.
    int counter = -1;
    QByteArray payload;
};

// Empty when the symbol is not a device symbol, or a counted packet has no byte for its counter.
std::optional<DevicePacket> decodeDevicePacket(const QByteArray& message);
// Undoes the escapes of a packet body: the escape byte is dropped and the byte after it taken XOR 0x20. A
// trailing escape with nothing after it is dropped.
QByteArray unescape(const char* data, qsizetype size);
// The inverse, as a node writes a packet body.
QByteArray escape(const QByteArray& bytes);

// The values of "battery=" and "rssi=": the leading prefix taken off, cut at the first "[", split at ",", empty
// values skipped; a value that is no 32-bit integer reads as 0.
QList<int> statusValues(const QByteArray& message, const QByteArray& prefix);
// "sn=000000", "sn=00000000" and every serial beginning "yy" mean the node has none yet.
bool isUnassignedSerial(const QByteArray& message);

QString connectCommand(const QStringList& names);
// A command as a user types it: trimmed, with the braces of the wire format taken off both ends (the link adds
// them); empty when nothing is left to send.
QString typedCommand(QString text);
// "{" + body + "}", as one message on the wire.
QByteArray frame(const QByteArray& body);

} // namespace NodeProtocol
