#pragma once

#include "devices/generatorvirtualdevice.h"
#include "settings/otsettings.h"

// The user's parameters of the signal generator and of the EDF playback device, saved on every change.
class VirtualDevicesSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ getIsEnabled WRITE setIsEnabled RESET resetIsEnabled NOTIFY changedIsEnabled)
    Q_CLASSINFO("IsEnabledEditable", "true")
    Q_CLASSINFO("IsEnabledDefault", "false")
    Q_CLASSINFO("IsEnabledNotVisible", "true")

    Q_PROPERTY(GeneratorVirtualDevice::GeneratorType SignalType READ getSignalType WRITE setSignalType RESET
                   resetSignalType NOTIFY changedSignalType)
    Q_CLASSINFO("SignalTypeEditable", "true")
    Q_CLASSINFO("SignalTypeDefault", "GeneratorVirtualDevice::GeneratorType::Random")
    Q_CLASSINFO("SignalTypeCategory", "VirtualDevices")

    Q_PROPERTY(double GeneratorECGbpm READ getGeneratorECGbpm WRITE setGeneratorECGbpm RESET resetGeneratorECGbpm
                   NOTIFY changedGeneratorECGbpm)
    Q_CLASSINFO("GeneratorECGbpmEditable", "true")
    Q_CLASSINFO("GeneratorECGbpmDefault", "60.0")
    Q_CLASSINFO("GeneratorECGbpmMinimum", "1.0")
    Q_CLASSINFO("GeneratorECGbpmMaximum", "800.0")
    Q_CLASSINFO("GeneratorECGbpmStep", "0.1")
    Q_CLASSINFO("GeneratorECGbpmPrecision", "1")
    Q_CLASSINFO("GeneratorECGbpmSuffix", "bpm")
    Q_CLASSINFO("GeneratorECGbpmCategory", "VirtualDevices")
    Q_CLASSINFO("GeneratorECGbpmVisibleBound", "SignalType:ECG")

    Q_PROPERTY(double GeneratorECGHRV READ getGeneratorECGHRV WRITE setGeneratorECGHRV RESET resetGeneratorECGHRV
                   NOTIFY changedGeneratorECGHRV)
    Q_CLASSINFO("GeneratorECGHRVEditable", "true")
    Q_CLASSINFO("GeneratorECGHRVDefault", "1.1")
    Q_CLASSINFO("GeneratorECGHRVMinimum", "1.0")
    Q_CLASSINFO("GeneratorECGHRVMaximum", "2.0")
    Q_CLASSINFO("GeneratorECGHRVStep", "0.01")
    Q_CLASSINFO("GeneratorECGHRVPrecision", "2")
    Q_CLASSINFO("GeneratorECGHRVCategory", "VirtualDevices")
    Q_CLASSINFO("GeneratorECGHRVVisibleBound", "SignalType:ECG")

    Q_PROPERTY(int GeneratorSamplingRate READ getGeneratorSamplingRate WRITE setGeneratorSamplingRate RESET
                   resetGeneratorSamplingRate NOTIFY changedGeneratorSamplingRate)
    Q_CLASSINFO("GeneratorSamplingRateEditable", "true")
    Q_CLASSINFO("GeneratorSamplingRateDefault", "125")
    Q_CLASSINFO("GeneratorSamplingRateMinimum", "10")
    Q_CLASSINFO("GeneratorSamplingRateMaximum", "2000")
    Q_CLASSINFO("GeneratorSamplingRateStep", "1")
    Q_CLASSINFO("GeneratorSamplingRateSuffix", " Hz")
    Q_CLASSINFO("GeneratorSamplingRateCategory", "VirtualDevices")

    Q_PROPERTY(double GeneratorBaseFrequency READ getGeneratorBaseFrequency WRITE setGeneratorBaseFrequency RESET
                   resetGeneratorBaseFrequency NOTIFY changedGeneratorBaseFrequency)
    Q_CLASSINFO("GeneratorBaseFrequencyEditable", "true")
    Q_CLASSINFO("GeneratorBaseFrequencyDefault", "10.0")
    Q_CLASSINFO("GeneratorBaseFrequencyMinimum", "0.0")
    Q_CLASSINFO("GeneratorBaseFrequencyMaximum", "100.0")
    Q_CLASSINFO("GeneratorBaseFrequencyStep", "0.1")
    Q_CLASSINFO("GeneratorBaseFrequencyPrecision", "1")
    Q_CLASSINFO("GeneratorBaseFrequencySuffix", " Hz")
    Q_CLASSINFO("GeneratorBaseFrequencyCategory", "VirtualDevices")
    Q_CLASSINFO("GeneratorBaseFrequencyVisibleBound", "SignalType:!Random&&!ECG")

    Q_PROPERTY(double GeneratorSecondFrequency READ getGeneratorSecondFrequency WRITE setGeneratorSecondFrequency RESET
                   resetGeneratorSecondFrequency NOTIFY changedGeneratorSecondFrequency)
    Q_CLASSINFO("GeneratorSecondFrequencyEditable", "true")
    Q_CLASSINFO("GeneratorSecondFrequencyDefault", "2.0")
    Q_CLASSINFO("GeneratorSecondFrequencyMinimum", "0.0")
    Q_CLASSINFO("GeneratorSecondFrequencyMaximum", "100.0")
    Q_CLASSINFO("GeneratorSecondFrequencyStep", "0.1")
    Q_CLASSINFO("GeneratorSecondFrequencyPrecision", "1")
    Q_CLASSINFO("GeneratorSecondFrequencySuffix", " Hz")
    Q_CLASSINFO("GeneratorSecondFrequencyCategory", "VirtualDevices")
    Q_CLASSINFO("GeneratorSecondFrequencyVisibleBound", "SignalType:DoubleSine|ModulatedSine")

    Q_PROPERTY(double GeneratorAmplitude READ getGeneratorAmplitude WRITE setGeneratorAmplitude RESET
                   resetGeneratorAmplitude NOTIFY changedGeneratorAmplitude)
    Q_CLASSINFO("GeneratorAmplitudeEditable", "true")
    Q_CLASSINFO("GeneratorAmplitudeDefault", "250.0")
    Q_CLASSINFO("GeneratorAmplitudeMinimum", "1.0")
    Q_CLASSINFO("GeneratorAmplitudeMaximum", "10000.0")
    Q_CLASSINFO("GeneratorAmplitudeStep", "0.1")
    Q_CLASSINFO("GeneratorAmplitudePrecision", "1")
    Q_CLASSINFO("GeneratorAmplitudeSuffix", " uV")
    Q_CLASSINFO("GeneratorAmplitudePrefix", "!-±")
    Q_CLASSINFO("GeneratorAmplitudeCategory", "VirtualDevices")

    Q_PROPERTY(double GeneratorFrequencyIncrement READ getGeneratorFrequencyIncrement WRITE
                   setGeneratorFrequencyIncrement RESET resetGeneratorFrequencyIncrement NOTIFY
                       changedGeneratorFrequencyIncrement)
    Q_CLASSINFO("GeneratorFrequencyIncrementEditable", "true")
    Q_CLASSINFO("GeneratorFrequencyIncrementDefault", "0.0")
    Q_CLASSINFO("GeneratorFrequencyIncrementMinimum", "0.0")
    Q_CLASSINFO("GeneratorFrequencyIncrementMaximum", "100.0")
    Q_CLASSINFO("GeneratorFrequencyIncrementStep", "0.1")
    Q_CLASSINFO("GeneratorFrequencyIncrementPrecision", "1")
    Q_CLASSINFO("GeneratorFrequencyIncrementSuffix", " Hz")
    Q_CLASSINFO("GeneratorFrequencyIncrementCategory", "VirtualDevices")
    Q_CLASSINFO("GeneratorFrequencyIncrementVisibleBound", "SignalType:!Random&&!ECG")

    Q_PROPERTY(double WhiteNoiseAmplitude READ getWhiteNoiseAmplitude WRITE setWhiteNoiseAmplitude RESET
                   resetWhiteNoiseAmplitude NOTIFY changedWhiteNoiseAmplitude)
    Q_CLASSINFO("WhiteNoiseAmplitudeEditable", "true")
    Q_CLASSINFO("WhiteNoiseAmplitudeDefault", "0.0")
    Q_CLASSINFO("WhiteNoiseAmplitudeMinimum", "0.0")
    Q_CLASSINFO("WhiteNoiseAmplitudeMaximum", "1000.0")
    Q_CLASSINFO("WhiteNoiseAmplitudeStep", "0.01")
    Q_CLASSINFO("WhiteNoiseAmplitudePrecision", "2")
    Q_CLASSINFO("WhiteNoiseAmplitudeSuffix", " uV")
    Q_CLASSINFO("WhiteNoiseAmplitudeCategory", "VirtualDevices")
    Q_CLASSINFO("WhiteNoiseAmplitudeVisibleBound", "SignalType:!Random")

    Q_PROPERTY(double Amplitude50Hz READ getAmplitude50Hz WRITE setAmplitude50Hz RESET resetAmplitude50Hz NOTIFY
                   changedAmplitude50Hz)
    Q_CLASSINFO("Amplitude50HzEditable", "true")
    Q_CLASSINFO("Amplitude50HzDefault", "0.0")
    Q_CLASSINFO("Amplitude50HzMinimum", "0.0")
    Q_CLASSINFO("Amplitude50HzMaximum", "1000.0")
    Q_CLASSINFO("Amplitude50HzStep", "0.01")
    Q_CLASSINFO("Amplitude50HzPrecision", "2")
    Q_CLASSINFO("Amplitude50HzSuffix", " uV")
    Q_CLASSINFO("Amplitude50HzCategory", "VirtualDevices")

    Q_PROPERTY(QString GeneratorChannelNames READ getGeneratorChannelNames WRITE setGeneratorChannelNames RESET
                   resetGeneratorChannelNames NOTIFY changedGeneratorChannelNames)
    Q_CLASSINFO("GeneratorChannelNamesEditable", "true")
    Q_CLASSINFO("GeneratorChannelNamesDefault", "\"O1,T3,Fp1,Fp2,T4,O2\"")
    Q_CLASSINFO("GeneratorChannelNamesCategory", "VirtualDevices")

    Q_PROPERTY(QString EDFPath READ getEDFPath WRITE setEDFPath RESET resetEDFPath NOTIFY changedEDFPath)
    Q_CLASSINFO("EDFPathEditable", "true")
    Q_CLASSINFO("EDFPathDefault", "\"\"")
    Q_CLASSINFO("EDFPathCategory", "VirtualDevices")
    Q_CLASSINFO("EDFPathSpecialType", "PickFile:*.edf")

public:
    explicit VirtualDevicesSettings(QString path = QString(), QObject* parent = nullptr);

    // "GeneratorSettings.xml" in the application-data folder, where all configuration lives.
    static QString defaultPath();

    bool getIsEnabled() const { return m_IsEnabled; }
    GeneratorVirtualDevice::GeneratorType getSignalType() const { return m_SignalType; }
    double getGeneratorECGbpm() const { return m_GeneratorECGbpm; }
    double getGeneratorECGHRV() const { return m_GeneratorECGHRV; }
    int getGeneratorSamplingRate() const { return m_GeneratorSamplingRate; }
    double getGeneratorBaseFrequency() const { return m_GeneratorBaseFrequency; }
    double getGeneratorSecondFrequency() const { return m_GeneratorSecondFrequency; }
    double getGeneratorAmplitude() const { return m_GeneratorAmplitude; }
    double getGeneratorFrequencyIncrement() const { return m_GeneratorFrequencyIncrement; }
    double getWhiteNoiseAmplitude() const { return m_WhiteNoiseAmplitude; }
    double getAmplitude50Hz() const { return m_Amplitude50Hz; }
    QString getGeneratorChannelNames() const { return m_GeneratorChannelNames; }
    QString getEDFPath() const { return m_EDFPath; }

    void setIsEnabled(bool value);
    void setSignalType(GeneratorVirtualDevice::GeneratorType value);
    void setGeneratorECGbpm(double value);
    void setGeneratorECGHRV(double value);
    void setGeneratorSamplingRate(int value);
    void setGeneratorBaseFrequency(double value);
    void setGeneratorSecondFrequency(double value);
    void setGeneratorAmplitude(double value);
    void setGeneratorFrequencyIncrement(double value);
    void setWhiteNoiseAmplitude(double value);
    void setAmplitude50Hz(double value);
    void setGeneratorChannelNames(QString value);
    void setEDFPath(QString value);

    void resetIsEnabled() { setIsEnabled(false); }
    void resetSignalType() { setSignalType(GeneratorVirtualDevice::Random); }
    void resetGeneratorECGbpm() { setGeneratorECGbpm(60.0); }
    void resetGeneratorECGHRV() { setGeneratorECGHRV(1.1); }
    void resetGeneratorSamplingRate() { setGeneratorSamplingRate(125); }
    void resetGeneratorBaseFrequency() { setGeneratorBaseFrequency(10.0); }
    void resetGeneratorSecondFrequency() { setGeneratorSecondFrequency(2.0); }
    void resetGeneratorAmplitude() { setGeneratorAmplitude(250.0); }
    void resetGeneratorFrequencyIncrement() { setGeneratorFrequencyIncrement(0.0); }
    void resetWhiteNoiseAmplitude() { setWhiteNoiseAmplitude(0.0); }
    void resetAmplitude50Hz() { setAmplitude50Hz(0.0); }
    void resetGeneratorChannelNames() { setGeneratorChannelNames(QStringLiteral("O1,T3,Fp1,Fp2,T4,O2")); }
    void resetEDFPath() { setEDFPath(QString()); }

    // Captions in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();
    static QString tr_SignalType;
    static QString tr_GeneratorECGbpmFrequency;
    static QString tr_GeneratorECGHRV;
    static QString tr_GeneratorSamplingRate;
    static QString tr_GeneratorBaseFrequency;
    static QString tr_GeneratorSecondFrequency;
    static QString tr_GeneratorAmplitude;
    static QString tr_GeneratorFrequencyIncrement;
    static QString tr_WhiteNoiseAmplitude;
    static QString tr_Amplitude50Hz;
    static QString tr_GeneratorChannelNames;
    static QString tr_EDFPath;
    static QString tr_bpm;

signals:
    void changedIsEnabled(bool value);
    void changedSignalType(GeneratorVirtualDevice::GeneratorType value);
    void changedGeneratorECGbpm(double value);
    void changedGeneratorECGHRV(double value);
    void changedGeneratorSamplingRate(int value);
    void changedGeneratorBaseFrequency(double value);
    void changedGeneratorSecondFrequency(double value);
    void changedGeneratorAmplitude(double value);
    void changedGeneratorFrequencyIncrement(double value);
    void changedWhiteNoiseAmplitude(double value);
    void changedAmplitude50Hz(double value);
    void changedGeneratorChannelNames(QString value);
    void changedEDFPath(QString value);

private:
    bool m_IsEnabled = false;
    GeneratorVirtualDevice::GeneratorType m_SignalType = GeneratorVirtualDevice::Random;
    double m_GeneratorECGbpm = 60.0;
    double m_GeneratorECGHRV = 1.1;
    int m_GeneratorSamplingRate = 125;
    double m_GeneratorBaseFrequency = 10.0;
    double m_GeneratorSecondFrequency = 2.0;
    double m_GeneratorAmplitude = 250.0;
    double m_GeneratorFrequencyIncrement = 0.0;
    double m_WhiteNoiseAmplitude = 0.0;
    double m_Amplitude50Hz = 0.0;
    QString m_GeneratorChannelNames = QStringLiteral("O1,T3,Fp1,Fp2,T4,O2");
    QString m_EDFPath;
};
