#pragma once

#include "simulators/simulatedperipheral.h"

#include <QList>

class DeviceTimer;

// A simulated belt or sensor of the Lumbrix family, by its name: the control and acquisition services, the
// device information and the battery. It checks the signature of every settings and stop message with the key
// it was given, answers calibration and impedance reads, keeps the LED it was told to show, and streams known
// samples in the packet layout its settings ask for.
class SimulatedLumbrix : public SimulatedPeripheral
{
    Q_OBJECT
public:
    enum Kind { Belt, EmgSensor, EcgSensor };
    struct Led
    {
        qint64 timeMs;
        quint8 r, g, b;
    };

    SimulatedLumbrix(const QString& name, const QByteArray& key, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setModelNumber(const QByteArray& model);
    void setCalibrationReply(const QByteArray& reply);
    void setImpedanceReply(const QByteArray& reply);
    // Settings and stop messages whose signature was right, without it; and those whose signature was not.
    QList<QByteArray> acceptedBodies() const { return m_accepted; }
    int rejectedMessages() const { return m_rejected; }
    QList<Led> leds() const { return m_leds; }
    int leadOffLevel() const { return m_leadOff; }
    bool streaming() const { return m_streaming; }
    bool measuringImpedance() const { return m_impedance; }
    // The belt's channels per frame, or the sensor's rate, as the last settings gave them.
    int frameChannels() const { return m_frameChannels; }
    int rate() const { return m_rate; }
    // Frames of the main samples sent since the start.
    qint64 framesSent() const { return m_frames; }

    // The known samples: channel c of frame f of a belt (24-bit), and sample f of a sensor channel (16-bit).
    static qint32 beltSample(qint64 frame, int channel);
    static qint16 sensorSample(qint64 frame, int channel);
    // A calibration reply for n channels: the reference voltage, and per channel an offset and a reading.
    static QByteArray calibrationReply(float reference, const QList<qint16>& offsets, const QList<qint32>& readings);

    // Packet encoders of the five layouts, each field the narrowest that carries it.
    static QByteArray encodeBeltPacket(const QList<QList<qint32>>& frames);
    static QByteArray encodeSingleChannel(quint16 counter, const QList<qint16>& samples);
    static QByteArray encodeMasked(quint16 counter, const QList<QList<qint16>>& frames, int bitOffset);
    static QByteArray encodeEnvelope(quint16 counter, const QList<qint16>& samples);

protected:
    int onWrite(const QBluetoothUuid& service, const QBluetoothUuid& characteristic, const QByteArray& value) override;

private:
    void settings(const QByteArray& body);
    void tick();

    Kind m_kind;
    QByteArray m_key;
    QList<QByteArray> m_accepted;
    int m_rejected = 0;
    QList<Led> m_leds;
    int m_leadOff = -1;
    bool m_streaming = false;
    bool m_impedance = false;
    int m_frameChannels = 0;
    int m_rate = 0;
    // What the sensor's motion characteristic carries: 0 nothing, 'C' motion, 'D' envelope, 'E' both.
    char m_motionLayout = 0;
    bool m_gyro = false;
    bool m_raw = true;
    qint64 m_startMs = 0;
    qint64 m_frames = 0;
    qint64 m_motionFrames = 0;
    quint16 m_counter = 0;
    DeviceTimer* m_stream = nullptr;
};
