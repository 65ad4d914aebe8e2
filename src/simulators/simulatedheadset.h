#pragma once

#include "simulators/simulatedperipheral.h"

#include <array>

class DeviceTimer;

// A simulated EEG headset: the headset service with its data and control characteristics, the battery, and the
// device information with its firmware revision. Started by its two-byte command, it streams known 24-bit
// samples in the packet format the command asks for; on request it loses or repeats packets, and it confirms
// the stop command after a delay, or never.
class SimulatedHeadset : public SimulatedPeripheral
{
    Q_OBJECT
public:
    // channels is the channel count the headset's slots are read as (the model table's).
    SimulatedHeadset(const QString& name, int channels, QObject* parent = nullptr);

    static const QBluetoothUuid Service;
    static const QBluetoothUuid Data;
    static const QBluetoothUuid Control;

    void setFirmwareRevision(const QByteArray& text);
    void setBatteryLevel(int percent);
    // Milliseconds until the stop command is confirmed; negative: never.
    void setStopAcknowledgeDelay(int ms) { m_stopAckDelay = ms; }
    // The next packets (six-channel packets, 20-byte packets, or 80-byte notifications) are not sent; their
    // counters are used up all the same.
    void loseNext(int packets) { m_lose += packets; }
    void repeatNext(int packets) { m_repeat += packets; }

    bool streaming() const { return m_formatCode != 0; }
    int formatCode() const { return m_formatCode; }
    int rate() const { return m_rate; }
    // Frames sent since the start (three per group of the grouped formats, one per six-channel packet).
    qint64 framesSent() const { return m_frames; }

    // The known sample of slot s of frame f: a 10-hertz wave at 250 Hz, some 50 microvolts high.
    static qint32 sampleAt(qint64 frame, int slot);
    using Frames = std::array<std::array<qint32, 8>, 3>;
    static QList<QByteArray> encodeGroup(quint8 counter, const Frames& frames);
    static QByteArray encode80(quint8 counter, const Frames& frames);
    static QByteArray encode6x3(quint8 counter, const std::array<qint32, 6>& samples);

protected:
    int onWrite(const QBluetoothUuid& service, const QBluetoothUuid& characteristic, const QByteArray& value) override;

private:
    void tick();
    void send(const QByteArray& packet);

    int m_channels;
    int m_formatCode = 0;
    int m_rate = 0;
    int m_stopAckDelay = 0;
    int m_lose = 0;
    int m_repeat = 0;
    qint64 m_startMs = 0;
    qint64 m_frames = 0;
    quint8 m_counter = 0;
    DeviceTimer* m_stream = nullptr;
};
