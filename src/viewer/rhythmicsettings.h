#pragma once

#include "settings/otsettings.h"

// The rhythmic analysis page's detection settings ("Rhythmic.xml" in the working folder, which the studio
// sets to its data folder).
class RhythmicSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double LPF READ getLPF WRITE setLPF RESET resetLPF NOTIFY changedLPF)
    Q_CLASSINFO("LPFEditable", "true")
    Q_CLASSINFO("LPFDefault", "0")
    Q_CLASSINFO("LPFMinimum", "0")
    Q_CLASSINFO("LPFMaximum", "100")
    Q_CLASSINFO("LPFStep", "0.1")
    Q_CLASSINFO("LPFSuffix", "Hz")

    Q_PROPERTY(double HPF READ getHPF WRITE setHPF RESET resetHPF NOTIFY changedHPF)
    Q_CLASSINFO("HPFEditable", "true")
    Q_CLASSINFO("HPFDefault", "0.1")
    Q_CLASSINFO("HPFMinimum", "0")
    Q_CLASSINFO("HPFMaximum", "100")
    Q_CLASSINFO("HPFStep", "0.01")
    Q_CLASSINFO("HPFSuffix", "Hz")
    Q_CLASSINFO("HPFPrecision", "2")

    Q_PROPERTY(int Channel READ getChannel WRITE setChannel RESET resetChannel NOTIFY changedChannel)
    Q_CLASSINFO("ChannelEditable", "true")
    Q_CLASSINFO("ChannelDefault", "1")
    Q_CLASSINFO("ChannelMinimum", "1")
    Q_CLASSINFO("ChannelMaximum", "6")
    Q_CLASSINFO("ChannelStep", "1")

    Q_PROPERTY(int Smoothing READ getSmoothing WRITE setSmoothing RESET resetSmoothing NOTIFY changedSmoothing)
    Q_CLASSINFO("SmoothingEditable", "true")
    Q_CLASSINFO("SmoothingDefault", "1")
    Q_CLASSINFO("SmoothingMinimum", "1")
    Q_CLASSINFO("SmoothingMaximum", "10")
    Q_CLASSINFO("SmoothingStep", "1")

    Q_PROPERTY(double Offset READ getOffset WRITE setOffset RESET resetOffset NOTIFY changedOffset)
    Q_CLASSINFO("OffsetEditable", "true")
    Q_CLASSINFO("OffsetDefault", "0")
    Q_CLASSINFO("OffsetMinimum", "-2")
    Q_CLASSINFO("OffsetMaximum", "2")
    Q_CLASSINFO("OffsetStep", "0.01")
    Q_CLASSINFO("OffsetSuffix", "s")
    Q_CLASSINFO("OffsetPrecision", "2")

    Q_PROPERTY(bool Auto READ getAuto WRITE setAuto RESET resetAuto NOTIFY changedAuto)
    Q_CLASSINFO("AutoEditable", "true")
    Q_CLASSINFO("AutoDefault", "true")

public:
    explicit RhythmicSettings(QString file = QStringLiteral("Rhythmic.xml"), QObject* parent = nullptr);

    double getLPF() const { return m_LPF; }
    double getHPF() const { return m_HPF; }
    int getChannel() const { return m_Channel; }
    int getSmoothing() const { return m_Smoothing; }
    double getOffset() const { return m_Offset; }
    bool getAuto() const { return m_Auto; }

    void setLPF(double value);
    void setHPF(double value);
    void setChannel(int value);
    void setSmoothing(int value);
    void setOffset(double value);
    void setAuto(bool value);

    void resetLPF() { setLPF(0); }
    void resetHPF() { setHPF(0.1); }
    void resetChannel() { setChannel(1); }
    void resetSmoothing() { setSmoothing(1); }
    void resetOffset() { setOffset(0); }
    void resetAuto() { setAuto(true); }

signals:
    void changedLPF(double value);
    void changedHPF(double value);
    void changedChannel(int value);
    void changedSmoothing(int value);
    void changedOffset(double value);
    void changedAuto(bool value);

private:
    double m_LPF = 0;
    double m_HPF = 0.1;
    int m_Channel = 1;
    int m_Smoothing = 1;
    double m_Offset = 0;
    bool m_Auto = true;
};
