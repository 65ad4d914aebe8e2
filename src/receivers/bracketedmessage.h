#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// Splits a node's byte stream into the messages between braces. Either brace ends a message, so a lost brace
// costs at most the message it belonged to; empty messages never come out. A run that never meets a brace is
// dropped once it outgrows MaxMessageBytes, and the stream picks up again at the next brace.
class BracketedMessage : public QObject
{
    Q_OBJECT
public:
    // Far above the longest message a node sends (a settings description of a few kilobytes).
    static constexpr qsizetype MaxMessageBytes = 65536;

    explicit BracketedMessage(QObject* parent = nullptr);

    // Feeds a chunk of any size and cut; returns the messages it completed, oldest first, without braces, after
    // emitting messageReceived for each of them.
    QList<QByteArray> fetchMessage(const QByteArray& chunk);
    void clear();

    qsizetype bufferedBytes() const { return m_buffer.size(); }
    // Bytes thrown away because no brace came in time.
    qint64 droppedBytes() const { return m_dropped; }

signals:
    void messageReceived(QByteArray message);

private:
    QByteArray m_buffer;
    QList<QByteArray> m_ready;
    bool m_overflow = false;
    qint64 m_dropped = 0;
};
