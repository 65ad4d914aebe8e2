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

// Numbers are stored only when they differ; the clamp comes first, the maximum before the minimum.
#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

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
    STORE_SETTING(IsEnabled)
}

void VirtualDevicesSettings::setSignalType(GeneratorVirtualDevice::GeneratorType value)
{
    STORE_SETTING(SignalType)
}

void VirtualDevicesSettings::setGeneratorECGbpm(double value)
{
    value = clamp(value, 1.0, 800.0);
    STORE_SETTING(GeneratorECGbpm)
}

void VirtualDevicesSettings::setGeneratorECGHRV(double value)
{
    value = clamp(value, 1.0, 2.0);
    STORE_SETTING(GeneratorECGHRV)
}

void VirtualDevicesSettings::setGeneratorSamplingRate(int value)
{
    value = qMax(10, qMin(value, 2000));
    STORE_SETTING(GeneratorSamplingRate)
}

void VirtualDevicesSettings::setGeneratorBaseFrequency(double value)
{
    value = clamp(value, 0.0, 100.0);
    STORE_SETTING(GeneratorBaseFrequency)
}

void VirtualDevicesSettings::setGeneratorSecondFrequency(double value)
{
    value = clamp(value, 0.0, 100.0);
    STORE_SETTING(GeneratorSecondFrequency)
}

void VirtualDevicesSettings::setGeneratorAmplitude(double value)
{
    value = clamp(value, 1.0, 10000.0);
    STORE_SETTING(GeneratorAmplitude)
}

void VirtualDevicesSettings::setGeneratorFrequencyIncrement(double value)
{
    value = clamp(value, 0.0, 100.0);
    STORE_SETTING(GeneratorFrequencyIncrement)
}

void VirtualDevicesSettings::setWhiteNoiseAmplitude(double value)
{
    value = clamp(value, 0.0, 1000.0);
    STORE_SETTING(WhiteNoiseAmplitude)
}

void VirtualDevicesSettings::setAmplitude50Hz(double value)
{
    value = clamp(value, 0.0, 1000.0);
    STORE_SETTING(Amplitude50Hz)
}

void VirtualDevicesSettings::setGeneratorChannelNames(QString value)
{
    STORE_SETTING(GeneratorChannelNames)
}

void VirtualDevicesSettings::setEDFPath(QString value)
{
    STORE_SETTING(EDFPath)
}
