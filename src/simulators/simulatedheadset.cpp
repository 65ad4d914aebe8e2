/*
 * Plays an EEG headset: a two-byte write to Control chooses packet format and rate, and a timer
 * then sends on Data whatever frames the clock says are due. Samples depend only on frame and
 * slot, so a receiver's result can be compared with sampleAt(). All packets pass through send(),
 * which loses or repeats them after their counters are assigned.
 */
#include "simulators/simulatedheadset.h"

#include "core/clock.h"
#include "devices/abstractbledevice.h"
#include "devices/devicetimer.h"

#include <cmath>

namespace {

const QBluetoothUuid deviceInformation(QBluetoothUuid::ServiceClassUuid::DeviceInformation);

// High byte first, in two's complement: -2 becomes FF FF FE. Only the low 24 bits are kept.
void put24(QByteArray& out, qint32 v)
{
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

QBluetoothAddress nextAddress()
{
    // Counts on through the whole process, so that each headset has its own address; the simulated
    // host finds peripherals by it.
    static quint64 next = 0xA0B0C0000001ull;
    return QBluetoothAddress(next++);
}

} // namespace

const QBluetoothUuid SimulatedHeadset::Service(QStringLiteral("{f0001298-0451-4000-b000-000000000000}"));
const QBluetoothUuid SimulatedHeadset::Data(QStringLiteral("{f0001299-0451-4000-b000-000000000000}"));
const QBluetoothUuid SimulatedHeadset::Control(QStringLiteral("{f000129a-0451-4000-b000-000000000000}"));

SimulatedHeadset::SimulatedHeadset(const QString& name, int channels, QObject* parent)
    : SimulatedPeripheral(name, nextAddress(), parent), m_channels(channels)
{
    addCharacteristic(BATTERY_SERVICE, BATTERY_LEVEL_CHAR,
                      QLowEnergyCharacteristic::Read | QLowEnergyCharacteristic::Notify, QByteArray(1, char(87)));
    addCharacteristic(deviceInformation, QBluetoothUuid(QBluetoothUuid::CharacteristicType::ModelNumberString),
                      QLowEnergyCharacteristic::Read, "AR8");
    addCharacteristic(deviceInformation, QBluetoothUuid(QBluetoothUuid::CharacteristicType::FirmwareRevisionString),
                      QLowEnergyCharacteristic::Read, "v1.3");
    addCharacteristic(Service, Data, QLowEnergyCharacteristic::Notify);
    addCharacteristic(Service, Control, QLowEnergyCharacteristic::Read | QLowEnergyCharacteristic::Write);
    m_stream = DeviceTimer::create(this);
    m_stream->setInterval(20);
    connect(m_stream, &DeviceTimer::timeout, this, &SimulatedHeadset::tick);
}

void SimulatedHeadset::setFirmwareRevision(const QByteArray& text)
{
    setValue(QBluetoothUuid(QBluetoothUuid::CharacteristicType::FirmwareRevisionString), text);
}

void SimulatedHeadset::setBatteryLevel(int percent)
{
    setValue(BATTERY_LEVEL_CHAR, QByteArray(1, char(percent)));
}

// Each slot is shifted by 0.7 radians, so that mixed-up slots show: frame 0 gives 0 in slot 0 and
// 676 in slot 1.
qint32 SimulatedHeadset::sampleAt(qint64 frame, int slot)
{
    // 50 microvolts is about 1049 steps of 0.0477 microvolts.
    return qint32(std::lround(1049.0 * std::sin(2.0 * M_PI * double(frame) / 25.0 + 0.7 * slot)));
}

QList<QByteArray> SimulatedHeadset::encodeGroup(quint8 counter, const Frames& frames)
{
    // Three frames of eight 3-byte slots make 72 bytes, cut into four parts of 18. Packets and
    // frames do not line up: the first packet holds slots 0 to 5 of frame 0, the second slots 6
    // and 7 and then slots 0 to 3 of frame 1.
    QByteArray payload;
    payload.reserve(72);
    for (const auto& frame : frames)
        for (qint32 v : frame)
            put24(payload, v);
    QList<QByteArray> packets;
    for (int i = 0; i < 4; ++i) {
        QByteArray packet(2, 0);
        // Wraps at eight bits: a group starting at 254 is numbered 254, 255, 0, 1.
        packet[0] = char(quint8(counter + i));
        packet.append(payload.mid(18 * i, 18));
        packets.append(packet);
    }
    return packets;
}

QByteArray SimulatedHeadset::encode80(quint8 counter, const Frames& frames)
{
    // Each 20-byte part keeps its own two-byte header inside the 80 bytes.
    return encodeGroup(counter, frames).join();
}

QByteArray SimulatedHeadset::encode6x3(quint8 counter, const std::array<qint32, 6>& samples)
{
    QByteArray packet(2, 0);
    packet[0] = char(counter);
    for (qint32 v : samples)
        put24(packet, v);
    return packet;
}

int SimulatedHeadset::onWrite(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                              const QByteArray& value)
{
    if (service != Service || characteristic != Control || value.size() != 2)
        return 0;
    // Frame count and rate are kept, so they can still be read after the stop.
    if (value == BLE_NOTIFY_OFF_BYTES) {
        m_formatCode = 0;
        m_stream->stop();
        return m_stopAckDelay;
    }
    m_formatCode = quint8(value.at(0));
    // The second byte counts steps of 125 Hz: 2 gives 250.
    m_rate = 125 * quint8(value.at(1));
    m_startMs = clock()->monotonicMs();
    m_frames = 0;
    m_counter = 0;
    m_stream->start();
    return 0;
}

void SimulatedHeadset::send(const QByteArray& packet)
{
    // A lost packet leaves here before the repeat test, so a pending repeat waits for the next
    // packet that is sent.
    if (m_lose > 0) {
        --m_lose;
        return;
    }
    notify(Data, packet);
    if (m_repeat > 0) {
        --m_repeat;
        notify(Data, packet);
    }
}

void SimulatedHeadset::tick()
{
    if (!streaming() || m_rate <= 0)
        return;
    // Counted from the start and not from the last tick, so a late tick catches up: 20 ms at 250
    // Hz make 5 frames, 40 ms make 10.
    const qint64 due = (clock()->monotonicMs() - m_startMs) * m_rate / 1000;
    if (m_formatCode == 2) {
        for (; m_frames < due; ++m_frames) {
            std::array<qint32, 6> samples;
            for (int c = 0; c < 6; ++c)
                samples[c] = sampleAt(m_frames, c);
            // Incremented first, so the first packet of this format carries 1, while the grouped
            // formats begin at 0.
            send(encode6x3(++m_counter, samples));
        }
        return;
    }
    // A group carries 24 samples of one channel, 12 of two, or three of every slot.
    const int perGroup = m_channels == 1 ? 24 : m_channels == 2 ? 12 : 3;
    // m_frames / 3 is the number of groups sent. With one channel the first group needs 24 due
    // samples, which is 96 ms at 250 Hz.
    while ((m_frames / 3 + 1) * perGroup <= due) {
        Frames frames;
        for (int f = 0; f < 3; ++f)
            for (int s = 0; s < 8; ++s)
                frames[f][s] = sampleAt(m_frames + f, s);
        m_frames += 3;
        // Here the group is a single packet to send(), so losing one loses all four parts.
        if (m_formatCode == 3) {
            send(encode80(m_counter, frames));
        } else {
            for (const QByteArray& packet : encodeGroup(m_counter, frames))
                send(packet);
        }
        // A group uses up four counter values, joined or not.
        m_counter = quint8(m_counter + 4);
    }
}
