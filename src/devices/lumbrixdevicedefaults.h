#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

// Rates, motion ranges and the envelope window that the belt and sensor driver requests from its devices,
// with their enumerations. The driver takes them as a value when it builds a device; LumbrixDevice inherits
// them, so the driver names them DefaultLX2Frequency and so on. The studio settings store the enumerations by
// name, and the tier that sees the studio settings fills the values.
class LumbrixDeviceDefaults
{
    Q_GADGET
public:
    // Numbered by their rate in hertz.
    enum LX2_Frequency {
        LX2_Frequency_125Hz = 125,
        LX2_Frequency_250Hz = 250,
        LX2_Frequency_500Hz = 500,
        LX2_Frequency_1000Hz = 1000
    };
    Q_ENUM(LX2_Frequency)

    enum EmgKora_Frequency { EmgKora_Frequency_1000Hz = 1000, EmgKora_Frequency_2000Hz = 2000 };
    Q_ENUM(EmgKora_Frequency)

    enum EcgKora_Frequency {
        EcgKora_Frequency_500Hz = 500,
        EcgKora_Frequency_1000Hz = 1000,
        EcgKora_Frequency_2000Hz = 2000
    };
    Q_ENUM(EcgKora_Frequency)

    enum ExG_Accelerometer {
        ExG_Accelerometer_pm2 = 0,
        ExG_Accelerometer_pm4 = 1,
        ExG_Accelerometer_pm8 = 2,
        ExG_Accelerometer_pm16 = 3
    };
    Q_ENUM(ExG_Accelerometer)

    enum ExG_Gyro { ExG_Gyro_pm125 = 0, ExG_Gyro_pm250 = 1, ExG_Gyro_pm500 = 2, ExG_Gyro_pm1000 = 3, ExG_Gyro_pm2000 = 4 };
    Q_ENUM(ExG_Gyro)

    int DefaultLX2Frequency = LX2_Frequency_250Hz;
    int DefaultEmgKoraFrequency = EmgKora_Frequency_1000Hz;
    int DefaultEcgKoraFrequency = EcgKora_Frequency_1000Hz;

    static constexpr quint8 EmgKora_AveragingWindowEMG_min = 10;
    static constexpr quint8 EmgKora_AveragingWindowEMG_max = 100;
    // Milliseconds; starts at the maximum.
    quint8 EmgKora_AveragingWindowEMG = EmgKora_AveragingWindowEMG_max;

    int EmgKora_AccelerometerRange = ExG_Accelerometer_pm2;
    int EmgKora_GyroRange = ExG_Gyro_pm1000;
    int EcgKora_AccelerometerRange = ExG_Accelerometer_pm2;

    // The AES-128 keys that sign the messages to the belts and to the sensors; each family's devices check
    // their messages against these values, so the defaults are the ones they were built with.
    static constexpr const char* DefaultKeyLumbrix = "0921F9CDF7FF11BBA9EE3471D70C307B";
    static constexpr const char* DefaultKeyExGKora = "FF7FAE7CFA4A6881BFA458F0C302C6EB";
    QByteArray KEY_LUMBRIX = QByteArray::fromHex(DefaultKeyLumbrix);
    QByteArray KEY_ExG_KORA = QByteArray::fromHex(DefaultKeyExGKora);

    // The 16 bytes of a key written as exactly 32 hexadecimal digits; empty for any other text.
    static QByteArray keyFromHex(const QString& text)
    {
        if (text.size() != 32)
            return QByteArray();
        for (QChar c : text)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return QByteArray();
        return QByteArray::fromHex(text.toLatin1());
    }
};
