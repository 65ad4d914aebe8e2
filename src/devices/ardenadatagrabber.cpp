/*
 * Decodes the headset's notifications into per-channel sample lists. addData picks the path by
 * format and size: single 20-byte packets are queued until four with matching counters form a
 * group, an 80-byte notification is a whole group, and the six-channel format decodes each packet
 * alone. Grouped packets end in decodeGroup, which spreads the slots over the channels. The paths
 * share the packet queue, the last counter and the loss total, so packets must be fed in order of
 * arrival and the state cleared before another stream begins.
 */
#include "devices/ardenadatagrabber.h"

#include "core/globalconsole.h"

namespace {

QList<QList<float>> emptyChannels(int count)
{
    QList<QList<float>> channels(qMax(0, count));
    return channels;
}

} // namespace

// The sample sits in the upper three bytes, so its sign bit becomes the sign of the int and no
// extension is needed: FF FF FF gives -256, and 00 00 01 gives 256.
int ar_read3BytesToInt(const QByteArray& bytes, int pos)
{
    if (pos < 0 || pos + 2 >= bytes.size())
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + pos;
    return int((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8));
}

ArdenaDataGrabber::ArdenaDataGrabber(int channels, enumArdenaFrameFormat format, QObject* parent)
    : QObject(parent)
{
    clear();
    m_channelCount = channels;
    m_format = format;
}

void ArdenaDataGrabber::setFormat(int channels, enumArdenaFrameFormat format)
{
    clear();
    m_channelCount = channels;
    m_format = format;
}

// Without the reset, leftover packets would be grouped with those of the next stream, and its
// first counter would be taken for a gap.
void ArdenaDataGrabber::clear()
{
    m_lostPackets = 0;
    m_lastCounter = 0;
    m_firstPacket = true;
    m_packets.clear();
    m_slots.clear();
}

float ArdenaDataGrabber::sample(const QByteArray& packet, int pos) const
{
    // The product is formed in double and narrowed last; one step of the 24-bit sample is 256
    // units, about 0.048 microvolts.
    return float(double(ar_read3BytesToInt(packet, pos)) * m_microVoltsInBit);
}

QList<QList<float>> ArdenaDataGrabber::addData(QByteArray data, int* lost)
{
    if (m_format == FrameFormat6x3)
        return sixChannelPath(data, lost);
    if (data.size() == 20) {
        m_packets.append(data);
        if (m_packets.size() < 4)
            return {};
        const quint8 b0 = quint8(m_packets.at(0).at(0));
        const quint8 b1 = quint8(m_packets.at(1).at(0));
        const quint8 b2 = quint8(m_packets.at(2).at(0));
        const quint8 b3 = quint8(m_packets.at(3).at(0));
        // A group starts at a counter divisible by four and runs on without a gap, such as 4, 5,
        // 6, 7. The casts make the comparison follow the byte's wrap-around.
        if (b0 % 4 == 0 && b1 == quint8(b0 + 1) && b2 == quint8(b1 + 1) && b3 == quint8(b2 + 1))
            return doFrameAsDefault();
        // Only the oldest packet goes, so the next arrival tests the window shifted by one. With
        // 5, 6, 7, 8 queued, packets are dropped until 8, 9, 10, 11 line up, and each dropped one
        // adds to the total.
        m_packets.removeFirst();
        GlobalConsole::writeLine(QStringLiteral("Lost packet [%1] %2 1:%3 2:%4 3:%5 4:%6")
                                     .arg(m_channelCount)
                                     .arg(m_name)
                                     .arg(b0)
                                     .arg(b1)
                                     .arg(b2)
                                     .arg(b3));
        ++m_lostPackets;
        return {};
    }
    if (data.size() == 80)
        return eightyBytePath(data, lost);
    return {};
}

QList<QList<float>> ArdenaDataGrabber::eightyBytePath(const QByteArray& data, int* lost)
{
    const quint8 counter = quint8(data.at(0));
    if (m_firstPacket) {
        m_firstPacket = false;
    } else if (counter != m_lastCounter) {
        const int step = int(counter) - int(m_lastCounter);
        // The counter is one byte and moves by four per notification, so going from 252 to 0 shows
        // as -252 and is no gap.
        if (step != 4 && step != -252) {
            GlobalConsole::writeLine(QStringLiteral("Packets (80 bytes) lost [%1] %2 before:%3 now:%4")
                                         .arg(step)
                                         .arg(m_name)
                                         .arg(m_lastCounter)
                                         .arg(counter));
            // Taken modulo 256: from 8 to 20 the advance is 12, of which 8 packets are missing;
            // from 20 back to 16 it is 252, which counts as late.
            const int advance = int(quint8(counter - m_lastCounter));
            // A counter less than half its range behind the last one is a notification that came late: nothing
            // was lost, and the next one is measured from the later counter.
            if (advance > 128)
                return parse80(data);
            // Each notification advances the counter by four packets: what it skipped beyond that is lost.
            const int missing = qMax(0, advance - 4);
            m_lostPackets += missing;
            if (lost)
                *lost = missing;
            emit lostPackets(missing);
        }
    }
    m_lastCounter = counter;
    return parse80(data);
}

QList<QList<float>> ArdenaDataGrabber::parse80(QByteArray data)
{
    // With nothing queued the four packets are decoded where they lie, without copies.
    if (m_packets.isEmpty() && data.size() >= 80) {
        QByteArray payload;
        payload.reserve(72);
        for (int i = 0; i < 4; ++i)
            payload.append(data.constData() + 20 * i + 2, 18);
        return decodeGroup(payload);
    }
    // Packets already queued are older and go first: with three waiting, the four oldest of seven
    // are decoded and three stay queued.
    for (int i = 0; i < 4; ++i)
        m_packets.append(data.mid(20 * i, 20));
    return doFrameAsDefault();
}

// Drops the two leading bytes of each packet and joins the remaining 18, so samples can be read
// across packet borders as one run of 72 bytes. A short packet shortens the run, and sample() then
// answers 0 past its end.
QByteArray ArdenaDataGrabber::takeGroupPayload()
{
    QByteArray payload;
    payload.reserve(72);
    for (int i = 0; i < 4 && !m_packets.isEmpty(); ++i) {
        const QByteArray packet = m_packets.takeFirst();
        if (packet.size() >= 20)
            payload.append(packet.constData() + 2, 18);
        else
            payload.append(packet.mid(2, 18));
    }
    return payload;
}

QList<QList<float>> ArdenaDataGrabber::doFrameAsDefault()
{
    return decodeGroup(takeGroupPayload());
}

QList<QList<float>> ArdenaDataGrabber::decodeGroup(const QByteArray& payload)
{
    QList<QList<float>> result = emptyChannels(m_channelCount);
    if (m_slots.size() < 8)
        m_slots.resize(8);
    // Slots used for four and six channels, in the order of the output lists; the other slots of
    // the frame are skipped.
    static constexpr int four[] = {0, 3, 4, 7};
    static constexpr int six[] = {0, 2, 3, 4, 5, 7};
    // With one or two channels the eight slots of a frame are successive samples in time, so a
    // group of three frames gives 24 or 12 samples per channel; larger layouts give 3.
    const int perFrame = m_channelCount == 1 ? 8 : m_channelCount == 2 ? 4 : 1;
    for (QList<float>& channel : result)
        channel.reserve(3 * perFrame);
    for (int f = 0; f < 3; ++f) {
        // Each frame takes 24 bytes and each slot 3, so slot 2 of frame 1 starts at byte 30 and
        // the last slot ends at byte 71.
        for (int s = 0; s < 8; ++s)
            m_slots[s] = sample(payload, 24 * f + 3 * s);
        switch (m_channelCount) {
        case 1:
            for (int s = 0; s < 8; ++s)
                result[0].append(m_slots.at(s));
            break;
        case 2:
            for (int s = 0; s < 8; s += 2) {
                result[0].append(m_slots.at(s));
                result[1].append(m_slots.at(s + 1));
            }
            break;
        case 4:
            for (int c = 0; c < 4; ++c)
                result[c].append(m_slots.at(four[c]));
            break;
        case 6:
            for (int c = 0; c < 6; ++c)
                result[c].append(m_slots.at(six[c]));
            break;
        case 8:
            for (int c = 0; c < 8; ++c)
                result[c].append(m_slots.at(c));
            break;
        // An unsupported channel count yields lists without samples.
        default:
            break;
        }
    }
    return result;
}

// Takes slots 0 to 5 as the six channels, unlike the default layout, which skips slots 1 and 6.
// With another channel count the packets are still consumed but the lists stay empty.
QList<QList<float>> ArdenaDataGrabber::doFrameAs6x3()
{
    QList<QList<float>> result = emptyChannels(m_channelCount);
    const QByteArray payload = takeGroupPayload();
    if (m_slots.size() < 8)
        m_slots.resize(8);
    for (int f = 0; f < 3; ++f) {
        for (int s = 0; s < 8; ++s)
            m_slots[s] = sample(payload, 24 * f + 3 * s);
        if (m_channelCount == 6)
            for (int c = 0; c < 6; ++c)
                result[c].append(m_slots.at(c));
    }
    return result;
}

// Builds a block of zeros to stand in for a gap; the counters and the loss total are left alone.
QList<QList<float>> ArdenaDataGrabber::addLostPackets(int count)
{
    if (count <= 0)
        return {};
    QList<QList<float>> result = emptyChannels(m_channelCount);
    for (QList<float>& channel : result)
        channel.fill(0.0f, count);
    return result;
}

QList<QList<float>> ArdenaDataGrabber::sixChannelPath(const QByteArray& data, int* lost)
{
    QList<QList<float>> result = emptyChannels(6);
    // Bytes after the last whole packet are ignored, so 50 bytes give two packets.
    const int packets = int(data.size() / 20);
    for (QList<float>& channel : result)
        channel.reserve(packets);
    for (int p = 0; p < packets; ++p) {
        const int at = 20 * p;
        const quint8 counter = quint8(data.at(at));
        if (m_firstPacket) {
            m_firstPacket = false;
            m_lastCounter = counter;
            continue;
        }
        // Here the counter moves by one per packet; the cast lets 0 follow 255.
        if (counter != quint8(m_lastCounter + 1)) {
            const int advance = int(quint8(counter - m_lastCounter));
            m_lostPackets += advance;
            if (lost)
                *lost = advance;
            emit lostPackets(advance);
            if (advance > 0 && m_fillLostPackets) {
                const bool known = m_lastValues.size() == 6;
                for (int n = 0; n < advance; ++n)
                    for (int c = 0; c < 6; ++c)
                        result[c].append(known ? m_lastValues.at(c) : 0.0f);
            }
            GlobalConsole::writeLine(QStringLiteral("Lost packet [%1 ch] %2 o%3 n%4")
                                         .arg(m_channelCount)
                                         .arg(m_name)
                                         .arg(m_lastCounter)
                                         .arg(counter));
        }
        m_lastCounter = counter;
        // One packet is one sample per channel: two leading bytes, then six samples of three
        // bytes.
        for (int c = 0; c < 6; ++c)
            result[c].append(sample(data, at + 2 + 3 * c));
    }
    if (!result.first().isEmpty()) {
        m_lastValues.resize(result.size(), 0.0f);
        for (int c = 0; c < int(result.size()); ++c)
            m_lastValues[c] = result.at(c).first();
    }
    return result;
}
