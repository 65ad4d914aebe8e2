#pragma once

#include "settings/otsettings.h"

// What belongs to one physical device rather than to a page: its live scales, title, EMG offset, the variant
// chosen when it was connected and the learned levels of its meditation and concentration indices. One XML
// file per device in the devices folder, saved on every change.
class DeviceSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double VisualYScale READ getVisualYScale WRITE setVisualYScale RESET resetVisualYScale NOTIFY
                   changedVisualYScale)
    Q_CLASSINFO("VisualYScaleEditable", "true")
    Q_CLASSINFO("VisualYScaleDefault", "10")
    Q_CLASSINFO("VisualYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualYScaleMaximum", "10000")
    Q_CLASSINFO("VisualYScaleStep", "10")
    Q_CLASSINFO("VisualYScaleCategory", "1.Common")
    Q_CLASSINFO("VisualYScaleSuffix", "uV/mm")
    Q_CLASSINFO("VisualYScalePrecision", "1")
    Q_CLASSINFO("VisualYScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")

    Q_PROPERTY(double VisualXSeconds READ getVisualXSeconds WRITE setVisualXSeconds RESET resetVisualXSeconds NOTIFY
                   changedVisualXSeconds)
    Q_CLASSINFO("VisualXSecondsEditable", "true")
    Q_CLASSINFO("VisualXSecondsDefault", "30")
    Q_CLASSINFO("VisualXSecondsMinimum", "5")
    Q_CLASSINFO("VisualXSecondsMaximum", "1000")
    Q_CLASSINFO("VisualXSecondsStep", "5")
    Q_CLASSINFO("VisualXSecondsCategory", "1.Common")
    Q_CLASSINFO("VisualXSecondsSuffix", "mm/s")
    Q_CLASSINFO("VisualXSecondsPrecision", "0")
    Q_CLASSINFO("VisualXSecondsSuggestions", "5, 10, 20, 25, 50, 100, 200, 500, 1000")

    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")
    Q_CLASSINFO("TitleCategory", "1.Common")

    Q_PROPERTY(double ConstantValue READ getConstantValue WRITE setConstantValue RESET resetConstantValue NOTIFY
                   changedConstantValue)
    Q_CLASSINFO("ConstantValueEditable", "true")
    Q_CLASSINFO("ConstantValueDefault", "0")
    Q_CLASSINFO("ConstantValueMinimum", "-1000")
    Q_CLASSINFO("ConstantValueMaximum", "1000")
    Q_CLASSINFO("ConstantValueStep", "0.01")
    Q_CLASSINFO("ConstantValueCategory", "1.Common")
    Q_CLASSINFO("ConstantValueSuffix", " uV")
    Q_CLASSINFO("ConstantValuePrecision", "2")

    Q_PROPERTY(QString SelectedVariant READ getSelectedVariant WRITE setSelectedVariant RESET resetSelectedVariant
                   NOTIFY changedSelectedVariant)
    Q_CLASSINFO("SelectedVariantEditable", "true")
    Q_CLASSINFO("SelectedVariantDefault", "\"\"")
    Q_CLASSINFO("SelectedVariantNotVisible", "true")

    Q_PROPERTY(float MeditationLowThreshold READ getMeditationLowThreshold WRITE setMeditationLowThreshold RESET
                   resetMeditationLowThreshold NOTIFY changedMeditationLowThreshold)
    Q_CLASSINFO("MeditationLowThresholdEditable", "true")
    Q_CLASSINFO("MeditationLowThresholdDefault", "1")
    Q_CLASSINFO("MeditationLowThresholdMinimum", "0")
    Q_CLASSINFO("MeditationLowThresholdMaximum", "100")
    Q_CLASSINFO("MeditationLowThresholdStep", "0.1f")
    Q_CLASSINFO("MeditationLowThresholdNotVisible", "true")

    Q_PROPERTY(float MeditationTopThreshold READ getMeditationTopThreshold WRITE setMeditationTopThreshold RESET
                   resetMeditationTopThreshold NOTIFY changedMeditationTopThreshold)
    Q_CLASSINFO("MeditationTopThresholdEditable", "true")
    Q_CLASSINFO("MeditationTopThresholdDefault", "10")
    Q_CLASSINFO("MeditationTopThresholdMinimum", "0")
    Q_CLASSINFO("MeditationTopThresholdMaximum", "100")
    Q_CLASSINFO("MeditationTopThresholdStep", "0.1f")
    Q_CLASSINFO("MeditationTopThresholdNotVisible", "true")

    Q_PROPERTY(float ConcentrationLowThreshold READ getConcentrationLowThreshold WRITE setConcentrationLowThreshold
                   RESET resetConcentrationLowThreshold NOTIFY changedConcentrationLowThreshold)
    Q_CLASSINFO("ConcentrationLowThresholdEditable", "true")
    Q_CLASSINFO("ConcentrationLowThresholdDefault", "3")
    Q_CLASSINFO("ConcentrationLowThresholdMinimum", "0")
    Q_CLASSINFO("ConcentrationLowThresholdMaximum", "100")
    Q_CLASSINFO("ConcentrationLowThresholdStep", "0.1f")
    Q_CLASSINFO("ConcentrationLowThresholdNotVisible", "true")

    Q_PROPERTY(float ConcentrationTopThreshold READ getConcentrationTopThreshold WRITE setConcentrationTopThreshold
                   RESET resetConcentrationTopThreshold NOTIFY changedConcentrationTopThreshold)
    Q_CLASSINFO("ConcentrationTopThresholdEditable", "true")
    Q_CLASSINFO("ConcentrationTopThresholdDefault", "30")
    Q_CLASSINFO("ConcentrationTopThresholdMinimum", "0")
    Q_CLASSINFO("ConcentrationTopThresholdMaximum", "100")
    Q_CLASSINFO("ConcentrationTopThresholdStep", "0.1f")
    Q_CLASSINFO("ConcentrationTopThresholdNotVisible", "true")

public:
    // The object does not read its file; the owner reloads it.
    explicit DeviceSettings(QString filePath = QString(), QObject* parent = nullptr);

    // The file of a device in a devices folder: its name made safe as a file name, then ".xml".
    static QString filePathFor(const QString& devicesFolder, const QString& deviceName);
    // A device name comes from the peer: as a file name it keeps its letters but cannot leave the folder,
    // hide itself or carry characters file systems refuse.
    static QString safeFileName(const QString& deviceName);

    double getVisualYScale() const { return m_VisualYScale; }
    double getVisualXSeconds() const { return m_VisualXSeconds; }
    QString getTitle() const { return m_Title; }
    double getConstantValue() const { return m_ConstantValue; }
    QString getSelectedVariant() const { return m_SelectedVariant; }
    float getMeditationLowThreshold() const { return m_MeditationLowThreshold; }
    float getMeditationTopThreshold() const { return m_MeditationTopThreshold; }
    float getConcentrationLowThreshold() const { return m_ConcentrationLowThreshold; }
    float getConcentrationTopThreshold() const { return m_ConcentrationTopThreshold; }

    void setVisualYScale(double value);
    void setVisualXSeconds(double value);
    void setTitle(QString value);
    void setConstantValue(double value);
    void setSelectedVariant(QString value);
    void setMeditationLowThreshold(float value);
    void setMeditationTopThreshold(float value);
    void setConcentrationLowThreshold(float value);
    void setConcentrationTopThreshold(float value);

    void resetVisualYScale() { setVisualYScale(10); }
    void resetVisualXSeconds() { setVisualXSeconds(30); }
    void resetTitle() { setTitle(QString()); }
    void resetConstantValue() { setConstantValue(0); }
    void resetSelectedVariant() { setSelectedVariant(QString()); }
    void resetMeditationLowThreshold() { setMeditationLowThreshold(1); }
    void resetMeditationTopThreshold() { setMeditationTopThreshold(10); }
    void resetConcentrationLowThreshold() { setConcentrationLowThreshold(3); }
    void resetConcentrationTopThreshold() { setConcentrationTopThreshold(30); }

    // Captions in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();
    static QString tr_VisualYScale;
    static QString tr_VisualXSeconds;
    static QString tr_ConstantValue;
    static QString tr_uV;
    static QString tr_uVmm;
    static QString tr_s;
    static QString tr_mms;

signals:
    void changedVisualYScale(double value);
    void changedVisualXSeconds(double value);
    void changedTitle(QString value);
    void changedConstantValue(double value);
    void changedSelectedVariant(QString value);
    void changedMeditationLowThreshold(float value);
    void changedMeditationTopThreshold(float value);
    void changedConcentrationLowThreshold(float value);
    void changedConcentrationTopThreshold(float value);

private:
    double m_VisualYScale = 10;
    double m_VisualXSeconds = 30;
    QString m_Title;
    double m_ConstantValue = 0;
    QString m_SelectedVariant;
    float m_MeditationLowThreshold = 1;
    float m_MeditationTopThreshold = 10;
    float m_ConcentrationLowThreshold = 3;
    float m_ConcentrationTopThreshold = 30;
};
