#include "review/recordspectralexportsettings.h"

#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

RecordSpectralExportSettings::RecordSpectralExportSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
}

void RecordSpectralExportSettings::setAlpha(bool value)
{
    STORE_SETTING(Alpha)
}

void RecordSpectralExportSettings::setBeta(bool value)
{
    STORE_SETTING(Beta)
}

void RecordSpectralExportSettings::setGamma(bool value)
{
    STORE_SETTING(Gamma)
}

void RecordSpectralExportSettings::setDelta(bool value)
{
    STORE_SETTING(Delta)
}

void RecordSpectralExportSettings::setTheta(bool value)
{
    STORE_SETTING(Theta)
}

void RecordSpectralExportSettings::setPowerIndex(bool value)
{
    STORE_SETTING(PowerIndex)
}

void RecordSpectralExportSettings::setPowerSum(bool value)
{
    STORE_SETTING(PowerSum)
}

void RecordSpectralExportSettings::setSumQuad(bool value)
{
    STORE_SETTING(SumQuad)
}

void RecordSpectralExportSettings::setPercent(bool value)
{
    STORE_SETTING(Percent)
}

void RecordSpectralExportSettings::setDominant(bool value)
{
    STORE_SETTING(Dominant)
}

void RecordSpectralExportSettings::setSum(bool value)
{
    STORE_SETTING(Sum)
}

void RecordSpectralExportSettings::setAvg(bool value)
{
    STORE_SETTING(Avg)
}

void RecordSpectralExportSettings::setAmplitude(bool value)
{
    STORE_SETTING(Amplitude)
}

void RecordSpectralExportSettings::setMaxAmplitude(bool value)
{
    STORE_SETTING(MaxAmplitude)
}

void RecordSpectralExportSettings::setBetweenAnnotations(bool value)
{
    STORE_SETTING(BetweenAnnotations)
}

void RecordSpectralExportSettings::setExportARDValues(bool value)
{
    STORE_SETTING(ExportARDValues)
}

void RecordSpectralExportSettings::setAnnotationIntervalGlueMs(int value)
{
    value = int(bounded(0, value, 1000));
    STORE_SETTING(AnnotationIntervalGlueMs)
}

void RecordSpectralExportSettings::setDataWindowSeconds(double value)
{
    value = bounded(0.1, value, 600);
    STORE_SETTING(DataWindowSeconds)
}

void RecordSpectralExportSettings::setRemoveArtifacts(bool value)
{
    STORE_SETTING(RemoveArtifacts)
}

void RecordSpectralExportSettings::setJoinChannels(bool value)
{
    STORE_SETTING(JoinChannels)
}

void RecordSpectralExportSettings::setDecimals(int value)
{
    value = int(bounded(-1, value, 5));
    STORE_SETTING(Decimals)
}

void RecordSpectralExportSettings::setARDIndexes(QString value)
{
    STORE_SETTING(ARDIndexes)
}
