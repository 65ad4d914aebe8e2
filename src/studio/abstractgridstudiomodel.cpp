/*
 * Sets up the records and devices folders and turns stored settings into what live pages and
 * device drivers use. afterSettingsLoad is the centre: it connects the processing keys to
 * globalDeviceSettingsChanged and the driver keys to three copy methods, then runs each route once
 * for the values already loaded. The copy methods write into the shared m_lumbrixDefaults and emit
 * deviceOptionsChanged, after which receivers fetch the new copy. The settings must therefore be
 * in place before afterSettingsLoad is called.
 */
#include "studio/abstractgridstudiomodel.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "studio/abstractgridstudiosettings.h"

AbstractGridStudioModel::AbstractGridStudioModel(QObject* parent)
    : AbstractStudioModel(parent)
{
    // The folder paths are kept in their FolderSlash form because names are appended to them
    // directly, as genericExperimentFolder does.
    m_recordsFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Records"));
    m_devicesFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Devices"));
    FileUtilities::createIfNotExists(m_recordsFolder);
    FileUtilities::createIfNotExists(m_devicesFolder);
}

// Null when the running studio model is of a kind that does not derive from this class.
AbstractGridStudioModel* AbstractGridStudioModel::Instance()
{
    return qobject_cast<AbstractGridStudioModel*>(AbstractStudioModel::Instance());
}

QString AbstractGridStudioModel::genericExperimentFolder() const
{
    // The name comes from the clock alone, so a clock that stands still gives the same folder on
    // each call. Callers append a file name straight to the result.
    const QString folder =
        FileUtilities::FolderSlash(m_recordsFolder + TextHelper::DateTimeFileString(m_clock->now(), true));
    FileUtilities::createIfNotExists(folder);
    return folder;
}

void AbstractGridStudioModel::setClock(Clock* clock)
{
    // Null puts the system clock back, so m_clock can be used without a check elsewhere.
    m_clock = clock ? clock : Clock::system();
}

// Null when no settings are set or they are of another kind; callers check for it.
AbstractGridStudioSettings* AbstractGridStudioModel::gridSettings() const
{
    return qobject_cast<AbstractGridStudioSettings*>(m_settings);
}

bool AbstractGridStudioModel::virtualDevicesEnabled() const
{
    const AbstractGridStudioSettings* s = gridSettings();
    // The session flag is enough by itself, even without grid settings; otherwise missing settings
    // count as switched off.
    return m_virtualDevicesSession || (s && s->getEnableVirtualDevices());
}

// The announcements run on the settings object's thread: a change made from another thread reaches the pages
// once it arrives there, the thread their processors run on.
void AbstractGridStudioModel::afterSettingsLoad()
{
    // With settings of another kind nothing is bound or announced, and the driver defaults keep
    // their initial values.
    AbstractGridStudioSettings* s = gridSettings();
    if (!s)
        return;
    using S = AbstractGridStudioSettings;

    // The pages read the keys themselves; some of these keys (the channel lists, the index bands) change no
    // default yet still rebuild every device's processing.
    const auto processing = [this] { emit globalDeviceSettingsChanged(); };
    // A processing key left out of this list would still be stored, but the pages would not hear
    // of it until a listed key changed.
    m_connections << connect(s, &S::changedEMG_HPF, s, processing);
    m_connections << connect(s, &S::changedEMG_LPF, s, processing);
    m_connections << connect(s, &S::changedEMG_BSF, s, processing);
    m_connections << connect(s, &S::changedEEMG_SavitskyGolay, s, processing);
    m_connections << connect(s, &S::changedEnvelopedEMG, s, processing);
    m_connections << connect(s, &S::changedEMGMinFilter, s, processing);
    m_connections << connect(s, &S::changedEMGUseConstant, s, processing);
    // Each key has its own connection, so changing both ECG_HPF and ECG_LPF announces twice. The
    // signal carries no argument, and receivers cannot tell from it which key changed.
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
    // The connections above answer only later changes, so the values already loaded are announced
    // once here.
    emit globalDeviceSettingsChanged();

    // The driver reads the rates and ranges when it builds a device: they follow on the next event-loop pass.
    const auto belt = [this, s] { copyBeltFrequencies(s); };
    // Each queued call reads all three frequencies afresh instead of using the signal's value. If
    // two keys change in one pass, the copy runs twice and both runs see the final values.
    m_connections << connect(s, &S::changedLX2_Frequency, this, belt, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_Frequency, this, belt, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEcgKora_Frequency, this, belt, Qt::QueuedConnection);
    // Called directly, so the defaults are filled before this method returns and do not wait for
    // the event loop.
    copyBeltFrequencies(s);

    const auto sensors = [this, s] { copySensorRanges(s); };
    // All four keys share one copy method, so a change of any of them refreshes the whole group
    // and gives one deviceOptionsChanged.
    m_connections << connect(s, &S::changedEmsKora_eEMG_AveragingWindow, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_AccelerometerRange, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEcgKora_AccelerometerRange, this, sensors, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedEmgKora_GyroRange, this, sensors, Qt::QueuedConnection);
    copySensorRanges(s);

    // Both key settings go through the same check in copySigningKeys, at load as well as after a
    // change.
    const auto keys = [this, s] { copySigningKeys(s); };
    m_connections << connect(s, &S::changedLumbrixKey, this, keys, Qt::QueuedConnection);
    m_connections << connect(s, &S::changedExGKoraKey, this, keys, Qt::QueuedConnection);
    copySigningKeys(s);
}

void AbstractGridStudioModel::copyBeltFrequencies(AbstractGridStudioSettings* s)
{
    // The settings hold enum values while the driver defaults take plain integers, hence the
    // casts.
    m_lumbrixDefaults.DefaultLX2Frequency = int(s->getLX2_Frequency());
    m_lumbrixDefaults.DefaultEmgKoraFrequency = int(s->getEmgKora_Frequency());
    m_lumbrixDefaults.DefaultEcgKoraFrequency = int(s->getEcgKora_Frequency());
    emit deviceOptionsChanged();
}

void AbstractGridStudioModel::copySensorRanges(AbstractGridStudioSettings* s)
{
    using L = LumbrixDeviceDefaults;
    L& l = m_lumbrixDefaults;
    l.EmgKora_GyroRange = int(s->getEmgKora_GyroRange());
    l.EmgKora_AccelerometerRange = int(s->getEmgKora_AccelerometerRange());
    l.EcgKora_AccelerometerRange = int(s->getEcgKora_AccelerometerRange());
    // Limited while still an int, because the field is a quint8: 300 narrowed first would wrap to
    // 44 and could pass for a valid window. Only the driver's copy is limited; the stored setting
    // keeps its value.
    int window = s->getEmsKora_eEMG_AveragingWindow();
    if (window > L::EmgKora_AveragingWindowEMG_max)
        window = L::EmgKora_AveragingWindowEMG_max;
    if (window < L::EmgKora_AveragingWindowEMG_min)
        window = L::EmgKora_AveragingWindowEMG_min;
    l.EmgKora_AveragingWindowEMG = quint8(window);
    emit deviceOptionsChanged();
}

void AbstractGridStudioModel::copySigningKeys(AbstractGridStudioSettings* s)
{
    // A key that is not 32 hexadecimal digits would make every message unreadable to the devices: the
    // built-in one stays then.
    const QByteArray belts = LumbrixDeviceDefaults::keyFromHex(s->getLumbrixKey());
    const QByteArray sensors = LumbrixDeviceDefaults::keyFromHex(s->getExGKoraKey());
    // An empty result from keyFromHex marks a rejected key. The two keys fall back separately, so
    // a bad one does not displace a good one.
    m_lumbrixDefaults.KEY_LUMBRIX = belts.isEmpty() ? QByteArray::fromHex(LumbrixDeviceDefaults::DefaultKeyLumbrix) : belts;
    m_lumbrixDefaults.KEY_ExG_KORA =
        sensors.isEmpty() ? QByteArray::fromHex(LumbrixDeviceDefaults::DefaultKeyExGKora) : sensors;
    // Emitted after both keys are in place, so a receiver that fetches the defaults now does not
    // get one new and one old key.
    emit deviceOptionsChanged();
}
