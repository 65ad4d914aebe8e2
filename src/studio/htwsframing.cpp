#include "studio/htwsframing.h"

#include <algorithm>

namespace {

QByteArray lineWithoutEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isEmptyLine(const QByteArray& line)
{
    return line == "\n" || line == "\r\n";
}

// The comma-separated tokens of a header value, lower-cased.
QList<QByteArray> tokens(const QByteArray& value)
{
    QList<QByteArray> list;
    for (const QByteArray& part : value.split(','))
        list.append(part.trimmed().toLower());
    return list;
}

} // namespace

HTWSFraming::HTWSFraming(int headLimit, std::function<qint64(const Head&)> bodyLimit)
    : m_headLimit(headLimit)
    , m_bodyLimit(std::move(bodyLimit))
{
}

HTWSFraming::Fault HTWSFraming::fail(Fault fault)
{
    m_fault = fault;
    m_line.clear();
    return fault;
}

HTWSFraming::Fault HTWSFraming::feed(const char* data, qint64 size, QList<Head>& heads, qint64* used)
{
    qint64 at = 0;
    bool bodyEnded = false;
    while (m_fault == Fault::None && at < size && !bodyEnded) {
        switch (m_state) {
        case State::Body:
        case State::ChunkData: {
            const qint64 taken = std::min(m_remaining, size - at);
            if (m_bodyReceiver && taken > 0)
                m_bodyReceiver(data + at, taken);
            at += taken;
            m_remaining -= taken;
            m_bodyBytes += taken;
            if (m_remaining == 0) {
                if (m_state == State::Body) {
                    m_state = State::Head;
                    bodyEnded = m_stopAtBodyEnd;
                } else {
                    m_state = State::ChunkDataEnd;
                }
            }
            break;
        }
        default: {
            const char c = data[at++];
            // blank lines before a request line are allowed
            if (m_state == State::Head && m_line.isEmpty() && (c == '\r' || c == '\n'))
                break;
            m_line.append(c);
            if (m_state == State::Head ? m_line.size() > m_headLimit : m_line.size() > 1024)
                return fail(m_state == State::Head ? Fault::HeadTooLarge : Fault::Malformed);
            if (c != '\n')
                break;
            if (m_state == State::Head) {
                if (!m_line.endsWith("\n\n") && !m_line.endsWith("\n\r\n"))
                    break;
                Head head;
                if (!headComplete(head))
                    return fail(Fault::Malformed);
                m_line.clear();
                m_limit = m_bodyLimit ? m_bodyLimit(head) : 0;
                if (!head.chunked && head.contentLength > m_limit)
                    return fail(Fault::BodyTooLarge);
                heads.append(head);
                m_bodySeen = 0;
                m_bodyBytes = 0;
                m_remaining = head.contentLength;
                m_state = head.chunked ? State::ChunkSize : head.contentLength > 0 ? State::Body : State::Head;
            } else if (m_state == State::ChunkSize) {
                qint64 chunk = 0;
                if (!chunkSize(chunk))
                    return fail(Fault::Malformed);
                m_line.clear();
                m_bodySeen += chunk;
                if (m_bodySeen > m_limit)
                    return fail(Fault::BodyTooLarge);
                m_remaining = chunk;
                m_trailerBytes = 0;
                m_state = chunk > 0 ? State::ChunkData : State::Trailer;
            } else if (m_state == State::ChunkDataEnd) {
                if (!isEmptyLine(m_line))
                    return fail(Fault::Malformed);
                m_line.clear();
                m_state = State::ChunkSize;
            } else {
                const bool last = isEmptyLine(m_line);
                m_trailerBytes += int(m_line.size());
                m_line.clear();
                if (m_trailerBytes > m_headLimit)
                    return fail(Fault::HeadTooLarge);
                if (last) {
                    m_state = State::Head;
                    bodyEnded = m_stopAtBodyEnd;
                }
            }
            break;
        }
        }
    }
    if (used)
        *used = at;
    return m_fault;
}

bool HTWSFraming::headComplete(Head& head)
{
    QList<QByteArray> lines = m_line.split('\n');
    const QList<QByteArray> request = lineWithoutEnd(lines.takeFirst()).split(' ');
    if (request.size() != 3 || request.at(0).isEmpty() || request.at(1).isEmpty())
        return false;
    head.method = request.at(0);
    head.target = request.at(1);
    if (request.at(2) == "HTTP/1.0")
        head.http10 = true;
    else if (request.at(2) != "HTTP/1.1")
        return false;

    bool close = false;
    bool keepAlive = false;
    bool hasLength = false;
    bool hasCoding = false;
    for (const QByteArray& raw : std::as_const(lines)) {
        const QByteArray line = lineWithoutEnd(raw);
        if (line.isEmpty())
            continue;
        // folded header lines are obsolete and a way to hide one header inside another
        if (line.startsWith(' ') || line.startsWith('\t'))
            return false;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        head.headers.append(qMakePair(line.left(colon), value));
        if (name == "content-length") {
            if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            // a length past any limit needs no exact value
            const qint64 length = value.size() > 15 ? Q_INT64_C(999999999999999) : value.toLongLong();
            if (hasLength && length != head.contentLength)
                return false;
            hasLength = true;
            head.contentLength = length;
        } else if (name == "transfer-encoding") {
            hasCoding = true;
            head.chunked = tokens(value).constLast() == "chunked";
            if (!head.chunked)
                return false;
        } else if (name == "connection") {
            const QList<QByteArray> list = tokens(value);
            close = close || list.contains("close");
            keepAlive = keepAlive || list.contains("keep-alive");
        }
    }
    // both at once let two readers of the stream disagree on where the body ends
    if (hasLength && hasCoding)
        return false;
    if (head.chunked)
        head.contentLength = 0;
    head.close = close || (head.http10 && !keepAlive);
    return true;
}

QByteArray HTWSFraming::Head::value(const QByteArray& name) const
{
    for (auto it = headers.crbegin(); it != headers.crend(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return QByteArray();
}

bool HTWSFraming::Head::namesHostOnce() const
{
    int hosts = 0;
    for (const auto& header : headers) {
        if (header.first.compare("host", Qt::CaseInsensitive) != 0)
            continue;
        if (++hosts > 1 || header.second.isEmpty())
            return false;
    }
    return hosts == 1 || http10;
}

bool HTWSFraming::chunkSize(qint64& size) const
{
    QByteArray text = lineWithoutEnd(m_line);
    const qsizetype extension = text.indexOf(';');
    if (extension >= 0)
        text.truncate(extension);
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 15)
        return false;
    bool ok = false;
    size = text.toLongLong(&ok, 16);
    return ok && size >= 0;
}
