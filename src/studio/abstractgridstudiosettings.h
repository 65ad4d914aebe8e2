#pragma once

#include "devices/lumbrixdevicedefaults.h"
#include "ecg/tarvellecommon.h"
#include "studio/abstractstudiosettings.h"

#include <QMetaObject>
#include <QPointF>
#include <QString>

// The acquisition keys of the studio settings: command server ports, device options, the filters, spectra
// and indices of every device pipeline, EMG options, display scales, and the ECG and HRV view options and
// bands. The live pages build the processing defaults of their devices from the processing keys.
class AbstractGridStudioSettings : public AbstractStudioSettings
{
    Q_OBJECT

    Q_PROPERTY(int ServerPort READ getServerPort WRITE setServerPort RESET resetServerPort NOTIFY changedServerPort)
    Q_CLASSINFO("ServerPortEditable", "true")
    Q_CLASSINFO("ServerPortDefault", "1336")
    Q_CLASSINFO("ServerPortMinimum", "1024")
    Q_CLASSINFO("ServerPortMaximum", "48151")
    Q_CLASSINFO("ServerPortStep", "1")
    Q_CLASSINFO("ServerPortCategory", "1.Common")

    Q_PROPERTY(int ServerPort2 READ getServerPort2 WRITE setServerPort2 RESET resetServerPort2 NOTIFY
                   changedServerPort2)
    Q_CLASSINFO("ServerPort2Editable", "true")
    Q_CLASSINFO("ServerPort2Default", "2336")
    Q_CLASSINFO("ServerPort2Minimum", "2024")
    Q_CLASSINFO("ServerPort2Maximum", "49151")
    Q_CLASSINFO("ServerPort2Step", "1")
    Q_CLASSINFO("ServerPort2Category", "1.Common")
    Q_CLASSINFO("ServerPort2ReadOnly", "true")

    // Who may reach the command server: loopback unless opened to the network, where peers from elsewhere
    // show the access token; browser pages from the studio's own origin or one listed here.
    Q_PROPERTY(QString ServerListenAddress READ getServerListenAddress WRITE setServerListenAddress RESET
                   resetServerListenAddress NOTIFY changedServerListenAddress)
    Q_CLASSINFO("ServerListenAddressEditable", "true")
    Q_CLASSINFO("ServerListenAddressDefault", "\"localhost\"")
    Q_CLASSINFO("ServerListenAddressSuggestions", "localhost, any")
    Q_CLASSINFO("ServerListenAddressCategory", "1.Common")

    Q_PROPERTY(QString ServerAccessToken READ getServerAccessToken WRITE setServerAccessToken RESET
                   resetServerAccessToken NOTIFY changedServerAccessToken)
    Q_CLASSINFO("ServerAccessTokenEditable", "true")
    Q_CLASSINFO("ServerAccessTokenDefault", "\"\"")
    Q_CLASSINFO("ServerAccessTokenCategory", "1.Common")

    Q_PROPERTY(QString ServerAllowedOrigins READ getServerAllowedOrigins WRITE setServerAllowedOrigins RESET
                   resetServerAllowedOrigins NOTIFY changedServerAllowedOrigins)
    Q_CLASSINFO("ServerAllowedOriginsEditable", "true")
    Q_CLASSINFO("ServerAllowedOriginsDefault", "\"\"")
    Q_CLASSINFO("ServerAllowedOriginsCategory", "1.Common")

    // The largest file a remote program may place in the exchange folder of the web folder.
    Q_PROPERTY(int ServerFileLimitMB READ getServerFileLimitMB WRITE setServerFileLimitMB RESET
                   resetServerFileLimitMB NOTIFY changedServerFileLimitMB)
    Q_CLASSINFO("ServerFileLimitMBEditable", "true")
    Q_CLASSINFO("ServerFileLimitMBDefault", "512")
    Q_CLASSINFO("ServerFileLimitMBMinimum", "1")
    Q_CLASSINFO("ServerFileLimitMBMaximum", "16384")
    Q_CLASSINFO("ServerFileLimitMBStep", "1")
    Q_CLASSINFO("ServerFileLimitMBCategory", "1.Common")

    Q_PROPERTY(bool EnableVirtualDevices READ getEnableVirtualDevices WRITE setEnableVirtualDevices RESET
                   resetEnableVirtualDevices NOTIFY changedEnableVirtualDevices)
    Q_CLASSINFO("EnableVirtualDevicesEditable", "true")
    Q_CLASSINFO("EnableVirtualDevicesDefault", "false")
    Q_CLASSINFO("EnableVirtualDevicesCategory", "2.Devices")

    Q_PROPERTY(bool ShowLostPackets READ getShowLostPackets WRITE setShowLostPackets RESET resetShowLostPackets NOTIFY
                   changedShowLostPackets)
    Q_CLASSINFO("ShowLostPacketsEditable", "true")
    Q_CLASSINFO("ShowLostPacketsDefault", "false")
    Q_CLASSINFO("ShowLostPacketsCategory", "2.Devices")

    Q_PROPERTY(double EEG_HPF READ getEEG_HPF WRITE setEEG_HPF RESET resetEEG_HPF NOTIFY changedEEG_HPF)
    Q_CLASSINFO("EEG_HPFEditable", "true")
    Q_CLASSINFO("EEG_HPFDefault", "2")
    Q_CLASSINFO("EEG_HPFMinimum", "0")
    Q_CLASSINFO("EEG_HPFMaximum", "1000")
    Q_CLASSINFO("EEG_HPFStep", "0.1")
    Q_CLASSINFO("EEG_HPFPrecision", "1")
    Q_CLASSINFO("EEG_HPFSuffix", " Hz")
    Q_CLASSINFO("EEG_HPFCategory", "4.EEGFilters")
    Q_CLASSINFO("EEG_HPFSuggestions", "0, 0.1, 0.15, 0.2, 0.5, 1, 1.5, 2")

    Q_PROPERTY(double EEG_LPF READ getEEG_LPF WRITE setEEG_LPF RESET resetEEG_LPF NOTIFY changedEEG_LPF)
    Q_CLASSINFO("EEG_LPFEditable", "true")
    Q_CLASSINFO("EEG_LPFDefault", "40")
    Q_CLASSINFO("EEG_LPFMinimum", "0")
    Q_CLASSINFO("EEG_LPFMaximum", "1000")
    Q_CLASSINFO("EEG_LPFStep", "0.1")
    Q_CLASSINFO("EEG_LPFPrecision", "1")
    Q_CLASSINFO("EEG_LPFSuffix", " Hz")
    Q_CLASSINFO("EEG_LPFCategory", "4.EEGFilters")
    Q_CLASSINFO("EEG_LPFSuggestions", "0, 40, 50")

    Q_PROPERTY(double EEG_BSF READ getEEG_BSF WRITE setEEG_BSF RESET resetEEG_BSF NOTIFY changedEEG_BSF)
    Q_CLASSINFO("EEG_BSFEditable", "true")
    Q_CLASSINFO("EEG_BSFDefault", "50")
    Q_CLASSINFO("EEG_BSFMinimum", "0")
    Q_CLASSINFO("EEG_BSFMaximum", "1000")
    Q_CLASSINFO("EEG_BSFStep", "0.1")
    Q_CLASSINFO("EEG_BSFPrecision", "2")
    Q_CLASSINFO("EEG_BSFSuffix", " Hz")
    Q_CLASSINFO("EEG_BSFCategory", "4.EEGFilters")
    Q_CLASSINFO("EEG_BSFSuggestions", "0, 50, 60")

    Q_PROPERTY(bool EEG_BSF_Sequence READ getEEG_BSF_Sequence WRITE setEEG_BSF_Sequence RESET resetEEG_BSF_Sequence
                   NOTIFY changedEEG_BSF_Sequence)
    Q_CLASSINFO("EEG_BSF_SequenceEditable", "true")
    Q_CLASSINFO("EEG_BSF_SequenceDefault", "false")
    Q_CLASSINFO("EEG_BSF_SequenceCategory", "4.EEGFilters")
    Q_CLASSINFO("EEG_BSF_SequenceDescription", "BSF_SequenceDescription")

    Q_PROPERTY(double SpectrumWindowSizeSeconds READ getSpectrumWindowSizeSeconds WRITE setSpectrumWindowSizeSeconds
                   RESET resetSpectrumWindowSizeSeconds NOTIFY changedSpectrumWindowSizeSeconds)
    Q_CLASSINFO("SpectrumWindowSizeSecondsEditable", "true")
    Q_CLASSINFO("SpectrumWindowSizeSecondsDefault", "4.0")
    Q_CLASSINFO("SpectrumWindowSizeSecondsMinimum", "1")
    Q_CLASSINFO("SpectrumWindowSizeSecondsMaximum", "100")
    Q_CLASSINFO("SpectrumWindowSizeSecondsStep", "0.1")
    Q_CLASSINFO("SpectrumWindowSizeSecondsPrecision", "1")
    Q_CLASSINFO("SpectrumWindowSizeSecondsSuffix", " s")
    Q_CLASSINFO("SpectrumWindowSizeSecondsCategory", "4.EEGFilters")

    Q_PROPERTY(double SpectrumWindowOverlapSeconds READ getSpectrumWindowOverlapSeconds WRITE
                   setSpectrumWindowOverlapSeconds RESET resetSpectrumWindowOverlapSeconds NOTIFY
                   changedSpectrumWindowOverlapSeconds)
    Q_CLASSINFO("SpectrumWindowOverlapSecondsEditable", "true")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsDefault", "0.2")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsMinimum", "0.1")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsMaximum", "1")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsStep", "0.1")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsPrecision", "1")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsSuffix", " s")
    Q_CLASSINFO("SpectrumWindowOverlapSecondsCategory", "4.EEGFilters")

    Q_PROPERTY(double SpectrumHammingWindowPercent READ getSpectrumHammingWindowPercent WRITE
                   setSpectrumHammingWindowPercent RESET resetSpectrumHammingWindowPercent NOTIFY
                   changedSpectrumHammingWindowPercent)
    Q_CLASSINFO("SpectrumHammingWindowPercentEditable", "true")
    Q_CLASSINFO("SpectrumHammingWindowPercentDefault", "20.0")
    Q_CLASSINFO("SpectrumHammingWindowPercentMinimum", "0")
    Q_CLASSINFO("SpectrumHammingWindowPercentMaximum", "50")
    Q_CLASSINFO("SpectrumHammingWindowPercentStep", "1")
    Q_CLASSINFO("SpectrumHammingWindowPercentPrecision", "0")
    Q_CLASSINFO("SpectrumHammingWindowPercentSuffix", "%")
    Q_CLASSINFO("SpectrumHammingWindowPercentCategory", "4.EEGFilters")

    Q_PROPERTY(QString EEGCustomMath READ getEEGCustomMath WRITE setEEGCustomMath RESET resetEEGCustomMath NOTIFY
                   changedEEGCustomMath)
    Q_CLASSINFO("EEGCustomMathEditable", "true")
    Q_CLASSINFO("EEGCustomMathDefault", "\"\"")
    Q_CLASSINFO("EEGCustomMathNotVisible", "true")

    Q_PROPERTY(int AlgsVisibleSeconds READ getAlgsVisibleSeconds WRITE setAlgsVisibleSeconds RESET
                   resetAlgsVisibleSeconds NOTIFY changedAlgsVisibleSeconds)
    Q_CLASSINFO("AlgsVisibleSecondsEditable", "true")
    Q_CLASSINFO("AlgsVisibleSecondsDefault", "10")
    Q_CLASSINFO("AlgsVisibleSecondsMinimum", "1")
    Q_CLASSINFO("AlgsVisibleSecondsMaximum", "60")
    Q_CLASSINFO("AlgsVisibleSecondsStep", "1")
    Q_CLASSINFO("AlgsVisibleSecondsSuffix", " s")
    Q_CLASSINFO("AlgsVisibleSecondsCategory", "4.EEGFilters")

    Q_PROPERTY(QString MeditationChannels READ getMeditationChannels WRITE setMeditationChannels RESET
                   resetMeditationChannels NOTIFY changedMeditationChannels)
    Q_CLASSINFO("MeditationChannelsEditable", "true")
    Q_CLASSINFO("MeditationChannelsDefault", "\"O1,O2\"")
    Q_CLASSINFO("MeditationChannelsCategory", "4.EEGFilters")

    Q_PROPERTY(int MeditationLowThresholdHistory READ getMeditationLowThresholdHistory WRITE
                   setMeditationLowThresholdHistory RESET resetMeditationLowThresholdHistory NOTIFY
                   changedMeditationLowThresholdHistory)
    Q_CLASSINFO("MeditationLowThresholdHistoryEditable", "true")
    Q_CLASSINFO("MeditationLowThresholdHistoryDefault", "1000")
    Q_CLASSINFO("MeditationLowThresholdHistoryMinimum", "10")
    Q_CLASSINFO("MeditationLowThresholdHistoryMaximum", "10000")
    Q_CLASSINFO("MeditationLowThresholdHistoryStep", "1")
    Q_CLASSINFO("MeditationLowThresholdHistoryCategory", "4.EEGFilters")

    Q_PROPERTY(int MeditationTopThresholdHistory READ getMeditationTopThresholdHistory WRITE
                   setMeditationTopThresholdHistory RESET resetMeditationTopThresholdHistory NOTIFY
                   changedMeditationTopThresholdHistory)
    Q_CLASSINFO("MeditationTopThresholdHistoryEditable", "true")
    Q_CLASSINFO("MeditationTopThresholdHistoryDefault", "100")
    Q_CLASSINFO("MeditationTopThresholdHistoryMinimum", "10")
    Q_CLASSINFO("MeditationTopThresholdHistoryMaximum", "10000")
    Q_CLASSINFO("MeditationTopThresholdHistoryStep", "1")
    Q_CLASSINFO("MeditationTopThresholdHistoryCategory", "4.EEGFilters")

    Q_PROPERTY(int MeditationSmoothing READ getMeditationSmoothing WRITE setMeditationSmoothing RESET
                   resetMeditationSmoothing NOTIFY changedMeditationSmoothing)
    Q_CLASSINFO("MeditationSmoothingEditable", "true")
    Q_CLASSINFO("MeditationSmoothingDefault", "16")
    Q_CLASSINFO("MeditationSmoothingMinimum", "1")
    Q_CLASSINFO("MeditationSmoothingMaximum", "100")
    Q_CLASSINFO("MeditationSmoothingStep", "1")
    Q_CLASSINFO("MeditationSmoothingCategory", "4.EEGFilters")

    Q_PROPERTY(bool MeditationLimitTo100 READ getMeditationLimitTo100 WRITE setMeditationLimitTo100 RESET
                   resetMeditationLimitTo100 NOTIFY changedMeditationLimitTo100)
    Q_CLASSINFO("MeditationLimitTo100Editable", "true")
    Q_CLASSINFO("MeditationLimitTo100Default", "true")
    Q_CLASSINFO("MeditationLimitTo100Category", "4.EEGFilters")
    Q_CLASSINFO("MeditationLimitTo100NotVisible", "true")

    Q_PROPERTY(double MeditationMinFrequency READ getMeditationMinFrequency WRITE setMeditationMinFrequency RESET
                   resetMeditationMinFrequency NOTIFY changedMeditationMinFrequency)
    Q_CLASSINFO("MeditationMinFrequencyEditable", "true")
    Q_CLASSINFO("MeditationMinFrequencyDefault", "8.0")
    Q_CLASSINFO("MeditationMinFrequencyMinimum", "0.5")
    Q_CLASSINFO("MeditationMinFrequencyMaximum", "50")
    Q_CLASSINFO("MeditationMinFrequencyStep", "0.1")
    Q_CLASSINFO("MeditationMinFrequencyPrecision", "1")
    Q_CLASSINFO("MeditationMinFrequencySuffix", " Hz")
    Q_CLASSINFO("MeditationMinFrequencyCategory", "4.EEGFilters")
    Q_CLASSINFO("MeditationMinFrequencyNotVisible", "true")

    Q_PROPERTY(double MeditationMaxFrequency READ getMeditationMaxFrequency WRITE setMeditationMaxFrequency RESET
                   resetMeditationMaxFrequency NOTIFY changedMeditationMaxFrequency)
    Q_CLASSINFO("MeditationMaxFrequencyEditable", "true")
    Q_CLASSINFO("MeditationMaxFrequencyDefault", "14.0")
    Q_CLASSINFO("MeditationMaxFrequencyMinimum", "0.5")
    Q_CLASSINFO("MeditationMaxFrequencyMaximum", "50")
    Q_CLASSINFO("MeditationMaxFrequencyStep", "0.1")
    Q_CLASSINFO("MeditationMaxFrequencyPrecision", "1")
    Q_CLASSINFO("MeditationMaxFrequencySuffix", " Hz")
    Q_CLASSINFO("MeditationMaxFrequencyCategory", "4.EEGFilters")
    Q_CLASSINFO("MeditationMaxFrequencyNotVisible", "true")

    Q_PROPERTY(QString ConcentrationChannels READ getConcentrationChannels WRITE setConcentrationChannels RESET
                   resetConcentrationChannels NOTIFY changedConcentrationChannels)
    Q_CLASSINFO("ConcentrationChannelsEditable", "true")
    Q_CLASSINFO("ConcentrationChannelsDefault", "\"F3,F4,Fp1,Fp2\"")
    Q_CLASSINFO("ConcentrationChannelsCategory", "4.EEGFilters")

    Q_PROPERTY(int ConcentrationLowThresholdHistory READ getConcentrationLowThresholdHistory WRITE
                   setConcentrationLowThresholdHistory RESET resetConcentrationLowThresholdHistory NOTIFY
                   changedConcentrationLowThresholdHistory)
    Q_CLASSINFO("ConcentrationLowThresholdHistoryEditable", "true")
    Q_CLASSINFO("ConcentrationLowThresholdHistoryDefault", "1000")
    Q_CLASSINFO("ConcentrationLowThresholdHistoryMinimum", "10")
    Q_CLASSINFO("ConcentrationLowThresholdHistoryMaximum", "10000")
    Q_CLASSINFO("ConcentrationLowThresholdHistoryStep", "1")
    Q_CLASSINFO("ConcentrationLowThresholdHistoryCategory", "4.EEGFilters")

    Q_PROPERTY(int ConcentrationTopThresholdHistory READ getConcentrationTopThresholdHistory WRITE
                   setConcentrationTopThresholdHistory RESET resetConcentrationTopThresholdHistory NOTIFY
                   changedConcentrationTopThresholdHistory)
    Q_CLASSINFO("ConcentrationTopThresholdHistoryEditable", "true")
    Q_CLASSINFO("ConcentrationTopThresholdHistoryDefault", "100")
    Q_CLASSINFO("ConcentrationTopThresholdHistoryMinimum", "10")
    Q_CLASSINFO("ConcentrationTopThresholdHistoryMaximum", "10000")
    Q_CLASSINFO("ConcentrationTopThresholdHistoryStep", "1")
    Q_CLASSINFO("ConcentrationTopThresholdHistoryCategory", "4.EEGFilters")

    Q_PROPERTY(int ConcentrationSmoothing READ getConcentrationSmoothing WRITE setConcentrationSmoothing RESET
                   resetConcentrationSmoothing NOTIFY changedConcentrationSmoothing)
    Q_CLASSINFO("ConcentrationSmoothingEditable", "true")
    Q_CLASSINFO("ConcentrationSmoothingDefault", "16")
    Q_CLASSINFO("ConcentrationSmoothingMinimum", "1")
    Q_CLASSINFO("ConcentrationSmoothingMaximum", "100")
    Q_CLASSINFO("ConcentrationSmoothingStep", "1")
    Q_CLASSINFO("ConcentrationSmoothingCategory", "4.EEGFilters")

    Q_PROPERTY(bool ConcentrationLimitTo100 READ getConcentrationLimitTo100 WRITE setConcentrationLimitTo100 RESET
                   resetConcentrationLimitTo100 NOTIFY changedConcentrationLimitTo100)
    Q_CLASSINFO("ConcentrationLimitTo100Editable", "true")
    Q_CLASSINFO("ConcentrationLimitTo100Default", "true")
    Q_CLASSINFO("ConcentrationLimitTo100Category", "4.EEGFilters")
    Q_CLASSINFO("ConcentrationLimitTo100NotVisible", "true")

    Q_PROPERTY(double ConcentrationMinFrequency READ getConcentrationMinFrequency WRITE setConcentrationMinFrequency
                   RESET resetConcentrationMinFrequency NOTIFY changedConcentrationMinFrequency)
    Q_CLASSINFO("ConcentrationMinFrequencyEditable", "true")
    Q_CLASSINFO("ConcentrationMinFrequencyDefault", "14.0")
    Q_CLASSINFO("ConcentrationMinFrequencyMinimum", "0.5")
    Q_CLASSINFO("ConcentrationMinFrequencyMaximum", "50")
    Q_CLASSINFO("ConcentrationMinFrequencyStep", "0.1")
    Q_CLASSINFO("ConcentrationMinFrequencyPrecision", "1")
    Q_CLASSINFO("ConcentrationMinFrequencySuffix", " Hz")
    Q_CLASSINFO("ConcentrationMinFrequencyCategory", "4.EEGFilters")
    Q_CLASSINFO("ConcentrationMinFrequencyNotVisible", "true")

    Q_PROPERTY(double ConcentrationMaxFrequency READ getConcentrationMaxFrequency WRITE setConcentrationMaxFrequency
                   RESET resetConcentrationMaxFrequency NOTIFY changedConcentrationMaxFrequency)
    Q_CLASSINFO("ConcentrationMaxFrequencyEditable", "true")
    Q_CLASSINFO("ConcentrationMaxFrequencyDefault", "35.0")
    Q_CLASSINFO("ConcentrationMaxFrequencyMinimum", "0.5")
    Q_CLASSINFO("ConcentrationMaxFrequencyMaximum", "50")
    Q_CLASSINFO("ConcentrationMaxFrequencyStep", "0.1")
    Q_CLASSINFO("ConcentrationMaxFrequencyPrecision", "1")
    Q_CLASSINFO("ConcentrationMaxFrequencySuffix", " Hz")
    Q_CLASSINFO("ConcentrationMaxFrequencyCategory", "4.EEGFilters")
    Q_CLASSINFO("ConcentrationMaxFrequencyNotVisible", "true")

    Q_PROPERTY(double ECG_HPF READ getECG_HPF WRITE setECG_HPF RESET resetECG_HPF NOTIFY changedECG_HPF)
    Q_CLASSINFO("ECG_HPFEditable", "true")
    Q_CLASSINFO("ECG_HPFDefault", "0.1")
    Q_CLASSINFO("ECG_HPFMinimum", "0")
    Q_CLASSINFO("ECG_HPFMaximum", "1000")
    Q_CLASSINFO("ECG_HPFStep", "0.01")
    Q_CLASSINFO("ECG_HPFPrecision", "2")
    Q_CLASSINFO("ECG_HPFSuffix", " Hz")
    Q_CLASSINFO("ECG_HPFCategory", "6.ECGFilters")
    Q_CLASSINFO("ECG_HPFSuggestions", "0, 0.01, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 1, 2")

    Q_PROPERTY(double ECG_LPF READ getECG_LPF WRITE setECG_LPF RESET resetECG_LPF NOTIFY changedECG_LPF)
    Q_CLASSINFO("ECG_LPFEditable", "true")
    Q_CLASSINFO("ECG_LPFDefault", "0")
    Q_CLASSINFO("ECG_LPFMinimum", "0")
    Q_CLASSINFO("ECG_LPFMaximum", "1000")
    Q_CLASSINFO("ECG_LPFStep", "0.1")
    Q_CLASSINFO("ECG_LPFPrecision", "1")
    Q_CLASSINFO("ECG_LPFSuffix", " Hz")
    Q_CLASSINFO("ECG_LPFCategory", "6.ECGFilters")
    Q_CLASSINFO("ECG_LPFSuggestions", "0, 40, 70, 100")

    Q_PROPERTY(double ECG_BSF READ getECG_BSF WRITE setECG_BSF RESET resetECG_BSF NOTIFY changedECG_BSF)
    Q_CLASSINFO("ECG_BSFEditable", "true")
    Q_CLASSINFO("ECG_BSFDefault", "50")
    Q_CLASSINFO("ECG_BSFMinimum", "0")
    Q_CLASSINFO("ECG_BSFMaximum", "1000")
    Q_CLASSINFO("ECG_BSFStep", "0.1")
    Q_CLASSINFO("ECG_BSFPrecision", "1")
    Q_CLASSINFO("ECG_BSFSuffix", " Hz")
    Q_CLASSINFO("ECG_BSFCategory", "6.ECGFilters")
    Q_CLASSINFO("ECG_BSFSuggestions", "0, 50, 60")

    Q_PROPERTY(bool ECG_BSF_Sequence READ getECG_BSF_Sequence WRITE setECG_BSF_Sequence RESET resetECG_BSF_Sequence
                   NOTIFY changedECG_BSF_Sequence)
    Q_CLASSINFO("ECG_BSF_SequenceEditable", "true")
    Q_CLASSINFO("ECG_BSF_SequenceDefault", "false")
    Q_CLASSINFO("ECG_BSF_SequenceCategory", "6.ECGFilters")
    Q_CLASSINFO("ECG_BSF_SequenceDescription", "BSF_SequenceDescription")

    Q_PROPERTY(double PPG_HPF READ getPPG_HPF WRITE setPPG_HPF RESET resetPPG_HPF NOTIFY changedPPG_HPF)
    Q_CLASSINFO("PPG_HPFEditable", "true")
    Q_CLASSINFO("PPG_HPFDefault", "0.05")
    Q_CLASSINFO("PPG_HPFMinimum", "0")
    Q_CLASSINFO("PPG_HPFMaximum", "10")
    Q_CLASSINFO("PPG_HPFStep", "0.01")
    Q_CLASSINFO("PPG_HPFPrecision", "2")
    Q_CLASSINFO("PPG_HPFSuffix", " Hz")
    Q_CLASSINFO("PPG_HPFCategory", "6.PPGFilters")

    Q_PROPERTY(double PPG_LPF READ getPPG_LPF WRITE setPPG_LPF RESET resetPPG_LPF NOTIFY changedPPG_LPF)
    Q_CLASSINFO("PPG_LPFEditable", "true")
    Q_CLASSINFO("PPG_LPFDefault", "15")
    Q_CLASSINFO("PPG_LPFMinimum", "0")
    Q_CLASSINFO("PPG_LPFMaximum", "1000")
    Q_CLASSINFO("PPG_LPFStep", "0.1")
    Q_CLASSINFO("PPG_LPFPrecision", "1")
    Q_CLASSINFO("PPG_LPFSuffix", " Hz")
    Q_CLASSINFO("PPG_LPFCategory", "6.PPGFilters")

    Q_PROPERTY(double PPG_BSF READ getPPG_BSF WRITE setPPG_BSF RESET resetPPG_BSF NOTIFY changedPPG_BSF)
    Q_CLASSINFO("PPG_BSFEditable", "true")
    Q_CLASSINFO("PPG_BSFDefault", "50")
    Q_CLASSINFO("PPG_BSFMinimum", "0")
    Q_CLASSINFO("PPG_BSFMaximum", "1000")
    Q_CLASSINFO("PPG_BSFStep", "0.1")
    Q_CLASSINFO("PPG_BSFPrecision", "1")
    Q_CLASSINFO("PPG_BSFSuffix", " Hz")
    Q_CLASSINFO("PPG_BSFCategory", "6.PPGFilters")

    Q_PROPERTY(double GSR_HPF READ getGSR_HPF WRITE setGSR_HPF RESET resetGSR_HPF NOTIFY changedGSR_HPF)
    Q_CLASSINFO("GSR_HPFEditable", "true")
    Q_CLASSINFO("GSR_HPFDefault", "0.05")
    Q_CLASSINFO("GSR_HPFMinimum", "0")
    Q_CLASSINFO("GSR_HPFMaximum", "10")
    Q_CLASSINFO("GSR_HPFStep", "0.01")
    Q_CLASSINFO("GSR_HPFPrecision", "2")
    Q_CLASSINFO("GSR_HPFSuffix", " Hz")
    Q_CLASSINFO("GSR_HPFCategory", "6.PPGFilters")

    Q_PROPERTY(double GSR_LPF READ getGSR_LPF WRITE setGSR_LPF RESET resetGSR_LPF NOTIFY changedGSR_LPF)
    Q_CLASSINFO("GSR_LPFEditable", "true")
    Q_CLASSINFO("GSR_LPFDefault", "15")
    Q_CLASSINFO("GSR_LPFMinimum", "0")
    Q_CLASSINFO("GSR_LPFMaximum", "1000")
    Q_CLASSINFO("GSR_LPFStep", "0.1")
    Q_CLASSINFO("GSR_LPFPrecision", "1")
    Q_CLASSINFO("GSR_LPFSuffix", " Hz")
    Q_CLASSINFO("GSR_LPFCategory", "6.PPGFilters")

    Q_PROPERTY(double GSR_BSF READ getGSR_BSF WRITE setGSR_BSF RESET resetGSR_BSF NOTIFY changedGSR_BSF)
    Q_CLASSINFO("GSR_BSFEditable", "true")
    Q_CLASSINFO("GSR_BSFDefault", "50")
    Q_CLASSINFO("GSR_BSFMinimum", "0")
    Q_CLASSINFO("GSR_BSFMaximum", "1000")
    Q_CLASSINFO("GSR_BSFStep", "0.1")
    Q_CLASSINFO("GSR_BSFPrecision", "1")
    Q_CLASSINFO("GSR_BSFSuffix", " Hz")
    Q_CLASSINFO("GSR_BSFCategory", "6.PPGFilters")

    Q_PROPERTY(double Resp_HPF READ getResp_HPF WRITE setResp_HPF RESET resetResp_HPF NOTIFY changedResp_HPF)
    Q_CLASSINFO("Resp_HPFEditable", "true")
    Q_CLASSINFO("Resp_HPFDefault", "0.05")
    Q_CLASSINFO("Resp_HPFMinimum", "0")
    Q_CLASSINFO("Resp_HPFMaximum", "10")
    Q_CLASSINFO("Resp_HPFStep", "0.01")
    Q_CLASSINFO("Resp_HPFPrecision", "2")
    Q_CLASSINFO("Resp_HPFSuffix", " Hz")
    Q_CLASSINFO("Resp_HPFCategory", "6.PPGFilters")

    Q_PROPERTY(double Resp_LPF READ getResp_LPF WRITE setResp_LPF RESET resetResp_LPF NOTIFY changedResp_LPF)
    Q_CLASSINFO("Resp_LPFEditable", "true")
    Q_CLASSINFO("Resp_LPFDefault", "15")
    Q_CLASSINFO("Resp_LPFMinimum", "0")
    Q_CLASSINFO("Resp_LPFMaximum", "1000")
    Q_CLASSINFO("Resp_LPFStep", "0.1")
    Q_CLASSINFO("Resp_LPFPrecision", "1")
    Q_CLASSINFO("Resp_LPFSuffix", " Hz")
    Q_CLASSINFO("Resp_LPFCategory", "6.PPGFilters")

    Q_PROPERTY(double Resp_BSF READ getResp_BSF WRITE setResp_BSF RESET resetResp_BSF NOTIFY changedResp_BSF)
    Q_CLASSINFO("Resp_BSFEditable", "true")
    Q_CLASSINFO("Resp_BSFDefault", "50")
    Q_CLASSINFO("Resp_BSFMinimum", "0")
    Q_CLASSINFO("Resp_BSFMaximum", "1000")
    Q_CLASSINFO("Resp_BSFStep", "0.1")
    Q_CLASSINFO("Resp_BSFPrecision", "1")
    Q_CLASSINFO("Resp_BSFSuffix", " Hz")
    Q_CLASSINFO("Resp_BSFCategory", "6.PPGFilters")

    Q_PROPERTY(double EMG_HPF READ getEMG_HPF WRITE setEMG_HPF RESET resetEMG_HPF NOTIFY changedEMG_HPF)
    Q_CLASSINFO("EMG_HPFEditable", "true")
    Q_CLASSINFO("EMG_HPFDefault", "2")
    Q_CLASSINFO("EMG_HPFMinimum", "0")
    Q_CLASSINFO("EMG_HPFMaximum", "1000")
    Q_CLASSINFO("EMG_HPFStep", "0.1")
    Q_CLASSINFO("EMG_HPFPrecision", "2")
    Q_CLASSINFO("EMG_HPFSuffix", " Hz")
    Q_CLASSINFO("EMG_HPFCategory", "5.EMGFilters")

    Q_PROPERTY(double EMG_LPF READ getEMG_LPF WRITE setEMG_LPF RESET resetEMG_LPF NOTIFY changedEMG_LPF)
    Q_CLASSINFO("EMG_LPFEditable", "true")
    Q_CLASSINFO("EMG_LPFDefault", "0")
    Q_CLASSINFO("EMG_LPFMinimum", "0")
    Q_CLASSINFO("EMG_LPFMaximum", "1000")
    Q_CLASSINFO("EMG_LPFStep", "0.1")
    Q_CLASSINFO("EMG_LPFPrecision", "2")
    Q_CLASSINFO("EMG_LPFSuffix", " Hz")
    Q_CLASSINFO("EMG_LPFCategory", "5.EMGFilters")

    Q_PROPERTY(double EMG_BSF READ getEMG_BSF WRITE setEMG_BSF RESET resetEMG_BSF NOTIFY changedEMG_BSF)
    Q_CLASSINFO("EMG_BSFEditable", "true")
    Q_CLASSINFO("EMG_BSFDefault", "0")
    Q_CLASSINFO("EMG_BSFMinimum", "0")
    Q_CLASSINFO("EMG_BSFMaximum", "1000")
    Q_CLASSINFO("EMG_BSFStep", "0.1")
    Q_CLASSINFO("EMG_BSFPrecision", "1")
    Q_CLASSINFO("EMG_BSFSuffix", " Hz")
    Q_CLASSINFO("EMG_BSFCategory", "5.EMGFilters")

    Q_PROPERTY(int EEMG_SavitskyGolay READ getEEMG_SavitskyGolay WRITE setEEMG_SavitskyGolay RESET
                   resetEEMG_SavitskyGolay NOTIFY changedEEMG_SavitskyGolay)
    Q_CLASSINFO("EEMG_SavitskyGolayEditable", "true")
    Q_CLASSINFO("EEMG_SavitskyGolayDefault", "100")
    Q_CLASSINFO("EEMG_SavitskyGolayMinimum", "1")
    Q_CLASSINFO("EEMG_SavitskyGolayMaximum", "1000")
    Q_CLASSINFO("EEMG_SavitskyGolayStep", "1")
    Q_CLASSINFO("EEMG_SavitskyGolayCategory", "5.EMGFilters")

    Q_PROPERTY(bool EMG_LedFeedback READ getEMG_LedFeedback WRITE setEMG_LedFeedback RESET resetEMG_LedFeedback NOTIFY
                   changedEMG_LedFeedback)
    Q_CLASSINFO("EMG_LedFeedbackEditable", "true")
    Q_CLASSINFO("EMG_LedFeedbackDefault", "false")
    Q_CLASSINFO("EMG_LedFeedbackCategory", "5.EMGFilters")

    Q_PROPERTY(bool EMGUseConstant READ getEMGUseConstant WRITE setEMGUseConstant RESET resetEMGUseConstant NOTIFY
                   changedEMGUseConstant)
    Q_CLASSINFO("EMGUseConstantEditable", "true")
    Q_CLASSINFO("EMGUseConstantDefault", "false")
    Q_CLASSINFO("EMGUseConstantCategory", "5.EMGFilters")

    Q_PROPERTY(bool EMGMinFilter READ getEMGMinFilter WRITE setEMGMinFilter RESET resetEMGMinFilter NOTIFY
                   changedEMGMinFilter)
    Q_CLASSINFO("EMGMinFilterEditable", "true")
    Q_CLASSINFO("EMGMinFilterDefault", "true")
    Q_CLASSINFO("EMGMinFilterCategory", "5.EMGFilters")

    Q_PROPERTY(bool EnvelopedEMG READ getEnvelopedEMG WRITE setEnvelopedEMG RESET resetEnvelopedEMG NOTIFY
                   changedEnvelopedEMG)
    Q_CLASSINFO("EnvelopedEMGEditable", "true")
    Q_CLASSINFO("EnvelopedEMGDefault", "true")
    Q_CLASSINFO("EnvelopedEMGCategory", "5.EMGFilters")

    Q_PROPERTY(bool ShowEMGFilled READ getShowEMGFilled WRITE setShowEMGFilled RESET resetShowEMGFilled NOTIFY
                   changedShowEMGFilled)
    Q_CLASSINFO("ShowEMGFilledEditable", "true")
    Q_CLASSINFO("ShowEMGFilledDefault", "true")
    Q_CLASSINFO("ShowEMGFilledCategory", "5.EMGFilters")
    Q_CLASSINFO("ShowEMGFilledVisibleBound", "EnvelopedEMG:true")

    Q_PROPERTY(double EMGLineThickness READ getEMGLineThickness WRITE setEMGLineThickness RESET resetEMGLineThickness
                   NOTIFY changedEMGLineThickness)
    Q_CLASSINFO("EMGLineThicknessEditable", "true")
    Q_CLASSINFO("EMGLineThicknessDefault", "1")
    Q_CLASSINFO("EMGLineThicknessMinimum", "0.5")
    Q_CLASSINFO("EMGLineThicknessMaximum", "10")
    Q_CLASSINFO("EMGLineThicknessStep", "0.1")
    Q_CLASSINFO("EMGLineThicknessPrecision", "1")
    Q_CLASSINFO("EMGLineThicknessSuffix", " px")
    Q_CLASSINFO("EMGLineThicknessCategory", "5.EMGFilters")
    Q_CLASSINFO("EMGLineThicknessVisibleBound", "EnvelopedEMG:true;ShowEMGFilled:false")

    Q_PROPERTY(bool ShowAccData READ getShowAccData WRITE setShowAccData RESET resetShowAccData NOTIFY
                   changedShowAccData)
    Q_CLASSINFO("ShowAccDataEditable", "true")
    Q_CLASSINFO("ShowAccDataDefault", "true")
    Q_CLASSINFO("ShowAccDataCategory", "5.EMGFilters")

    Q_PROPERTY(double VisualAccYScale READ getVisualAccYScale WRITE setVisualAccYScale RESET resetVisualAccYScale NOTIFY
                   changedVisualAccYScale)
    Q_CLASSINFO("VisualAccYScaleEditable", "true")
    Q_CLASSINFO("VisualAccYScaleDefault", "20")
    Q_CLASSINFO("VisualAccYScaleMinimum", "1")
    Q_CLASSINFO("VisualAccYScaleMaximum", "5000")
    Q_CLASSINFO("VisualAccYScaleStep", "10")
    Q_CLASSINFO("VisualAccYScalePrecision", "0")
    Q_CLASSINFO("VisualAccYScaleSuffix", "mm/g")
    Q_CLASSINFO("VisualAccYScaleCategory", "1.Common")
    Q_CLASSINFO("VisualAccYScaleDescription", "VisualAccYScaleDescription")
    Q_CLASSINFO("VisualAccYScaleSuggestions", "1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")

    Q_PROPERTY(double VisualGyroYScale READ getVisualGyroYScale WRITE setVisualGyroYScale RESET resetVisualGyroYScale
                   NOTIFY changedVisualGyroYScale)
    Q_CLASSINFO("VisualGyroYScaleEditable", "true")
    Q_CLASSINFO("VisualGyroYScaleDefault", "0.5")
    Q_CLASSINFO("VisualGyroYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualGyroYScaleMaximum", "10")
    Q_CLASSINFO("VisualGyroYScaleStep", "0.1")
    Q_CLASSINFO("VisualGyroYScalePrecision", "1")
    Q_CLASSINFO("VisualGyroYScaleSuffix", "mm/dps")
    Q_CLASSINFO("VisualGyroYScaleCategory", "1.Common")
    Q_CLASSINFO("VisualGyroYScaleDescription", "VisualGyroYScaleDescription")
    Q_CLASSINFO("VisualGyroYScaleSuggestions", "0.1, 0.2, 0.5, 1, 2, 5, 10")

    Q_PROPERTY(bool SyncAnnotation READ getSyncAnnotation WRITE setSyncAnnotation RESET resetSyncAnnotation NOTIFY
                   changedSyncAnnotation)
    Q_CLASSINFO("SyncAnnotationEditable", "true")
    Q_CLASSINFO("SyncAnnotationDefault", "true")
    Q_CLASSINFO("SyncAnnotationCategory", "1.Common")

    Q_PROPERTY(bool PoincareAutoscale READ getPoincareAutoscale WRITE setPoincareAutoscale RESET resetPoincareAutoscale
                   NOTIFY changedPoincareAutoscale)
    Q_CLASSINFO("PoincareAutoscaleEditable", "true")
    Q_CLASSINFO("PoincareAutoscaleDefault", "true")
    Q_CLASSINFO("PoincareAutoscaleCategory", "6.ECGFilters")
    Q_CLASSINFO("PoincareAutoscaleNotVisible", "true")

    Q_PROPERTY(double PoincareMinBpm READ getPoincareMinBpm WRITE setPoincareMinBpm RESET resetPoincareMinBpm NOTIFY
                   changedPoincareMinBpm)
    Q_CLASSINFO("PoincareMinBpmEditable", "true")
    Q_CLASSINFO("PoincareMinBpmDefault", "0")
    Q_CLASSINFO("PoincareMinBpmMinimum", "0")
    Q_CLASSINFO("PoincareMinBpmMaximum", "2000")
    Q_CLASSINFO("PoincareMinBpmStep", "10")
    Q_CLASSINFO("PoincareMinBpmCategory", "6.ECGFilters")
    Q_CLASSINFO("PoincareMinBpmNotVisible", "true")

    Q_PROPERTY(double PoincareMaxBpm READ getPoincareMaxBpm WRITE setPoincareMaxBpm RESET resetPoincareMaxBpm NOTIFY
                   changedPoincareMaxBpm)
    Q_CLASSINFO("PoincareMaxBpmEditable", "true")
    Q_CLASSINFO("PoincareMaxBpmDefault", "600")
    Q_CLASSINFO("PoincareMaxBpmMinimum", "0")
    Q_CLASSINFO("PoincareMaxBpmMaximum", "2000")
    Q_CLASSINFO("PoincareMaxBpmStep", "10")
    Q_CLASSINFO("PoincareMaxBpmCategory", "6.ECGFilters")
    Q_CLASSINFO("PoincareMaxBpmNotVisible", "true")

    Q_PROPERTY(TarvelleCommon::DimensionRR DimensionRR READ getDimensionRR WRITE setDimensionRR RESET resetDimensionRR
                   NOTIFY changedDimensionRR)
    Q_CLASSINFO("DimensionRREditable", "true")
    Q_CLASSINFO("DimensionRRDefault", "TarvelleCommon::DimensionRR::BPM")
    Q_CLASSINFO("DimensionRRCategory", "6.ECGFilters")

    Q_PROPERTY(int ECGxMMPerSecond READ getECGxMMPerSecond WRITE setECGxMMPerSecond RESET resetECGxMMPerSecond NOTIFY
                   changedECGxMMPerSecond)
    Q_CLASSINFO("ECGxMMPerSecondEditable", "true")
    Q_CLASSINFO("ECGxMMPerSecondDefault", "50")
    Q_CLASSINFO("ECGxMMPerSecondMinimum", "10")
    Q_CLASSINFO("ECGxMMPerSecondMaximum", "1000")
    Q_CLASSINFO("ECGxMMPerSecondStep", "10")
    Q_CLASSINFO("ECGxMMPerSecondSuffix", " mm/s")
    Q_CLASSINFO("ECGxMMPerSecondCategory", "6.ECGFilters")

    Q_PROPERTY(int ECGyUVPerMM READ getECGyUVPerMM WRITE setECGyUVPerMM RESET resetECGyUVPerMM NOTIFY
                   changedECGyUVPerMM)
    Q_CLASSINFO("ECGyUVPerMMEditable", "true")
    Q_CLASSINFO("ECGyUVPerMMDefault", "50")
    Q_CLASSINFO("ECGyUVPerMMMinimum", "1")
    Q_CLASSINFO("ECGyUVPerMMMaximum", "10000")
    Q_CLASSINFO("ECGyUVPerMMStep", "10")
    Q_CLASSINFO("ECGyUVPerMMSuffix", " uV/mm")
    Q_CLASSINFO("ECGyUVPerMMCategory", "6.ECGFilters")

    Q_PROPERTY(TarvelleCommon::ExportListNameFormat ExportFormatListName READ getExportFormatListName WRITE
                   setExportFormatListName RESET resetExportFormatListName NOTIFY changedExportFormatListName)
    Q_CLASSINFO("ExportFormatListNameEditable", "true")
    Q_CLASSINFO("ExportFormatListNameDefault", "TarvelleCommon::ExportListNameFormat::ExportList_Filename")
    Q_CLASSINFO("ExportFormatListNameCategory", "6.ECGFilters")

    Q_PROPERTY(QString ExportRRFormat READ getExportRRFormat WRITE setExportRRFormat RESET resetExportRRFormat NOTIFY
                   changedExportRRFormat)
    Q_CLASSINFO("ExportRRFormatEditable", "true")
    Q_CLASSINFO("ExportRRFormatDefault", "\"XLSX\"")
    Q_CLASSINFO("ExportRRFormatNotVisible", "true")

    Q_PROPERTY(TarvelleCommon::ECGProcessingTemplate ECGTemplate READ getECGTemplate WRITE setECGTemplate RESET
                   resetECGTemplate NOTIFY changedECGTemplate)
    Q_CLASSINFO("ECGTemplateEditable", "true")
    Q_CLASSINFO("ECGTemplateDefault", "TarvelleCommon::ECGProcessingTemplate::Human")
    Q_CLASSINFO("ECGTemplateCategory", "6.ECGFilters")

    Q_PROPERTY(QPointF RodentVLF READ getRodentVLF WRITE setRodentVLF RESET resetRodentVLF NOTIFY changedRodentVLF)
    Q_CLASSINFO("RodentVLFEditable", "true")
    Q_CLASSINFO("RodentVLFDefault", "QPointF(0.15,0.32)")
    Q_CLASSINFO("RodentVLFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("RodentVLFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("RodentVLFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("RodentVLFPrecision", "3")
    Q_CLASSINFO("RodentVLFSuffix", "Hz")
    Q_CLASSINFO("RodentVLFCategory", "6.ECGFilters")
    Q_CLASSINFO("RodentVLFVisibleBound", "ECGTemplate:Rodent")
    Q_CLASSINFO("RodentVLFSpecialType", "Range")
    Q_CLASSINFO("RodentVLFDescription", "RodentVLFDescription")

    Q_PROPERTY(QPointF RodentLF READ getRodentLF WRITE setRodentLF RESET resetRodentLF NOTIFY changedRodentLF)
    Q_CLASSINFO("RodentLFEditable", "true")
    Q_CLASSINFO("RodentLFDefault", "QPointF(0.32,0.9)")
    Q_CLASSINFO("RodentLFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("RodentLFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("RodentLFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("RodentLFPrecision", "3")
    Q_CLASSINFO("RodentLFSuffix", "Hz")
    Q_CLASSINFO("RodentLFCategory", "6.ECGFilters")
    Q_CLASSINFO("RodentLFVisibleBound", "ECGTemplate:Rodent")
    Q_CLASSINFO("RodentLFSpecialType", "Range")
    Q_CLASSINFO("RodentLFDescription", "RodentLFDescription")

    Q_PROPERTY(QPointF RodentHF READ getRodentHF WRITE setRodentHF RESET resetRodentHF NOTIFY changedRodentHF)
    Q_CLASSINFO("RodentHFEditable", "true")
    Q_CLASSINFO("RodentHFDefault", "QPointF(0.9,3.5)")
    Q_CLASSINFO("RodentHFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("RodentHFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("RodentHFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("RodentHFPrecision", "3")
    Q_CLASSINFO("RodentHFSuffix", "Hz")
    Q_CLASSINFO("RodentHFCategory", "6.ECGFilters")
    Q_CLASSINFO("RodentHFVisibleBound", "ECGTemplate:Rodent")
    Q_CLASSINFO("RodentHFSpecialType", "Range")
    Q_CLASSINFO("RodentHFDescription", "RodentHFDescription")

    Q_PROPERTY(QPointF RodentUHF READ getRodentUHF WRITE setRodentUHF RESET resetRodentUHF NOTIFY changedRodentUHF)
    Q_CLASSINFO("RodentUHFEditable", "true")
    Q_CLASSINFO("RodentUHFDefault", "QPointF(3.5,10.00)")
    Q_CLASSINFO("RodentUHFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("RodentUHFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("RodentUHFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("RodentUHFPrecision", "3")
    Q_CLASSINFO("RodentUHFSuffix", "Hz")
    Q_CLASSINFO("RodentUHFCategory", "6.ECGFilters")
    Q_CLASSINFO("RodentUHFVisibleBound", "ECGTemplate:Rodent")
    Q_CLASSINFO("RodentUHFSpecialType", "Range")
    Q_CLASSINFO("RodentUHFDescription", "RodentUHFDescription")

    Q_PROPERTY(QPointF RodentTP READ getRodentTP WRITE setRodentTP RESET resetRodentTP NOTIFY changedRodentTP)
    Q_CLASSINFO("RodentTPEditable", "true")
    Q_CLASSINFO("RodentTPDefault", "QPointF(0.15,3.5)")
    Q_CLASSINFO("RodentTPMinimum", "QPointF(0,0)")
    Q_CLASSINFO("RodentTPMaximum", "QPointF(100,100)")
    Q_CLASSINFO("RodentTPStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("RodentTPPrecision", "3")
    Q_CLASSINFO("RodentTPSuffix", "Hz")
    Q_CLASSINFO("RodentTPCategory", "6.ECGFilters")
    Q_CLASSINFO("RodentTPVisibleBound", "ECGTemplate:Rodent")
    Q_CLASSINFO("RodentTPSpecialType", "Range")
    Q_CLASSINFO("RodentTPDescription", "RodentTPDescription")

    Q_PROPERTY(QPointF HumanVLF READ getHumanVLF WRITE setHumanVLF RESET resetHumanVLF NOTIFY changedHumanVLF)
    Q_CLASSINFO("HumanVLFEditable", "true")
    Q_CLASSINFO("HumanVLFDefault", "QPointF(0.003,0.04)")
    Q_CLASSINFO("HumanVLFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("HumanVLFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("HumanVLFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("HumanVLFPrecision", "3")
    Q_CLASSINFO("HumanVLFSuffix", "Hz")
    Q_CLASSINFO("HumanVLFCategory", "6.ECGFilters")
    Q_CLASSINFO("HumanVLFVisibleBound", "ECGTemplate:Human")
    Q_CLASSINFO("HumanVLFSpecialType", "Range")
    Q_CLASSINFO("HumanVLFDescription", "HumanVLFDescription")

    Q_PROPERTY(QPointF HumanLF READ getHumanLF WRITE setHumanLF RESET resetHumanLF NOTIFY changedHumanLF)
    Q_CLASSINFO("HumanLFEditable", "true")
    Q_CLASSINFO("HumanLFDefault", "QPointF(0.04,0.15)")
    Q_CLASSINFO("HumanLFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("HumanLFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("HumanLFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("HumanLFPrecision", "3")
    Q_CLASSINFO("HumanLFSuffix", "Hz")
    Q_CLASSINFO("HumanLFCategory", "6.ECGFilters")
    Q_CLASSINFO("HumanLFVisibleBound", "ECGTemplate:Human")
    Q_CLASSINFO("HumanLFSpecialType", "Range")
    Q_CLASSINFO("HumanLFDescription", "HumanLFDescription")

    Q_PROPERTY(QPointF HumanHF READ getHumanHF WRITE setHumanHF RESET resetHumanHF NOTIFY changedHumanHF)
    Q_CLASSINFO("HumanHFEditable", "true")
    Q_CLASSINFO("HumanHFDefault", "QPointF(0.15,0.4)")
    Q_CLASSINFO("HumanHFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("HumanHFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("HumanHFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("HumanHFPrecision", "3")
    Q_CLASSINFO("HumanHFSuffix", "Hz")
    Q_CLASSINFO("HumanHFCategory", "6.ECGFilters")
    Q_CLASSINFO("HumanHFVisibleBound", "ECGTemplate:Human")
    Q_CLASSINFO("HumanHFSpecialType", "Range")
    Q_CLASSINFO("HumanHFDescription", "HumanHFDescription")

    Q_PROPERTY(QPointF HumanUHF READ getHumanUHF WRITE setHumanUHF RESET resetHumanUHF NOTIFY changedHumanUHF)
    Q_CLASSINFO("HumanUHFEditable", "true")
    Q_CLASSINFO("HumanUHFDefault", "QPointF(0.4,10)")
    Q_CLASSINFO("HumanUHFMinimum", "QPointF(0,0)")
    Q_CLASSINFO("HumanUHFMaximum", "QPointF(100,100)")
    Q_CLASSINFO("HumanUHFStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("HumanUHFPrecision", "3")
    Q_CLASSINFO("HumanUHFSuffix", "Hz")
    Q_CLASSINFO("HumanUHFCategory", "6.ECGFilters")
    Q_CLASSINFO("HumanUHFVisibleBound", "ECGTemplate:Human")
    Q_CLASSINFO("HumanUHFSpecialType", "Range")
    Q_CLASSINFO("HumanUHFDescription", "HumanUHFDescription")

    Q_PROPERTY(QPointF HumanTP READ getHumanTP WRITE setHumanTP RESET resetHumanTP NOTIFY changedHumanTP)
    Q_CLASSINFO("HumanTPEditable", "true")
    Q_CLASSINFO("HumanTPDefault", "QPointF(0.003,0.4)")
    Q_CLASSINFO("HumanTPMinimum", "QPointF(0,0)")
    Q_CLASSINFO("HumanTPMaximum", "QPointF(100,100)")
    Q_CLASSINFO("HumanTPStep", "QPointF(0.001,0.001)")
    Q_CLASSINFO("HumanTPPrecision", "3")
    Q_CLASSINFO("HumanTPSuffix", "Hz")
    Q_CLASSINFO("HumanTPCategory", "6.ECGFilters")
    Q_CLASSINFO("HumanTPVisibleBound", "ECGTemplate:Human")
    Q_CLASSINFO("HumanTPSpecialType", "Range")
    Q_CLASSINFO("HumanTPDescription", "HumanTPDescription")

    Q_PROPERTY(LumbrixDeviceDefaults::LX2_Frequency LX2_Frequency READ getLX2_Frequency WRITE setLX2_Frequency RESET
                   resetLX2_Frequency NOTIFY changedLX2_Frequency)
    Q_CLASSINFO("LX2_FrequencyEditable", "true")
    Q_CLASSINFO("LX2_FrequencyDefault", "LumbrixDevice::LX2_Frequency_250Hz")
    Q_CLASSINFO("LX2_FrequencyCategory", "2.Devices")

    Q_PROPERTY(LumbrixDeviceDefaults::EmgKora_Frequency EmgKora_Frequency READ getEmgKora_Frequency WRITE
                   setEmgKora_Frequency RESET resetEmgKora_Frequency NOTIFY changedEmgKora_Frequency)
    Q_CLASSINFO("EmgKora_FrequencyEditable", "true")
    Q_CLASSINFO("EmgKora_FrequencyDefault", "LumbrixDevice::EmgKora_Frequency_1000Hz")
    Q_CLASSINFO("EmgKora_FrequencyCategory", "2.Devices")

    Q_PROPERTY(int EmsKora_eEMG_AveragingWindow READ getEmsKora_eEMG_AveragingWindow WRITE
                   setEmsKora_eEMG_AveragingWindow RESET resetEmsKora_eEMG_AveragingWindow NOTIFY
                   changedEmsKora_eEMG_AveragingWindow)
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowEditable", "true")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowDefault", "100")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowMinimum", "10")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowMaximum", "100")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowStep", "1")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowSuffix", " ms")
    Q_CLASSINFO("EmsKora_eEMG_AveragingWindowCategory", "2.Devices")

    Q_PROPERTY(LumbrixDeviceDefaults::ExG_Accelerometer EmgKora_AccelerometerRange READ getEmgKora_AccelerometerRange
                   WRITE setEmgKora_AccelerometerRange RESET resetEmgKora_AccelerometerRange NOTIFY
                   changedEmgKora_AccelerometerRange)
    Q_CLASSINFO("EmgKora_AccelerometerRangeEditable", "true")
    Q_CLASSINFO("EmgKora_AccelerometerRangeDefault", "LumbrixDevice::ExG_Accelerometer::ExG_Accelerometer_pm2")
    Q_CLASSINFO("EmgKora_AccelerometerRangeCategory", "2.Devices")

    Q_PROPERTY(LumbrixDeviceDefaults::ExG_Gyro EmgKora_GyroRange READ getEmgKora_GyroRange WRITE setEmgKora_GyroRange
                   RESET resetEmgKora_GyroRange NOTIFY changedEmgKora_GyroRange)
    Q_CLASSINFO("EmgKora_GyroRangeEditable", "true")
    Q_CLASSINFO("EmgKora_GyroRangeDefault", "LumbrixDevice::ExG_Gyro::ExG_Gyro_pm1000")
    Q_CLASSINFO("EmgKora_GyroRangeCategory", "2.Devices")

    Q_PROPERTY(LumbrixDeviceDefaults::EcgKora_Frequency EcgKora_Frequency READ getEcgKora_Frequency WRITE
                   setEcgKora_Frequency RESET resetEcgKora_Frequency NOTIFY changedEcgKora_Frequency)
    Q_CLASSINFO("EcgKora_FrequencyEditable", "true")
    Q_CLASSINFO("EcgKora_FrequencyDefault", "LumbrixDevice::EcgKora_Frequency_1000Hz")
    Q_CLASSINFO("EcgKora_FrequencyCategory", "2.Devices")

    Q_PROPERTY(LumbrixDeviceDefaults::ExG_Accelerometer EcgKora_AccelerometerRange READ getEcgKora_AccelerometerRange
                   WRITE setEcgKora_AccelerometerRange RESET resetEcgKora_AccelerometerRange NOTIFY
                   changedEcgKora_AccelerometerRange)
    Q_CLASSINFO("EcgKora_AccelerometerRangeEditable", "true")
    Q_CLASSINFO("EcgKora_AccelerometerRangeDefault", "LumbrixDevice::ExG_Accelerometer::ExG_Accelerometer_pm2")
    Q_CLASSINFO("EcgKora_AccelerometerRangeCategory", "2.Devices")

    Q_PROPERTY(bool ShowRSSI READ getShowRSSI WRITE setShowRSSI RESET resetShowRSSI NOTIFY changedShowRSSI)
    Q_CLASSINFO("ShowRSSIEditable", "true")
    Q_CLASSINFO("ShowRSSIDefault", "false")
    Q_CLASSINFO("ShowRSSICategory", "2.Devices")

    Q_PROPERTY(bool ArdenaUseLatestFirmwareOptions READ getArdenaUseLatestFirmwareOptions WRITE
                   setArdenaUseLatestFirmwareOptions RESET resetArdenaUseLatestFirmwareOptions NOTIFY
                   changedArdenaUseLatestFirmwareOptions)
    Q_CLASSINFO("ArdenaUseLatestFirmwareOptionsEditable", "true")
    Q_CLASSINFO("ArdenaUseLatestFirmwareOptionsDefault", "false")
    Q_CLASSINFO("ArdenaUseLatestFirmwareOptionsCategory", "2.Devices")

public:
    explicit AbstractGridStudioSettings(QString path, QObject* parent = nullptr);

    int getServerPort() const { return m_ServerPort.value; }
    int getServerPort2() const { return m_ServerPort2.value; }
    QString getServerListenAddress() const { return m_ServerListenAddress.value; }
    QString getServerAccessToken() const { return m_ServerAccessToken.value; }
    QString getServerAllowedOrigins() const { return m_ServerAllowedOrigins.value; }
    int getServerFileLimitMB() const { return m_ServerFileLimitMB.value; }
    bool getEnableVirtualDevices() const { return m_EnableVirtualDevices.value; }
    bool getShowLostPackets() const { return m_ShowLostPackets.value; }
    double getEEG_HPF() const { return m_EEG_HPF.value; }
    double getEEG_LPF() const { return m_EEG_LPF.value; }
    double getEEG_BSF() const { return m_EEG_BSF.value; }
    bool getEEG_BSF_Sequence() const { return m_EEG_BSF_Sequence.value; }
    double getSpectrumWindowSizeSeconds() const { return m_SpectrumWindowSizeSeconds.value; }
    double getSpectrumWindowOverlapSeconds() const { return m_SpectrumWindowOverlapSeconds.value; }
    double getSpectrumHammingWindowPercent() const { return m_SpectrumHammingWindowPercent.value; }
    QString getEEGCustomMath() const { return m_EEGCustomMath.value; }
    int getAlgsVisibleSeconds() const { return m_AlgsVisibleSeconds.value; }
    QString getMeditationChannels() const { return m_MeditationChannels.value; }
    int getMeditationLowThresholdHistory() const { return m_MeditationLowThresholdHistory.value; }
    int getMeditationTopThresholdHistory() const { return m_MeditationTopThresholdHistory.value; }
    int getMeditationSmoothing() const { return m_MeditationSmoothing.value; }
    bool getMeditationLimitTo100() const { return m_MeditationLimitTo100.value; }
    double getMeditationMinFrequency() const { return m_MeditationMinFrequency.value; }
    double getMeditationMaxFrequency() const { return m_MeditationMaxFrequency.value; }
    QString getConcentrationChannels() const { return m_ConcentrationChannels.value; }
    int getConcentrationLowThresholdHistory() const { return m_ConcentrationLowThresholdHistory.value; }
    int getConcentrationTopThresholdHistory() const { return m_ConcentrationTopThresholdHistory.value; }
    int getConcentrationSmoothing() const { return m_ConcentrationSmoothing.value; }
    bool getConcentrationLimitTo100() const { return m_ConcentrationLimitTo100.value; }
    double getConcentrationMinFrequency() const { return m_ConcentrationMinFrequency.value; }
    double getConcentrationMaxFrequency() const { return m_ConcentrationMaxFrequency.value; }
    double getECG_HPF() const { return m_ECG_HPF.value; }
    double getECG_LPF() const { return m_ECG_LPF.value; }
    double getECG_BSF() const { return m_ECG_BSF.value; }
    bool getECG_BSF_Sequence() const { return m_ECG_BSF_Sequence.value; }
    double getPPG_HPF() const { return m_PPG_HPF.value; }
    double getPPG_LPF() const { return m_PPG_LPF.value; }
    double getPPG_BSF() const { return m_PPG_BSF.value; }
    double getGSR_HPF() const { return m_GSR_HPF.value; }
    double getGSR_LPF() const { return m_GSR_LPF.value; }
    double getGSR_BSF() const { return m_GSR_BSF.value; }
    double getResp_HPF() const { return m_Resp_HPF.value; }
    double getResp_LPF() const { return m_Resp_LPF.value; }
    double getResp_BSF() const { return m_Resp_BSF.value; }
    double getEMG_HPF() const { return m_EMG_HPF.value; }
    double getEMG_LPF() const { return m_EMG_LPF.value; }
    double getEMG_BSF() const { return m_EMG_BSF.value; }
    int getEEMG_SavitskyGolay() const { return m_EEMG_SavitskyGolay.value; }
    bool getEMG_LedFeedback() const { return m_EMG_LedFeedback.value; }
    bool getEMGUseConstant() const { return m_EMGUseConstant.value; }
    bool getEMGMinFilter() const { return m_EMGMinFilter.value; }
    bool getEnvelopedEMG() const { return m_EnvelopedEMG.value; }
    bool getShowEMGFilled() const { return m_ShowEMGFilled.value; }
    double getEMGLineThickness() const { return m_EMGLineThickness.value; }
    bool getShowAccData() const { return m_ShowAccData.value; }
    double getVisualAccYScale() const { return m_VisualAccYScale.value; }
    double getVisualGyroYScale() const { return m_VisualGyroYScale.value; }
    bool getSyncAnnotation() const { return m_SyncAnnotation.value; }
    bool getPoincareAutoscale() const { return m_PoincareAutoscale.value; }
    double getPoincareMinBpm() const { return m_PoincareMinBpm.value; }
    double getPoincareMaxBpm() const { return m_PoincareMaxBpm.value; }
    TarvelleCommon::DimensionRR getDimensionRR() const { return m_DimensionRR.value; }
    int getECGxMMPerSecond() const { return m_ECGxMMPerSecond.value; }
    int getECGyUVPerMM() const { return m_ECGyUVPerMM.value; }
    TarvelleCommon::ExportListNameFormat getExportFormatListName() const { return m_ExportFormatListName.value; }
    QString getExportRRFormat() const { return m_ExportRRFormat.value; }
    TarvelleCommon::ECGProcessingTemplate getECGTemplate() const { return m_ECGTemplate.value; }
    QPointF getRodentVLF() const { return m_RodentVLF.value; }
    QPointF getRodentLF() const { return m_RodentLF.value; }
    QPointF getRodentHF() const { return m_RodentHF.value; }
    QPointF getRodentUHF() const { return m_RodentUHF.value; }
    QPointF getRodentTP() const { return m_RodentTP.value; }
    QPointF getHumanVLF() const { return m_HumanVLF.value; }
    QPointF getHumanLF() const { return m_HumanLF.value; }
    QPointF getHumanHF() const { return m_HumanHF.value; }
    QPointF getHumanUHF() const { return m_HumanUHF.value; }
    QPointF getHumanTP() const { return m_HumanTP.value; }
    LumbrixDeviceDefaults::LX2_Frequency getLX2_Frequency() const { return m_LX2_Frequency.value; }
    LumbrixDeviceDefaults::EmgKora_Frequency getEmgKora_Frequency() const { return m_EmgKora_Frequency.value; }
    int getEmsKora_eEMG_AveragingWindow() const { return m_EmsKora_eEMG_AveragingWindow.value; }
    LumbrixDeviceDefaults::ExG_Accelerometer getEmgKora_AccelerometerRange() const
    {
        return m_EmgKora_AccelerometerRange.value;
    }
    LumbrixDeviceDefaults::ExG_Gyro getEmgKora_GyroRange() const { return m_EmgKora_GyroRange.value; }
    LumbrixDeviceDefaults::EcgKora_Frequency getEcgKora_Frequency() const { return m_EcgKora_Frequency.value; }
    LumbrixDeviceDefaults::ExG_Accelerometer getEcgKora_AccelerometerRange() const
    {
        return m_EcgKora_AccelerometerRange.value;
    }
    bool getShowRSSI() const { return m_ShowRSSI.value; }
    bool getArdenaUseLatestFirmwareOptions() const { return m_ArdenaUseLatestFirmwareOptions.value; }

    void setServerPort(int value);
    void setServerPort2(int value);
    void setEnableVirtualDevices(bool value);
    void setShowLostPackets(bool value);
    void setEEG_HPF(double value);
    void setEEG_LPF(double value);
    void setEEG_BSF(double value);
    void setEEG_BSF_Sequence(bool value);
    void setSpectrumWindowSizeSeconds(double value);
    void setSpectrumWindowOverlapSeconds(double value);
    void setSpectrumHammingWindowPercent(double value);
    void setEEGCustomMath(const QString& value);
    void setServerListenAddress(const QString& value);
    void setServerAccessToken(const QString& value);
    void setServerAllowedOrigins(const QString& value);
    void setServerFileLimitMB(int value);
    void setAlgsVisibleSeconds(int value);
    void setMeditationChannels(const QString& value);
    void setMeditationLowThresholdHistory(int value);
    void setMeditationTopThresholdHistory(int value);
    void setMeditationSmoothing(int value);
    void setMeditationLimitTo100(bool value);
    void setMeditationMinFrequency(double value);
    void setMeditationMaxFrequency(double value);
    void setConcentrationChannels(const QString& value);
    void setConcentrationLowThresholdHistory(int value);
    void setConcentrationTopThresholdHistory(int value);
    void setConcentrationSmoothing(int value);
    void setConcentrationLimitTo100(bool value);
    void setConcentrationMinFrequency(double value);
    void setConcentrationMaxFrequency(double value);
    void setECG_HPF(double value);
    void setECG_LPF(double value);
    void setECG_BSF(double value);
    void setECG_BSF_Sequence(bool value);
    void setPPG_HPF(double value);
    void setPPG_LPF(double value);
    void setPPG_BSF(double value);
    void setGSR_HPF(double value);
    void setGSR_LPF(double value);
    void setGSR_BSF(double value);
    void setResp_HPF(double value);
    void setResp_LPF(double value);
    void setResp_BSF(double value);
    void setEMG_HPF(double value);
    void setEMG_LPF(double value);
    void setEMG_BSF(double value);
    void setEEMG_SavitskyGolay(int value);
    void setEMG_LedFeedback(bool value);
    void setEMGUseConstant(bool value);
    void setEMGMinFilter(bool value);
    void setEnvelopedEMG(bool value);
    void setShowEMGFilled(bool value);
    void setEMGLineThickness(double value);
    void setShowAccData(bool value);
    void setVisualAccYScale(double value);
    void setVisualGyroYScale(double value);
    void setSyncAnnotation(bool value);
    void setPoincareAutoscale(bool value);
    void setPoincareMinBpm(double value);
    void setPoincareMaxBpm(double value);
    void setDimensionRR(TarvelleCommon::DimensionRR value);
    void setECGxMMPerSecond(int value);
    void setECGyUVPerMM(int value);
    void setExportFormatListName(TarvelleCommon::ExportListNameFormat value);
    void setExportRRFormat(const QString& value);
    void setECGTemplate(TarvelleCommon::ECGProcessingTemplate value);
    void setRodentVLF(const QPointF& value);
    void setRodentLF(const QPointF& value);
    void setRodentHF(const QPointF& value);
    void setRodentUHF(const QPointF& value);
    void setRodentTP(const QPointF& value);
    void setHumanVLF(const QPointF& value);
    void setHumanLF(const QPointF& value);
    void setHumanHF(const QPointF& value);
    void setHumanUHF(const QPointF& value);
    void setHumanTP(const QPointF& value);
    void setLX2_Frequency(LumbrixDeviceDefaults::LX2_Frequency value);
    void setEmgKora_Frequency(LumbrixDeviceDefaults::EmgKora_Frequency value);
    void setEmsKora_eEMG_AveragingWindow(int value);
    void setEmgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value);
    void setEmgKora_GyroRange(LumbrixDeviceDefaults::ExG_Gyro value);
    void setEcgKora_Frequency(LumbrixDeviceDefaults::EcgKora_Frequency value);
    void setEcgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value);
    void setShowRSSI(bool value);
    void setArdenaUseLatestFirmwareOptions(bool value);

    void resetServerPort() { setServerPort(m_ServerPort.Default); }
    void resetServerPort2() { setServerPort2(m_ServerPort2.Default); }
    void resetEnableVirtualDevices() { setEnableVirtualDevices(m_EnableVirtualDevices.Default); }
    void resetShowLostPackets() { setShowLostPackets(m_ShowLostPackets.Default); }
    void resetEEG_HPF() { setEEG_HPF(m_EEG_HPF.Default); }
    void resetEEG_LPF() { setEEG_LPF(m_EEG_LPF.Default); }
    void resetEEG_BSF() { setEEG_BSF(m_EEG_BSF.Default); }
    void resetEEG_BSF_Sequence() { setEEG_BSF_Sequence(m_EEG_BSF_Sequence.Default); }
    void resetSpectrumWindowSizeSeconds() { setSpectrumWindowSizeSeconds(m_SpectrumWindowSizeSeconds.Default); }
    void resetSpectrumWindowOverlapSeconds()
    {
        setSpectrumWindowOverlapSeconds(m_SpectrumWindowOverlapSeconds.Default);
    }
    void resetSpectrumHammingWindowPercent()
    {
        setSpectrumHammingWindowPercent(m_SpectrumHammingWindowPercent.Default);
    }
    void resetEEGCustomMath() { setEEGCustomMath(m_EEGCustomMath.Default); }
    void resetServerListenAddress() { setServerListenAddress(m_ServerListenAddress.Default); }
    void resetServerAccessToken() { setServerAccessToken(m_ServerAccessToken.Default); }
    void resetServerAllowedOrigins() { setServerAllowedOrigins(m_ServerAllowedOrigins.Default); }
    void resetServerFileLimitMB() { setServerFileLimitMB(m_ServerFileLimitMB.Default); }
    void resetAlgsVisibleSeconds() { setAlgsVisibleSeconds(m_AlgsVisibleSeconds.Default); }
    void resetMeditationChannels() { setMeditationChannels(m_MeditationChannels.Default); }
    void resetMeditationLowThresholdHistory()
    {
        setMeditationLowThresholdHistory(m_MeditationLowThresholdHistory.Default);
    }
    void resetMeditationTopThresholdHistory()
    {
        setMeditationTopThresholdHistory(m_MeditationTopThresholdHistory.Default);
    }
    void resetMeditationSmoothing() { setMeditationSmoothing(m_MeditationSmoothing.Default); }
    void resetMeditationLimitTo100() { setMeditationLimitTo100(m_MeditationLimitTo100.Default); }
    void resetMeditationMinFrequency() { setMeditationMinFrequency(m_MeditationMinFrequency.Default); }
    void resetMeditationMaxFrequency() { setMeditationMaxFrequency(m_MeditationMaxFrequency.Default); }
    void resetConcentrationChannels() { setConcentrationChannels(m_ConcentrationChannels.Default); }
    void resetConcentrationLowThresholdHistory()
    {
        setConcentrationLowThresholdHistory(m_ConcentrationLowThresholdHistory.Default);
    }
    void resetConcentrationTopThresholdHistory()
    {
        setConcentrationTopThresholdHistory(m_ConcentrationTopThresholdHistory.Default);
    }
    void resetConcentrationSmoothing() { setConcentrationSmoothing(m_ConcentrationSmoothing.Default); }
    void resetConcentrationLimitTo100() { setConcentrationLimitTo100(m_ConcentrationLimitTo100.Default); }
    void resetConcentrationMinFrequency() { setConcentrationMinFrequency(m_ConcentrationMinFrequency.Default); }
    void resetConcentrationMaxFrequency() { setConcentrationMaxFrequency(m_ConcentrationMaxFrequency.Default); }
    void resetECG_HPF() { setECG_HPF(m_ECG_HPF.Default); }
    void resetECG_LPF() { setECG_LPF(m_ECG_LPF.Default); }
    void resetECG_BSF() { setECG_BSF(m_ECG_BSF.Default); }
    void resetECG_BSF_Sequence() { setECG_BSF_Sequence(m_ECG_BSF_Sequence.Default); }
    void resetPPG_HPF() { setPPG_HPF(m_PPG_HPF.Default); }
    void resetPPG_LPF() { setPPG_LPF(m_PPG_LPF.Default); }
    void resetPPG_BSF() { setPPG_BSF(m_PPG_BSF.Default); }
    void resetGSR_HPF() { setGSR_HPF(m_GSR_HPF.Default); }
    void resetGSR_LPF() { setGSR_LPF(m_GSR_LPF.Default); }
    void resetGSR_BSF() { setGSR_BSF(m_GSR_BSF.Default); }
    void resetResp_HPF() { setResp_HPF(m_Resp_HPF.Default); }
    void resetResp_LPF() { setResp_LPF(m_Resp_LPF.Default); }
    void resetResp_BSF() { setResp_BSF(m_Resp_BSF.Default); }
    void resetEMG_HPF() { setEMG_HPF(m_EMG_HPF.Default); }
    void resetEMG_LPF() { setEMG_LPF(m_EMG_LPF.Default); }
    void resetEMG_BSF() { setEMG_BSF(m_EMG_BSF.Default); }
    void resetEEMG_SavitskyGolay() { setEEMG_SavitskyGolay(m_EEMG_SavitskyGolay.Default); }
    void resetEMG_LedFeedback() { setEMG_LedFeedback(m_EMG_LedFeedback.Default); }
    void resetEMGUseConstant() { setEMGUseConstant(m_EMGUseConstant.Default); }
    void resetEMGMinFilter() { setEMGMinFilter(m_EMGMinFilter.Default); }
    void resetEnvelopedEMG() { setEnvelopedEMG(m_EnvelopedEMG.Default); }
    void resetShowEMGFilled() { setShowEMGFilled(m_ShowEMGFilled.Default); }
    void resetEMGLineThickness() { setEMGLineThickness(m_EMGLineThickness.Default); }
    void resetShowAccData() { setShowAccData(m_ShowAccData.Default); }
    void resetVisualAccYScale() { setVisualAccYScale(m_VisualAccYScale.Default); }
    void resetVisualGyroYScale() { setVisualGyroYScale(m_VisualGyroYScale.Default); }
    void resetSyncAnnotation() { setSyncAnnotation(m_SyncAnnotation.Default); }
    void resetPoincareAutoscale() { setPoincareAutoscale(m_PoincareAutoscale.Default); }
    void resetPoincareMinBpm() { setPoincareMinBpm(m_PoincareMinBpm.Default); }
    void resetPoincareMaxBpm() { setPoincareMaxBpm(m_PoincareMaxBpm.Default); }
    void resetDimensionRR() { setDimensionRR(m_DimensionRR.Default); }
    void resetECGxMMPerSecond() { setECGxMMPerSecond(m_ECGxMMPerSecond.Default); }
    void resetECGyUVPerMM() { setECGyUVPerMM(m_ECGyUVPerMM.Default); }
    void resetExportFormatListName() { setExportFormatListName(m_ExportFormatListName.Default); }
    void resetExportRRFormat() { setExportRRFormat(m_ExportRRFormat.Default); }
    void resetECGTemplate() { setECGTemplate(m_ECGTemplate.Default); }
    void resetRodentVLF() { setRodentVLF(m_RodentVLF.Default); }
    void resetRodentLF() { setRodentLF(m_RodentLF.Default); }
    void resetRodentHF() { setRodentHF(m_RodentHF.Default); }
    void resetRodentUHF() { setRodentUHF(m_RodentUHF.Default); }
    void resetRodentTP() { setRodentTP(m_RodentTP.Default); }
    void resetHumanVLF() { setHumanVLF(m_HumanVLF.Default); }
    void resetHumanLF() { setHumanLF(m_HumanLF.Default); }
    void resetHumanHF() { setHumanHF(m_HumanHF.Default); }
    void resetHumanUHF() { setHumanUHF(m_HumanUHF.Default); }
    void resetHumanTP() { setHumanTP(m_HumanTP.Default); }
    void resetLX2_Frequency() { setLX2_Frequency(m_LX2_Frequency.Default); }
    void resetEmgKora_Frequency() { setEmgKora_Frequency(m_EmgKora_Frequency.Default); }
    void resetEmsKora_eEMG_AveragingWindow()
    {
        setEmsKora_eEMG_AveragingWindow(m_EmsKora_eEMG_AveragingWindow.Default);
    }
    void resetEmgKora_AccelerometerRange() { setEmgKora_AccelerometerRange(m_EmgKora_AccelerometerRange.Default); }
    void resetEmgKora_GyroRange() { setEmgKora_GyroRange(m_EmgKora_GyroRange.Default); }
    void resetEcgKora_Frequency() { setEcgKora_Frequency(m_EcgKora_Frequency.Default); }
    void resetEcgKora_AccelerometerRange() { setEcgKora_AccelerometerRange(m_EcgKora_AccelerometerRange.Default); }
    void resetShowRSSI() { setShowRSSI(m_ShowRSSI.Default); }
    void resetArdenaUseLatestFirmwareOptions()
    {
        setArdenaUseLatestFirmwareOptions(m_ArdenaUseLatestFirmwareOptions.Default);
    }

    // Source texts of the labels, collected for translation; the editors translate when they show.
    static const QString tr_ServerPort;
    static const QString tr_ServerPort2;
    static const QString tr_ServerListenAddress;
    static const QString tr_ServerAccessToken;
    static const QString tr_ServerAllowedOrigins;
    static const QString tr_ServerFileLimitMB;
    static const QString tr_EnableVirtualDevices;
    static const QString tr_ShowLostPackets;
    static const QString tr_EEG_HPF;
    static const QString tr_EEG_LPF;
    static const QString tr_EEG_BSF;
    static const QString tr_EEG_BSF_Sequence;
    static const QString tr_SpectrumWindowSizeSeconds;
    static const QString tr_SpectrumWindowOverlapSeconds;
    static const QString tr_SpectrumHammingWindowPercent;
    static const QString tr_AlgsVisibleSeconds;
    static const QString tr_MeditationChannels;
    static const QString tr_MeditationLowThresholdHistory;
    static const QString tr_MeditationTopThresholdHistory;
    static const QString tr_MeditationSmoothing;
    static const QString tr_MeditationLimitTo100;
    static const QString tr_MeditationMinFrequency;
    static const QString tr_MeditationMaxFrequency;
    static const QString tr_ConcentrationChannels;
    static const QString tr_ConcentrationLowThresholdHistory;
    static const QString tr_ConcentrationTopThresholdHistory;
    static const QString tr_ConcentrationSmoothing;
    static const QString tr_ConcentrationLimitTo100;
    static const QString tr_ConcentrationMinFrequency;
    static const QString tr_ConcentrationMaxFrequency;
    static const QString tr_ECG_HPF;
    static const QString tr_ECG_LPF;
    static const QString tr_ECG_BSF;
    static const QString tr_ECG_BSF_Sequence;
    static const QString tr_PPG_HPF;
    static const QString tr_PPG_LPF;
    static const QString tr_PPG_BSF;
    static const QString tr_GSR_HPF;
    static const QString tr_GSR_LPF;
    static const QString tr_GSR_BSF;
    static const QString tr_Resp_HPF;
    static const QString tr_Resp_LPF;
    static const QString tr_Resp_BSF;
    static const QString tr_EMG_HPF;
    static const QString tr_EMG_LPF;
    static const QString tr_EMG_BSF;
    static const QString tr_EEMG_SavitskyGolay;
    static const QString tr_EMG_LedFeedback;
    static const QString tr_EMGUseConstant;
    static const QString tr_EMGMinFilter;
    static const QString tr_EnvelopedEMG;
    static const QString tr_ShowEMGFilled;
    static const QString tr_EMGLineThickness;
    static const QString tr_ShowAccData;
    static const QString tr_VisualAccYScale;
    static const QString tr_VisualGyroYScale;
    static const QString tr_SyncAnnotation;
    static const QString tr_DimensionRR;
    static const QString tr_ECGxMMPerSecond;
    static const QString tr_ECGyUVPerMM;
    static const QString tr_ExportFormatListName;
    static const QString tr_ECGTemplate;
    static const QString tr_RodentVLF;
    static const QString tr_RodentLF;
    static const QString tr_RodentHF;
    static const QString tr_RodentUHF;
    static const QString tr_RodentTP;
    static const QString tr_HumanVLF;
    static const QString tr_HumanLF;
    static const QString tr_HumanHF;
    static const QString tr_HumanUHF;
    static const QString tr_HumanTP;
    static const QString tr_LX2_Frequency;
    static const QString tr_EmgKora_Frequency;
    static const QString tr_EmsKora_eEMG_AveragingWindow;
    static const QString tr_EmgKora_AccelerometerRange;
    static const QString tr_EmgKora_GyroRange;
    static const QString tr_EcgKora_Frequency;
    static const QString tr_EcgKora_AccelerometerRange;
    static const QString tr_ShowRSSI;
    static const QString tr_ArdenaUseLatestFirmwareOptions;
    static const QString tr_devices;
    static const QString tr_Filters;
    static const QString tr_EEGFilters;
    static const QString tr_EMGFilters;
    static const QString tr_ECGFilters;
    static const QString tr_PPGFilters;
    static const QString tr_GSRFilters;
    static const QString tr_RespFilters;
    static const QString tr_BSF_SequenceDescription;
    static const QString tr_VisualAccYScaleDesc;
    static const QString tr_VisualGyroYScaleDesc;
    static const QString tr_mm_per_g;
    static const QString tr_m_g;
    static const QString tr_mm_per_dps;
    static const QString tr_dps;
    static const QString tr_uvmm;
    static const QString tr_uv;
    static const QString tr_mms;
    static const QString tr_RodentVLFDesc;
    static const QString tr_RodentLFDesc;
    static const QString tr_RodentHFDesc;
    static const QString tr_RodentUHFDesc;
    static const QString tr_RodentTPDesc;
    static const QString tr_HumanVLFDesc;
    static const QString tr_HumanLFDesc;
    static const QString tr_HumanHFDesc;
    static const QString tr_HumanUHFDesc;
    static const QString tr_HumanTPDesc;

signals:
    void changedServerPort(int value);
    void changedServerPort2(int value);
    void changedEnableVirtualDevices(bool value);
    void changedShowLostPackets(bool value);
    void changedEEG_HPF(double value);
    void changedEEG_LPF(double value);
    void changedEEG_BSF(double value);
    void changedEEG_BSF_Sequence(bool value);
    void changedSpectrumWindowSizeSeconds(double value);
    void changedSpectrumWindowOverlapSeconds(double value);
    void changedSpectrumHammingWindowPercent(double value);
    void changedEEGCustomMath(QString value);
    void changedServerListenAddress(QString value);
    void changedServerAccessToken(QString value);
    void changedServerAllowedOrigins(QString value);
    void changedServerFileLimitMB(int value);
    void changedAlgsVisibleSeconds(int value);
    void changedMeditationChannels(QString value);
    void changedMeditationLowThresholdHistory(int value);
    void changedMeditationTopThresholdHistory(int value);
    void changedMeditationSmoothing(int value);
    void changedMeditationLimitTo100(bool value);
    void changedMeditationMinFrequency(double value);
    void changedMeditationMaxFrequency(double value);
    void changedConcentrationChannels(QString value);
    void changedConcentrationLowThresholdHistory(int value);
    void changedConcentrationTopThresholdHistory(int value);
    void changedConcentrationSmoothing(int value);
    void changedConcentrationLimitTo100(bool value);
    void changedConcentrationMinFrequency(double value);
    void changedConcentrationMaxFrequency(double value);
    void changedECG_HPF(double value);
    void changedECG_LPF(double value);
    void changedECG_BSF(double value);
    void changedECG_BSF_Sequence(bool value);
    void changedPPG_HPF(double value);
    void changedPPG_LPF(double value);
    void changedPPG_BSF(double value);
    void changedGSR_HPF(double value);
    void changedGSR_LPF(double value);
    void changedGSR_BSF(double value);
    void changedResp_HPF(double value);
    void changedResp_LPF(double value);
    void changedResp_BSF(double value);
    void changedEMG_HPF(double value);
    void changedEMG_LPF(double value);
    void changedEMG_BSF(double value);
    void changedEEMG_SavitskyGolay(int value);
    void changedEMG_LedFeedback(bool value);
    void changedEMGUseConstant(bool value);
    void changedEMGMinFilter(bool value);
    void changedEnvelopedEMG(bool value);
    void changedShowEMGFilled(bool value);
    void changedEMGLineThickness(double value);
    void changedShowAccData(bool value);
    void changedVisualAccYScale(double value);
    void changedVisualGyroYScale(double value);
    void changedSyncAnnotation(bool value);
    void changedPoincareAutoscale(bool value);
    void changedPoincareMinBpm(double value);
    void changedPoincareMaxBpm(double value);
    void changedDimensionRR(TarvelleCommon::DimensionRR value);
    void changedECGxMMPerSecond(int value);
    void changedECGyUVPerMM(int value);
    void changedExportFormatListName(TarvelleCommon::ExportListNameFormat value);
    void changedExportRRFormat(QString value);
    void changedECGTemplate(TarvelleCommon::ECGProcessingTemplate value);
    void changedRodentVLF(QPointF value);
    void changedRodentLF(QPointF value);
    void changedRodentHF(QPointF value);
    void changedRodentUHF(QPointF value);
    void changedRodentTP(QPointF value);
    void changedHumanVLF(QPointF value);
    void changedHumanLF(QPointF value);
    void changedHumanHF(QPointF value);
    void changedHumanUHF(QPointF value);
    void changedHumanTP(QPointF value);
    void changedLX2_Frequency(LumbrixDeviceDefaults::LX2_Frequency value);
    void changedEmgKora_Frequency(LumbrixDeviceDefaults::EmgKora_Frequency value);
    void changedEmsKora_eEMG_AveragingWindow(int value);
    void changedEmgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value);
    void changedEmgKora_GyroRange(LumbrixDeviceDefaults::ExG_Gyro value);
    void changedEcgKora_Frequency(LumbrixDeviceDefaults::EcgKora_Frequency value);
    void changedEcgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value);
    void changedShowRSSI(bool value);
    void changedArdenaUseLatestFirmwareOptions(bool value);

private:
    void deriveHttpPort();

    QMetaObject::Connection m_portDerivation;
    StudioKey<int> m_ServerPort{1336, 1336, 1024, 48151, 1};
    StudioKey<int> m_ServerPort2{2336, 2336, 2024, 49151, 1};
    StudioKey<bool> m_EnableVirtualDevices{false, false};
    StudioKey<bool> m_ShowLostPackets{false, false};
    StudioKey<double> m_EEG_HPF{2.0, 2.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_EEG_LPF{40.0, 40.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_EEG_BSF{50.0, 50.0, 0.0, 1000.0, 0.1};
    StudioKey<bool> m_EEG_BSF_Sequence{false, false};
    StudioKey<double> m_SpectrumWindowSizeSeconds{4.0, 4.0, 1.0, 100.0, 0.1};
    StudioKey<double> m_SpectrumWindowOverlapSeconds{0.2, 0.2, 0.1, 1.0, 0.1};
    StudioKey<double> m_SpectrumHammingWindowPercent{20.0, 20.0, 0.0, 50.0, 1.0};
    StudioKey<QString> m_EEGCustomMath{QString(), QString()};
    StudioKey<QString> m_ServerListenAddress{QStringLiteral("localhost"), QStringLiteral("localhost")};
    StudioKey<QString> m_ServerAccessToken{QString(), QString()};
    StudioKey<QString> m_ServerAllowedOrigins{QString(), QString()};
    StudioKey<int> m_ServerFileLimitMB{512, 512, 1, 16384, 1};
    StudioKey<int> m_AlgsVisibleSeconds{10, 10, 1, 60, 1};
    StudioKey<QString> m_MeditationChannels{QStringLiteral("O1,O2"), QStringLiteral("O1,O2")};
    StudioKey<int> m_MeditationLowThresholdHistory{1000, 1000, 10, 10000, 1};
    StudioKey<int> m_MeditationTopThresholdHistory{100, 100, 10, 10000, 1};
    StudioKey<int> m_MeditationSmoothing{16, 16, 1, 100, 1};
    StudioKey<bool> m_MeditationLimitTo100{true, true};
    StudioKey<double> m_MeditationMinFrequency{8.0, 8.0, 0.5, 50.0, 0.1};
    StudioKey<double> m_MeditationMaxFrequency{14.0, 14.0, 0.5, 50.0, 0.1};
    StudioKey<QString> m_ConcentrationChannels{QStringLiteral("F3,F4,Fp1,Fp2"), QStringLiteral("F3,F4,Fp1,Fp2")};
    StudioKey<int> m_ConcentrationLowThresholdHistory{1000, 1000, 10, 10000, 1};
    StudioKey<int> m_ConcentrationTopThresholdHistory{100, 100, 10, 10000, 1};
    StudioKey<int> m_ConcentrationSmoothing{16, 16, 1, 100, 1};
    StudioKey<bool> m_ConcentrationLimitTo100{true, true};
    StudioKey<double> m_ConcentrationMinFrequency{14.0, 14.0, 0.5, 50.0, 0.1};
    StudioKey<double> m_ConcentrationMaxFrequency{35.0, 35.0, 0.5, 50.0, 0.1};
    StudioKey<double> m_ECG_HPF{0.1, 0.1, 0.0, 1000.0, 0.01};
    StudioKey<double> m_ECG_LPF{0.0, 0.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_ECG_BSF{50.0, 50.0, 0.0, 1000.0, 0.1};
    StudioKey<bool> m_ECG_BSF_Sequence{false, false};
    StudioKey<double> m_PPG_HPF{0.05, 0.05, 0.0, 10.0, 0.01};
    StudioKey<double> m_PPG_LPF{15.0, 15.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_PPG_BSF{50.0, 50.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_GSR_HPF{0.05, 0.05, 0.0, 10.0, 0.01};
    StudioKey<double> m_GSR_LPF{15.0, 15.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_GSR_BSF{50.0, 50.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_Resp_HPF{0.05, 0.05, 0.0, 10.0, 0.01};
    StudioKey<double> m_Resp_LPF{15.0, 15.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_Resp_BSF{50.0, 50.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_EMG_HPF{2.0, 2.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_EMG_LPF{0.0, 0.0, 0.0, 1000.0, 0.1};
    StudioKey<double> m_EMG_BSF{0.0, 0.0, 0.0, 1000.0, 0.1};
    StudioKey<int> m_EEMG_SavitskyGolay{100, 100, 1, 1000, 1};
    StudioKey<bool> m_EMG_LedFeedback{false, false};
    StudioKey<bool> m_EMGUseConstant{false, false};
    StudioKey<bool> m_EMGMinFilter{true, true};
    StudioKey<bool> m_EnvelopedEMG{true, true};
    StudioKey<bool> m_ShowEMGFilled{true, true};
    StudioKey<double> m_EMGLineThickness{1.0, 1.0, 0.5, 10.0, 0.1};
    StudioKey<bool> m_ShowAccData{true, true};
    StudioKey<double> m_VisualAccYScale{20.0, 20.0, 1.0, 5000.0, 10.0};
    StudioKey<double> m_VisualGyroYScale{0.5, 0.5, 0.1, 10.0, 0.1};
    StudioKey<bool> m_SyncAnnotation{true, true};
    StudioKey<bool> m_PoincareAutoscale{true, true};
    StudioKey<double> m_PoincareMinBpm{0.0, 0.0, 0.0, 2000.0, 10.0};
    StudioKey<double> m_PoincareMaxBpm{600.0, 600.0, 0.0, 2000.0, 10.0};
    StudioKey<TarvelleCommon::DimensionRR> m_DimensionRR{TarvelleCommon::BPM, TarvelleCommon::BPM};
    StudioKey<int> m_ECGxMMPerSecond{50, 50, 10, 1000, 10};
    StudioKey<int> m_ECGyUVPerMM{50, 50, 1, 10000, 10};
    StudioKey<TarvelleCommon::ExportListNameFormat> m_ExportFormatListName{
        TarvelleCommon::ExportList_Filename, TarvelleCommon::ExportList_Filename};
    StudioKey<QString> m_ExportRRFormat{QStringLiteral("XLSX"), QStringLiteral("XLSX")};
    StudioKey<TarvelleCommon::ECGProcessingTemplate> m_ECGTemplate{TarvelleCommon::Human, TarvelleCommon::Human};
    StudioKey<QPointF> m_RodentVLF{
        QPointF(0.15, 0.32), QPointF(0.15, 0.32), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_RodentLF{
        QPointF(0.32, 0.9), QPointF(0.32, 0.9), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_RodentHF{
        QPointF(0.9, 3.5), QPointF(0.9, 3.5), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_RodentUHF{
        QPointF(3.5, 10), QPointF(3.5, 10), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_RodentTP{
        QPointF(0.15, 3.5), QPointF(0.15, 3.5), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_HumanVLF{
        QPointF(0.003, 0.04), QPointF(0.003, 0.04), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_HumanLF{
        QPointF(0.04, 0.15), QPointF(0.04, 0.15), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_HumanHF{
        QPointF(0.15, 0.4), QPointF(0.15, 0.4), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_HumanUHF{
        QPointF(0.4, 10), QPointF(0.4, 10), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<QPointF> m_HumanTP{
        QPointF(0.003, 0.4), QPointF(0.003, 0.4), QPointF(0, 0), QPointF(100, 100), QPointF(0.001, 0.001)};
    StudioKey<LumbrixDeviceDefaults::LX2_Frequency> m_LX2_Frequency{
        LumbrixDeviceDefaults::LX2_Frequency_250Hz, LumbrixDeviceDefaults::LX2_Frequency_250Hz};
    StudioKey<LumbrixDeviceDefaults::EmgKora_Frequency> m_EmgKora_Frequency{
        LumbrixDeviceDefaults::EmgKora_Frequency_1000Hz, LumbrixDeviceDefaults::EmgKora_Frequency_1000Hz};
    StudioKey<int> m_EmsKora_eEMG_AveragingWindow{100, 100, 10, 100, 1};
    StudioKey<LumbrixDeviceDefaults::ExG_Accelerometer> m_EmgKora_AccelerometerRange{
        LumbrixDeviceDefaults::ExG_Accelerometer_pm2, LumbrixDeviceDefaults::ExG_Accelerometer_pm2};
    StudioKey<LumbrixDeviceDefaults::ExG_Gyro> m_EmgKora_GyroRange{
        LumbrixDeviceDefaults::ExG_Gyro_pm1000, LumbrixDeviceDefaults::ExG_Gyro_pm1000};
    StudioKey<LumbrixDeviceDefaults::EcgKora_Frequency> m_EcgKora_Frequency{
        LumbrixDeviceDefaults::EcgKora_Frequency_1000Hz, LumbrixDeviceDefaults::EcgKora_Frequency_1000Hz};
    StudioKey<LumbrixDeviceDefaults::ExG_Accelerometer> m_EcgKora_AccelerometerRange{
        LumbrixDeviceDefaults::ExG_Accelerometer_pm2, LumbrixDeviceDefaults::ExG_Accelerometer_pm2};
    StudioKey<bool> m_ShowRSSI{false, false};
    StudioKey<bool> m_ArdenaUseLatestFirmwareOptions{false, false};
};
