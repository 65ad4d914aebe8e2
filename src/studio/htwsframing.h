#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>

// Follows the bytes of one HTTP/1.x connection request by request, so that each request is judged by
// its head (its version, whether the client closes after it, how long its body is) before the HTTP
// library reads and keeps the body.
class HTWSFraming
{
public:
    struct Head
    {
        QByteArray method;
        QByteArray target;
        bool http10 = false;
        // The connection ends with the reply to this request: asked for, or HTTP/1.0 without keep-alive.
        bool close = false;
        qint64 contentLength = 0;
        bool chunked = false;
        // As sent, in order.
        QList<QPair<QByteArray, QByteArray>> headers;

        bool hasBody() const { return chunked || contentLength > 0; }
        // The value of the last header of this name (any case), empty when there is none.
        QByteArray value(const QByteArray& name) const;
        // One Host header with a value, which an HTTP/1.0 request may leave out (RFC 9112).
        bool namesHostOnce() const;
    };
    enum class Fault { None, Malformed, HeadTooLarge, BodyTooLarge };

    // The longest head in bytes, and the largest body a request with this head may carry.
    HTWSFraming(int headLimit, std::function<qint64(const Head&)> bodyLimit);

    // Takes the bytes that came; heads completed among them are appended. After a fault the
    // connection cannot be followed any more and later bytes are ignored. With stopAtBodyEnd set, it
    // stops where a request's body ends and tells through used how far it got.
    Fault feed(const char* data, qint64 size, QList<Head>& heads, qint64* used = nullptr);
    Fault fault() const { return m_fault; }
    void setStopAtBodyEnd(bool stop) { m_stopAtBodyEnd = stop; }
    // Every body's bytes as they pass, chunked ones without their framing.
    void setBodyReceiver(std::function<void(const char* data, qint64 size)> receiver) { m_bodyReceiver = std::move(receiver); }
    // Part of a request head has come, not all of it.
    bool inHead() const { return m_state == State::Head && !m_line.isEmpty(); }
    // A head has come and its body has not ended yet.
    bool inBody() const { return m_state != State::Head; }
    // The bytes of the current or last body so far.
    qint64 bodyReceived() const { return m_bodyBytes; }
    // The body limit of the last head.
    qint64 bodyLimit() const { return m_limit; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer };

    bool headComplete(Head& head);
    bool chunkSize(qint64& size) const;
    Fault fail(Fault fault);

    const int m_headLimit;
    const std::function<qint64(const Head&)> m_bodyLimit;
    State m_state = State::Head;
    Fault m_fault = Fault::None;
    // The head or the chunk line being gathered.
    QByteArray m_line;
    int m_trailerBytes = 0;
    qint64 m_remaining = 0;
    qint64 m_bodySeen = 0;
    qint64 m_bodyBytes = 0;
    qint64 m_limit = 0;
    bool m_stopAtBodyEnd = false;
    std::function<void(const char*, qint64)> m_bodyReceiver;
};
