#pragma once

#include "settings/otsettings.h"

// What the spectral values report computes and how it cuts the records into periods ("RecordSpectralExport.xml").
class RecordSpectralExportSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(bool Alpha READ getAlpha WRITE setAlpha RESET resetAlpha NOTIFY changedAlpha)
    Q_CLASSINFO("AlphaEditable", "true")
    Q_CLASSINFO("AlphaDefault", "true")
    Q_CLASSINFO("AlphaCategory", "2.EEGRhythms")

    Q_PROPERTY(bool Beta READ getBeta WRITE setBeta RESET resetBeta NOTIFY changedBeta)
    Q_CLASSINFO("BetaEditable", "true")
    Q_CLASSINFO("BetaDefault", "true")
    Q_CLASSINFO("BetaCategory", "2.EEGRhythms")

    Q_PROPERTY(bool Gamma READ getGamma WRITE setGamma RESET resetGamma NOTIFY changedGamma)
    Q_CLASSINFO("GammaEditable", "true")
    Q_CLASSINFO("GammaDefault", "false")
    Q_CLASSINFO("GammaCategory", "2.EEGRhythms")

    Q_PROPERTY(bool Delta READ getDelta WRITE setDelta RESET resetDelta NOTIFY changedDelta)
    Q_CLASSINFO("DeltaEditable", "true")
    Q_CLASSINFO("DeltaDefault", "false")
    Q_CLASSINFO("DeltaCategory", "2.EEGRhythms")

    Q_PROPERTY(bool Theta READ getTheta WRITE setTheta RESET resetTheta NOTIFY changedTheta)
    Q_CLASSINFO("ThetaEditable", "true")
    Q_CLASSINFO("ThetaDefault", "true")
    Q_CLASSINFO("ThetaCategory", "2.EEGRhythms")

    Q_PROPERTY(bool PowerIndex READ getPowerIndex WRITE setPowerIndex RESET resetPowerIndex NOTIFY changedPowerIndex)
    Q_CLASSINFO("PowerIndexEditable", "true")
    Q_CLASSINFO("PowerIndexDefault", "true")
    Q_CLASSINFO("PowerIndexCategory", "3.EEGIndexes")

    Q_PROPERTY(bool PowerSum READ getPowerSum WRITE setPowerSum RESET resetPowerSum NOTIFY changedPowerSum)
    Q_CLASSINFO("PowerSumEditable", "true")
    Q_CLASSINFO("PowerSumDefault", "false")
    Q_CLASSINFO("PowerSumCategory", "3.EEGIndexes")

    Q_PROPERTY(bool SumQuad READ getSumQuad WRITE setSumQuad RESET resetSumQuad NOTIFY changedSumQuad)
    Q_CLASSINFO("SumQuadEditable", "true")
    Q_CLASSINFO("SumQuadDefault", "false")
    Q_CLASSINFO("SumQuadCategory", "3.EEGIndexes")

    Q_PROPERTY(bool Percent READ getPercent WRITE setPercent RESET resetPercent NOTIFY changedPercent)
    Q_CLASSINFO("PercentEditable", "true")
    Q_CLASSINFO("PercentDefault", "true")
    Q_CLASSINFO("PercentCategory", "3.EEGIndexes")

    Q_PROPERTY(bool Dominant READ getDominant WRITE setDominant RESET resetDominant NOTIFY changedDominant)
    Q_CLASSINFO("DominantEditable", "true")
    Q_CLASSINFO("DominantDefault", "false")
    Q_CLASSINFO("DominantCategory", "3.EEGIndexes")

    Q_PROPERTY(bool Sum READ getSum WRITE setSum RESET resetSum NOTIFY changedSum)
    Q_CLASSINFO("SumEditable", "true")
    Q_CLASSINFO("SumDefault", "false")
    Q_CLASSINFO("SumCategory", "3.EEGIndexes")

    Q_PROPERTY(bool Avg READ getAvg WRITE setAvg RESET resetAvg NOTIFY changedAvg)
    Q_CLASSINFO("AvgEditable", "true")
    Q_CLASSINFO("AvgDefault", "false")
    Q_CLASSINFO("AvgCategory", "3.EEGIndexes")

    Q_PROPERTY(bool Amplitude READ getAmplitude WRITE setAmplitude RESET resetAmplitude NOTIFY changedAmplitude)
    Q_CLASSINFO("AmplitudeEditable", "true")
    Q_CLASSINFO("AmplitudeDefault", "true")
    Q_CLASSINFO("AmplitudeCategory", "3.EEGIndexes")

    Q_PROPERTY(bool MaxAmplitude READ getMaxAmplitude WRITE setMaxAmplitude
                   RESET resetMaxAmplitude NOTIFY changedMaxAmplitude)
    Q_CLASSINFO("MaxAmplitudeEditable", "true")
    Q_CLASSINFO("MaxAmplitudeDefault", "false")
    Q_CLASSINFO("MaxAmplitudeCategory", "3.EEGIndexes")

    Q_PROPERTY(bool BetweenAnnotations READ getBetweenAnnotations WRITE setBetweenAnnotations
                   RESET resetBetweenAnnotations NOTIFY changedBetweenAnnotations)
    Q_CLASSINFO("BetweenAnnotationsEditable", "true")
    Q_CLASSINFO("BetweenAnnotationsDefault", "true")
    Q_CLASSINFO("BetweenAnnotationsCategory", "1.General")

    Q_PROPERTY(bool ExportARDValues READ getExportARDValues WRITE setExportARDValues
                   RESET resetExportARDValues NOTIFY changedExportARDValues)
    Q_CLASSINFO("ExportARDValuesEditable", "true")
    Q_CLASSINFO("ExportARDValuesDefault", "false")
    Q_CLASSINFO("ExportARDValuesCategory", "1.General")

    Q_PROPERTY(int AnnotationIntervalGlueMs READ getAnnotationIntervalGlueMs WRITE setAnnotationIntervalGlueMs
                   RESET resetAnnotationIntervalGlueMs NOTIFY changedAnnotationIntervalGlueMs)
    Q_CLASSINFO("AnnotationIntervalGlueMsEditable", "true")
    Q_CLASSINFO("AnnotationIntervalGlueMsDefault", "100")
    Q_CLASSINFO("AnnotationIntervalGlueMsMinimum", "0")
    Q_CLASSINFO("AnnotationIntervalGlueMsMaximum", "1000")
    Q_CLASSINFO("AnnotationIntervalGlueMsStep", "10")
    Q_CLASSINFO("AnnotationIntervalGlueMsSuffix", " ms")
    Q_CLASSINFO("AnnotationIntervalGlueMsVisibleBound", "BetweenAnnotations:true")
    Q_CLASSINFO("AnnotationIntervalGlueMsCategory", "1.General")

    Q_PROPERTY(double DataWindowSeconds READ getDataWindowSeconds WRITE setDataWindowSeconds
                   RESET resetDataWindowSeconds NOTIFY changedDataWindowSeconds)
    Q_CLASSINFO("DataWindowSecondsEditable", "true")
    Q_CLASSINFO("DataWindowSecondsDefault", "60")
    Q_CLASSINFO("DataWindowSecondsMinimum", "0.1")
    Q_CLASSINFO("DataWindowSecondsMaximum", "600")
    Q_CLASSINFO("DataWindowSecondsStep", "0.1")
    Q_CLASSINFO("DataWindowSecondsPrecision", "1")
    Q_CLASSINFO("DataWindowSecondsSuffix", " s")
    Q_CLASSINFO("DataWindowSecondsVisibleBound", "BetweenAnnotations:false")
    Q_CLASSINFO("DataWindowSecondsCategory", "1.General")

    Q_PROPERTY(bool RemoveArtifacts READ getRemoveArtifacts WRITE setRemoveArtifacts
                   RESET resetRemoveArtifacts NOTIFY changedRemoveArtifacts)
    Q_CLASSINFO("RemoveArtifactsEditable", "true")
    Q_CLASSINFO("RemoveArtifactsDefault", "true")
    Q_CLASSINFO("RemoveArtifactsCategory", "1.General")

    Q_PROPERTY(bool JoinChannels READ getJoinChannels WRITE setJoinChannels
                   RESET resetJoinChannels NOTIFY changedJoinChannels)
    Q_CLASSINFO("JoinChannelsEditable", "true")
    Q_CLASSINFO("JoinChannelsDefault", "false")
    Q_CLASSINFO("JoinChannelsCategory", "1.General")

    Q_PROPERTY(int Decimals READ getDecimals WRITE setDecimals RESET resetDecimals NOTIFY changedDecimals)
    Q_CLASSINFO("DecimalsEditable", "true")
    Q_CLASSINFO("DecimalsDefault", "2")
    Q_CLASSINFO("DecimalsMinimum", "-1")
    Q_CLASSINFO("DecimalsMaximum", "5")
    Q_CLASSINFO("DecimalsStep", "1")
    Q_CLASSINFO("DecimalsCategory", "1.General")

    Q_PROPERTY(QString ARDIndexes READ getARDIndexes WRITE setARDIndexes RESET resetARDIndexes NOTIFY changedARDIndexes)
    Q_CLASSINFO("ARDIndexesEditable", "true")
    Q_CLASSINFO("ARDIndexesDefault", "\"\"")
    Q_CLASSINFO("ARDIndexesNotVisible", "true")

public:
    explicit RecordSpectralExportSettings(QString path = QString(), QObject* parent = nullptr);

    bool getAlpha() const { return m_Alpha; }
    bool getBeta() const { return m_Beta; }
    bool getGamma() const { return m_Gamma; }
    bool getDelta() const { return m_Delta; }
    bool getTheta() const { return m_Theta; }
    bool getPowerIndex() const { return m_PowerIndex; }
    bool getPowerSum() const { return m_PowerSum; }
    bool getSumQuad() const { return m_SumQuad; }
    bool getPercent() const { return m_Percent; }
    bool getDominant() const { return m_Dominant; }
    bool getSum() const { return m_Sum; }
    bool getAvg() const { return m_Avg; }
    bool getAmplitude() const { return m_Amplitude; }
    bool getMaxAmplitude() const { return m_MaxAmplitude; }
    bool getBetweenAnnotations() const { return m_BetweenAnnotations; }
    bool getExportARDValues() const { return m_ExportARDValues; }
    int getAnnotationIntervalGlueMs() const { return m_AnnotationIntervalGlueMs; }
    double getDataWindowSeconds() const { return m_DataWindowSeconds; }
    bool getRemoveArtifacts() const { return m_RemoveArtifacts; }
    bool getJoinChannels() const { return m_JoinChannels; }
    int getDecimals() const { return m_Decimals; }
    QString getARDIndexes() const { return m_ARDIndexes; }

    void setAlpha(bool value);
    void setBeta(bool value);
    void setGamma(bool value);
    void setDelta(bool value);
    void setTheta(bool value);
    void setPowerIndex(bool value);
    void setPowerSum(bool value);
    void setSumQuad(bool value);
    void setPercent(bool value);
    void setDominant(bool value);
    void setSum(bool value);
    void setAvg(bool value);
    void setAmplitude(bool value);
    void setMaxAmplitude(bool value);
    void setBetweenAnnotations(bool value);
    void setExportARDValues(bool value);
    void setAnnotationIntervalGlueMs(int value);
    void setDataWindowSeconds(double value);
    void setRemoveArtifacts(bool value);
    void setJoinChannels(bool value);
    void setDecimals(int value);
    void setARDIndexes(QString value);

    void resetAlpha() { setAlpha(true); }
    void resetBeta() { setBeta(true); }
    void resetGamma() { setGamma(false); }
    void resetDelta() { setDelta(false); }
    void resetTheta() { setTheta(true); }
    void resetPowerIndex() { setPowerIndex(true); }
    void resetPowerSum() { setPowerSum(false); }
    void resetSumQuad() { setSumQuad(false); }
    void resetPercent() { setPercent(true); }
    void resetDominant() { setDominant(false); }
    void resetSum() { setSum(false); }
    void resetAvg() { setAvg(false); }
    void resetAmplitude() { setAmplitude(true); }
    void resetMaxAmplitude() { setMaxAmplitude(false); }
    void resetBetweenAnnotations() { setBetweenAnnotations(true); }
    void resetExportARDValues() { setExportARDValues(false); }
    void resetAnnotationIntervalGlueMs() { setAnnotationIntervalGlueMs(100); }
    void resetDataWindowSeconds() { setDataWindowSeconds(60); }
    void resetRemoveArtifacts() { setRemoveArtifacts(true); }
    void resetJoinChannels() { setJoinChannels(false); }
    void resetDecimals() { setDecimals(2); }
    void resetARDIndexes() { setARDIndexes(QString()); }

signals:
    void changedAlpha(bool value);
    void changedBeta(bool value);
    void changedGamma(bool value);
    void changedDelta(bool value);
    void changedTheta(bool value);
    void changedPowerIndex(bool value);
    void changedPowerSum(bool value);
    void changedSumQuad(bool value);
    void changedPercent(bool value);
    void changedDominant(bool value);
    void changedSum(bool value);
    void changedAvg(bool value);
    void changedAmplitude(bool value);
    void changedMaxAmplitude(bool value);
    void changedBetweenAnnotations(bool value);
    void changedExportARDValues(bool value);
    void changedAnnotationIntervalGlueMs(int value);
    void changedDataWindowSeconds(double value);
    void changedRemoveArtifacts(bool value);
    void changedJoinChannels(bool value);
    void changedDecimals(int value);
    void changedARDIndexes(QString value);

private:
    bool m_Alpha = true;
    bool m_Beta = true;
    bool m_Gamma = false;
    bool m_Delta = false;
    bool m_Theta = true;
    bool m_PowerIndex = true;
    bool m_PowerSum = false;
    bool m_SumQuad = false;
    bool m_Percent = true;
    bool m_Dominant = false;
    bool m_Sum = false;
    bool m_Avg = false;
    bool m_Amplitude = true;
    bool m_MaxAmplitude = false;
    bool m_BetweenAnnotations = true;
    bool m_ExportARDValues = false;
    int m_AnnotationIntervalGlueMs = 100;
    double m_DataWindowSeconds = 60;
    bool m_RemoveArtifacts = true;
    bool m_JoinChannels = false;
    int m_Decimals = 2;
    QString m_ARDIndexes;
};
