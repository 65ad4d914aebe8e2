/*
 * Follows a WebSocket byte stream from frame to frame, skipping payloads, until it meets an
 * unmasked frame or one it cannot follow. Pieces may be split anywhere: m_have counts the header
 * bytes gathered and m_remaining the payload still to skip. Once the state has left Following,
 * later calls just return it.
 */
#include "studio/htwsframes.h"

namespace {

bool knownOpcode(int opcode)
{
    return opcode <= 2 || (opcode >= 8 && opcode <= 10);
}

} // namespace

HTWSFrames::State HTWSFrames::feed(const char* data, qint64 size)
{
    qint64 at = 0;
    while (m_state == State::Following && at < size) {
        if (m_remaining > 0) {
            const quint64 taken = qMin(m_remaining, quint64(size - at));
            m_remaining -= taken;
            at += qint64(taken);
            continue;
        }
        m_header[m_have++] = static_cast<unsigned char>(data[at++]);
        if (m_have < 2)
            continue;
        const unsigned char first = m_header[0];
        const unsigned char second = m_header[1];
        if (!(second & 0x80)) {
            m_state = State::Unmasked;
            break;
        }
        // reserved bits and unknown opcodes the library closes on by itself
        if ((first & 0x70) || !knownOpcode(first & 0x0F)) {
            m_state = State::Stopped;
            break;
        }
        const int shortLength = second & 0x7F;
        const int lengthBytes = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
        // The four mask bytes end the header: a payload of 5 bytes has a header of 6, one of 300 a
        // header of 8.
        if (m_have < 2 + lengthBytes + 4)
            continue;
        quint64 length = quint64(shortLength);
        if (lengthBytes > 0) {
            // The length comes high byte first: 0x01 0x2C gives 300.
            length = 0;
            for (int i = 0; i < lengthBytes; ++i)
                length = (length << 8) | m_header[2 + i];
        }
        if (length >> 63) {
            m_state = State::Stopped;
            break;
        }
        m_remaining = length;
        m_have = 0;
    }
    return m_state;
}
