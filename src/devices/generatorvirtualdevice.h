#pragma once

#include "devices/abstractdevice.h"

class DeviceTimer;
class VirtualDevicesSettings;

// A device without hardware: every 50 ms it synthesises as many samples as the elapsed time and the
// sampling rate give, on every channel, in one of seven test waveforms.
class GeneratorVirtualDevice : public AbstractDevice
{
    Q_OBJECT
public:
    enum GeneratorType { Sine = 0, Saw = 1, Random = 2, Meander = 3, DoubleSine = 4, ModulatedSine = 5, ECG = 6 };
    Q_ENUM(GeneratorType)

    static const QString deviceName;
    // The largest rate and amplitude a generator starts with; beyond them the output means nothing.
    static constexpr double MaxSamplingRate = 100000.0;
    static constexpr double MinAmplitude = 1.0;
    static constexpr double MaxAmplitude = 10000.0;

    explicit GeneratorVirtualDevice(QObject* parent = nullptr);

    void setSettings(VirtualDevicesSettings* settings);
    void setSettings(double samplingRate, double baseFrequency, double frequencyIncrement, double amplitude,
                     QList<QString> channelNames, int signalType, double secondFrequency, double noiseAmplitude,
                     double amplitude50Hz);
    void setFrequency(double samplingRate);
    void setBaseFreq(double frequency);
    void setFreqIncrement(double increment);
    void setAmplitude(double amplitude);
    void setChannelNames(QList<QString> names);
    void setNoiseAmp(double amplitude);
    void setAmp50Hz(double amplitude);
    void setSignalType(int type);
    void setECG(double bpm, double variability);

    int signalType() const { return m_signalType; }
    double amplitude() const { return m_amplitude; }
    int samplesThisTick() const { return m_samplesThisTick; }
    DeviceTimer* timer() const { return m_timer; }

    static double randomdouble(double min, double max);
    // Restarts the waveform state shared by all generators (phases, random sequence, ECG buffer).
    static void resetSharedState();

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

private:
    void calcSampleOnPack();
    QList<QList<float>> sineFamily(int n);
    QList<QList<float>> saw(int n);
    QList<QList<float>> random(int n);
    QList<QList<float>> meander(int n);
    QList<QList<float>> ecg(int n);
    void addNoiseAndHum(QList<QList<float>>& block, int n);
    int periodSamples(int channel) const;

    DeviceTimer* m_timer = nullptr;
    qint64 m_lastTickTime = -1;
    double m_sampleCarry = 0;
    double m_secondFrequency = 0;
    double m_modulationFrequency = 0;
    double m_amplitude = 250.0;
    double m_frequencyIncrement = 0;
    double m_samplesPerMs = 0;
    double m_baseFrequency = 10.0;
    int m_samplesThisTick = 0;
    int m_signalType = Random;
    double m_ecgBpm = 60.0;
    double m_ecgVariability = 0.5;
    double m_noiseAmplitude = 0;
    double m_humAmplitude = 0;
};
