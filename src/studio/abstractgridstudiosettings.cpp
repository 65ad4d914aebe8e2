#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

const QString AbstractGridStudioSettings::tr_ServerPort = generic("ServerPort");
const QString AbstractGridStudioSettings::tr_ServerPort2 = generic("ServerPort2");
const QString AbstractGridStudioSettings::tr_ServerListenAddress = generic("ServerListenAddress");
const QString AbstractGridStudioSettings::tr_ServerAccessToken = generic("ServerAccessToken");
const QString AbstractGridStudioSettings::tr_ServerAllowedOrigins = generic("ServerAllowedOrigins");
const QString AbstractGridStudioSettings::tr_ServerFileLimitMB = generic("ServerFileLimitMB");
const QString AbstractGridStudioSettings::tr_EnableVirtualDevices = generic("EnableVirtualDevices");
const QString AbstractGridStudioSettings::tr_ShowLostPackets = generic("ShowLostPackets");
const QString AbstractGridStudioSettings::tr_EEG_HPF = generic("EEG_HPF");
const QString AbstractGridStudioSettings::tr_EEG_LPF = generic("EEG_LPF");
const QString AbstractGridStudioSettings::tr_EEG_BSF = generic("EEG_BSF");
const QString AbstractGridStudioSettings::tr_EEG_BSF_Sequence = generic("EEG_BSF_Sequence");
const QString AbstractGridStudioSettings::tr_SpectrumWindowSizeSeconds = generic("SpectrumWindowSizeSeconds");
const QString AbstractGridStudioSettings::tr_SpectrumWindowOverlapSeconds = generic("SpectrumWindowOverlapSeconds");
const QString AbstractGridStudioSettings::tr_SpectrumHammingWindowPercent = generic("SpectrumHammingWindowPercent");
const QString AbstractGridStudioSettings::tr_AlgsVisibleSeconds = generic("AlgsVisibleSeconds");
const QString AbstractGridStudioSettings::tr_MeditationChannels = generic("MeditationChannels");
const QString AbstractGridStudioSettings::tr_MeditationLowThresholdHistory = generic("MeditationLowThresholdHistory");
const QString AbstractGridStudioSettings::tr_MeditationTopThresholdHistory = generic("MeditationTopThresholdHistory");
const QString AbstractGridStudioSettings::tr_MeditationSmoothing = generic("MeditationSmoothing");
const QString AbstractGridStudioSettings::tr_MeditationLimitTo100 = generic("MeditationLimitTo100");
const QString AbstractGridStudioSettings::tr_MeditationMinFrequency = generic("MeditationMinFrequency");
const QString AbstractGridStudioSettings::tr_MeditationMaxFrequency = generic("MeditationMaxFrequency");
const QString AbstractGridStudioSettings::tr_ConcentrationChannels = generic("ConcentrationChannels");
const QString AbstractGridStudioSettings::tr_ConcentrationLowThresholdHistory =
    generic("ConcentrationLowThresholdHistory");
const QString AbstractGridStudioSettings::tr_ConcentrationTopThresholdHistory =
    generic("ConcentrationTopThresholdHistory");
const QString AbstractGridStudioSettings::tr_ConcentrationSmoothing = generic("ConcentrationSmoothing");
const QString AbstractGridStudioSettings::tr_ConcentrationLimitTo100 = generic("ConcentrationLimitTo100");
const QString AbstractGridStudioSettings::tr_ConcentrationMinFrequency = generic("ConcentrationMinFrequency");
const QString AbstractGridStudioSettings::tr_ConcentrationMaxFrequency = generic("ConcentrationMaxFrequency");
const QString AbstractGridStudioSettings::tr_ECG_HPF = generic("ECG_HPF");
const QString AbstractGridStudioSettings::tr_ECG_LPF = generic("ECG_LPF");
const QString AbstractGridStudioSettings::tr_ECG_BSF = generic("ECG_BSF");
const QString AbstractGridStudioSettings::tr_ECG_BSF_Sequence = generic("ECG_BSF_Sequence");
const QString AbstractGridStudioSettings::tr_PPG_HPF = generic("PPG_HPF");
const QString AbstractGridStudioSettings::tr_PPG_LPF = generic("PPG_LPF");
const QString AbstractGridStudioSettings::tr_PPG_BSF = generic("PPG_BSF");
const QString AbstractGridStudioSettings::tr_GSR_HPF = generic("GSR_HPF");
const QString AbstractGridStudioSettings::tr_GSR_LPF = generic("GSR_LPF");
const QString AbstractGridStudioSettings::tr_GSR_BSF = generic("GSR_BSF");
const QString AbstractGridStudioSettings::tr_Resp_HPF = generic("Resp_HPF");
const QString AbstractGridStudioSettings::tr_Resp_LPF = generic("Resp_LPF");
const QString AbstractGridStudioSettings::tr_Resp_BSF = generic("Resp_BSF");
const QString AbstractGridStudioSettings::tr_EMG_HPF = generic("EMG_HPF");
const QString AbstractGridStudioSettings::tr_EMG_LPF = generic("EMG_LPF");
const QString AbstractGridStudioSettings::tr_EMG_BSF = generic("EMG_BSF");
const QString AbstractGridStudioSettings::tr_EEMG_SavitskyGolay = generic("EEMG_SavitskyGolay");
const QString AbstractGridStudioSettings::tr_EMG_LedFeedback = generic("EMG_LedFeedback");
const QString AbstractGridStudioSettings::tr_EMGUseConstant = generic("EMGUseConstant");
const QString AbstractGridStudioSettings::tr_EMGMinFilter = generic("EMGMinFilter");
const QString AbstractGridStudioSettings::tr_EnvelopedEMG = generic("EnvelopedEMG");
const QString AbstractGridStudioSettings::tr_ShowEMGFilled = generic("ShowEMGFilled");
const QString AbstractGridStudioSettings::tr_EMGLineThickness = generic("EMGLineThickness");
const QString AbstractGridStudioSettings::tr_ShowAccData = generic("ShowAccData");
const QString AbstractGridStudioSettings::tr_VisualAccYScale = generic("VisualAccYScale");
const QString AbstractGridStudioSettings::tr_VisualGyroYScale = generic("VisualGyroYScale");
const QString AbstractGridStudioSettings::tr_SyncAnnotation = generic("SyncAnnotation");
const QString AbstractGridStudioSettings::tr_DimensionRR = generic("DimensionRR");
const QString AbstractGridStudioSettings::tr_ECGxMMPerSecond = generic("ECGxMMPerSecond");
const QString AbstractGridStudioSettings::tr_ECGyUVPerMM = generic("ECGyUVPerMM");
const QString AbstractGridStudioSettings::tr_ExportFormatListName = generic("ExportFormatListName");
const QString AbstractGridStudioSettings::tr_ECGTemplate = generic("ECGTemplate");
const QString AbstractGridStudioSettings::tr_RodentVLF = generic("RodentVLF");
const QString AbstractGridStudioSettings::tr_RodentLF = generic("RodentLF");
const QString AbstractGridStudioSettings::tr_RodentHF = generic("RodentHF");
const QString AbstractGridStudioSettings::tr_RodentUHF = generic("RodentUHF");
const QString AbstractGridStudioSettings::tr_RodentTP = generic("RodentTP");
const QString AbstractGridStudioSettings::tr_HumanVLF = generic("HumanVLF");
const QString AbstractGridStudioSettings::tr_HumanLF = generic("HumanLF");
const QString AbstractGridStudioSettings::tr_HumanHF = generic("HumanHF");
const QString AbstractGridStudioSettings::tr_HumanUHF = generic("HumanUHF");
const QString AbstractGridStudioSettings::tr_HumanTP = generic("HumanTP");
const QString AbstractGridStudioSettings::tr_LX2_Frequency = generic("LX2_Frequency");
const QString AbstractGridStudioSettings::tr_EmgKora_Frequency = generic("EmgKora_Frequency");
const QString AbstractGridStudioSettings::tr_EmsKora_eEMG_AveragingWindow = generic("EmsKora_eEMG_AveragingWindow");
const QString AbstractGridStudioSettings::tr_EmgKora_AccelerometerRange = generic("EmgKora_AccelerometerRange");
const QString AbstractGridStudioSettings::tr_EmgKora_GyroRange = generic("EmgKora_GyroRange");
const QString AbstractGridStudioSettings::tr_EcgKora_Frequency = generic("EcgKora_Frequency");
const QString AbstractGridStudioSettings::tr_EcgKora_AccelerometerRange = generic("EcgKora_AccelerometerRange");
const QString AbstractGridStudioSettings::tr_ShowRSSI = generic("ShowRSSI");
const QString AbstractGridStudioSettings::tr_ArdenaUseLatestFirmwareOptions = generic("ArdenaUseLatestFirmwareOptions");
const QString AbstractGridStudioSettings::tr_devices = generic("2.Devices");
const QString AbstractGridStudioSettings::tr_Filters = generic("Filters");
const QString AbstractGridStudioSettings::tr_EEGFilters = generic("4.EEGFilters");
const QString AbstractGridStudioSettings::tr_EMGFilters = generic("5.EMGFilters");
const QString AbstractGridStudioSettings::tr_ECGFilters = generic("6.ECGFilters");
const QString AbstractGridStudioSettings::tr_PPGFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_GSRFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_RespFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_BSF_SequenceDescription = generic("BSF_SequenceDescription");
const QString AbstractGridStudioSettings::tr_VisualAccYScaleDesc = generic("VisualAccYScaleDescription");
const QString AbstractGridStudioSettings::tr_VisualGyroYScaleDesc = generic("VisualGyroYScaleDescription");
const QString AbstractGridStudioSettings::tr_mm_per_g = generic("mm/g");
const QString AbstractGridStudioSettings::tr_m_g = generic("m-g");
const QString AbstractGridStudioSettings::tr_mm_per_dps = generic("mm/dps");
const QString AbstractGridStudioSettings::tr_dps = generic("dps");
const QString AbstractGridStudioSettings::tr_uvmm = generic("uV/mm");
const QString AbstractGridStudioSettings::tr_uv = generic("uV");
const QString AbstractGridStudioSettings::tr_mms = generic("mm/s");
const QString AbstractGridStudioSettings::tr_RodentVLFDesc = generic("RodentVLFDescription");
const QString AbstractGridStudioSettings::tr_RodentLFDesc = generic("RodentLFDescription");
const QString AbstractGridStudioSettings::tr_RodentHFDesc = generic("RodentHFDescription");
const QString AbstractGridStudioSettings::tr_RodentUHFDesc = generic("RodentUHFDescription");
const QString AbstractGridStudioSettings::tr_RodentTPDesc = generic("RodentTPDescription");
const QString AbstractGridStudioSettings::tr_HumanVLFDesc = generic("HumanVLFDescription");
const QString AbstractGridStudioSettings::tr_HumanLFDesc = generic("HumanLFDescription");
const QString AbstractGridStudioSettings::tr_HumanHFDesc = generic("HumanHFDescription");
const QString AbstractGridStudioSettings::tr_HumanUHFDesc = generic("HumanUHFDescription");
const QString AbstractGridStudioSettings::tr_HumanTPDesc = generic("HumanTPDescription");

// The tail of every setter: an equal value changes nothing, anything else is stored, announced and saved.
#define STUDIO_STORE(X)                                                                                                \
    if (m_##X.value == value)                                                                                          \
        return;                                                                                                        \
    m_##X.value = value;                                                                                               \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

AbstractGridStudioSettings::AbstractGridStudioSettings(QString path, QObject* parent)
    : AbstractStudioSettings(path, parent)
{
    qRegisterMetaType<LumbrixDeviceDefaults::LX2_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::EmgKora_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::EcgKora_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::ExG_Accelerometer>();
    qRegisterMetaType<LumbrixDeviceDefaults::ExG_Gyro>();
    qRegisterMetaType<TarvelleCommon::DimensionRR>();
    qRegisterMetaType<TarvelleCommon::ExportListNameFormat>();
    qRegisterMetaType<TarvelleCommon::ECGProcessingTemplate>();
    connect(this, &OTSettings::reloaded, this, &AbstractGridStudioSettings::deriveHttpPort);
}

// The HTTP port follows the WebSocket port from the first reload on; one connection does for any number of
// reloads, since the derivation gives the same result however often it runs.
void AbstractGridStudioSettings::deriveHttpPort()
{
    if (!m_portDerivation)
        m_portDerivation = connect(this, &AbstractGridStudioSettings::changedServerPort, this,
                                   [this](int port) { setServerPort2(port + 1000); });
    setServerPort2(getServerPort() + 1000);
}

void AbstractGridStudioSettings::setServerPort(int value)
{
    value = m_ServerPort.bounded(value);
    STUDIO_STORE(ServerPort)
}

void AbstractGridStudioSettings::setServerPort2(int value)
{
    value = m_ServerPort2.bounded(value);
    STUDIO_STORE(ServerPort2)
}

void AbstractGridStudioSettings::setServerListenAddress(const QString& value)
{
    STUDIO_STORE(ServerListenAddress)
}

void AbstractGridStudioSettings::setServerAccessToken(const QString& value)
{
    STUDIO_STORE(ServerAccessToken)
}

void AbstractGridStudioSettings::setServerAllowedOrigins(const QString& value)
{
    STUDIO_STORE(ServerAllowedOrigins)
}

void AbstractGridStudioSettings::setServerFileLimitMB(int value)
{
    value = m_ServerFileLimitMB.bounded(value);
    STUDIO_STORE(ServerFileLimitMB)
}

void AbstractGridStudioSettings::setEnableVirtualDevices(bool value)
{
    STUDIO_STORE(EnableVirtualDevices)
}

void AbstractGridStudioSettings::setShowLostPackets(bool value)
{
    STUDIO_STORE(ShowLostPackets)
}

void AbstractGridStudioSettings::setEEG_HPF(double value)
{
    value = m_EEG_HPF.bounded(value);
    STUDIO_STORE(EEG_HPF)
}

void AbstractGridStudioSettings::setEEG_LPF(double value)
{
    value = m_EEG_LPF.bounded(value);
    STUDIO_STORE(EEG_LPF)
}

void AbstractGridStudioSettings::setEEG_BSF(double value)
{
    value = m_EEG_BSF.bounded(value);
    STUDIO_STORE(EEG_BSF)
}

void AbstractGridStudioSettings::setEEG_BSF_Sequence(bool value)
{
    STUDIO_STORE(EEG_BSF_Sequence)
}

void AbstractGridStudioSettings::setSpectrumWindowSizeSeconds(double value)
{
    value = m_SpectrumWindowSizeSeconds.bounded(value);
    STUDIO_STORE(SpectrumWindowSizeSeconds)
}

void AbstractGridStudioSettings::setSpectrumWindowOverlapSeconds(double value)
{
    value = m_SpectrumWindowOverlapSeconds.bounded(value);
    STUDIO_STORE(SpectrumWindowOverlapSeconds)
}

void AbstractGridStudioSettings::setSpectrumHammingWindowPercent(double value)
{
    value = m_SpectrumHammingWindowPercent.bounded(value);
    STUDIO_STORE(SpectrumHammingWindowPercent)
}

void AbstractGridStudioSettings::setEEGCustomMath(const QString& value)
{
    STUDIO_STORE(EEGCustomMath)
}

void AbstractGridStudioSettings::setAlgsVisibleSeconds(int value)
{
    value = m_AlgsVisibleSeconds.bounded(value);
    STUDIO_STORE(AlgsVisibleSeconds)
}

void AbstractGridStudioSettings::setMeditationChannels(const QString& value)
{
    STUDIO_STORE(MeditationChannels)
}

void AbstractGridStudioSettings::setMeditationLowThresholdHistory(int value)
{
    value = m_MeditationLowThresholdHistory.bounded(value);
    STUDIO_STORE(MeditationLowThresholdHistory)
}

void AbstractGridStudioSettings::setMeditationTopThresholdHistory(int value)
{
    value = m_MeditationTopThresholdHistory.bounded(value);
    STUDIO_STORE(MeditationTopThresholdHistory)
}

void AbstractGridStudioSettings::setMeditationSmoothing(int value)
{
    value = m_MeditationSmoothing.bounded(value);
    STUDIO_STORE(MeditationSmoothing)
}

void AbstractGridStudioSettings::setMeditationLimitTo100(bool value)
{
    STUDIO_STORE(MeditationLimitTo100)
}

void AbstractGridStudioSettings::setMeditationMinFrequency(double value)
{
    value = m_MeditationMinFrequency.bounded(value);
    STUDIO_STORE(MeditationMinFrequency)
}

void AbstractGridStudioSettings::setMeditationMaxFrequency(double value)
{
    value = m_MeditationMaxFrequency.bounded(value);
    STUDIO_STORE(MeditationMaxFrequency)
}

void AbstractGridStudioSettings::setConcentrationChannels(const QString& value)
{
    STUDIO_STORE(ConcentrationChannels)
}

void AbstractGridStudioSettings::setConcentrationLowThresholdHistory(int value)
{
    value = m_ConcentrationLowThresholdHistory.bounded(value);
    STUDIO_STORE(ConcentrationLowThresholdHistory)
}

void AbstractGridStudioSettings::setConcentrationTopThresholdHistory(int value)
{
    value = m_ConcentrationTopThresholdHistory.bounded(value);
    STUDIO_STORE(ConcentrationTopThresholdHistory)
}

void AbstractGridStudioSettings::setConcentrationSmoothing(int value)
{
    value = m_ConcentrationSmoothing.bounded(value);
    STUDIO_STORE(ConcentrationSmoothing)
}

void AbstractGridStudioSettings::setConcentrationLimitTo100(bool value)
{
    STUDIO_STORE(ConcentrationLimitTo100)
}

void AbstractGridStudioSettings::setConcentrationMinFrequency(double value)
{
    value = m_ConcentrationMinFrequency.bounded(value);
    STUDIO_STORE(ConcentrationMinFrequency)
}

void AbstractGridStudioSettings::setConcentrationMaxFrequency(double value)
{
    value = m_ConcentrationMaxFrequency.bounded(value);
    STUDIO_STORE(ConcentrationMaxFrequency)
}

void AbstractGridStudioSettings::setECG_HPF(double value)
{
    value = m_ECG_HPF.bounded(value);
    STUDIO_STORE(ECG_HPF)
}

void AbstractGridStudioSettings::setECG_LPF(double value)
{
    value = m_ECG_LPF.bounded(value);
    STUDIO_STORE(ECG_LPF)
}

void AbstractGridStudioSettings::setECG_BSF(double value)
{
    value = m_ECG_BSF.bounded(value);
    STUDIO_STORE(ECG_BSF)
}

void AbstractGridStudioSettings::setECG_BSF_Sequence(bool value)
{
    STUDIO_STORE(ECG_BSF_Sequence)
}

void AbstractGridStudioSettings::setPPG_HPF(double value)
{
    value = m_PPG_HPF.bounded(value);
    STUDIO_STORE(PPG_HPF)
}

void AbstractGridStudioSettings::setPPG_LPF(double value)
{
    value = m_PPG_LPF.bounded(value);
    STUDIO_STORE(PPG_LPF)
}

void AbstractGridStudioSettings::setPPG_BSF(double value)
{
    value = m_PPG_BSF.bounded(value);
    STUDIO_STORE(PPG_BSF)
}

void AbstractGridStudioSettings::setGSR_HPF(double value)
{
    value = m_GSR_HPF.bounded(value);
    STUDIO_STORE(GSR_HPF)
}

void AbstractGridStudioSettings::setGSR_LPF(double value)
{
    value = m_GSR_LPF.bounded(value);
    STUDIO_STORE(GSR_LPF)
}

void AbstractGridStudioSettings::setGSR_BSF(double value)
{
    value = m_GSR_BSF.bounded(value);
    STUDIO_STORE(GSR_BSF)
}

void AbstractGridStudioSettings::setResp_HPF(double value)
{
    value = m_Resp_HPF.bounded(value);
    STUDIO_STORE(Resp_HPF)
}

void AbstractGridStudioSettings::setResp_LPF(double value)
{
    value = m_Resp_LPF.bounded(value);
    STUDIO_STORE(Resp_LPF)
}

void AbstractGridStudioSettings::setResp_BSF(double value)
{
    value = m_Resp_BSF.bounded(value);
    STUDIO_STORE(Resp_BSF)
}

void AbstractGridStudioSettings::setEMG_HPF(double value)
{
    value = m_EMG_HPF.bounded(value);
    STUDIO_STORE(EMG_HPF)
}

void AbstractGridStudioSettings::setEMG_LPF(double value)
{
    value = m_EMG_LPF.bounded(value);
    STUDIO_STORE(EMG_LPF)
}

void AbstractGridStudioSettings::setEMG_BSF(double value)
{
    value = m_EMG_BSF.bounded(value);
    STUDIO_STORE(EMG_BSF)
}

void AbstractGridStudioSettings::setEEMG_SavitskyGolay(int value)
{
    value = m_EEMG_SavitskyGolay.bounded(value);
    STUDIO_STORE(EEMG_SavitskyGolay)
}

void AbstractGridStudioSettings::setEMG_LedFeedback(bool value)
{
    STUDIO_STORE(EMG_LedFeedback)
}

void AbstractGridStudioSettings::setEMGUseConstant(bool value)
{
    STUDIO_STORE(EMGUseConstant)
}

void AbstractGridStudioSettings::setEMGMinFilter(bool value)
{
    STUDIO_STORE(EMGMinFilter)
}

void AbstractGridStudioSettings::setEnvelopedEMG(bool value)
{
    STUDIO_STORE(EnvelopedEMG)
}

void AbstractGridStudioSettings::setShowEMGFilled(bool value)
{
    STUDIO_STORE(ShowEMGFilled)
}

void AbstractGridStudioSettings::setEMGLineThickness(double value)
{
    value = m_EMGLineThickness.bounded(value);
    STUDIO_STORE(EMGLineThickness)
}

void AbstractGridStudioSettings::setShowAccData(bool value)
{
    STUDIO_STORE(ShowAccData)
}

void AbstractGridStudioSettings::setVisualAccYScale(double value)
{
    value = m_VisualAccYScale.bounded(value);
    STUDIO_STORE(VisualAccYScale)
}

void AbstractGridStudioSettings::setVisualGyroYScale(double value)
{
    value = m_VisualGyroYScale.bounded(value);
    STUDIO_STORE(VisualGyroYScale)
}

void AbstractGridStudioSettings::setSyncAnnotation(bool value)
{
    STUDIO_STORE(SyncAnnotation)
}

void AbstractGridStudioSettings::setPoincareAutoscale(bool value)
{
    STUDIO_STORE(PoincareAutoscale)
}

void AbstractGridStudioSettings::setPoincareMinBpm(double value)
{
    value = m_PoincareMinBpm.bounded(value);
    STUDIO_STORE(PoincareMinBpm)
}

void AbstractGridStudioSettings::setPoincareMaxBpm(double value)
{
    value = m_PoincareMaxBpm.bounded(value);
    STUDIO_STORE(PoincareMaxBpm)
}

void AbstractGridStudioSettings::setDimensionRR(TarvelleCommon::DimensionRR value)
{
    STUDIO_STORE(DimensionRR)
}

void AbstractGridStudioSettings::setECGxMMPerSecond(int value)
{
    value = m_ECGxMMPerSecond.bounded(value);
    STUDIO_STORE(ECGxMMPerSecond)
}

void AbstractGridStudioSettings::setECGyUVPerMM(int value)
{
    value = m_ECGyUVPerMM.bounded(value);
    STUDIO_STORE(ECGyUVPerMM)
}

void AbstractGridStudioSettings::setExportFormatListName(TarvelleCommon::ExportListNameFormat value)
{
    STUDIO_STORE(ExportFormatListName)
}

void AbstractGridStudioSettings::setExportRRFormat(const QString& value)
{
    STUDIO_STORE(ExportRRFormat)
}

void AbstractGridStudioSettings::setECGTemplate(TarvelleCommon::ECGProcessingTemplate value)
{
    STUDIO_STORE(ECGTemplate)
}

void AbstractGridStudioSettings::setRodentVLF(const QPointF& value)
{
    STUDIO_STORE(RodentVLF)
}

void AbstractGridStudioSettings::setRodentLF(const QPointF& value)
{
    STUDIO_STORE(RodentLF)
}

void AbstractGridStudioSettings::setRodentHF(const QPointF& value)
{
    STUDIO_STORE(RodentHF)
}

void AbstractGridStudioSettings::setRodentUHF(const QPointF& value)
{
    STUDIO_STORE(RodentUHF)
}

void AbstractGridStudioSettings::setRodentTP(const QPointF& value)
{
    STUDIO_STORE(RodentTP)
}

void AbstractGridStudioSettings::setHumanVLF(const QPointF& value)
{
    STUDIO_STORE(HumanVLF)
}

void AbstractGridStudioSettings::setHumanLF(const QPointF& value)
{
    STUDIO_STORE(HumanLF)
}

void AbstractGridStudioSettings::setHumanHF(const QPointF& value)
{
    STUDIO_STORE(HumanHF)
}

void AbstractGridStudioSettings::setHumanUHF(const QPointF& value)
{
    STUDIO_STORE(HumanUHF)
}

void AbstractGridStudioSettings::setHumanTP(const QPointF& value)
{
    STUDIO_STORE(HumanTP)
}

void AbstractGridStudioSettings::setLX2_Frequency(LumbrixDeviceDefaults::LX2_Frequency value)
{
    STUDIO_STORE(LX2_Frequency)
}

void AbstractGridStudioSettings::setEmgKora_Frequency(LumbrixDeviceDefaults::EmgKora_Frequency value)
{
    STUDIO_STORE(EmgKora_Frequency)
}

void AbstractGridStudioSettings::setEmsKora_eEMG_AveragingWindow(int value)
{
    value = m_EmsKora_eEMG_AveragingWindow.bounded(value);
    STUDIO_STORE(EmsKora_eEMG_AveragingWindow)
}

void AbstractGridStudioSettings::setEmgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value)
{
    STUDIO_STORE(EmgKora_AccelerometerRange)
}

void AbstractGridStudioSettings::setEmgKora_GyroRange(LumbrixDeviceDefaults::ExG_Gyro value)
{
    STUDIO_STORE(EmgKora_GyroRange)
}

void AbstractGridStudioSettings::setEcgKora_Frequency(LumbrixDeviceDefaults::EcgKora_Frequency value)
{
    STUDIO_STORE(EcgKora_Frequency)
}

void AbstractGridStudioSettings::setEcgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer value)
{
    STUDIO_STORE(EcgKora_AccelerometerRange)
}

void AbstractGridStudioSettings::setShowRSSI(bool value)
{
    STUDIO_STORE(ShowRSSI)
}

void AbstractGridStudioSettings::setArdenaUseLatestFirmwareOptions(bool value)
{
    STUDIO_STORE(ArdenaUseLatestFirmwareOptions)
}
