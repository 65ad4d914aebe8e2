#include "studio/abstractgridstudiomodel.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "devices/lumbrixdevicedefaults.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/deviceprocessordefaults.h"
#include "studio/gridpagedefaults.h"

AbstractGridStudioModel::AbstractGridStudioModel(QObject* parent)
    : AbstractStudioModel(parent)
{
    m_recordsFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Records"));
    m_devicesFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Devices"));
    FileUtilities::createIfNotExists(m_recordsFolder);
    FileUtilities::createIfNotExists(m_devicesFolder);
}

AbstractGridStudioModel* AbstractGridStudioModel::Instance()
{
    return qobject_cast<AbstractGridStudioModel*>(AbstractStudioModel::Instance());
}

QString AbstractGridStudioModel::genericExperimentFolder() const
{
    const QString folder =
        FileUtilities::FolderSlash(m_recordsFolder + TextHelper::DateTimeFileString(m_clock->now(), true));
    FileUtilities::createIfNotExists(folder);
    return folder;
}

void AbstractGridStudioModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

AbstractGridStudioSettings* AbstractGridStudioModel::gridSettings() const
{
    return qobject_cast<AbstractGridStudioSettings*>(m_settings);
}

// The copies run on the settings object's thread: a change made from another thread is copied once it
// arrives there, so the pipeline, which reads these statics on the GUI thread, never sees them torn.
void AbstractGridStudioModel::afterSettingsLoad()
{
    AbstractGridStudioSettings* s = gridSettings();
    if (!s)
        return;
    using S = AbstractGridStudioSettings;

    copyVirtualDevices(s);
    m_connections << connect(s, &S::changedEnableVirtualDevices, s, [this, s] { copyVirtualDevices(s); });

    const auto processing = [this, s] { copyProcessing(s); };
    m_connections << connect(s, &S::changedEMG_HPF, s, processing);
    m_connections << connect(s, &S::changedEMG_LPF, s, processing);
    m_connections << connect(s, &S::changedEMG_BSF, s, processing);
    m_connections << connect(s, &S::changedEEMG_SavitskyGolay, s, processing);
    m_connections << connect(s, &S::changedEnvelopedEMG, s, processing);
    m_connections << connect(s, &S::changedEMGMinFilter, s, processing);
    m_connections << connect(s, &S::changedEMGUseConstant, s, processing);
    m_connections << connect(s, &S::changedECG_HPF, s, processing);
    m_connections << connect(s, &S::changedECG_LPF, s, processing);
    m_connections << connect(s, &S::changedECG_BSF, s, processing);
    m_connections << connect(s, &S::changedECG_BSF_Sequence, s, processing);
    m_connections << connect(s, &S::changedPPG_HPF, s, processing);
    m_connections << connect(s, &S::changedPPG_LPF, s, processing);
    m_connections << connect(s, &S::changedPPG_BSF, s, processing);
    m_connections << connect(s, &S::changedGSR_HPF, s, processing);
    m_connections << connect(s, &S::changedGSR_LPF, s, processing);
    m_connections << connect(s, &S::changedGSR_BSF, s, processing);
    m_connections << connect(s, &S::changedResp_HPF, s, processing);
    m_connections << connect(s, &S::changedResp_LPF, s, processing);
    m_connections << connect(s, &S::changedResp_BSF, s, processing);
    m_connections << connect(s, &S::changedECGTemplate, s, processing);
    m_connections << connect(s, &S::changedEEG_HPF, s, processing);
    m_connections << connect(s, &S::changedEEG_LPF, s, processing);
    m_connections << connect(s, &S::changedEEG_BSF, s, processing);
    m_connections << connect(s, &S::changedEEG_BSF_Sequence, s, processing);
    m_connections << connect(s, &S::changedSpectrumWindowOverlapSeconds, s, processing);
    m_connections << connect(s, &S::changedSpectrumWindowSizeSeconds, s, processing);
    m_connections << connect(s, &S::changedSpectrumHammingWindowPercent, s, processing);
    m_connections << connect(s, &S::changedMeditationChannels, s, processing);
    m_connections << connect(s, &S::changedMeditationLowThresholdHistory, s, processing);
    m_connections << connect(s, &S::changedMeditationTopThresholdHistory, s, processing);
    m_connections << connect(s, &S::changedMeditationSmoothing, s, processing);
    m_connections << connect(s, &S::changedMeditationLimitTo100, s, processing);
    m_connections << connect(s, &S::changedMeditationMinFrequency, s, processing);
    m_connections << connect(s, &S::changedMeditationMaxFrequency, s, processing);
    m_connections << connect(s, &S::changedConcentrationChannels, s, processing);
    m_connections << connect(s, &S::changedConcentrationLowThresholdHistory, s, processing);
    m_connections << connect(s, &S::changedConcentrationTopThresholdHistory, s, processing);
    m_connections << connect(s, &S::changedConcentrationSmoothing, s, processing);
    m_connections << connect(s, &S::changedConcentrationLimitTo100, s, processing);
    m_connections << connect(s, &S::changedConcentrationMinFrequency, s, processing);
    m_connections << connect(s, &S::changedConcentrationMaxFrequency, s, processing);
    copyProcessing(s);

    copyLedFeedback(s);
    m_connections << connect(s, &S::changedEMG_LedFeedback, s, [this, s] { copyLedFeedback(s); });

    // The driver reads the rates and ranges when it builds a device: they follow on the next event-loop pass.
    const auto belt = [this, s] { copyBeltFrequencies(s); };
    m_connections << connect(s, &S::changedLX2_Frequency, this, belt, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_Frequency, this, belt, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEcgKora_Frequency, this, belt, Qt::QueuedConnection);
    copyBeltFrequencies(s);

    const auto sensors = [this, s] { copySensorRanges(s); };
    m_connections << connect(s, &S::changedEmsKora_eEMG_AveragingWindow, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_AccelerometerRange, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEcgKora_AccelerometerRange, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_GyroRange, this, sensors, Qt::QueuedConnection);
    copySensorRanges(s);
}

void AbstractGridStudioModel::copyVirtualDevices(AbstractGridStudioSettings* s)
{
    GridPageDefaults::UseVirtualDevices = s->getEnableVirtualDevices();
}

void AbstractGridStudioModel::copyProcessing(AbstractGridStudioSettings* s)
{
    using D = DeviceProcessorDefaults;
    D::DefaultECGHPF = s->getECG_HPF();
    D::DefaultECGLPF = s->getECG_LPF();
    D::DefaultECGBSF = s->getECG_BSF();
    D::DefaultECGBSFSequence = s->getECG_BSF_Sequence();
    D::DefaultPPGHPF = s->getPPG_HPF();
    D::DefaultPPGLPF = s->getPPG_LPF();
    D::DefaultPPGBSF = s->getPPG_BSF();
    D::DefaultGSRHPF = s->getGSR_HPF();
    D::DefaultGSRLPF = s->getGSR_LPF();
    D::DefaultGSRBSF = s->getGSR_BSF();
    D::DefaultRespHPF = s->getResp_HPF();
    D::DefaultRespLPF = s->getResp_LPF();
    D::DefaultRespBSF = s->getResp_BSF();
    D::ECG_SAMPLING_RATE_COEFF = s->getECGTemplate() == TarvelleCommon::Human ? 1.0 : 4.0;
    D::DefaultEEGHPF = s->getEEG_HPF();
    D::DefaultEEGLPF = s->getEEG_LPF();
    D::DefaultEEGBSF = s->getEEG_BSF();
    D::DefaultEEGBSFSequence = s->getEEG_BSF_Sequence();
    D::DefaultSpectrumWindow = s->getSpectrumWindowSizeSeconds();
    D::DefaultSpectrumStep = s->getSpectrumWindowOverlapSeconds();
    D::DefaultHanningPercent = s->getSpectrumHammingWindowPercent();
    D::DefaultEEGMeditationTopHistory = s->getMeditationTopThresholdHistory();
    D::DefaultEEGMeditationLowHistory = s->getMeditationLowThresholdHistory();
    D::DefaultEEGMeditationSmoothing = s->getMeditationSmoothing();
    D::DefaultEEGMeditationLimitTo100 = s->getMeditationLimitTo100();
    D::DefaultEEGConcentrationTopHistory = s->getConcentrationTopThresholdHistory();
    D::DefaultEEGConcentrationLowHistory = s->getConcentrationLowThresholdHistory();
    D::DefaultEEGConcentrationSmoothing = s->getConcentrationSmoothing();
    D::DefaultEEGConcentrationLimitTo100 = s->getConcentrationLimitTo100();
    D::DefaultEMGHPF = s->getEMG_HPF();
    D::DefaultEMGLPF = s->getEMG_LPF();
    D::DefaultEMGBSF = s->getEMG_BSF();
    D::DefaultEEMGSmoothing = double(s->getEEMG_SavitskyGolay());
    D::DefaultEMGRaw = !s->getEnvelopedEMG();
    D::EMG_MIN_FILTER = s->getEMGMinFilter();
    D::EMG_USE_CONSTANT = s->getEMGUseConstant();
    emit globalDeviceSettingsChanged();
}

void AbstractGridStudioModel::copyLedFeedback(AbstractGridStudioSettings* s)
{
    DeviceProcessorDefaults::EMG_LED_FEEDBACK = s->getEMG_LedFeedback();
}

void AbstractGridStudioModel::copyBeltFrequencies(AbstractGridStudioSettings* s)
{
    LumbrixDeviceDefaults::DefaultLX2Frequency = int(s->getLX2_Frequency());
    LumbrixDeviceDefaults::DefaultEmgKoraFrequency = int(s->getEmgKora_Frequency());
    LumbrixDeviceDefaults::DefaultEcgKoraFrequency = int(s->getEcgKora_Frequency());
}

void AbstractGridStudioModel::copySensorRanges(AbstractGridStudioSettings* s)
{
    using L = LumbrixDeviceDefaults;
    L::EmgKora_GyroRange = int(s->getEmgKora_GyroRange());
    L::EmgKora_AccelerometerRange = int(s->getEmgKora_AccelerometerRange());
    L::EcgKora_AccelerometerRange = int(s->getEcgKora_AccelerometerRange());
    int window = s->getEmsKora_eEMG_AveragingWindow();
    if (window > L::EmgKora_AveragingWindowEMG_max)
        window = L::EmgKora_AveragingWindowEMG_max;
    if (window < L::EmgKora_AveragingWindowEMG_min)
        window = L::EmgKora_AveragingWindowEMG_min;
    L::EmgKora_AveragingWindowEMG = quint8(window);
}
