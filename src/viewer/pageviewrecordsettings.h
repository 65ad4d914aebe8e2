#pragma once

#include "settings/otsettings.h"

// The record viewer's own options ("ViewRecord.xml"): which EMG means its views show and the range
// that maps an EMG sample to a scene tile's level.
class PageViewRecordSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(bool EMGShowViewedAverage READ getEMGShowViewedAverage WRITE setEMGShowViewedAverage RESET
                   resetEMGShowViewedAverage NOTIFY changedEMGShowViewedAverage)
    Q_CLASSINFO("EMGShowViewedAverageEditable", "true")
    Q_CLASSINFO("EMGShowViewedAverageDefault", "true")
    Q_CLASSINFO("EMGShowViewedAverageCategory", "EMG")

    Q_PROPERTY(bool EMGShowTotalAverage READ getEMGShowTotalAverage WRITE setEMGShowTotalAverage RESET
                   resetEMGShowTotalAverage NOTIFY changedEMGShowTotalAverage)
    Q_CLASSINFO("EMGShowTotalAverageEditable", "true")
    Q_CLASSINFO("EMGShowTotalAverageDefault", "false")
    Q_CLASSINFO("EMGShowTotalAverageCategory", "EMG")

    Q_PROPERTY(double VisualEmgLowerLimit READ getVisualEmgLowerLimit WRITE setVisualEmgLowerLimit RESET
                   resetVisualEmgLowerLimit NOTIFY changedVisualEmgLowerLimit)
    Q_CLASSINFO("VisualEmgLowerLimitEditable", "true")
    Q_CLASSINFO("VisualEmgLowerLimitDefault", "3")
    Q_CLASSINFO("VisualEmgLowerLimitMinimum", "0")
    Q_CLASSINFO("VisualEmgLowerLimitMaximum", "500")
    Q_CLASSINFO("VisualEmgLowerLimitStep", "1")
    Q_CLASSINFO("VisualEmgLowerLimitPrecision", "0")
    Q_CLASSINFO("VisualEmgLowerLimitSuffix", "uV")
    Q_CLASSINFO("VisualEmgLowerLimitCategory", "EMG")
    Q_CLASSINFO("VisualEmgLowerLimitIcon", ":/resources/icons/emg-lower-limit.svg")

    Q_PROPERTY(double VisualEmgUpperLimit READ getVisualEmgUpperLimit WRITE setVisualEmgUpperLimit RESET
                   resetVisualEmgUpperLimit NOTIFY changedVisualEmgUpperLimit)
    Q_CLASSINFO("VisualEmgUpperLimitEditable", "true")
    Q_CLASSINFO("VisualEmgUpperLimitDefault", "25")
    Q_CLASSINFO("VisualEmgUpperLimitMinimum", "0")
    Q_CLASSINFO("VisualEmgUpperLimitMaximum", "500")
    Q_CLASSINFO("VisualEmgUpperLimitStep", "1")
    Q_CLASSINFO("VisualEmgUpperLimitPrecision", "0")
    Q_CLASSINFO("VisualEmgUpperLimitSuffix", "uV")
    Q_CLASSINFO("VisualEmgUpperLimitCategory", "EMG")
    Q_CLASSINFO("VisualEmgUpperLimitIcon", ":/resources/icons/emg-upper-limit.svg")

public:
    explicit PageViewRecordSettings(QString file = QString(), QObject* parent = nullptr);

    bool getEMGShowViewedAverage() const { return m_EMGShowViewedAverage; }
    bool getEMGShowTotalAverage() const { return m_EMGShowTotalAverage; }
    double getVisualEmgLowerLimit() const { return m_VisualEmgLowerLimit; }
    double getVisualEmgUpperLimit() const { return m_VisualEmgUpperLimit; }

    void setEMGShowViewedAverage(bool value);
    void setEMGShowTotalAverage(bool value);
    void setVisualEmgLowerLimit(double value);
    void setVisualEmgUpperLimit(double value);

    void resetEMGShowViewedAverage() { setEMGShowViewedAverage(true); }
    void resetEMGShowTotalAverage() { setEMGShowTotalAverage(false); }
    void resetVisualEmgLowerLimit() { setVisualEmgLowerLimit(3); }
    void resetVisualEmgUpperLimit() { setVisualEmgUpperLimit(25); }

    // The level a scene tile shows for an EMG sample: 0 below the lower limit, 1 above the upper one.
    double emgLevel(double sample) const;

    static void retranslate();
    static QString tr_EMGShowViewedAverage;
    static QString tr_EMGShowTotalAverage;
    static QString tr_VisualEmgLowerLimit;
    static QString tr_VisualEmgUpperLimit;

signals:
    void changedEMGShowViewedAverage(bool value);
    void changedEMGShowTotalAverage(bool value);
    void changedVisualEmgLowerLimit(double value);
    void changedVisualEmgUpperLimit(double value);

private:
    bool m_EMGShowViewedAverage = true;
    bool m_EMGShowTotalAverage = false;
    double m_VisualEmgLowerLimit = 3;
    double m_VisualEmgUpperLimit = 25;
};
