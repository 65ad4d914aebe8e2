#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <bit>

// The headset's packet layouts: four 20-byte packets (or one 80-byte notification) carrying three frames of
// eight slots, or 20-byte packets of six channels.
enum enumArdenaFrameFormat { FrameFormatDefault = 0, FrameFormat6x3 = 18 };

// The 24-bit big-endian sample at pos as the upper three bytes of a signed 32-bit value; 0 outside the array.
int ar_read3BytesToInt(const QByteArray& bytes, int pos);

// Turns the headset's notifications into microvolt blocks, one list per channel: reassembles the packet groups,
// checks the packet counters, counts the lost packets and, when asked, fills the gaps.
class ArdenaDataGrabber : public QObject
{
    Q_OBJECT
public:
    ArdenaDataGrabber(int channels, enumArdenaFrameFormat format, QObject* parent = nullptr);

    void setFormat(int channels, enumArdenaFrameFormat format);
    void clear();
    // lost, when given, is written only when the six-channel or the 80-byte path sees a counter gap.
    QList<QList<float>> addData(QByteArray data, int* lost = nullptr);
    QList<QList<float>> parse80(QByteArray data);
    // Both take the four oldest queued packets; the caller makes sure four are queued.
    QList<QList<float>> doFrameAsDefault();
    QList<QList<float>> doFrameAs6x3();
    QList<QList<float>> addLostPackets(int count);

    int channelCount() const { return m_channelCount; }
    enumArdenaFrameFormat format() const { return m_format; }
    int queuedPackets() const { return int(m_packets.size()); }

    // One unit of the 32-bit value that holds a sample in its upper three bytes, in microvolts: one step below
    // 800000 / 2^32.
    static constexpr double m_microVoltsInBit = std::bit_cast<double>(0x3F2869FFFFFFFFFFull);

private:
    int m_channelCount = 0;
    enumArdenaFrameFormat m_format = FrameFormatDefault;

public:
    int m_lostPackets = 0;
    QString m_name;
    bool m_fillLostPackets = false;

signals:
    void lostPackets(int count);

private:
    float sample(const QByteArray& packet, int pos) const;
    QByteArray takeGroupPayload();
    // Three frames of eight slots from 72 payload bytes, given out by channel count.
    QList<QList<float>> decodeGroup(const QByteArray& payload);
    QList<QList<float>> sixChannelPath(const QByteArray& data, int* lost);
    QList<QList<float>> eightyBytePath(const QByteArray& data, int* lost);

    QList<float> m_slots;
    QList<QByteArray> m_packets;
    // Set by a reset: the next counted packet only gives the counter to compare with.
    bool m_firstPacket = true;
    quint8 m_lastCounter = 0;
    QList<float> m_lastValues;
};
