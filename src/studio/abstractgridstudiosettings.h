/*
 * Declares the settings object for signal acquisition from one macro table: each row of
 * STUDIO_GRID_KEYS gives a key's type, name and default, and the rows under it add limits, editor
 * hints and a label. The class hands that table to four helper macros, for properties, public
 * interface, change signals and members, so a new row reaches all four places without another edit
 * here. The helpers come with the base class, which the constructor gives a path. The second
 * server port stands apart: it is read-only and follows from the first, and the object keeps a
 * connection handle for that derivation.
 */
#pragma once

#include "devices/lumbrixdevicedefaults.h"
#include "ecg/tarvellecommon.h"
#include "studio/abstractstudiosettings.h"

#include <QMetaObject>
#include <QPointF>
#include <QString>

// The acquisition keys, in the order the editors list them and the file keeps them.
// clang-format off
#define STUDIO_GRID_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                           \
    RANGE(int, ServerPort, 1336, 1024, 48151, 1)                                                                      \
        INFO(ServerPort, Category, "1.Common")                                                                        \
        LABEL(ServerPort)                                                                                             \
    RANGE(int, ServerPort2, 2336, 2024, 49151, 1)                                                                     \
        INFO(ServerPort2, Category, "1.Common")                                                                       \
        INFO(ServerPort2, ReadOnly, "true")                                                                           \
        LABEL(ServerPort2)                                                                                            \
    /* Who may reach the command server: loopback unless opened to the network, where peers from elsewhere */         \
    /* show the access token; browser pages from the studio's own origin or one listed here. */                       \
    KEY(QString, ServerListenAddress, "localhost")                                                                    \
        INFO(ServerListenAddress, Suggestions, "localhost, any")                                                      \
        INFO(ServerListenAddress, Category, "1.Common")                                                               \
        LABEL(ServerListenAddress)                                                                                    \
    KEY(QString, ServerAccessToken, "")                                                                               \
        INFO(ServerAccessToken, Category, "1.Common")                                                                 \
        LABEL(ServerAccessToken)                                                                                      \
    KEY(QString, ServerAllowedOrigins, "")                                                                            \
        INFO(ServerAllowedOrigins, Category, "1.Common")                                                              \
        INFO(ServerAllowedOrigins, SpecialType, "Stretch")                                                            \
        LABEL(ServerAllowedOrigins)                                                                                   \
    /* The largest file a remote program may place in the exchange folder of the web folder. */                       \
    RANGE(int, ServerFileLimitMB, 512, 1, 16384, 1)                                                                   \
        INFO(ServerFileLimitMB, Suffix, " MB")                                                                        \
        INFO(ServerFileLimitMB, Category, "1.Common")                                                                 \
        LABEL(ServerFileLimitMB)                                                                                      \
    /* What one client may hold of the command server: a connection quiet for the time-out is closed, */              \
    /* connections past the cap are refused, bodies and WebSocket messages past the limit too, and a */               \
    /* WebSocket client whose unread replies pass the queue limit is dropped. */                                      \
    RANGE(int, ServerIdleTimeoutSeconds, 30, 5, 3600, 1)                                                              \
        INFO(ServerIdleTimeoutSeconds, Suffix, " s")                                                                  \
        INFO(ServerIdleTimeoutSeconds, Category, "1.Common")                                                          \
        LABEL(ServerIdleTimeoutSeconds)                                                                               \
    RANGE(int, ServerMaxConnections, 256, 8, 16384, 1)                                                                \
        INFO(ServerMaxConnections, Category, "1.Common")                                                              \
        LABEL(ServerMaxConnections)                                                                                   \
    RANGE(int, ServerBodyLimitMB, 16, 1, 16384, 1)                                                                    \
        INFO(ServerBodyLimitMB, Suffix, " MB")                                                                        \
        INFO(ServerBodyLimitMB, Category, "1.Common")                                                                 \
        LABEL(ServerBodyLimitMB)                                                                                      \
    RANGE(int, ServerQueueLimitMB, 16, 1, 4096, 1)                                                                    \
        INFO(ServerQueueLimitMB, Suffix, " MB")                                                                       \
        INFO(ServerQueueLimitMB, Category, "1.Common")                                                                \
        LABEL(ServerQueueLimitMB)                                                                                     \
    KEY(bool, EnableVirtualDevices, false)                                                                            \
        INFO(EnableVirtualDevices, Category, "2.Devices")                                                             \
        LABEL(EnableVirtualDevices)                                                                                   \
    KEY(bool, ShowLostPackets, false)                                                                                 \
        INFO(ShowLostPackets, Category, "2.Devices")                                                                  \
        LABEL(ShowLostPackets)                                                                                        \
    RANGE(double, EEG_HPF, 2, 0, 1000, 0.1)                                                                           \
        INFO(EEG_HPF, Precision, "1")                                                                                 \
        INFO(EEG_HPF, Suffix, " Hz")                                                                                  \
        INFO(EEG_HPF, Category, "4.EEGFilters")                                                                       \
        INFO(EEG_HPF, Suggestions, "0, 0.1, 0.15, 0.2, 0.5, 1, 1.5, 2")                                               \
        LABEL(EEG_HPF)                                                                                                \
    RANGE(double, EEG_LPF, 40, 0, 1000, 0.1)                                                                          \
        INFO(EEG_LPF, Precision, "1")                                                                                 \
        INFO(EEG_LPF, Suffix, " Hz")                                                                                  \
        INFO(EEG_LPF, Category, "4.EEGFilters")                                                                       \
        INFO(EEG_LPF, Suggestions, "0, 40, 50")                                                                       \
        LABEL(EEG_LPF)                                                                                                \
    RANGE(double, EEG_BSF, 50, 0, 1000, 0.1)                                                                          \
        INFO(EEG_BSF, Precision, "2")                                                                                 \
        INFO(EEG_BSF, Suffix, " Hz")                                                                                  \
        INFO(EEG_BSF, Category, "4.EEGFilters")                                                                       \
        INFO(EEG_BSF, Suggestions, "0, 50, 60")                                                                       \
        LABEL(EEG_BSF)                                                                                                \
    KEY(bool, EEG_BSF_Sequence, false)                                                                                \
        INFO(EEG_BSF_Sequence, Category, "4.EEGFilters")                                                              \
        INFO(EEG_BSF_Sequence, Description, "BSF_SequenceDescription")                                                \
        LABEL(EEG_BSF_Sequence)                                                                                       \
    RANGE(double, SpectrumWindowSizeSeconds, 4.0, 1, 100, 0.1)                                                        \
        INFO(SpectrumWindowSizeSeconds, Precision, "1")                                                               \
        INFO(SpectrumWindowSizeSeconds, Suffix, " s")                                                                 \
        INFO(SpectrumWindowSizeSeconds, Category, "4.EEGFilters")                                                     \
        LABEL(SpectrumWindowSizeSeconds)                                                                              \
    RANGE(double, SpectrumWindowOverlapSeconds, 0.2, 0.1, 1, 0.1)                                                     \
        INFO(SpectrumWindowOverlapSeconds, Precision, "1")                                                            \
        INFO(SpectrumWindowOverlapSeconds, Suffix, " s")                                                              \
        INFO(SpectrumWindowOverlapSeconds, Category, "4.EEGFilters")                                                  \
        LABEL(SpectrumWindowOverlapSeconds)                                                                           \
    RANGE(double, SpectrumHammingWindowPercent, 20.0, 0, 50, 1)                                                       \
        INFO(SpectrumHammingWindowPercent, Precision, "0")                                                            \
        INFO(SpectrumHammingWindowPercent, Suffix, "%")                                                               \
        INFO(SpectrumHammingWindowPercent, Category, "4.EEGFilters")                                                  \
        LABEL(SpectrumHammingWindowPercent)                                                                           \
    KEY(QString, EEGCustomMath, "")                                                                                   \
        INFO(EEGCustomMath, NotVisible, "true")                                                                       \
    RANGE(int, AlgsVisibleSeconds, 10, 1, 60, 1)                                                                      \
        INFO(AlgsVisibleSeconds, Suffix, " s")                                                                        \
        INFO(AlgsVisibleSeconds, Category, "4.EEGFilters")                                                            \
        LABEL(AlgsVisibleSeconds)                                                                                     \
    KEY(QString, MeditationChannels, "O1,O2")                                                                         \
        INFO(MeditationChannels, Category, "4.EEGFilters")                                                            \
        LABEL(MeditationChannels)                                                                                     \
    RANGE(int, MeditationLowThresholdHistory, 1000, 10, 10000, 1)                                                     \
        INFO(MeditationLowThresholdHistory, Category, "4.EEGFilters")                                                 \
        LABEL(MeditationLowThresholdHistory)                                                                          \
    RANGE(int, MeditationTopThresholdHistory, 100, 10, 10000, 1)                                                      \
        INFO(MeditationTopThresholdHistory, Category, "4.EEGFilters")                                                 \
        LABEL(MeditationTopThresholdHistory)                                                                          \
    RANGE(int, MeditationSmoothing, 16, 1, 100, 1)                                                                    \
        INFO(MeditationSmoothing, Category, "4.EEGFilters")                                                           \
        LABEL(MeditationSmoothing)                                                                                    \
    KEY(bool, MeditationLimitTo100, true)                                                                             \
        INFO(MeditationLimitTo100, Category, "4.EEGFilters")                                                          \
        INFO(MeditationLimitTo100, NotVisible, "true")                                                                \
        LABEL(MeditationLimitTo100)                                                                                   \
    RANGE(double, MeditationMinFrequency, 8.0, 0.5, 50, 0.1)                                                          \
        INFO(MeditationMinFrequency, Precision, "1")                                                                  \
        INFO(MeditationMinFrequency, Suffix, " Hz")                                                                   \
        INFO(MeditationMinFrequency, Category, "4.EEGFilters")                                                        \
        INFO(MeditationMinFrequency, NotVisible, "true")                                                              \
        LABEL(MeditationMinFrequency)                                                                                 \
    RANGE(double, MeditationMaxFrequency, 14.0, 0.5, 50, 0.1)                                                         \
        INFO(MeditationMaxFrequency, Precision, "1")                                                                  \
        INFO(MeditationMaxFrequency, Suffix, " Hz")                                                                   \
        INFO(MeditationMaxFrequency, Category, "4.EEGFilters")                                                        \
        INFO(MeditationMaxFrequency, NotVisible, "true")                                                              \
        LABEL(MeditationMaxFrequency)                                                                                 \
    KEY(QString, ConcentrationChannels, "F3,F4,Fp1,Fp2")                                                              \
        INFO(ConcentrationChannels, Category, "4.EEGFilters")                                                         \
        LABEL(ConcentrationChannels)                                                                                  \
    RANGE(int, ConcentrationLowThresholdHistory, 1000, 10, 10000, 1)                                                  \
        INFO(ConcentrationLowThresholdHistory, Category, "4.EEGFilters")                                              \
        LABEL(ConcentrationLowThresholdHistory)                                                                       \
    RANGE(int, ConcentrationTopThresholdHistory, 100, 10, 10000, 1)                                                   \
        INFO(ConcentrationTopThresholdHistory, Category, "4.EEGFilters")                                              \
        LABEL(ConcentrationTopThresholdHistory)                                                                       \
    RANGE(int, ConcentrationSmoothing, 16, 1, 100, 1)                                                                 \
        INFO(ConcentrationSmoothing, Category, "4.EEGFilters")                                                        \
        LABEL(ConcentrationSmoothing)                                                                                 \
    KEY(bool, ConcentrationLimitTo100, true)                                                                          \
        INFO(ConcentrationLimitTo100, Category, "4.EEGFilters")                                                       \
        INFO(ConcentrationLimitTo100, NotVisible, "true")                                                             \
        LABEL(ConcentrationLimitTo100)                                                                                \
    RANGE(double, ConcentrationMinFrequency, 14.0, 0.5, 50, 0.1)                                                      \
        INFO(ConcentrationMinFrequency, Precision, "1")                                                               \
        INFO(ConcentrationMinFrequency, Suffix, " Hz")                                                                \
        INFO(ConcentrationMinFrequency, Category, "4.EEGFilters")                                                     \
        INFO(ConcentrationMinFrequency, NotVisible, "true")                                                           \
        LABEL(ConcentrationMinFrequency)                                                                              \
    RANGE(double, ConcentrationMaxFrequency, 35.0, 0.5, 50, 0.1)                                                      \
        INFO(ConcentrationMaxFrequency, Precision, "1")                                                               \
        INFO(ConcentrationMaxFrequency, Suffix, " Hz")                                                                \
        INFO(ConcentrationMaxFrequency, Category, "4.EEGFilters")                                                     \
        INFO(ConcentrationMaxFrequency, NotVisible, "true")                                                           \
        LABEL(ConcentrationMaxFrequency)                                                                              \
    RANGE(double, ECG_HPF, 0.1, 0, 1000, 0.01)                                                                        \
        INFO(ECG_HPF, Precision, "2")                                                                                 \
        INFO(ECG_HPF, Suffix, " Hz")                                                                                  \
        INFO(ECG_HPF, Category, "6.ECGFilters")                                                                       \
        INFO(ECG_HPF, Suggestions, "0, 0.01, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 1, 2")                                    \
        LABEL(ECG_HPF)                                                                                                \
    RANGE(double, ECG_LPF, 0, 0, 1000, 0.1)                                                                           \
        INFO(ECG_LPF, Precision, "1")                                                                                 \
        INFO(ECG_LPF, Suffix, " Hz")                                                                                  \
        INFO(ECG_LPF, Category, "6.ECGFilters")                                                                       \
        INFO(ECG_LPF, Suggestions, "0, 40, 70, 100")                                                                  \
        LABEL(ECG_LPF)                                                                                                \
    RANGE(double, ECG_BSF, 50, 0, 1000, 0.1)                                                                          \
        INFO(ECG_BSF, Precision, "1")                                                                                 \
        INFO(ECG_BSF, Suffix, " Hz")                                                                                  \
        INFO(ECG_BSF, Category, "6.ECGFilters")                                                                       \
        INFO(ECG_BSF, Suggestions, "0, 50, 60")                                                                       \
        LABEL(ECG_BSF)                                                                                                \
    KEY(bool, ECG_BSF_Sequence, false)                                                                                \
        INFO(ECG_BSF_Sequence, Category, "6.ECGFilters")                                                              \
        INFO(ECG_BSF_Sequence, Description, "BSF_SequenceDescription")                                                \
        LABEL(ECG_BSF_Sequence)                                                                                       \
    RANGE(double, PPG_HPF, 0.05, 0, 10, 0.01)                                                                         \
        INFO(PPG_HPF, Precision, "2")                                                                                 \
        INFO(PPG_HPF, Suffix, " Hz")                                                                                  \
        INFO(PPG_HPF, Category, "6.PPGFilters")                                                                       \
        LABEL(PPG_HPF)                                                                                                \
    RANGE(double, PPG_LPF, 15, 0, 1000, 0.1)                                                                          \
        INFO(PPG_LPF, Precision, "1")                                                                                 \
        INFO(PPG_LPF, Suffix, " Hz")                                                                                  \
        INFO(PPG_LPF, Category, "6.PPGFilters")                                                                       \
        LABEL(PPG_LPF)                                                                                                \
    RANGE(double, PPG_BSF, 50, 0, 1000, 0.1)                                                                          \
        INFO(PPG_BSF, Precision, "1")                                                                                 \
        INFO(PPG_BSF, Suffix, " Hz")                                                                                  \
        INFO(PPG_BSF, Category, "6.PPGFilters")                                                                       \
        LABEL(PPG_BSF)                                                                                                \
    RANGE(double, GSR_HPF, 0.05, 0, 10, 0.01)                                                                         \
        INFO(GSR_HPF, Precision, "2")                                                                                 \
        INFO(GSR_HPF, Suffix, " Hz")                                                                                  \
        INFO(GSR_HPF, Category, "6.PPGFilters")                                                                       \
        LABEL(GSR_HPF)                                                                                                \
    RANGE(double, GSR_LPF, 15, 0, 1000, 0.1)                                                                          \
        INFO(GSR_LPF, Precision, "1")                                                                                 \
        INFO(GSR_LPF, Suffix, " Hz")                                                                                  \
        INFO(GSR_LPF, Category, "6.PPGFilters")                                                                       \
        LABEL(GSR_LPF)                                                                                                \
    RANGE(double, GSR_BSF, 50, 0, 1000, 0.1)                                                                          \
        INFO(GSR_BSF, Precision, "1")                                                                                 \
        INFO(GSR_BSF, Suffix, " Hz")                                                                                  \
        INFO(GSR_BSF, Category, "6.PPGFilters")                                                                       \
        LABEL(GSR_BSF)                                                                                                \
    RANGE(double, Resp_HPF, 0.05, 0, 10, 0.01)                                                                        \
        INFO(Resp_HPF, Precision, "2")                                                                                \
        INFO(Resp_HPF, Suffix, " Hz")                                                                                 \
        INFO(Resp_HPF, Category, "6.PPGFilters")                                                                      \
        LABEL(Resp_HPF)                                                                                               \
    RANGE(double, Resp_LPF, 15, 0, 1000, 0.1)                                                                         \
        INFO(Resp_LPF, Precision, "1")                                                                                \
        INFO(Resp_LPF, Suffix, " Hz")                                                                                 \
        INFO(Resp_LPF, Category, "6.PPGFilters")                                                                      \
        LABEL(Resp_LPF)                                                                                               \
    RANGE(double, Resp_BSF, 50, 0, 1000, 0.1)                                                                         \
        INFO(Resp_BSF, Precision, "1")                                                                                \
        INFO(Resp_BSF, Suffix, " Hz")                                                                                 \
        INFO(Resp_BSF, Category, "6.PPGFilters")                                                                      \
        LABEL(Resp_BSF)                                                                                               \
    RANGE(double, EMG_HPF, 2, 0, 1000, 0.1)                                                                           \
        INFO(EMG_HPF, Precision, "2")                                                                                 \
        INFO(EMG_HPF, Suffix, " Hz")                                                                                  \
        INFO(EMG_HPF, Category, "5.EMGFilters")                                                                       \
        LABEL(EMG_HPF)                                                                                                \
    RANGE(double, EMG_LPF, 0, 0, 1000, 0.1)                                                                           \
        INFO(EMG_LPF, Precision, "2")                                                                                 \
        INFO(EMG_LPF, Suffix, " Hz")                                                                                  \
        INFO(EMG_LPF, Category, "5.EMGFilters")                                                                       \
        LABEL(EMG_LPF)                                                                                                \
    RANGE(double, EMG_BSF, 0, 0, 1000, 0.1)                                                                           \
        INFO(EMG_BSF, Precision, "1")                                                                                 \
        INFO(EMG_BSF, Suffix, " Hz")                                                                                  \
        INFO(EMG_BSF, Category, "5.EMGFilters")                                                                       \
        LABEL(EMG_BSF)                                                                                                \
    RANGE(int, EEMG_SavitskyGolay, 100, 1, 1000, 1)                                                                   \
        INFO(EEMG_SavitskyGolay, Category, "5.EMGFilters")                                                            \
        LABEL(EEMG_SavitskyGolay)                                                                                     \
    KEY(bool, EMG_LedFeedback, false)                                                                                 \
        INFO(EMG_LedFeedback, Category, "5.EMGFilters")                                                               \
        LABEL(EMG_LedFeedback)                                                                                        \
    KEY(bool, EMGUseConstant, false)                                                                                  \
        INFO(EMGUseConstant, Category, "5.EMGFilters")                                                                \
        LABEL(EMGUseConstant)                                                                                         \
    KEY(bool, EMGMinFilter, true)                                                                                     \
        INFO(EMGMinFilter, Category, "5.EMGFilters")                                                                  \
        LABEL(EMGMinFilter)                                                                                           \
    KEY(bool, EnvelopedEMG, true)                                                                                     \
        INFO(EnvelopedEMG, Category, "5.EMGFilters")                                                                  \
        LABEL(EnvelopedEMG)                                                                                           \
    KEY(bool, ShowEMGFilled, true)                                                                                    \
        INFO(ShowEMGFilled, Category, "5.EMGFilters")                                                                 \
        INFO(ShowEMGFilled, VisibleBound, "EnvelopedEMG:true")                                                        \
        LABEL(ShowEMGFilled)                                                                                          \
    RANGE(double, EMGLineThickness, 1, 0.5, 10, 0.1)                                                                  \
        INFO(EMGLineThickness, Precision, "1")                                                                        \
        INFO(EMGLineThickness, Suffix, " px")                                                                         \
        INFO(EMGLineThickness, Category, "5.EMGFilters")                                                              \
        INFO(EMGLineThickness, VisibleBound, "EnvelopedEMG:true;ShowEMGFilled:false")                                 \
        LABEL(EMGLineThickness)                                                                                       \
    KEY(bool, ShowAccData, true)                                                                                      \
        INFO(ShowAccData, Category, "5.EMGFilters")                                                                   \
        LABEL(ShowAccData)                                                                                            \
    RANGE(double, VisualAccYScale, 20, 1, 5000, 10)                                                                   \
        INFO(VisualAccYScale, Precision, "0")                                                                         \
        INFO(VisualAccYScale, Suffix, "mm/g")                                                                         \
        INFO(VisualAccYScale, Category, "1.Common")                                                                   \
        INFO(VisualAccYScale, Description, "VisualAccYScaleDescription")                                              \
        INFO(VisualAccYScale, Suggestions, "1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")                    \
        LABEL(VisualAccYScale)                                                                                        \
    RANGE(double, VisualGyroYScale, 0.5, 0.1, 10, 0.1)                                                                \
        INFO(VisualGyroYScale, Precision, "1")                                                                        \
        INFO(VisualGyroYScale, Suffix, "mm/dps")                                                                      \
        INFO(VisualGyroYScale, Category, "1.Common")                                                                  \
        INFO(VisualGyroYScale, Description, "VisualGyroYScaleDescription")                                            \
        INFO(VisualGyroYScale, Suggestions, "0.1, 0.2, 0.5, 1, 2, 5, 10")                                             \
        LABEL(VisualGyroYScale)                                                                                       \
    KEY(bool, SyncAnnotation, true)                                                                                   \
        INFO(SyncAnnotation, Category, "1.Common")                                                                    \
        LABEL(SyncAnnotation)                                                                                         \
    KEY(bool, PoincareAutoscale, true)                                                                                \
        INFO(PoincareAutoscale, Category, "6.ECGFilters")                                                             \
        INFO(PoincareAutoscale, NotVisible, "true")                                                                   \
    RANGE(double, PoincareMinBpm, 0, 0, 2000, 10)                                                                     \
        INFO(PoincareMinBpm, Category, "6.ECGFilters")                                                                \
        INFO(PoincareMinBpm, NotVisible, "true")                                                                      \
    RANGE(double, PoincareMaxBpm, 600, 0, 2000, 10)                                                                   \
        INFO(PoincareMaxBpm, Category, "6.ECGFilters")                                                                \
        INFO(PoincareMaxBpm, NotVisible, "true")                                                                      \
    KEY(TarvelleCommon::DimensionRR, DimensionRR, TarvelleCommon::DimensionRR::BPM)                                   \
        INFO(DimensionRR, Category, "6.ECGFilters")                                                                   \
        LABEL(DimensionRR)                                                                                            \
    RANGE(int, ECGxMMPerSecond, 50, 10, 1000, 10)                                                                     \
        INFO(ECGxMMPerSecond, Suffix, " mm/s")                                                                        \
        INFO(ECGxMMPerSecond, Category, "6.ECGFilters")                                                               \
        LABEL(ECGxMMPerSecond)                                                                                        \
    RANGE(int, ECGyUVPerMM, 50, 1, 10000, 10)                                                                         \
        INFO(ECGyUVPerMM, Suffix, " uV/mm")                                                                           \
        INFO(ECGyUVPerMM, Category, "6.ECGFilters")                                                                   \
        LABEL(ECGyUVPerMM)                                                                                            \
    KEY(TarvelleCommon::ExportListNameFormat, ExportFormatListName,                                                   \
        TarvelleCommon::ExportListNameFormat::ExportList_Filename)                                                    \
        INFO(ExportFormatListName, Category, "6.ECGFilters")                                                          \
        LABEL(ExportFormatListName)                                                                                   \
    KEY(QString, ExportRRFormat, "XLSX")                                                                              \
        INFO(ExportRRFormat, NotVisible, "true")                                                                      \
    KEY(TarvelleCommon::ECGProcessingTemplate, ECGTemplate, TarvelleCommon::ECGProcessingTemplate::Human)             \
        INFO(ECGTemplate, Category, "6.ECGFilters")                                                                   \
        LABEL(ECGTemplate)                                                                                            \
    RANGE(QPointF, RodentVLF, QPointF(0.15,0.32), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))               \
        INFO(RodentVLF, Precision, "3")                                                                               \
        INFO(RodentVLF, Suffix, "Hz")                                                                                 \
        INFO(RodentVLF, Category, "6.ECGFilters")                                                                     \
        INFO(RodentVLF, VisibleBound, "ECGTemplate:Rodent")                                                           \
        INFO(RodentVLF, SpecialType, "Range")                                                                         \
        INFO(RodentVLF, Description, "RodentVLFDescription")                                                          \
        LABEL(RodentVLF)                                                                                              \
    RANGE(QPointF, RodentLF, QPointF(0.32,0.9), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                 \
        INFO(RodentLF, Precision, "3")                                                                                \
        INFO(RodentLF, Suffix, "Hz")                                                                                  \
        INFO(RodentLF, Category, "6.ECGFilters")                                                                      \
        INFO(RodentLF, VisibleBound, "ECGTemplate:Rodent")                                                            \
        INFO(RodentLF, SpecialType, "Range")                                                                          \
        INFO(RodentLF, Description, "RodentLFDescription")                                                            \
        LABEL(RodentLF)                                                                                               \
    RANGE(QPointF, RodentHF, QPointF(0.9,3.5), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                  \
        INFO(RodentHF, Precision, "3")                                                                                \
        INFO(RodentHF, Suffix, "Hz")                                                                                  \
        INFO(RodentHF, Category, "6.ECGFilters")                                                                      \
        INFO(RodentHF, VisibleBound, "ECGTemplate:Rodent")                                                            \
        INFO(RodentHF, SpecialType, "Range")                                                                          \
        INFO(RodentHF, Description, "RodentHFDescription")                                                            \
        LABEL(RodentHF)                                                                                               \
    RANGE(QPointF, RodentUHF, QPointF(3.5,10.00), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))               \
        INFO(RodentUHF, Precision, "3")                                                                               \
        INFO(RodentUHF, Suffix, "Hz")                                                                                 \
        INFO(RodentUHF, Category, "6.ECGFilters")                                                                     \
        INFO(RodentUHF, VisibleBound, "ECGTemplate:Rodent")                                                           \
        INFO(RodentUHF, SpecialType, "Range")                                                                         \
        INFO(RodentUHF, Description, "RodentUHFDescription")                                                          \
        LABEL(RodentUHF)                                                                                              \
    RANGE(QPointF, RodentTP, QPointF(0.15,3.5), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                 \
        INFO(RodentTP, Precision, "3")                                                                                \
        INFO(RodentTP, Suffix, "Hz")                                                                                  \
        INFO(RodentTP, Category, "6.ECGFilters")                                                                      \
        INFO(RodentTP, VisibleBound, "ECGTemplate:Rodent")                                                            \
        INFO(RodentTP, SpecialType, "Range")                                                                          \
        INFO(RodentTP, Description, "RodentTPDescription")                                                            \
        LABEL(RodentTP)                                                                                               \
    RANGE(QPointF, HumanVLF, QPointF(0.003,0.04), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))               \
        INFO(HumanVLF, Precision, "3")                                                                                \
        INFO(HumanVLF, Suffix, "Hz")                                                                                  \
        INFO(HumanVLF, Category, "6.ECGFilters")                                                                      \
        INFO(HumanVLF, VisibleBound, "ECGTemplate:Human")                                                             \
        INFO(HumanVLF, SpecialType, "Range")                                                                          \
        INFO(HumanVLF, Description, "HumanVLFDescription")                                                            \
        LABEL(HumanVLF)                                                                                               \
    RANGE(QPointF, HumanLF, QPointF(0.04,0.15), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                 \
        INFO(HumanLF, Precision, "3")                                                                                 \
        INFO(HumanLF, Suffix, "Hz")                                                                                   \
        INFO(HumanLF, Category, "6.ECGFilters")                                                                       \
        INFO(HumanLF, VisibleBound, "ECGTemplate:Human")                                                              \
        INFO(HumanLF, SpecialType, "Range")                                                                           \
        INFO(HumanLF, Description, "HumanLFDescription")                                                              \
        LABEL(HumanLF)                                                                                                \
    RANGE(QPointF, HumanHF, QPointF(0.15,0.4), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                  \
        INFO(HumanHF, Precision, "3")                                                                                 \
        INFO(HumanHF, Suffix, "Hz")                                                                                   \
        INFO(HumanHF, Category, "6.ECGFilters")                                                                       \
        INFO(HumanHF, VisibleBound, "ECGTemplate:Human")                                                              \
        INFO(HumanHF, SpecialType, "Range")                                                                           \
        INFO(HumanHF, Description, "HumanHFDescription")                                                              \
        LABEL(HumanHF)                                                                                                \
    RANGE(QPointF, HumanUHF, QPointF(0.4,10), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                   \
        INFO(HumanUHF, Precision, "3")                                                                                \
        INFO(HumanUHF, Suffix, "Hz")                                                                                  \
        INFO(HumanUHF, Category, "6.ECGFilters")                                                                      \
        INFO(HumanUHF, VisibleBound, "ECGTemplate:Human")                                                             \
        INFO(HumanUHF, SpecialType, "Range")                                                                          \
        INFO(HumanUHF, Description, "HumanUHFDescription")                                                            \
        LABEL(HumanUHF)                                                                                               \
    RANGE(QPointF, HumanTP, QPointF(0.003,0.4), QPointF(0,0), QPointF(100,100), QPointF(0.001,0.001))                 \
        INFO(HumanTP, Precision, "3")                                                                                 \
        INFO(HumanTP, Suffix, "Hz")                                                                                   \
        INFO(HumanTP, Category, "6.ECGFilters")                                                                       \
        INFO(HumanTP, VisibleBound, "ECGTemplate:Human")                                                              \
        INFO(HumanTP, SpecialType, "Range")                                                                           \
        INFO(HumanTP, Description, "HumanTPDescription")                                                              \
        LABEL(HumanTP)                                                                                                \
    KEY_TEXT(LumbrixDeviceDefaults::LX2_Frequency, LX2_Frequency, LumbrixDeviceDefaults::LX2_Frequency_250Hz,         \
        "LumbrixDevice::LX2_Frequency_250Hz")                                                                         \
        INFO(LX2_Frequency, Category, "2.Devices")                                                                    \
        LABEL(LX2_Frequency)                                                                                          \
    KEY_TEXT(LumbrixDeviceDefaults::EmgKora_Frequency, EmgKora_Frequency,                                             \
        LumbrixDeviceDefaults::EmgKora_Frequency_1000Hz, "LumbrixDevice::EmgKora_Frequency_1000Hz")                   \
        INFO(EmgKora_Frequency, Category, "2.Devices")                                                                \
        LABEL(EmgKora_Frequency)                                                                                      \
    RANGE(int, EmsKora_eEMG_AveragingWindow, 100, 10, 100, 1)                                                         \
        INFO(EmsKora_eEMG_AveragingWindow, Suffix, " ms")                                                             \
        INFO(EmsKora_eEMG_AveragingWindow, Category, "2.Devices")                                                     \
        LABEL(EmsKora_eEMG_AveragingWindow)                                                                           \
    KEY_TEXT(LumbrixDeviceDefaults::ExG_Accelerometer, EmgKora_AccelerometerRange,                                    \
        LumbrixDeviceDefaults::ExG_Accelerometer_pm2, "LumbrixDevice::ExG_Accelerometer::ExG_Accelerometer_pm2")      \
        INFO(EmgKora_AccelerometerRange, Category, "2.Devices")                                                       \
        LABEL(EmgKora_AccelerometerRange)                                                                             \
    KEY_TEXT(LumbrixDeviceDefaults::ExG_Gyro, EmgKora_GyroRange, LumbrixDeviceDefaults::ExG_Gyro_pm1000,              \
        "LumbrixDevice::ExG_Gyro::ExG_Gyro_pm1000")                                                                   \
        INFO(EmgKora_GyroRange, Category, "2.Devices")                                                                \
        LABEL(EmgKora_GyroRange)                                                                                      \
    KEY_TEXT(LumbrixDeviceDefaults::EcgKora_Frequency, EcgKora_Frequency,                                             \
        LumbrixDeviceDefaults::EcgKora_Frequency_1000Hz, "LumbrixDevice::EcgKora_Frequency_1000Hz")                   \
        INFO(EcgKora_Frequency, Category, "2.Devices")                                                                \
        LABEL(EcgKora_Frequency)                                                                                      \
    KEY_TEXT(LumbrixDeviceDefaults::ExG_Accelerometer, EcgKora_AccelerometerRange,                                    \
        LumbrixDeviceDefaults::ExG_Accelerometer_pm2, "LumbrixDevice::ExG_Accelerometer::ExG_Accelerometer_pm2")      \
        INFO(EcgKora_AccelerometerRange, Category, "2.Devices")                                                       \
        LABEL(EcgKora_AccelerometerRange)                                                                             \
    KEY(bool, ShowRSSI, false)                                                                                        \
        INFO(ShowRSSI, Category, "2.Devices")                                                                         \
        LABEL(ShowRSSI)                                                                                               \
    KEY(bool, ArdenaUseLatestFirmwareOptions, false)                                                                  \
        INFO(ArdenaUseLatestFirmwareOptions, Category, "2.Devices")                                                   \
        LABEL(ArdenaUseLatestFirmwareOptions)                                                                         \
    /* The keys that sign the messages to the belts and to the sensors, 32 hexadecimal digits each: kept in */        \
    /* the file only. The devices check their messages against them. */                                               \
    KEY(QString, LumbrixKey, "0921F9CDF7FF11BBA9EE3471D70C307B")                                                      \
        INFO(LumbrixKey, NotVisible, "true")                                                                          \
    KEY(QString, ExGKoraKey, "FF7FAE7CFA4A6881BFA458F0C302C6EB")                                                      \
        INFO(ExGKoraKey, NotVisible, "true")
// clang-format on

// The acquisition keys of the studio settings: command server ports, device options, the filters, spectra
// and indices of every device pipeline, EMG options, display scales, and the ECG and HRV view options and
// bands. The live pages build the processing defaults of their devices from the processing keys.
class AbstractGridStudioSettings : public AbstractStudioSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(STUDIO_GRID_KEYS)

public:
    // The path has no default, so a settings object cannot be made without naming one. The
    // constructor is explicit because the parent is optional: otherwise a bare QString could turn
    // into a whole settings object wherever one is expected. Under Qt's ownership rule a parent
    // deletes its children, so an object made with a parent must not also be held by an owning
    // smart pointer. QObject cannot be copied, so pages that share these settings have to share a
    // pointer or reference to the same object.
    explicit AbstractGridStudioSettings(QString path, QObject* parent = nullptr);

    // The table's name is passed without parentheses, so the preprocessor does not expand it here;
    // the helper expands it by calling it with five macros of its own. RANGE(int,
    // ServerMaxConnections, 256, 8, 16384, 1) then hands over the type, the name, the default 256,
    // the lowest value 8, the highest 16384 and the step 1. KEY stops after the default, and
    // KEY_TEXT adds the default's written form. Keep the argument order and count in every row,
    // since each of the four helpers reads the same rows. Remarks inside the table must be block
    // comments: a line comment would swallow all the continued lines after it.
    SETTINGS_KEY_INTERFACE(STUDIO_GRID_KEYS)

    // Source texts of the labels, collected for translation; the editors translate when they show.
    static const QString tr_devices;
    // Each of these strings is a static member shared by all settings objects, and each needs
    // exactly one definition in a source file; a declaration added here alone fails at link time
    // once it is used. QString has a constructor to run, so the strings are filled during static
    // initialisation, whose order between source files is not fixed. Another static object must
    // therefore not read them while it is being built. That phase also comes before main can
    // install a translator, so a translation made at this point would stay in the source language.
    static const QString tr_Filters;
    // The category "4.EEGFilters" holds more than cutoffs: the spectrum window and the meditation
    // and concentration keys carry it too. Their default bands meet at one edge, 8 to 14 Hz for
    // meditation and 14 to 35 Hz for concentration, but they are four separate keys, so moving one
    // edge does not move the other. The four frequency keys are marked NotVisible. The overlap may
    // be at most 1 s and the window at least 1 s, so the limits alone keep the overlap from
    // exceeding the window.
    static const QString tr_EEGFilters;
    // Some keys in "5.EMGFilters" depend on others through VisibleBound, which holds name:value
    // pairs separated by semicolons. ShowEMGFilled asks for EnvelopedEMG:true, which the defaults
    // meet. EMGLineThickness asks for EnvelopedEMG:true;ShowEMGFilled:false, and since
    // ShowEMGFilled starts as true, its second pair is not met until the user turns the fill off.
    // The pairs are plain strings, so renaming one of these keys compiles without complaint while
    // the condition still carries the old name. Change both together.
    static const QString tr_EMGFilters;
    // The category "6.ECGFilters" also takes in the beat interval unit, the trace scales, the
    // export list naming, the template choice and all ten frequency bands. The three Poincare keys
    // belong to it as well but are NotVisible and have no LABEL row. That pairing holds through
    // the table: a key without a label is also marked NotVisible, whereas a hidden key may still
    // have a label, as MeditationLimitTo100 does. A new key that is to be seen in the editors
    // therefore needs its own LABEL row.
    static const QString tr_ECGFilters;
    // The PPG, GSR and Resp rows each have three cutoffs with the same starting values: 0.05 Hz
    // for HPF, 15 Hz for LPF and 50 Hz for BSF. These are nine independent keys, not one shared
    // set, so a new default for all three signals has to be written in three places. The HPF rows
    // stop at 10 Hz while the LPF and BSF rows go up to 1000 Hz, so a value valid for one kind of
    // cutoff can lie outside the limits of another.
    static const QString tr_PPGFilters;
    // Precision and step have to suit the default. GSR_HPF starts at 0.05 Hz, moves in steps of
    // 0.01 and has Precision "2", so the default is five steps above the lower limit and can be
    // shown exactly. With one decimal it could not be told from a neighbouring value. GSR_LPF
    // starts at 15 Hz, moves by 0.1 and needs only one decimal. When a step is made finer, raise
    // the Precision row with it, or different stored values will look the same.
    static const QString tr_GSRFilters;
    // Zero lies within the limits of every HPF, LPF and BSF key in the table, the Resp ones
    // included, and ECG_LPF, EMG_LPF and EMG_BSF even start at it. Code that reads a cutoff must
    // thus expect 0 as an ordinary setting and must not divide by it or take it for a value that
    // failed to load. The limits also do not compare one cutoff with another: Resp_HPF may be set
    // to 10 Hz while Resp_LPF is set to 1 Hz, since each row checks against its own numbers only.
    static const QString tr_RespFilters;
    // EEG_BSF_Sequence and ECG_BSF_Sequence both give "BSF_SequenceDescription" as their
    // Description, so one wording serves two keys in two categories and must not speak of only one
    // signal. Both keys start as false and stand beside a BSF cutoff that starts at 50 Hz and
    // suggests 0, 50 and 60. The PPG, GSR, Resp and EMG rows have a BSF cutoff but no such switch.
    static const QString tr_BSF_SequenceDescription;
    // VisualAccYScale is a height per unit of acceleration, so a larger number gives a taller
    // trace. At the default of 20 mm/g a change of 1 g spans 20 mm, and at 50 mm/g the same change
    // spans 50 mm. The suggestions run from 1 to 5000, which are also the two limits, so each
    // suggestion is a value the key accepts. If the limits are narrowed, the suggestions have to
    // be cut to match, because they are plain text and nothing ties them to the numbers.
    static const QString tr_VisualAccYScaleDesc;
    // VisualGyroYScale works in the same direction as the accelerometer scale but on far smaller
    // numbers, because rotation rates run to hundreds of units. At the default of 0.5 mm/dps a
    // rate of 100 dps spans 50 mm; at the upper limit of 10 it would span 1000 mm. The lower limit
    // and the step are both 0.1, which is why one decimal is enough and why zero, which would
    // flatten the trace, cannot be reached.
    static const QString tr_VisualGyroYScaleDesc;
    // The Suffix of VisualAccYScale in the table is the literal "mm/g". Suffix and Category values
    // in the table are literals and do not refer to these members, so the compiler does not notice
    // when a literal and a translation source drift apart. A reworded unit has to be changed on
    // both sides. Leading spaces in suffixes such as " Hz" belong to the text and count in any
    // comparison.
    static const QString tr_mm_per_g;
    // The two accelerometer range keys, EmgKora_AccelerometerRange and EcgKora_AccelerometerRange,
    // share one enumeration and one default, ExG_Accelerometer_pm2, yet are stored separately.
    // Changing the range for one kind of sensor leaves the other as it was. The visual scale is a
    // third, unrelated number: it sets how tall a reading is drawn and has no part in the choice
    // of range.
    static const QString tr_m_g;
    // The Suffix of VisualGyroYScale is "mm/dps", where dps stands for degrees per second. Both
    // visual scales sit in "1.Common" although their rows come after the EMG ones, so the category
    // of a key does not follow from its place in the table. When rows are moved, the Category row
    // has to travel with its key, and the order of the rows still matters by itself for the
    // listing and the file.
    static const QString tr_mm_per_dps;
    // The gyro range exists for the EmgKora sensor only; the EcgKora rows have a frequency and an
    // accelerometer range. Like the other device choices it uses KEY_TEXT, which states its
    // default twice: as the enumerator LumbrixDeviceDefaults::ExG_Gyro_pm1000 and as a text ending
    // in the same name under LumbrixDevice. The compiler checks the first but not the second.
    // Whoever picks another default has to edit both, or the value and its written form will name
    // different ranges.
    static const QString tr_dps;
    // ECGyUVPerMM counts signal per millimetre, the reverse of the accelerometer and gyro scales,
    // so here a larger number gives a smaller trace. At the default of 50 uV/mm a beat of 1000 uV
    // stands 20 mm high; at 100 uV/mm it stands 10 mm. A drawing routine divides by this value
    // where it multiplies by the other two. The lower limit of 1 keeps that division away from
    // zero.
    static const QString tr_uvmm;
    // The limits of ECGyUVPerMM span four powers of ten. A signal of 1000 uV, which is 1 mV, would
    // be 1000 mm high at the lower limit of 1 uV/mm and 0.1 mm high at the upper limit of 10000.
    // The key is an integer, so fractions of a microvolt per millimetre cannot be stored.
    static const QString tr_uv;
    // ECGxMMPerSecond sets the time axis. At the default of 50 mm/s one second takes 50 mm and one
    // millimetre covers 20 ms, so an interval of 800 ms between beats is 40 mm wide. At the lower
    // limit of 10 mm/s the same interval shrinks to 8 mm. The value is an integer with a step of
    // 10 that starts from 10, so stepping reaches only multiples of 10, the default among them,
    // and never zero.
    static const QString tr_mms;
    // Each band is one QPointF used as a pair of numbers and not as a place on screen: x is the
    // lower edge in Hz and y the upper, here 0.15 and 0.32. SpecialType "Range" marks the key for
    // that use. The commas inside QPointF(0.15,0.32) do not split the macro arguments because they
    // stand within parentheses; a braced {0.15,0.32} would be cut in two and break the row. The
    // limits are pairs as well, 0 to 100 for each edge.
    static const QString tr_RodentVLFDesc;
    // The default rodent LF band runs from 0.32 to 0.9 Hz and so starts exactly where VLF ends.
    // That shared edge is written in two rows, once as the y of RodentVLF and once as the x of
    // RodentLF. Raising only one of them to 0.4 would leave a gap from 0.32 to 0.4 Hz or count
    // that stretch twice, depending on which was moved. Change the defaults on both sides of an
    // edge together.
    static const QString tr_RodentLFDesc;
    // The default rodent HF band is 0.9 to 3.5 Hz. Its upper edge appears in three rows, as the
    // end of RodentHF, the start of RodentUHF and the end of RodentTP, so a new default there
    // means three edits. The limits hold each number between 0 and 100 but say nothing about their
    // order: a pair such as 3.5 and 0.9 lies within them too. Code that integrates over a band
    // should not take the order of the edges as given by the table.
    static const QString tr_RodentHFDesc;
    // The default rodent UHF band covers 3.5 to 10 Hz and lies wholly above RodentTP, which stops
    // at 3.5. Power in this band is therefore not part of the total band, and a share worked out
    // as UHF over TP can exceed 100 percent. The upper limit of 100 Hz leaves room to widen the
    // band, while the step of 0.001 Hz is the same as for the narrowest ones.
    static const QString tr_RodentUHFDesc;
    // By default the rodent TP band runs from 0.15 to 3.5 Hz, from the start of VLF to the end of
    // HF. The three bands within it are 0.17, 0.58 and 2.6 Hz wide, and together they make its
    // 3.35 Hz. It is a key of its own and not worked out from them, so a user who moves the lower
    // edge of VLF leaves the total band where it was.
    static const QString tr_RodentTPDesc;
    // The five human bands have VisibleBound "ECGTemplate:Human" and the five rodent ones
    // "ECGTemplate:Rodent". ECGTemplate starts as Human, so the human set meets its condition from
    // the start. The default VLF band, 0.003 to 0.04 Hz, is the reason for three decimals: with
    // two, its lower edge would read 0.00. One cycle at 0.003 Hz lasts about 333 s, so a recording
    // shorter than some five and a half minutes does not hold even one full cycle of the slowest
    // part.
    static const QString tr_HumanVLFDesc;
    // The default human LF band is 0.04 to 0.15 Hz, that is, cycles of 25 s down to about 6.7 s.
    // Its upper edge of 0.15 Hz is also the bottom of the rodent VLF band, so a frequency means
    // nothing without the template: 0.2 Hz belongs to HF in the human set and to VLF in the rodent
    // one. Both sets are stored side by side, and switching the template picks between them
    // without overwriting either.
    static const QString tr_HumanLFDesc;
    // The default human HF band, 0.15 to 0.4 Hz, equals 9 to 24 cycles a minute. Next to it the
    // rodent HF band of 0.9 to 3.5 Hz equals 54 to 210 cycles a minute, and the two do not overlap
    // at all. A result computed with the wrong set would therefore describe a different part of
    // the spectrum, so the band keys and ECGTemplate have to be read together.
    static const QString tr_HumanHFDesc;
    // The default human UHF band starts at 0.4 Hz, where HF ends, and goes up to 10 Hz, the same
    // top as the rodent one. It is by far the widest human band, 9.6 Hz against 0.25 Hz for HF, so
    // its power cannot be compared with theirs without regard to the width. As in the rodent set,
    // it lies outside the total band.
    static const QString tr_HumanUHFDesc;
    // The default human TP band runs from 0.003 to 0.4 Hz and joins VLF, LF and HF. Their widths,
    // 0.037, 0.11 and 0.25 Hz, add up to its 0.397 Hz. The Description rows hold names such as
    // "HumanTPDescription" and not the sentences themselves, so a typing slip in one of them
    // compiles and can show only when the editor looks for the text.
    static const QString tr_HumanTPDesc;

signals:
    // Within a Qt class signals are declared but not defined by hand: the meta-object compiler
    // writes their bodies, which is why the list is expanded below the signals keyword and why
    // Q_OBJECT must stay at the top of the class. Signals are public, so other objects can connect
    // to them. The section lasts until the next access keyword; a plain method placed here would
    // be taken for a signal and get a generated body that clashes with its own.
    SETTINGS_KEY_SIGNALS(STUDIO_GRID_KEYS)

private:
    // The numbers in the table show the relation this rests on: the default, the lowest and the
    // highest value of ServerPort2 each lie 1000 above those of ServerPort. Port 1336 goes with
    // 2336, 1024 with 2024 and 48151 with 49151, so a first port within its limits has a second
    // one within its own. Any change to the distance or to one port's limits has to be carried
    // over to the other row. ServerPort2 is ReadOnly in the editors because a typed value would
    // part the pair.
    void deriveHttpPort();

    // The handle names one single connection, so it can be dropped with QObject::disconnect
    // without touching others between the same objects, and it works even if the receiver is a
    // lambda, which cannot be named again later. A default handle is invalid, and disconnecting it
    // does nothing but return false. Destroying or overwriting the handle does not end the
    // connection. Before storing a new one, disconnect the old, or two connections will run for
    // the same change.
    QMetaObject::Connection m_portDerivation;
    // The storage is private, so code outside the class reaches the values through the public
    // interface, where a change can be announced. These members come last, so they are initialised
    // after the connection handle and destroyed before it, and nothing that runs during their
    // initialisation may count on the derived port. The table's defaults name enumerators from the
    // two included common headers, so those includes have to stay. Adding, removing or moving a
    // row can change the layout of the class, and each source file that includes it must then be
    // rebuilt.
    SETTINGS_KEY_MEMBERS(STUDIO_GRID_KEYS)
};
