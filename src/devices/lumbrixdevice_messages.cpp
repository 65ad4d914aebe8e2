/*
 * Turns settings records into the byte messages for the belts and sensors and hands them to
 * writeCommand. The static body functions lay out the fields in a fixed order and take rates and
 * ranges from the defaults. signedMessageBytes then appends the signature, and the write methods
 * chain these steps using the device's own kind and variant. The sensor write methods also set
 * accScale from the configured range before they send it. The lead-off message and raw bytes go
 * out unsigned.
 */
#include "devices/lumbrixdevice.h"

#include "devices/deviceslog.h"
#include "devices/qaesencryption.h"

#include <QCryptographicHash>
#include <QMutex>

#include <cmath>

namespace {

// Most significant byte first, whatever the host's byte order: 30 in 4 bytes becomes 00 00 00 1E.
// Bits above the requested width are dropped.
void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The codes rise with the rate: 125, 250, 500 and 1000 give 0 to 3. 250 has no case of its own and
// shares code 1 with every unlisted value.
quint8 beltRateCode(const LumbrixDeviceDefaults& d)
{
    switch (d.DefaultLX2Frequency) {
    case 125:
        return 0;
    case 500:
        return 2;
    case 1000:
        return 3;
    default:
        return 1;
    }
}

// What both EMG sensor bodies begin with: the message type, the rate flag, the envelope window and the
// accelerometer range.
QByteArray emgHead(const LumbrixDeviceDefaults& d)
{
    QByteArray head;
    head.append(char(0x01));
    head.append(char(d.DefaultEmgKoraFrequency == 2000 ? 1 : 0));
    head.append(char(d.EmgKora_AveragingWindowEMG));
    head.append(char(d.EmgKora_AccelerometerRange & 0xFF));
    return head;
}

} // namespace

// The order of the appends is the message layout, 18 bytes in all, so a field inserted in between
// shifts everything after it.
QByteArray LumbrixDevice::settingsBody(const LumbrixSettings& s, const LumbrixDeviceDefaults& d)
{
    QByteArray body;
    body.reserve(18);
    body.append(char(0x01));
    body.append(char(s.mode));
    body.append(char(s.p1));
    body.append(char(beltRateCode(d)));
    body.append(char(s.p3));
    appendBigEndian(body, s.mask, 2);
    body.append(char(s.p6));
    body.append(char(s.p7));
    body.append(char(s.p8));
    appendBigEndian(body, quint32(s.p12), 4);
    appendBigEndian(body, s.p16, 2);
    appendBigEndian(body, s.p18, 2);
    return body;
}

QByteArray LumbrixDevice::settings21Body(const LumbrixSettings21& s, const LumbrixDeviceDefaults& d)
{
    QByteArray body;
    body.reserve(15);
    body.append(char(0x01));
    body.append(char(s.mode));
    body.append(char(s.p1));
    body.append(char(beltRateCode(d)));
    body.append(char(s.p3));
    // The mask is stored low byte first and copied as it stands, unlike the 16-bit mask in
    // settingsBody. The default FF FF 1F sets 8 + 8 + 5 = 21 bits, one per channel.
    for (quint8 b : s.mask)
        body.append(char(b));
    for (quint8 b : {s.p7, s.p8, s.p9, s.p10, s.p11, s.p12, s.p13})
        body.append(char(b));
    return body;
}

QByteArray LumbrixDevice::emgBody(const EmgKoraSettings& s, const QString& variant, const LumbrixDeviceDefaults& d)
{
    quint8 code = 1;
    if (variant == EMGKORA_VAR_eEMGXYZ)
        code = 30;
    else if (variant == EMGKORA_VAR_EMGXYZ)
        code = 29;
    else if (variant == EMGKORA_VAR_eEMG)
        code = 2;
    QByteArray body = emgHead(d);
    for (quint8 b : {code, s.p4, s.p5, s.p6, s.p7})
        body.append(char(b));
    return body;
}

QByteArray LumbrixDevice::emgGyroBody(const EmgKoraGyroSettings& s, const QString& variant,
                                      const LumbrixDeviceDefaults& d)
{
    // Names are compared whole, so only the motion variants ending in XYZg get their own codes
    // here; a plain XYZ name would fall through to 1. The gyroscope range precedes the code, which
    // makes this body 10 bytes against the 9 of emgBody.
    quint8 code = 1;
    if (variant == EMGKORA_VAR_eEMGXYZg)
        code = 0xFE;
    else if (variant == EMGKORA_VAR_EMGXYZg)
        code = 0xFD;
    else if (variant == EMGKORA_VAR_eEMG)
        code = 2;
    QByteArray body = emgHead(d);
    for (quint8 b : {quint8(d.EmgKora_GyroRange & 0xFF), code, s.p6, s.p7, s.p8, s.p9})
        body.append(char(b));
    return body;
}

QByteArray LumbrixDevice::ecgBody(const EcgKoraSettings& s, const QString& variant, const LumbrixDeviceDefaults& d)
{
    const quint8 rate = d.DefaultEcgKoraFrequency == 500 ? 0 : d.DefaultEcgKoraFrequency == 2000 ? 2 : 1;
    QByteArray body;
    body.append(char(0x01));
    body.append(char(rate));
    body.append(char(s.p1));
    body.append(char(d.EcgKora_AccelerometerRange & 0xFF));
    body.append(char(variant.contains(ExGKORA_XYZ) ? 15 : 1));
    for (quint8 b : {s.p4, s.p5, s.p6, s.p7})
        body.append(char(b));
    return body;
}

QByteArray LumbrixDevice::leadOffMessage()
{
    // The level goes low byte first, the reverse of appendBigEndian: 150 mV gives the message 05
    // 96 00.
    QByteArray message(1, char(0x05));
    message.append(char(EcgKora_LeadOffLevel_mV & 0xFF));
    message.append(char((EcgKora_LeadOffLevel_mV >> 8) & 0xFF));
    return message;
}

QByteArray LumbrixDevice::signData(QByteArray body, LumbrixDevice::LumbrixType type, const LumbrixDeviceDefaults& d)
{
    // One cipher object serves all calls, so the mutex admits one caller at a time. Hashing and
    // choosing the key need no shared state and stay outside the lock.
    static QMutex lock;
    static QAESEncryption cipher(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::ZERO);
    static const QByteArray iv(16, 0);
    // The digest is 32 bytes, two whole AES blocks, whatever the body's length. Belts use one key
    // and both sensor kinds share the other, so type must match the device addressed.
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    const QByteArray key = type == Belt ? d.KEY_LUMBRIX : d.KEY_ExG_KORA;
    QMutexLocker locker(&lock);
    return cipher.encode(digest, key, iv);
}

QByteArray LumbrixDevice::signedMessageBytes(QByteArray body, LumbrixDevice::LumbrixType type,
                                             const LumbrixDeviceDefaults& d)
{
    return body + signData(body, type, d);
}

QByteArray LumbrixDevice::ledBytes(uchar r, uchar g, uchar b)
{
    QByteArray bytes(1, 0);
    bytes.append(char(r));
    bytes.append(char(g));
    bytes.append(char(b));
    return bytes;
}

void LumbrixDevice::writeSettings(LumbrixSettings settings)
{
    // *this also serves as the LumbrixDeviceDefaults argument through the base class, so the rate
    // and the key come from this device's own configuration.
    writeCommand(signedMessageBytes(settingsBody(settings, *this), deviceKind, *this));
}

void LumbrixDevice::writeSettings21(LumbrixSettings21 settings)
{
    const QByteArray body = settings21Body(settings, *this);
    const QByteArray message = signedMessageBytes(body, deviceKind, *this);
    qCDebug(lcDevices) << "Settings21" << body.toHex('-') << message.toHex(' ');
    writeCommand(message);
}

void LumbrixDevice::writeSettingsEMG(EmgKoraSettings settings)
{
    // The configured range is an exponent: 0 gives a factor of 1, 2 gives 4. Scale and body are
    // derived from the same setting in one call, which keeps them in step.
    accScale = std::pow(2.0, EmgKora_AccelerometerRange);
    writeCommand(signedMessageBytes(emgBody(settings, m_variant, *this), deviceKind, *this));
}

void LumbrixDevice::writeSettingsEMGGyro(EmgKoraGyroSettings settings)
{
    accScale = std::pow(2.0, EmgKora_AccelerometerRange);
    // The gyroscope's range only goes to the device; its samples keep one scale.
    gyroScale = 1.0;
    writeCommand(signedMessageBytes(emgGyroBody(settings, m_variant, *this), deviceKind, *this));
}

void LumbrixDevice::writeSettingsECG(EcgKoraSettings settings)
{
    accScale = std::pow(2.0, EcgKora_AccelerometerRange);
    writeCommand(signedMessageBytes(ecgBody(settings, m_variant, *this), deviceKind, *this));
    // The lead-off level is a separate message that follows the signed settings.
    const QByteArray leadOff = leadOffMessage();
    writeCommand(leadOff);
    qCDebug(lcDevices) << "ECG lead off Settings written" << leadOff.toHex(' ');
}

void LumbrixDevice::writeSettings(QByteArray bytes)
{
    writeCommand(bytes);
}
