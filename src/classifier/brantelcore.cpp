/*
 * Finds acquisition devices, virtual ones from the settings and Bluetooth ones from a discovery
 * agent, and runs one of them at a time. A search fills the devices map by name and announces each
 * find; startDevice looks the name up there, builds the montage and wires the device's signals to
 * this object. When the device drops out, its name is kept in wantedDeviceName and the search
 * repeats until addDevice meets that name again and queues a new start. The montage and its
 * buffers are swapped under m_lock.
 */
#include "classifier/brantelcore.h"

#include "classifier/classifierlog.h"

#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/abstractbledevice.h"
#include "devices/ardenadevice.h"
#include "devices/blediscoveryagent.h"
#include "devices/blehost.h"
#include "devices/edfvirtualdevice.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/lumbrixdevice.h"
#include "devices/virtualdevicessettings.h"
#include "dsp/abstractfilter.h"
#include "dsp/spectrumanalyzer.h"
#include "pipeline/metaindex.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaEnum>

QStringList BrantelCore::ALLOWED_DEVICES;

namespace {

// Qt's own search length: the same on the simulated host as on Qt Bluetooth.
constexpr int kDiscoveryTimeoutMs = 40000;

// The discovery agent is driven on the application's main thread.
void onApplicationThread(BleDiscoveryAgent* agent, void (BleDiscoveryAgent::*call)())
{
    // No agent exists before the first search, yet the destructor and stopDeviceSearch come
    // through here regardless.
    if (!agent)
        return;
    QObject* app = QCoreApplication::instance();
    if (!app) {
        (agent->*call)();
        return;
    }
    // From another thread the call is queued, and the agent may be deleted before it runs; the
    // guarded pointer then turns the call into nothing. From the application's own thread
    // invokeMethod runs it at once.
    QPointer<BleDiscoveryAgent> guard(agent);
    QMetaObject::invokeMethod(app, [guard, call] {
        if (guard)
            (guard.data()->*call)();
    });
}

} // namespace

BrantelCore::BrantelCore(QObject* parent, Clock* clock)
    : QObject(parent), m_clock(clock ? clock : Clock::system())
{
    // The queued connections and calls carry their arguments across the event loop, which needs
    // types that the meta-object system knows.
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<BrantelDataResult>("BrantelDataResult");
    qRegisterMetaType<PatientInfo>("PatientInfo");
    // The list is static, so the first instance fills it and later ones find it ready.
    if (ALLOWED_DEVICES.isEmpty())
        ALLOWED_DEVICES = ArdenaDevice::ValidNames() + LumbrixDevice::ValidNames();
    const QMetaEnum keys = QMetaEnum::fromType<MetaIndexes>();
    // One MetaIndex per enum key, in the order of the enum, named after the key. They are made
    // without a parent, so the destructor deletes them.
    for (int i = 0; i < keys.keyCount(); ++i) {
        auto* index = new MetaIndex();
        index->setName(QString::fromLatin1(keys.key(i)));
        m_metaIndexes << index;
    }
}

// Recording ends before the device is stopped, and the analyzers and indexes, held as plain
// pointers, are deleted last, after releaseChains().
BrantelCore::~BrantelCore()
{
    stopRecord();
    stopDevice();
    searchingDevices = false;
    onApplicationThread(discoveryAgent, &BleDiscoveryAgent::stop);
    emit deviceSearchFinished();
    searchConnections.clear();
    settingsConnections.clear();
    releaseChains();
    qDeleteAll(m_analyzers);
    qDeleteAll(m_metaIndexes);
}

// parseFoundDevice passes these to the drivers it creates, so they have to be set before the
// search that should use them. The belt set is also read in startDevice, for the rates of ECG, EMG
// and LX2 devices.
void BrantelCore::setDriverDefaults(const ArdenaDeviceDefaults& headset, const LumbrixDeviceDefaults& belt,
                                    const BleDeviceDefaults& ble)
{
    m_headsetDefaults = headset;
    m_beltDefaults = belt;
    m_bleDefaults = ble;
}

QList<AbstractDevice*> BrantelCore::getDeviceList() const
{
    return devices.values();
}

// Stops the running device, then reports the virtual devices before Bluetooth is touched, so these
// are found on a machine without an adapter too. The result is true in either case; whether
// Bluetooth takes part is told by bluetoothOn.
bool BrantelCore::startDeviceSearch()
{
    GlobalConsole::writeLine(QStringLiteral("START DEVICE SEARCH"), m_clock->now());
    stopDevice();
    searchingDevices = true;
    emit deviceSearchStarted();
    forgetDevices();
    findVirtualDevices();

    BleHost* host = BleHost::Instance();
    if (!discoveryAgent) {
        discoveryAgent = host->createDiscoveryAgent(this);
        discoveryAgent->setLowEnergyDiscoveryTimeout(kDiscoveryTimeoutMs);
    }
    // A search may still be running from an earlier call, so the agent is stopped before it is
    // started again below.
    onApplicationThread(discoveryAgent, &BleDiscoveryAgent::stop);
    // The agent outlives a single search. Connecting once keeps a repeated search from delivering
    // each discovered device several times.
    if (!agentConnected) {
        searchConnections << connect(discoveryAgent, &BleDiscoveryAgent::finished, this,
                                     &BrantelCore::onDeviceSearchFinished, Qt::QueuedConnection);
        searchConnections << connect(discoveryAgent, &BleDiscoveryAgent::canceled, this,
                                     &BrantelCore::onDeviceSearchCanceled, Qt::QueuedConnection);
        searchConnections << connect(discoveryAgent, &BleDiscoveryAgent::deviceDiscovered, this,
                                     &BrantelCore::onDeviceDiscovered, Qt::QueuedConnection);
        agentConnected = true;
    }
    bluetoothOn = false;
    if (host->defaultAdapterValid()) {
        if (host->powerOnDefaultAdapter() != QBluetoothLocalDevice::HostPoweredOff) {
            bluetoothOn = true;
            onApplicationThread(discoveryAgent, &BleDiscoveryAgent::start);
        }
    } else {
        qCDebug(lcClassifier) << "No local BLE device";
    }
    // No agent was started, so no finished signal will come from one and the end is announced
    // here. It does not go through onDeviceSearchFinished, which would call startDeviceSearch
    // again while a device is wanted and recurse without end.
    if (!bluetoothOn) {
        qCDebug(lcClassifier) << "NO BLE!";
        searchingDevices = false;
        emit deviceSearchFinished();
    }
    return true;
}

// The objects of the last search go, but the generator, which keeps its settings binding: a facade that
// searches again and again while it waits for a device would otherwise keep every EDF player it made, each
// holding its whole file.
void BrantelCore::forgetDevices()
{
    for (AbstractDevice* device : std::as_const(devices)) {
        // startDeviceSearch calls stopDevice first, which sets activeDevice to null, so on that
        // path the device that was just running goes as well. deleteLater keeps each object alive
        // until control is back in the event loop.
        if (device != generatorDevice && device != activeDevice)
            device->deleteLater();
    }
    devices.clear();
    foundDevices.clear();
}

// Announces up to two devices, the generator and the EDF player, without any scan. Both carry the
// model "Virtual", which startDevice uses to skip the channel-mode handling of real hardware.
void BrantelCore::findVirtualDevices()
{
    if (!virtualDevicesSettings || !virtualDevicesSettings->getIsEnabled())
        return;
    const QStringList names =
        TextHelper::splitAndTrim(virtualDevicesSettings->getGeneratorChannelNames(), QStringLiteral(","));
    if (!names.isEmpty()) {
        DeviceInfo info;
        info.name = GeneratorVirtualDevice::deviceName;
        info.model = QStringLiteral("Virtual");
        info.maxChannels = 10;
        // The names decide the channel count: "Fp1, Fp2" gives two channels, and one mode with key
        // 2 at the rate from the settings.
        info.preferredChannelCount = info.channelCount = int(names.size());
        info.channelModes.insert(int(names.size()), float(virtualDevicesSettings->getGeneratorSamplingRate()));
        info.channelNames = names;
        if (!generatorDevice)
            generatorDevice = new GeneratorVirtualDevice(this);
        devices.insert(GeneratorVirtualDevice::deviceName, generatorDevice);
        // Configures the generator before deviceFound goes out, so a slot that starts it straight
        // away finds it set up.
        setVirtualDeviceSettings(virtualDevicesSettings);
        foundDevices << info;
        emit deviceFound(info);
    }
    const QString path = virtualDevicesSettings->getEDFPath();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        auto* player = new EDFVirtualDevice(this);
        player->setPath(path);
        // The channel count is asked for after setPath; a file that yields no channels is not
        // offered, and its player is dropped.
        if (player->channelCount() > 0) {
            devices.insert(EDFVirtualDevice::deviceName, player);
            DeviceInfo info;
            info.name = EDFVirtualDevice::deviceName;
            info.battery = -1;
            info.maxChannels = info.preferredChannelCount = info.channelCount = player->channelCount();
            info.channelModes.insert(player->channelCount(), player->samplingRate());
            info.model = QStringLiteral("Virtual");
            info.channelNames = player->channelNames();
            foundDevices << info;
            emit deviceFound(info);
        } else {
            player->deleteLater();
        }
    }
}

void BrantelCore::stopDeviceSearch()
{
    searchingDevices = false;
    onApplicationThread(discoveryAgent, &BleDiscoveryAgent::stop);
    emit deviceSearchFinished();
}

void BrantelCore::onDeviceDiscovered(const QBluetoothDeviceInfo& info)
{
    if (isAllowedDevice(info.name()))
        parseFoundDevice(info);
    else if (info.name().startsWith(QLatin1Char('N')))
        qCDebug(lcClassifier) << "REFUSED" << info.name();
}

// Matches the start of the name without regard to case, so a serial number or suffix after the
// prefix does no harm. Empty names and those that begin with "Bluetooth" are refused before the
// list is tried.
bool BrantelCore::isAllowedDevice(QString deviceName)
{
    if (deviceName.isEmpty() || deviceName.startsWith(QLatin1String("Bluetooth")))
        return false;
    for (const QString& prefix : std::as_const(ALLOWED_DEVICES)) {
        if (deviceName.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Expects a name that isAllowedDevice has let through: whatever matches none of the three prefixes
// becomes an ArdenaDevice.
void BrantelCore::parseFoundDevice(QBluetoothDeviceInfo info)
{
    const QString name = info.name();
    AbstractDevice* device = nullptr;
    if (name.startsWith(LUMBRIX_NAME, Qt::CaseInsensitive) || name.startsWith(EMGKORA_NAME, Qt::CaseInsensitive)
        || name.startsWith(ECGKORA_NAME, Qt::CaseInsensitive))
        device = new LumbrixDevice(info, this, QString(), m_beltDefaults, m_bleDefaults);
    else
        device = new ArdenaDevice(info, this, m_headsetDefaults, m_bleDefaults);
    addDevice(device);
}

// Files the device under its own name, the same one put into DeviceInfo, because startDevice gets
// just the description and finds the object by that name.
void BrantelCore::addDevice(AbstractDevice* device)
{
    if (!device)
        return;
    devices.insert(device->name(), device);
    DeviceInfo info;
    info.channelCount = device->channelCount();
    info.model = device->deviceType();
    info.serialNumber = device->serialNumber();
    info.maxChannels = info.preferredChannelCount = info.channelCount;
    info.name = device->name();
    if (qobject_cast<AbstractBleDevice*>(device)) {
        connect(
            device, &AbstractDevice::modelDiscovered, this,
            [this] { emit deviceBatteryLevelUpdated(activeDevice ? activeDevice->batteryLevel() : 0); },
            Qt::QueuedConnection);
    }
    // Channel count to sampling rate. A count that is not listed, such as 3, leaves channelModes
    // empty, and startDevice then refuses the device.
    static const QMap<int, float> modes = {{1, 1000}, {2, 500}, {4, 125}, {6, 125}, {8, 125},
                                           {16, 250}, {19, 125}, {21, 250}};
    if (modes.contains(info.channelCount))
        info.channelModes.insert(info.channelCount, modes.value(info.channelCount));
    // "Tarvelle-2" also begins with "Ta", so it has to be tested first or it would end up
    // preferring one channel.
    if (info.name.startsWith(QLatin1String("Tarvelle-2"), Qt::CaseInsensitive)) {
        info.preferredChannelCount = 2;
    } else if (info.name.startsWith(QLatin1String("TVL"), Qt::CaseInsensitive)
               || info.name.startsWith(QLatin1String("Ta"), Qt::CaseInsensitive)) {
        info.preferredChannelCount = 1;
        qCDebug(lcClassifier) << "TVL prefer 1" << info.name;
    }
    foundDevices << info;
    emit deviceFound(info);
    // The second half of a reconnect: the device that was lost has turned up again. Its start is
    // queued, so this discovery call finishes before startDevice stops and rebuilds anything.
    if (!wantedDeviceName.isEmpty() && wantedDeviceName == info.name) {
        GlobalConsole::writeLine(QStringLiteral("RESTART DEVICE ") + info.name, m_clock->now());
        QMetaObject::invokeMethod(
            this, [this, info] { startDevice(info, {}, -1); }, Qt::QueuedConnection);
    }
}

// While a lost device is still wanted, the end of one search begins the next. startDevice clears
// the name, which ends the cycle.
void BrantelCore::onDeviceSearchFinished()
{
    searchingDevices = false;
    emit deviceSearchFinished();
    if (!wantedDeviceName.isEmpty())
        startDeviceSearch();
}

// Unlike a finished search, a cancelled one is not repeated. startDeviceSearch itself stops the
// agent, and answering a cancel caused by that with another search would loop.
void BrantelCore::onDeviceSearchCanceled()
{
    searchingDevices = false;
    emit deviceSearchFinished();
}

// Queued, because it is called from handlers of the device's own signals, while the search it
// starts stops that device and schedules its deletion. The name is set right before the search, so
// addDevice can compare against it.
void BrantelCore::reconnectToDevice(QString name)
{
    QMetaObject::invokeMethod(
        this,
        [this, name] {
            wantedDeviceName = name;
            startDeviceSearch();
        },
        Qt::QueuedConnection);
}

// Stops the device before closing it and resets what startDevice had set. Without an active device
// it returns early and emits no deviceStopped.
void BrantelCore::stopDevice()
{
    deviceConnections.clear();
    if (!activeDevice)
        return;
    activeDevice->stop();
    activeDevice->close();
    deviceIsStarted = false;
    activeDeviceInfo = DeviceInfo();
    currentDeviceFrequency = 0;
    {
        QMutexLocker lock(&m_lock);
        currentMontage.clear();
        m_signalQuality.clear();
    }
    // activeDevice is still set while the signal goes out, so a directly connected slot can see
    // which device has stopped.
    emit deviceStopped();
    activeDevice = nullptr;
    connectingDeviceName.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Device start

namespace {

// Picks the electrode names for a settled channel count. A count without a case gives an empty
// list, which leaves buildMontage no start names to fall back on.
QList<QString> channelNamesFor(const QString& name, int count)
{
    const bool belt = name.startsWith(QLatin1String("Ta"), Qt::CaseInsensitive);
    switch (count) {
    case 1:
        if (belt)
            return ArdenaDevice::TV_ChanNames1;
        if (name.startsWith(QLatin1String("EMG"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("ECG"), Qt::CaseInsensitive))
            return {QStringLiteral("EMG")};
        return ArdenaDevice::AR_ChanNames1;
    case 2:
        return belt ? ArdenaDevice::TV_ChanNames2 : ArdenaDevice::AR_ChanNames2;
    case 4:
        return ArdenaDevice::AR_ChanNames4;
    case 6:
        return ArdenaDevice::AR_ChanNames6;
    case 8:
        return ArdenaDevice::AR_ChanNames8;
    case 16:
        return LumbrixDevice::LX_ChanNames16;
    case 19:
    case 21:
        return LumbrixDevice::LX_ChanNames21;
    default:
        return {};
    }
}

} // namespace

bool BrantelCore::startDevice(DeviceInfo info, QList<MontageChannel> montage, int channels)
{
    wantedDeviceName.clear();
    // The name is set further down and cleared in stopDevice, so asking again for a device that is
    // connecting or already running changes nothing and returns false.
    if (connectingDeviceName == info.name) {
        qCDebug(lcClassifier) << logTag << "ALREADY CONNECTING TO THIS DEVICE" << info.name;
        return false;
    }
    const bool virtualDevice = info.model == QLatin1String("Virtual");
    // Refusals come before the running device is stopped: a start that cannot succeed leaves the acquisition
    // as it was, and no name behind that would refuse the next start of the same device.
    if (!virtualDevice && info.channelModes.isEmpty()) {
        qCDebug(lcClassifier) << logTag << "NO CHANNEL MODES" << info.name;
        return false;
    }
    AbstractDevice* device = devices.value(info.name);
    if (!device) {
        qCDebug(lcClassifier) << logTag << "NO SUCH DEVICE" << info.name;
        return false;
    }
    stopDevice();
    qCDebug(lcClassifier) << logTag << "START DEVICE" << info.name << channels;
    connectingDeviceName = info.name;
    emit deviceStarting();
    deviceChannelCount = channels < 0 ? info.preferredChannelCount : channels;

    QList<QString> names;
    if (!virtualDevice) {
        // The count asked for is used if the device has a mode for it, otherwise the largest one
        // it has. Asking for 4 on a device with the single mode 8 settles on 8, and so on that
        // mode's 125 Hz.
        int settled = channels < 1 ? info.preferredChannelCount : channels;
        if (!info.channelModes.contains(settled))
            settled = info.channelModes.lastKey();
        const auto everyRate = [&info](float rate) {
            for (auto it = info.channelModes.begin(); it != info.channelModes.end(); ++it)
                it.value() = rate;
        };
        // These rates replace the ones from addDevice's table: an 8-channel device with "6E" in
        // its name runs at 250 instead of 125. The prefix tests come after it and win when both
        // apply.
        if (info.name.contains(QLatin1String("6E")))
            everyRate(250);
        if (info.name.startsWith(QLatin1String("ECG"), Qt::CaseInsensitive))
            everyRate(float(m_beltDefaults.DefaultEcgKoraFrequency));
        else if (info.name.startsWith(QLatin1String("EMG"), Qt::CaseInsensitive))
            everyRate(float(m_beltDefaults.DefaultEmgKoraFrequency));
        else if (info.name.startsWith(QLatin1String("LX2"), Qt::CaseInsensitive))
            everyRate(float(m_beltDefaults.DefaultLX2Frequency));
        currentDeviceFrequency = info.channelModes.value(settled);
        names = channelNamesFor(info.name, settled);
    } else if (info.name.contains(QLatin1String("EDF")) || info.name.contains(QLatin1String("Generator"))) {
        names = device->channelNames();
        currentDeviceFrequency = device->samplingRate();
        deviceChannelCount = int(names.size());
    }
    activeDeviceInfo.name = info.name;
    activeDeviceInfo.channelCount = info.channelCount;
    m_startInfo = info;
    m_startNames = names;
    // activeDevice is still null here, so without a montage from the caller the names come from
    // m_startNames, stored just above.
    buildMontage(montage, {});

    activeDevice = device;
    activeDeviceInfo = info;
    // Blocks reach this object through its event loop, whichever thread the device emits from. The
    // first block, not the connection, marks the device as started.
    deviceConnections << connect(
        device, &AbstractDevice::dataReady, this,
        [this](QList<QList<float>> block) {
            deviceIsStarted = true;
            addDataChannelWise(block);
        },
        Qt::QueuedConnection);
    // The search can end once the link is up. A recording that was paused when the device dropped
    // out goes on from here, which completes the reconnect.
    deviceConnections << connect(
        device, &AbstractDevice::connected, this,
        [this] {
            onApplicationThread(discoveryAgent, &BleDiscoveryAgent::stop);
            if (m_recording && m_paused)
                continueRecord(QStringLiteral("Device reconnect"));
            emit deviceStarted();
        },
        Qt::QueuedConnection);
    deviceConnections << connect(
        device, &AbstractDevice::batteryLevelUpdated, device,
        [this](int level) {
            activeDeviceInfo.battery = level;
            emit deviceBatteryLevelUpdated(level);
        },
        Qt::DirectConnection);
    deviceConnections << connect(
        device, &AbstractDevice::impedanceFetched, this, [this](QList<double> values) { emit newImpedances(values); },
        Qt::QueuedConnection);
    // The name is copied into the handlers because stopDevice, which runs during the reconnect,
    // resets activeDeviceInfo.
    const QString name = info.name;
    deviceConnections << connect(
        device, &AbstractDevice::disconnected, this,
        [this, name] {
            pauseRecord();
            reconnectToDevice(name);
        },
        Qt::QueuedConnection);
    // A wrong rate leads to the same search and restart as a lost link, but this handler does not
    // pause the recording.
    deviceConnections << connect(
        device, &AbstractDevice::wrongDataRate, this, [this, name] { reconnectToDevice(name); },
        Qt::QueuedConnection);

    // For real hardware a return of true means that opening was begun; deviceStarted follows
    // later, from the connected signal. A virtual device is announced as started before this
    // method returns.
    if (!virtualDevice) {
        qCDebug(lcClassifier) << "STARTING DEVICE WITH MONTAGE" << currentMontage.size();
        device->open();
        device->start(int(currentDeviceFrequency));
        // Runs in the thread that emits it, so the new montage is in place before the device
        // carries on. activeDevice is set by now, and buildMontage takes the names from it.
        deviceConnections << connect(
            device, &AbstractDevice::channelsChanged, device, [this] { buildMontage({}, {}); },
            Qt::DirectConnection);
        return true;
    }
    device->open();
    activeDeviceInfo.battery = -1;
    searchingDevices = false;
    onApplicationThread(discoveryAgent, &BleDiscoveryAgent::stop);
    emit deviceSearchFinished();
    emit deviceStarted();
    emit deviceStartedInfo(activeDeviceInfo);
    emit deviceBatteryLevelUpdated(-1);
    return true;
}

// Fills a channel from the current filter settings. With Use_FIR the two order fields hold the
// stage counts instead of the orders, so a change of that switch matters to montages built
// afterwards.
MontageChannel BrantelCore::defaultChannel(int index, const QString& name) const
{
    MontageChannel channel(name, index, -1, double(m_lpf), double(m_hpf), double(m_bsf), 1, 1, 0);
    channel.bsf2 = double(m_bsf2);
    channel.lpfOrder = Use_FIR ? m_lpfStages : m_lpfOrder;
    channel.hpfOrder = Use_FIR ? m_hpfStages : m_hpfOrder;
    return channel;
}

// The first source that yields channels wins: the caller's montage, the fixed pair for a
// two-channel Tarvelle-2, the names passed in, the active device's names, and last the names kept
// by startDevice.
void BrantelCore::buildMontage(const QList<MontageChannel>& montage, const QList<QString>& names)
{
    QList<MontageChannel> result;
    if (!montage.isEmpty()) {
        result = montage;
    } else if (m_startInfo.name.startsWith(QLatin1String("Tarvelle-2")) && m_startInfo.channelCount == 2) {
        // 70 and 0.3 stand where defaultChannel passes m_lpf and m_hpf, so these two channels do
        // not follow those settings; m_bsf still applies.
        result << MontageChannel(QStringLiteral("ECG"), 0, -1, 70, 0.3, double(m_bsf), 1, 1, 0);
        result << MontageChannel(QStringLiteral("Omega"), 1, -1, 1, 0, double(m_bsf), 0.05, 1, 0);
    } else {
        QList<QString> channelNames = names;
        if (channelNames.isEmpty() && activeDevice)
            channelNames = activeDevice->channelNames();
        for (int i = 0; i < channelNames.size(); ++i)
            result << defaultChannel(i, channelNames[i]);
    }
    if (result.isEmpty()) {
        for (int i = 0; i < m_startNames.size(); ++i)
            result << defaultChannel(i, m_startNames[i]);
    }
    {
        // The montage and its buffers change under one lock, so a reader holding m_lock finds one
        // buffer per montage channel. The lock is released before the filters are rebuilt.
        QMutexLocker lock(&m_lock);
        currentMontage = result;
        m_montageBuffers = QList<QList<float>>(result.size());
    }
    recreateDataAndFilters(false);
}

bool BrantelCore::createDevice(QList<QString> channelNames, float frequency)
{
    if (channelNames.isEmpty() || frequency < 0)
        return false;
    DeviceInfo info;
    info.channelCount = int(channelNames.size());
    info.channelModes.insert(info.channelCount, frequency);
    QList<MontageChannel> montage;
    for (int i = 0; i < channelNames.size(); ++i)
        montage << defaultChannel(i, channelNames[i]);
    return startDevice(info, montage, -1);
}

// Numbers the channels from zero, so a count of 3 gives Z0, Z1 and Z2, and hands them to the
// overload that takes names. A count of 0 or a negative frequency is refused, while a frequency of
// 0 passes.
bool BrantelCore::createDevice(int channelCount, float frequency)
{
    if (channelCount == 0 || frequency < 0)
        return false;
    QList<QString> names;
    for (int i = 0; i < channelCount; ++i)
        names << QStringLiteral("Z") + QString::number(i);
    if (names.isEmpty()) {
        // a negative count names no channel: the same description without any
        DeviceInfo info;
        info.channelModes.insert(0, frequency);
        return startDevice(info, {}, -1);
    }
    return createDevice(names, frequency);
}

bool BrantelCore::startDeviceBySerialNumber(QString serialNumber, QList<MontageChannel> montage)
{
    Q_UNUSED(serialNumber)
    Q_UNUSED(montage)
    qCDebug(lcClassifier) << "not impl";
    return false;
}

void BrantelCore::setVirtualDeviceSettings(VirtualDevicesSettings* settings)
{
    settingsConnections.clear();
    virtualDevicesSettings = settings;
    if (!settings)
        return;
    // The handler reads the member rather than the argument. A queued call that arrives after the
    // settings were exchanged therefore applies the current ones, or none if they are null.
    settingsConnections << connect(
        settings, &AbstractSettings::propertyChanged, this,
        [this] {
            if (generatorDevice && virtualDevicesSettings)
                generatorDevice->setSettings(virtualDevicesSettings);
        },
        Qt::QueuedConnection);
    // The generator may not exist yet; findVirtualDevices calls this method again once it has
    // created one.
    if (generatorDevice)
        generatorDevice->setSettings(settings);
}
