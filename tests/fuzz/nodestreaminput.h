#pragma once

// One pass of everything the host does with the bytes a grid node sends, for the fuzzer and its replay test.
// Answers false when the splitter or a decoder breaks its promise.

#include "receivers/bracketedmessage.h"
#include "receivers/nodeprotocol.h"

#include <QByteArray>
#include <QList>

namespace nodestreaminput {

inline bool feed(const QByteArray& bytes)
{
    bool ok = true;
    // The same stream whole and cut in three: the same messages, none empty, none with a brace, the buffer
    // never beyond its bound.
    BracketedMessage whole;
    const QList<QByteArray> messages = whole.fetchMessage(bytes);
    ok = ok && whole.bufferedBytes() <= BracketedMessage::MaxMessageBytes;
    BracketedMessage cut;
    QList<QByteArray> pieces;
    const qsizetype a = bytes.size() / 3;
    const qsizetype b = 2 * bytes.size() / 3;
    pieces += cut.fetchMessage(bytes.left(a));
    pieces += cut.fetchMessage(bytes.mid(a, b - a));
    pieces += cut.fetchMessage(bytes.mid(b));
    ok = ok && cut.bufferedBytes() <= BracketedMessage::MaxMessageBytes;
    ok = ok && pieces == messages;

    for (const QByteArray& message : messages) {
        ok = ok && !message.isEmpty() && !message.contains('{') && !message.contains('}');
        ok = ok && message.size() <= BracketedMessage::MaxMessageBytes;
        switch (NodeProtocol::classify(message)) {
        case NodeProtocol::MessageKind::Battery:
            NodeProtocol::statusValues(message, "battery=");
            break;
        case NodeProtocol::MessageKind::Rssi:
            NodeProtocol::statusValues(message, "rssi=");
            break;
        case NodeProtocol::MessageKind::DevicePacket:
            if (const auto packet = NodeProtocol::decodeDevicePacket(message)) {
                ok = ok && packet->slot >= 0 && packet->slot < 9;
                ok = ok && packet->payload.size() < message.size();
                ok = ok && (!packet->counted || (packet->counter >= 0 && packet->counter < 256));
            }
            break;
        default:
            break;
        }
        NodeProtocol::typedCommand(QString::fromUtf8(message));
    }
    return ok;
}

} // namespace nodestreaminput
