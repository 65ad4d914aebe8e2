/*
 * Decodes the packets of the belts and sensors into one list of scaled samples per channel. The
 * formats share a scheme: a mask, flag or mode field says whether a sample comes as an absolute
 * value or as a difference from the one before. The parsers therefore walk the bytes in order, and
 * a wrong width at one sample would shift all that follow. The byte readers check bounds and give
 * 0 past the end, so a packet that passes a parser's size check yields its full number of samples
 * even if it ends early. Nothing is kept between packets.
 */
#include "devices/lumbrixdevice.h"

#include <QVarLengthArray>

namespace {

// The sum is formed in 64 bits so that an index near the int limit can't wrap round and pass.
bool inside(const QByteArray& data, int index, int length)
{
    return index >= 0 && length >= 1 && qint64(index) + length <= data.size();
}

const uchar* at(const QByteArray& data, int index)
{
    return reinterpret_cast<const uchar*>(data.constData()) + index;
}

void storeCounter(const QByteArray& data, unsigned short* counter)
{
    if (counter)
        *counter = quint16(readBytesToUInt16(data, 0));
}

// Eight frames of a mask byte and one field per channel: a set bit carries an absolute 16-bit value, a clear one
// a signed byte added to the previous sample.
ChannelBlock readMaskedFrames(const QByteArray& data, int channels, int bitOffset)
{
    ChannelBlock out(channels);
    for (QList<float>& c : out)
        c.reserve(8);
    QList<float> prev(channels, 0.0f);
    int pos = 2;
    for (int frame = 0; frame < 8; ++frame) {
        // The mask is read anew for each frame. With two channels and bitOffset 0, the bytes 01 10
        // 00 FE set channel 0 to 16 and move channel 1 by -2.
        const int mask = inside(data, pos, 1) ? *at(data, pos) : 0;
        pos += 1;
        for (int k = 0; k < channels; ++k) {
            // bitOffset is the mask bit of channel 0 and must not be negative. Channels that would
            // fall beyond bit 7 are read as one-byte differences.
            const int bit = bitOffset + k;
            if (bit <= 7 && (mask >> bit) & 1) {
                prev[k] = float(readBytesToInt16(data, pos));
                pos += 2;
            } else {
                prev[k] += float(readBytesToInt8(data, pos));
                pos += 1;
            }
            out[k].append(prev[k]);
        }
    }
    return out;
}

void scale(QList<float>& samples, double factor, bool clampAtZero = false)
{
    for (float& v : samples) {
        v = float(double(v) * factor);
        if (clampAtZero && v < 0.0f)
            v = 0.0f;
    }
}

} // namespace

quint32 readBytesToUInt32(const QByteArray& data, int index, int length)
{
    if (length > 4 || !inside(data, index, length))
        return 0;
    quint32 v = 0;
    for (int i = 0; i < length; ++i)
        v |= quint32(*at(data, index + i)) << (8 * i);
    return v;
}

quint64 readBytesToUInt64(const QByteArray& data, int index, int length)
{
    if (length > 8 || !inside(data, index, length))
        return 0;
    quint64 v = 0;
    for (int i = 0; i < length; ++i)
        v |= quint64(*at(data, index + i)) << (8 * i);
    return v;
}

int readBytesToInt16(const QByteArray& data, int index)
{
    // The cast to qint16 restores the sign: FF FF reads as -1 here and as 65535 in
    // readBytesToUInt16.
    return inside(data, index, 2) ? int(qint16(quint16(*at(data, index) | (*at(data, index + 1) << 8)))) : 0;
}

int readBytesToUnsignedInt16(const QByteArray& data, int index)
{
    return readBytesToInt16(data, index);
}

int readBytesToInt16Inv(const QByteArray& data, int index)
{
    return inside(data, index, 2) ? int(qint16(quint16((*at(data, index) << 8) | *at(data, index + 1)))) : 0;
}

int readBytesToUInt16(const QByteArray& data, int index)
{
    return inside(data, index, 2) ? int(*at(data, index) | (*at(data, index + 1) << 8)) : 0;
}

int readBytesToInt8(const QByteArray& data, int index)
{
    return inside(data, index, 1) ? int(qint8(*at(data, index))) : 0;
}

int readBytesToUInt8(const QByteArray& data, int index)
{
    return readBytesToInt8(data, index);
}

int LumbrixDevice::read3BytesToInt(const QByteArray& data, int index)
{
    if (!inside(data, index, 3))
        return 0;
    const quint32 raw = (quint32(*at(data, index)) << 16) | (quint32(*at(data, index + 1)) << 8) | *at(data, index + 2);
    // Moves the 24-bit sign to bit 31 and shifts back with sign: FF FF FE becomes FFFFFE00 and
    // then -2. The bytes come most significant first, unlike the 16-bit differences in the same
    // belt packet.
    return int(qint32(raw << 8) >> 8);
}

ChannelBlock LumbrixDevice::ParseData(QByteArray data, int channelCount, int refIndex, int dropIndex,
                                      QList<double> gains, QList<double> offsets, unsigned short*)
{
    if (channelCount <= 0)
        return {};
    // One channel is read as two, whose difference is returned at the end. Up to 16 channels a
    // packet holds 4 frames with 4-byte mode headers, since 16 times 2 bits fill 32; wider ones
    // hold 3 frames with 8-byte headers.
    const int n = channelCount == 1 ? 2 : channelCount;
    const int frames = n <= 16 ? 4 : 3;
    const int headerBytes = n <= 16 ? 4 : 8;
    // The integer samples, frame by frame; a packet carries at most 32 channels' modes.
    QVarLengthArray<int, 4 * 32> values(qsizetype(frames) * n);
    int pos = 0;
    for (int c = 0; c < n; ++c, pos += 3)
        values[c] = read3BytesToInt(data, pos);
    for (int f = 1; f < frames; ++f) {
        const quint64 header = readBytesToUInt64(data, pos, headerBytes);
        pos += headerBytes;
        for (int c = 0; c < n; ++c) {
            // Two bits per channel, lowest first: a header of 9 gives channel 0 mode 1 and channel
            // 1 mode 2. The test keeps the shift below 64, from where on it would be undefined.
            const int mode = 2 * c < 64 ? int((header >> (2 * c)) & 3) : 0;
            const int previous = values[(f - 1) * n + c];
            int& v = values[f * n + c];
            switch (mode) {
            case 0:
                v = previous + readBytesToInt8(data, pos);
                pos += 1;
                break;
            case 1:
                v = previous + readBytesToInt16(data, pos);
                pos += 2;
                break;
            case 2:
                v = read3BytesToInt(data, pos);
                pos += 3;
                break;
            // Mode 3 yields no measured value: its 4 bytes are skipped to stay aligned, and the 0
            // becomes the base of the next difference.
            default:
                v = 0;
                pos += 4;
                break;
            }
        }
    }
    ChannelBlock out(n);
    for (int c = 0; c < n; ++c) {
        // Missing gains and offsets count as 1 and 0. The offset is in raw counts and comes off
        // before scaling: 1000 counts with neither give about 24.2 microvolts.
        const double gain = gains.size() > c ? gains.at(c) : 1.0;
        const double offset = offsets.size() > c ? offsets.at(c) : 0.0;
        out[c].resize(frames);
        for (int f = 0; f < frames; ++f)
            out[c][f] = float(((double(values[f * n + c]) - offset) * BeltResolution) * gain);
    }
    // Subtracts the reference from the other channels and removes it, so 16 channels leave 15, and
    // 21 leave 19 when a second one is dropped too. Without a valid refIndex, dropIndex has no
    // effect.
    if (refIndex >= 0 && refIndex < n && n > 2) {
        const QList<float> reference = out.at(refIndex);
        for (int c = 0; c < n; ++c) {
            if (c == refIndex)
                continue;
            for (int i = 0; i < frames; ++i)
                out[c][i] -= reference.at(i);
        }
        if (dropIndex >= 0 && dropIndex < n && dropIndex != refIndex) {
            // Higher index first, so that the lower one still points at its channel.
            out.removeAt(qMax(refIndex, dropIndex));
            out.removeAt(qMin(refIndex, dropIndex));
        } else {
            out.removeAt(refIndex);
        }
    } else if (n == 2) {
        for (int i = 0; i < frames; ++i)
            out[0][i] -= out.at(1).at(i);
        out.removeLast();
    }
    return out;
}

ChannelBlock LumbrixDevice::ParseData16to1(QByteArray data, unsigned short* counter)
{
    return ParseData(data, 1, -1, -1, {}, {}, counter);
}

ChannelBlock LumbrixDevice::ParseSingleChannelData(QByteArray data, double resolution, unsigned short* counter)
{
    ChannelBlock out(1);
    if (data.size() < 31)
        return out;
    storeCounter(data, counter);
    // Bit i belongs to sample i. With a mask of 1, sample 0 takes bytes 6 and 7 as an absolute
    // value and sample 1 takes byte 8 as a difference.
    const quint32 mask = readBytesToUInt32(data, 2, 4);
    int pos = 6;
    int previous = 0;
    out[0].reserve(32);
    for (int i = 0; i < 32; ++i) {
        int v;
        if ((mask >> i) & 1) {
            v = readBytesToInt16(data, pos);
            pos += 2;
        } else {
            v = int(float(previous) + float(readBytesToInt8(data, pos)));
            pos += 1;
        }
        // The sensors mark a missing sample with 32767.
        if (v == 32767)
            v = 0;
        // A replaced sample is also the base of the next difference, so counting restarts from 0
        // after it.
        previous = v;
        out[0].append(float(double(v) * resolution));
    }
    return out;
}

ChannelBlock LumbrixDevice::ParseEMGData(QByteArray data, unsigned short* counter)
{
    return ParseSingleChannelData(data, EMGResolution, counter);
}

ChannelBlock LumbrixDevice::ParseECGData(QByteArray data, unsigned short* counter)
{
    return ParseSingleChannelData(data, EcgResolution, counter);
}

ChannelBlock LumbrixDevice::ParseXYZData(QByteArray data, unsigned short* counter, bool withGyro, int bitOffset,
                                         double accScale, double gyroScale)
{
    const int m = withGyro ? 6 : 3;
    if (data.size() <= 10)
        return ChannelBlock(m);
    storeCounter(data, counter);
    ChannelBlock out = readMaskedFrames(data, m, bitOffset);
    for (int k = 0; k < m; ++k)
        scale(out[k], k < 3 ? accScale * AccResolution : gyroScale * GyroResolution);
    // A last sample of 0 on the last channel is one the sensor did not fill.
    QList<float>& last = out.last();
    // Scaling leaves a raw 0 at exactly 0, so the test still holds here; an ending of 12, 0
    // becomes 12, 12.
    if (last.size() > 2 && last.last() == 0.0f)
        last.last() = last.at(last.size() - 2);
    return out;
}

ChannelBlock LumbrixDevice::ParseEEMGData(QByteArray data, unsigned short* counter)
{
    ChannelBlock out(1);
    if (data.size() <= 10)
        return out;
    storeCounter(data, counter);
    out[0].reserve(8);
    float previous = 0.0f;
    int pos = 2;
    for (int frame = 0; frame < 8; ++frame) {
        const int flag = inside(data, pos, 1) ? *at(data, pos) : 0;
        pos += 1;
        if (flag == 1) {
            previous = float(readBytesToInt16(data, pos));
            pos += 2;
        } else {
            previous += float(readBytesToInt8(data, pos));
            pos += 1;
        }
        out[0].append(previous);
    }
    // Clamping waits until all differences are resolved; clamping the running value would shift
    // the samples after it.
    scale(out[0], EMGResolution, true);
    return out;
}

ChannelBlock LumbrixDevice::ParseEEMG_XYZData(QByteArray data, unsigned short* counter, bool withGyro, double accScale,
                                              double gyroScale)
{
    const int m = withGyro ? 7 : 4;
    if (data.size() <= 10)
        return ChannelBlock(m);
    storeCounter(data, counter);
    // Channel 0 is the envelope, 1 to 3 are the accelerometer and, with withGyro, 4 to 6 the
    // gyroscope.
    ChannelBlock out = readMaskedFrames(data, m, 0);
    scale(out[0], EMGResolution, true);
    for (int k = 1; k < m; ++k)
        scale(out[k], k < 4 ? accScale * AccResolution : gyroScale * GyroResolution);
    return out;
}

QPair<ChannelBlock, ChannelBlock> LumbrixDevice::ParseEEMG_XYZData_Separate(QByteArray data, unsigned short* counter,
                                                                            bool withGyro, double accScale,
                                                                            double gyroScale)
{
    ChannelBlock all = ParseEEMG_XYZData(data, counter, withGyro, accScale, gyroScale);
    // Even a short packet yields at least four lists, so takeFirst has one to take; what stays in
    // all is the motion.
    ChannelBlock envelope{all.takeFirst()};
    return {envelope, all};
}
