#pragma once

#include "devices/abstractdevice.h"

class DeviceTimer;
class EDFReader;

// Replays a recorded EDF+ or BDF+ file as a live device: the whole file is held in memory and a
// 40 ms tick emits as many samples as the elapsed time gives, so the stream keeps the file's rate.
class EDFVirtualDevice : public AbstractDevice
{
    Q_OBJECT
public:
    static const QString deviceName;
    // Beyond this a file's rate is taken for a damaged header.
    static constexpr float MaxSamplingRate = 100000.0f;

    explicit EDFVirtualDevice(QObject* parent = nullptr);
    ~EDFVirtualDevice() override;

    // Loads the file; false (with lastError()) when it is missing, does not parse or has no usable signal.
    bool setPath(QString path);
    void setPublicName(QString name);

    QString path() const { return m_path; }
    bool isLoaded() const { return !m_samples.isEmpty(); }
    int samplesPerChannel() const { return m_samplesPerChannel; }
    int samplesPerTick() const { return m_samplesPerTick; }
    int readPosition() const { return m_readPosition; }
    DeviceTimer* timer() const { return m_timer; }

public slots:
    void open() override;
    void close() override;
    bool start(int parameter) override;
    bool stop() override;
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return deviceName; }
    QString deviceVersion() override { return QStringLiteral("1"); }
    void onDataTimer();

public:
    void calcSampleOnPack();

private:
    qint64 m_lastTickTime = -1;
    float m_carry = 0.0f;
    float m_samplesPerMs = 1.0f;
    DeviceTimer* m_timer = nullptr;
    QString m_path;
    EDFReader* m_reader = nullptr;
    QList<QList<float>> m_samples;
    qint32 m_samplesPerChannel = 0;
    qint32 m_samplesPerTick = 0;
    qint32 m_readPosition = 0;
};
