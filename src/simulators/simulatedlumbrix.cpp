/*
 * Plays a belt, an EMG sensor or an ECG sensor, chosen by the device name. Commands arrive in
 * onWrite(): short ones act directly, longer ones must end in a valid signature. An accepted start
 * goes to settings(), which fixes rate, channels and packet layout and starts the timer; tick()
 * then builds the frames due by the clock and sends them through the encoders. Samples depend only
 * on frame and channel, so decoded data can be compared with them.
 */
#include "simulators/simulatedlumbrix.h"

#include "core/clock.h"
#include "devices/abstractbledevice.h"
#include "devices/devicetimer.h"
#include "devices/lumbrixdevice.h"
#include "devices/qaesencryption.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

const QBluetoothUuid deviceInformation(QBluetoothUuid::ServiceClassUuid::DeviceInformation);

QBluetoothAddress nextAddress()
{
    static quint64 next = 0xB0C0D0000001ull;
    return QBluetoothAddress(next++);
}

// High byte first, unlike put16() below; the packets mix both orders.
void put24(QByteArray& out, qint32 v)
{
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// Low byte first: -2 becomes FE FF.
void put16(QByteArray& out, qint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

bool fitsByte(qint32 d)
{
    return d >= -128 && d <= 127;
}

// What the device computes to check a message: the body's SHA-256 enciphered under its key.
QByteArray expectedSignature(const QByteArray& body, const QByteArray& key)
{
    // The digest is exactly two 16-byte blocks, so it needs no padding and the result has the 32
    // bytes onWrite() cuts off the message.
    QAESEncryption cipher(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::ZERO);
    return cipher.encode(QCryptographicHash::hash(body, QCryptographicHash::Sha256), key, QByteArray(16, 0));
}

} // namespace

SimulatedLumbrix::SimulatedLumbrix(const QString& name, const QByteArray& key, QObject* parent)
    : SimulatedPeripheral(name, nextAddress(), parent), m_key(key)
{
    // A name with neither prefix makes a belt.
    m_kind = name.startsWith(EMGKORA_NAME, Qt::CaseInsensitive)   ? EmgSensor
             : name.startsWith(ECGKORA_NAME, Qt::CaseInsensitive) ? EcgSensor
                                                                 : Belt;
    using P = QLowEnergyCharacteristic;
    addCharacteristic(BATTERY_SERVICE, BATTERY_LEVEL_CHAR, P::Read | P::Notify, QByteArray(1, char(64)));
    addCharacteristic(deviceInformation, QBluetoothUuid(QBluetoothUuid::CharacteristicType::ModelNumberString), P::Read,
                      m_kind == Belt ? "1901" : "2001");
    addCharacteristic(deviceInformation, QBluetoothUuid(QBluetoothUuid::CharacteristicType::FirmwareRevisionString),
                      P::Read, "2.4.1");
    if (m_kind == Belt)
        addCharacteristic(LUMBRIX_CONTROL_SERVICE, LUMBRIX_CONTROL_CALIBRATION_READ, P::Read);
    addCharacteristic(LUMBRIX_CONTROL_SERVICE, LUMBRIX_CONTROL_COMMAND_WRITE, P::Write);
    // tick() picks its data characteristic by the same test; the two must stay in step.
    addCharacteristic(LUMBRIX_ACQUISITION_SERVICE, m_kind == EcgSensor ? ECGKORA_ECG_NOTIFY : LUMBRIX_ACQUISITION_DATA_NOTIFY,
                      P::Notify);
    addCharacteristic(LUMBRIX_ACQUISITION_SERVICE, LUMBRIX_ACQUISITION_EVENTS_NOTIFY, P::Notify);
    if (m_kind == Belt)
        addCharacteristic(LUMBRIX_ACQUISITION_SERVICE, LUMBRIX_ACQUISITION_IMPEDANCE_READ, P::Read);
    if (m_kind == EmgSensor)
        addCharacteristic(LUMBRIX_ACQUISITION_SERVICE, EMGKORA_EEMG_X_Y_Z_NOTIFY, P::Notify);
    if (m_kind == EcgSensor)
        addCharacteristic(LUMBRIX_ACQUISITION_SERVICE, ECGKORA_X_Y_Z_NOTIFY, P::Notify);

    if (m_kind == Belt) {
        const bool wide = name.contains(QLatin1String("EEG21"));
        const int n = wide ? 21 : 16;
        QList<qint16> offsets;
        QList<qint32> readings;
        // Offsets and readings differ per channel, so a mix-up shows: channel 0 has 10 and
        // 1000000, channel 15 has 25 and 1015000.
        for (int c = 0; c < n; ++c) {
            offsets << qint16(10 + c);
            readings << 1000000 + 1000 * c;
        }
        setCalibrationReply(calibrationReply(0.0179f, offsets, readings));
        // Four bytes per value the belt reports: 15 for a 16-channel belt, 21 for the wide one.
        QByteArray impedance;
        for (int k = 0; k < (wide ? 21 : 15); ++k) {
            // Sent low byte first: 1200000 is 0x124F80 and goes out as 80 4F 12 00.
            const quint32 u = 1200000u + 1000u * quint32(k);
            impedance.append(char(u & 0xFF)).append(char((u >> 8) & 0xFF)).append(char((u >> 16) & 0xFF)).append(char(u >> 24));
        }
        setImpedanceReply(impedance);
    }
    m_stream = DeviceTimer::create(this);
    m_stream->setInterval(20);
    connect(m_stream, &DeviceTimer::timeout, this, &SimulatedLumbrix::tick);
}

void SimulatedLumbrix::setModelNumber(const QByteArray& model)
{
    setValue(QBluetoothUuid(QBluetoothUuid::CharacteristicType::ModelNumberString), model);
}

void SimulatedLumbrix::setCalibrationReply(const QByteArray& reply)
{
    setValue(LUMBRIX_CONTROL_CALIBRATION_READ, reply);
}

void SimulatedLumbrix::setImpedanceReply(const QByteArray& reply)
{
    setValue(LUMBRIX_ACQUISITION_IMPEDANCE_READ, reply);
}

// Each channel also sits 100 steps above the one before: at frame 0 channel 0 gives 0 and channel
// 1 gives 483 + 100 = 583.
qint32 SimulatedLumbrix::beltSample(qint64 frame, int channel)
{
    // Some 30 microvolts of a 10-hertz wave on each electrode, with a different phase per channel.
    return qint32(std::lround(1240.0 * std::sin(2.0 * M_PI * double(frame) / 25.0 + 0.4 * channel))) + 100 * channel;
}

// Channel 0 is the sensor's signal and the source of its envelope; tick() uses channels 1 to 6 as
// motion axes. The peak of 3000 stays well inside 16 bits.
qint16 SimulatedLumbrix::sensorSample(qint64 frame, int channel)
{
    return qint16(std::lround(3000.0 * std::sin(2.0 * M_PI * double(frame) / 40.0 + 0.9 * channel)));
}

QByteArray SimulatedLumbrix::calibrationReply(float reference, const QList<qint16>& offsets, const QList<qint32>& readings)
{
    // Four zero bytes and the reference come first, then all offsets at two bytes, then all
    // readings at three: 8 + 32 + 48 = 88 bytes for 16 channels.
    QByteArray reply(4, 0);
    quint32 bits;
    // Copies the bit pattern of the float; a cast would convert the value to an integer.
    std::memcpy(&bits, &reference, sizeof bits);
    for (int i = 0; i < 4; ++i)
        reply.append(char((bits >> (8 * i)) & 0xFF));
    for (qint16 o : offsets)
        put16(reply, o);
    for (qint32 r : readings)
        put24(reply, r);
    return reply;
}

QByteArray SimulatedLumbrix::encodeBeltPacket(const QList<QList<qint32>>& frames)
{
    QByteArray out;
    if (frames.isEmpty())
        return out;
    const int n = int(frames.first().size());
    // The first frame goes out as full values, so each packet can be decoded without the one
    // before it.
    for (qint32 v : frames.first())
        put24(out, v);
    for (int f = 1; f < frames.size(); ++f) {
        quint64 header = 0;
        QByteArray fields;
        for (int c = 0; c < n; ++c) {
            // Taken against the previous frame of this packet. Every frame needs as many values as
            // the first.
            const qint32 d = frames.at(f).at(c) - frames.at(f - 1).at(c);
            // Two header bits per channel tell the field's size. After 100, a value of 200 is sent
            // as the difference 100 in one byte (mode 0), and 400 as the difference 300 in two, 2C
            // 01 (mode 1).
            int mode = 2;
            if (fitsByte(d)) {
                mode = 0;
                fields.append(char(qint8(d)));
            } else if (d >= -32768 && d <= 32767) {
                mode = 1;
                put16(fields, d);
            } else {
                // Mode 2 holds the value itself, not the difference, which could need more than 24
                // bits.
                put24(fields, frames.at(f).at(c));
            }
            header |= quint64(mode) << (2 * c);
        }
        // 16 channels fill 32 bits exactly; 21 need 42 and take the 8-byte header.
        const int headerBytes = n <= 16 ? 4 : 8;
        for (int i = 0; i < headerBytes; ++i)
            out.append(char((header >> (8 * i)) & 0xFF));
        out.append(fields);
    }
    return out;
}

// Layout: counter, 32-bit mask, then the samples. A clear mask bit means a one-byte difference, a
// set one a full 16-bit value. The mask has room for 32 samples, and further ones are left out.
QByteArray SimulatedLumbrix::encodeSingleChannel(quint16 counter, const QList<qint16>& samples)
{
    QByteArray body;
    quint32 mask = 0;
    qint32 previous = 0;
    for (int i = 0; i < samples.size() && i < 32; ++i) {
        const qint32 v = samples.at(i);
        if (fitsByte(v - previous)) {
            body.append(char(qint8(v - previous)));
        } else {
            mask |= 1u << i;
            put16(body, v);
        }
        // After 32767 the next difference is taken from 0, so a following 5 is sent as the single
        // byte 5. A decoder has to restart in the same way.
        previous = v == 32767 ? 0 : v;
    }
    QByteArray out;
    put16(out, counter);
    for (int i = 0; i < 4; ++i)
        out.append(char((mask >> (8 * i)) & 0xFF));
    return out + body;
}

// Each frame has its own mask byte, where a set bit marks a full 16-bit value. bitOffset plus the
// number of values must not exceed 8.
QByteArray SimulatedLumbrix::encodeMasked(quint16 counter, const QList<QList<qint16>>& frames, int bitOffset)
{
    QByteArray out;
    put16(out, counter);
    // Starts at zero for each packet and carries over from frame to frame within it. Without
    // frames the list is empty and the packet is only the counter.
    QList<qint32> previous(frames.value(0).size(), 0);
    for (const QList<qint16>& frame : frames) {
        quint8 mask = 0;
        QByteArray fields;
        for (int k = 0; k < frame.size(); ++k) {
            const qint32 d = frame.at(k) - previous.at(k);
            if (fitsByte(d)) {
                fields.append(char(qint8(d)));
            } else {
                mask |= quint8(1u << (bitOffset + k));
                put16(fields, frame.at(k));
            }
            previous[k] = frame.at(k);
        }
        out.append(char(mask));
        out.append(fields);
    }
    return out;
}

QByteArray SimulatedLumbrix::encodeEnvelope(quint16 counter, const QList<qint16>& samples)
{
    QByteArray out;
    put16(out, counter);
    qint32 previous = 0;
    for (qint16 v : samples) {
        // Each sample has a flag byte of its own instead of a mask bit: 100 and then 400 are sent
        // as 00 64 and 01 90 01.
        if (fitsByte(v - previous)) {
            out.append(char(0));
            out.append(char(qint8(v - previous)));
        } else {
            out.append(char(1));
            put16(out, v);
        }
        previous = v;
    }
    return out;
}

int SimulatedLumbrix::onWrite(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                              const QByteArray& value)
{
    if (service != LUMBRIX_CONTROL_SERVICE || characteristic != LUMBRIX_CONTROL_COMMAND_WRITE)
        return 0;
    // The two short commands carry no signature, so they are recognised by length and first byte
    // before the signature test.
    if (value.size() == 4 && value.at(0) == 0) {
        m_leds.append({clock()->monotonicMs(), quint8(value.at(1)), quint8(value.at(2)), quint8(value.at(3))});
        return 0;
    }
    if (value.size() == 3 && value.at(0) == 0x05) {
        // Low byte first: 05 03 01 gives 0x0103.
        m_leadOff = quint8(value.at(1)) | (quint8(value.at(2)) << 8);
        return 0;
    }
    // 32 bytes of signature and at least one of body, so body.at(0) below exists. A refused
    // command is confirmed like any other and shows only in the count.
    if (value.size() < 33) {
        ++m_rejected;
        return 0;
    }
    const QByteArray body = value.left(value.size() - 32);
    if (value.right(32) != expectedSignature(body, m_key)) {
        ++m_rejected;
        return 0;
    }
    // Recorded without the signature and before it is acted on, so a command with a first byte not
    // handled below is kept too.
    m_accepted.append(body);
    if (body.at(0) == 0x02) {
        m_streaming = false;
        m_impedance = false;
        m_stream->stop();
    } else if (body.at(0) == 0x01) {
        settings(body);
    }
    return 0;
}

// Reads as far as byte 6 of a belt's command and byte 5 of a sensor's, so the body must reach that
// far.
void SimulatedLumbrix::settings(const QByteArray& body)
{
    // Cleared first, so that nothing of an earlier start carries over when this command does not
    // ask for it.
    m_motionLayout = 0;
    m_gyro = false;
    m_raw = true;
    if (m_kind == Belt) {
        static constexpr int rates[] = {125, 250, 500, 1000};
        // The code is held to the table's ends: 2 gives 500, and 9 gives 1000.
        m_rate = rates[qBound(0, int(body.at(3)), 3)];
        // The length alone marks the 21-channel command; in a shorter one, bytes 5 and 6 tell two
        // channels from 16.
        if (body.size() == 15)
            m_frameChannels = 21;
        else
            m_frameChannels = quint8(body.at(5)) == 0x03 && quint8(body.at(6)) == 0x00 ? 2 : 16;
        // Measuring impedance replaces streaming: the timer stops, and the return skips the start
        // at the end.
        if (body.at(1) == 1) {
            m_impedance = true;
            m_streaming = false;
            m_stream->stop();
            return;
        }
    } else if (m_kind == EmgSensor) {
        m_rate = body.at(1) == 1 ? 2000 : 1000;
        // A ten-byte command has its code one byte later and also brings the gyroscope, which
        // makes six axes instead of three.
        const quint8 code = quint8(body.size() == 10 ? body.at(5) : body.at(4));
        m_gyro = body.size() == 10;
        // The letters steer tick(): D sends the envelope alone, E the envelope with the axes, and
        // C the axes beside the raw samples. Other codes leave raw samples only.
        switch (code) {
        case 2:
            m_raw = false;
            m_motionLayout = 'D';
            break;
        case 30:
        case 0xFE:
            m_raw = false;
            m_motionLayout = 'E';
            break;
        case 29:
        case 0xFD:
            m_motionLayout = 'C';
            break;
        default:
            break;
        }
    } else {
        m_rate = body.at(1) == 0 ? 500 : body.at(1) == 2 ? 2000 : 1000;
        m_motionLayout = quint8(body.at(4)) == 15 ? 'C' : 0;
    }
    m_impedance = false;
    m_streaming = true;
    // Clock and counts restart together, because tick() compares the frames sent with the time
    // since the start.
    m_startMs = clock()->monotonicMs();
    m_frames = 0;
    m_motionFrames = 0;
    m_counter = 0;
    m_stream->start();
}

void SimulatedLumbrix::tick()
{
    if (!m_streaming)
        return;
    const qint64 elapsed = clock()->monotonicMs() - m_startMs;
    if (m_kind == Belt) {
        const int perPacket = m_frameChannels <= 16 ? 4 : 3;
        // Only whole packets go out: 20 ms at 250 Hz make 5 frames due, so four are sent and the
        // fifth waits for a later tick.
        while (m_frames + perPacket <= elapsed * m_rate / 1000) {
            QList<QList<qint32>> frames;
            for (int f = 0; f < perPacket; ++f) {
                QList<qint32> row;
                for (int c = 0; c < m_frameChannels; ++c)
                    row.append(beltSample(m_frames + f, c));
                frames.append(row);
            }
            m_frames += perPacket;
            notify(LUMBRIX_ACQUISITION_DATA_NOTIFY, encodeBeltPacket(frames));
        }
        return;
    }
    const QBluetoothUuid data = m_kind == EcgSensor ? ECGKORA_ECG_NOTIFY : LUMBRIX_ACQUISITION_DATA_NOTIFY;
    if (m_raw) {
        // At 1000 Hz a packet of 32 samples falls due every 32 ms.
        while (m_frames + 32 <= elapsed * m_rate / 1000) {
            QList<qint16> samples;
            for (int i = 0; i < 32; ++i)
                samples.append(sensorSample(m_frames + i, 0));
            m_frames += 32;
            // Raw and motion packets draw on the same counter, in the order they are sent.
            notify(data, encodeSingleChannel(m_counter++, samples));
        }
    }
    if (!m_motionLayout)
        return;
    // Motion and the envelope come at 100 frames per second, eight to a packet.
    const QBluetoothUuid motion = m_kind == EcgSensor ? ECGKORA_X_Y_Z_NOTIFY : EMGKORA_EEMG_X_Y_Z_NOTIFY;
    // One motion frame is due per 10 ms, whatever m_rate is, so the first packet goes out once 80
    // ms have passed.
    while (m_motionFrames + 8 <= elapsed / 10) {
        QList<QList<qint16>> frames;
        const int axes = m_gyro ? 6 : 3;
        for (int f = 0; f < 8; ++f) {
            QList<qint16> row;
            // The envelope is the size of the signal without its sign, and comes first in the row;
            // that gives it mask bit 0 in layout E.
            if (m_motionLayout != 'C')
                row.append(qint16(qAbs(sensorSample(m_motionFrames + f, 0))));
            if (m_motionLayout != 'D')
                for (int k = 1; k <= axes; ++k)
                    row.append(sensorSample(m_motionFrames + f, k));
            frames.append(row);
        }
        if (m_kind == EmgSensor && m_raw == false && m_motionLayout == 'D') {
            QList<qint16> envelope;
            for (const QList<qint16>& row : frames)
                envelope.append(row.first());
            notify(motion, encodeEnvelope(m_counter++, envelope));
        } else {
            // In layout C of the EMG sensor the axes start at mask bit 1, the same place they have
            // in layout E behind the envelope. The ECG sensor's axes start at bit 0.
            notify(motion, encodeMasked(m_counter++, frames, m_motionLayout == 'C' && m_kind == EmgSensor ? 1 : 0));
        }
        m_motionFrames += 8;
        // Without raw samples nothing else moves m_frames, so it follows the motion count.
        if (!m_raw)
            m_frames = m_motionFrames;
    }
}
