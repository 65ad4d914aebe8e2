#include "devices/virtualdevicessettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString VirtualDevicesSettings::tr_SignalType;
QString VirtualDevicesSettings::tr_GeneratorECGbpmFrequency;
QString VirtualDevicesSettings::tr_GeneratorECGHRV;
QString VirtualDevicesSettings::tr_GeneratorSamplingRate;
QString VirtualDevicesSettings::tr_GeneratorBaseFrequency;
QString VirtualDevicesSettings::tr_GeneratorSecondFrequency;
QString VirtualDevicesSettings::tr_GeneratorAmplitude;
QString VirtualDevicesSettings::tr_GeneratorFrequencyIncrement;
QString VirtualDevicesSettings::tr_WhiteNoiseAmplitude;
QString VirtualDevicesSettings::tr_Amplitude50Hz;
QString VirtualDevicesSettings::tr_GeneratorChannelNames;
QString VirtualDevicesSettings::tr_EDFPath;
QString VirtualDevicesSettings::tr_bpm;

namespace {

double clamp(double value, double minimum, double maximum)
{
    return OTSettings::bounded(minimum, value, maximum);
}

} // namespace

VirtualDevicesSettings::VirtualDevicesSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    retranslate();
}

QString VirtualDevicesSettings::defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("GeneratorSettings.xml"));
}

void VirtualDevicesSettings::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_SignalType = t("SignalType");
    tr_GeneratorECGbpmFrequency = t("GeneratorECGbpm");
    tr_GeneratorECGHRV = t("GeneratorECGHRV");
    tr_GeneratorSamplingRate = t("GeneratorSamplingRate");
    tr_GeneratorBaseFrequency = t("GeneratorBaseFrequency");
    tr_GeneratorSecondFrequency = t("GeneratorSecondFrequency");
    tr_GeneratorAmplitude = t("GeneratorAmplitude");
    tr_GeneratorFrequencyIncrement = t("GeneratorFrequencyIncrement");
    tr_WhiteNoiseAmplitude = t("WhiteNoiseAmplitude");
    tr_Amplitude50Hz = t("Amplitude50Hz");
    tr_GeneratorChannelNames = t("GeneratorChannelNames");
    tr_EDFPath = t("EDFPath");
    tr_bpm = t("bpm");
}

void VirtualDevicesSettings::setIsEnabled(bool value)
{
    store(m_IsEnabled, value, &VirtualDevicesSettings::changedIsEnabled, "IsEnabled");
}

void VirtualDevicesSettings::setSignalType(GeneratorVirtualDevice::GeneratorType value)
{
    store(m_SignalType, value, &VirtualDevicesSettings::changedSignalType, "SignalType");
}

void VirtualDevicesSettings::setGeneratorECGbpm(double value)
{
    value = clamp(value, 1.0, 800.0);
    store(m_GeneratorECGbpm, value, &VirtualDevicesSettings::changedGeneratorECGbpm, "GeneratorECGbpm");
}

void VirtualDevicesSettings::setGeneratorECGHRV(double value)
{
    value = clamp(value, 1.0, 2.0);
    store(m_GeneratorECGHRV, value, &VirtualDevicesSettings::changedGeneratorECGHRV, "GeneratorECGHRV");
}

void VirtualDevicesSettings::setGeneratorSamplingRate(int value)
{
    value = qMax(10, qMin(value, 2000));
    store(m_GeneratorSamplingRate, value, &VirtualDevicesSettings::changedGeneratorSamplingRate,
          "GeneratorSamplingRate");
}

void VirtualDevicesSettings::setGeneratorBaseFrequency(double value)
{
    value = clamp(value, 0.0, 100.0);
    store(m_GeneratorBaseFrequency, value, &VirtualDevicesSettings::changedGeneratorBaseFrequency,
          "GeneratorBaseFrequency");
}

void VirtualDevicesSettings::setGeneratorSecondFrequency(double value)
{
    value = clamp(value, 0.0, 100.0);
    store(m_GeneratorSecondFrequency, value, &VirtualDevicesSettings::changedGeneratorSecondFrequency,
          "GeneratorSecondFrequency");
}

void VirtualDevicesSettings::setGeneratorAmplitude(double value)
{
    value = clamp(value, 1.0, 10000.0);
    store(m_GeneratorAmplitude, value, &VirtualDevicesSettings::changedGeneratorAmplitude, "GeneratorAmplitude");
}

void VirtualDevicesSettings::setGeneratorFrequencyIncrement(double value)
{
    value = clamp(value, 0.0, 100.0);
    store(m_GeneratorFrequencyIncrement, value, &VirtualDevicesSettings::changedGeneratorFrequencyIncrement,
          "GeneratorFrequencyIncrement");
}

void VirtualDevicesSettings::setWhiteNoiseAmplitude(double value)
{
    value = clamp(value, 0.0, 1000.0);
    store(m_WhiteNoiseAmplitude, value, &VirtualDevicesSettings::changedWhiteNoiseAmplitude, "WhiteNoiseAmplitude");
}

void VirtualDevicesSettings::setAmplitude50Hz(double value)
{
    value = clamp(value, 0.0, 1000.0);
    store(m_Amplitude50Hz, value, &VirtualDevicesSettings::changedAmplitude50Hz, "Amplitude50Hz");
}

void VirtualDevicesSettings::setGeneratorChannelNames(QString value)
{
    store(m_GeneratorChannelNames, value, &VirtualDevicesSettings::changedGeneratorChannelNames,
          "GeneratorChannelNames");
}

void VirtualDevicesSettings::setEDFPath(QString value)
{
    store(m_EDFPath, value, &VirtualDevicesSettings::changedEDFPath, "EDFPath");
}
