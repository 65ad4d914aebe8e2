#pragma once

#include <QtGlobal>

// Follows the frames a WebSocket client sends by their headers, so that a frame the client did not mask is told
// before the WebSocket library, which reads one as readily as a masked one, takes it.
class HTWSFrames
{
public:
    enum class State { Following, Unmasked, Stopped };

    // Takes the bytes that came next. From the first frame without a mask on, or one whose header the library
    // refuses by itself, it takes no more.
    State feed(const char* data, qint64 size);
    // Payload of the current frame still to come, which needs no look: passed over by pass().
    quint64 payloadLeft() const { return m_remaining; }
    void pass(quint64 size) { m_remaining -= qMin(size, m_remaining); }
    // Gives up following, where it can no longer tell where a frame starts.
    void stop() { m_state = State::Stopped; }
    State state() const { return m_state; }

private:
    unsigned char m_header[14] = {};
    int m_have = 0;
    quint64 m_remaining = 0;
    State m_state = State::Following;
};
