#pragma once

// One pass of everything the host does with the bytes a grid node sends, for the fuzzer and its replay test.
// Answers false when the splitter or a decoder breaks its promise.

#include "core/globalconsole.h"
#include "receivers/bracketedmessage.h"
#include "receivers/nodeprotocol.h"
#include "receivers/vorurero.h"

#include <QByteArray>
#include <QList>

namespace nodestreaminput {

// A link without a port, whose device list names one device of each parser's kind.
inline VoruRero& link()
{
    static VoruRero* node = [] {
        // Nothing here runs an event loop for the console's entries.
        GlobalConsole::FullOptimization = true;
        auto* n = new VoruRero(nullptr);
        n->bleConnectToDevices({"Ardena-8 (0012)", "LX2-EEG16-1040", "LX2-EEG21-2001", "LX2-EEG16-1041[ECG]",
                                "EMG-KORA-1085[EMGXYZ]", "EMG-KORA-1087[eEMGXYZ]", "EMG-KORA-1090[eEMG]", "ECG-KORA-1"});
        for (const char* c : {"c=Ardena-8 (0012)", "c=LX2-EEG16-1040", "c=LX2-EEG21-2001", "c=LX2-EEG16-1041",
                              "c=EMG-KORA-1085", "c=EMG-KORA-1087", "c=EMG-KORA-1090", "c=ECG-KORA-1"})
            n->parseMessage(c);
        return n;
    }();
    return *node;
}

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
        // Every parser behind the link, on whatever the node may send.
        link().parseMessage(message);
    }
    return ok;
}

} // namespace nodestreaminput
