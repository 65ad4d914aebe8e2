/*
 * Cuts a byte stream at braces, carrying an unfinished run over from one chunk to the next in
 * m_buffer.
 */
#include "receivers/bracketedmessage.h"

#include "receivers/nodeframing.h"

BracketedMessage::BracketedMessage(QObject* parent) : QObject(parent) {}

QList<QByteArray> BracketedMessage::fetchMessage(const QByteArray& chunk)
{
    const char* p = chunk.constData();
    const char* const end = p + chunk.size();
    while (p < end) {
        const char* brace = p;
        while (brace < end && *brace != MSG_START && *brace != MSG_END)
            ++brace;
        const qsizetype run = brace - p;
        if (m_overflow) {
            m_dropped += run;
        } else if (m_buffer.size() + run > MaxMessageBytes) {
            // The whole run goes, its buffered part included: with 65530 bytes held, 7 more drop
            // all 65537.
            m_dropped += m_buffer.size() + run;
            m_buffer.clear();
            m_overflow = true;
        } else {
            m_buffer.append(p, run);
        }
        if (brace == end)
            break;
        // The brace that ends an overlong run yields no message; it only lets collecting resume.
        if (m_overflow)
            m_overflow = false;
        else if (!m_buffer.isEmpty())
            m_ready.append(std::exchange(m_buffer, QByteArray()));
        p = brace + 1;
    }
    // Emptied before emitting, so a slot that calls back in cannot alter the list being walked.
    const QList<QByteArray> ready = std::exchange(m_ready, {});
    for (const QByteArray& message : ready)
        emit messageReceived(message);
    return ready;
}

void BracketedMessage::clear()
{
    // The droppedBytes() total is kept.
    m_ready.clear();
    m_buffer.clear();
    m_overflow = false;
}
