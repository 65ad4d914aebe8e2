/*
 * Drives the headset over its own EEG service and the standard device information service.
 * Discovery supplies the characteristics and the firmware revision, and both can arrive after
 * start() was asked for, so an early start is remembered and repeated by the handlers. Once
 * running, notifications go through the grabber to emitSample, whose first block marks the device
 * connected. That state decides whether a stop has to be sent. Stopping waits for the control
 * write to be confirmed and then closes the device, while a rate check compares the measured rate
 * with the requested one.
 */
#include "devices/ardenadevice.h"

#include "core/globalconsole.h"
#include "devices/ardenadatagrabber.h"
#include "devices/blecontroller.h"
#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/deviceslog.h"

namespace {

const QBluetoothUuid deviceInformation(QBluetoothUuid::ServiceClassUuid::DeviceInformation);
const QBluetoothUuid modelNumberString(QBluetoothUuid::CharacteristicType::ModelNumberString);
const QBluetoothUuid firmwareRevisionString(QBluetoothUuid::CharacteristicType::FirmwareRevisionString);
const QBluetoothUuid clientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

void console(const QString& text)
{
    GlobalConsole::writeItem(text, QStringLiteral("AR"));
}

bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

const QBluetoothUuid ArdenaDevice::BLUETOOTH_UUID_EEG(QStringLiteral("{f0001298-0451-4000-b000-000000000000}"));
const QBluetoothUuid ArdenaDevice::BLUETOOTH_UUID_EEGDATA(QStringLiteral("{f0001299-0451-4000-b000-000000000000}"));
const QBluetoothUuid ArdenaDevice::BLUETOOTH_UUID_EEGCONTROL(QStringLiteral("{f000129a-0451-4000-b000-000000000000}"));

// The order of the names must match the order in which the grabber fills its lists: with six
// channels list 1 comes from slot 2 and is named T3.
const QStringList ArdenaDevice::AR_ChanNames1 = {"O1"};
const QStringList ArdenaDevice::AR_ChanNames2 = {"O1", "O2"};
const QStringList ArdenaDevice::AR_ChanNames4 = {"O1", "Fp1", "Fp2", "O2"};
const QStringList ArdenaDevice::AR_ChanNames6 = {"O1", "T3", "Fp1", "Fp2", "T4", "O2"};
const QStringList ArdenaDevice::AR_ChanNames8 = {"O1", "P3", "C3", "F3", "F4", "C4", "P4", "O2"};
const QStringList ArdenaDevice::TV_ChanNames1 = {"ECG"};
const QStringList ArdenaDevice::TV_ChanNames2 = {"ECG", "ECG2"};

// Derives channels and rate from the name alone. The tests run from special to general, and their
// order matters: "Tarvelle-2" also contains "Ta" and would otherwise get one channel at 1000 Hz. A
// name that matches nothing gets eight channels at 125 Hz.
DeviceCapability ArdenaDevice::capabilityByDeviceName(QString name)
{
    DeviceCapability c;
    if (name.contains(QLatin1String("Tarvelle-2"))) {
        c.channelNames = TV_ChanNames2;
        c.samplingRate = 500;
    } else if (name.contains(QLatin1String("Ta"))) {
        c.channelNames = TV_ChanNames1;
        c.samplingRate = 1000;
    } else if (name == QLatin1String("AR8G (0030)") || name == QLatin1String("AR8G (0035)")) {
        c.channelNames = TV_ChanNames1;
        c.samplingRate = 1000;
    } else if (name.contains(QLatin1String("AR8G (2C"))) {
        c.channelNames = AR_ChanNames2;
        c.samplingRate = 250;
    } else if (startsWithAny(name, {"Ardena-4", "Ardena4", "AR4", "RG4"})) {
        c.channelNames = AR_ChanNames4;
        c.samplingRate = 125;
    } else if (startsWithAny(name, {"Ardena-6", "Ardena6", "AR6", "RG6", "Vostral", "Vos-Tral", "Zephal", "Halcyte-6",
                                    "Halcyte6", "Halcyte"})) {
        c.channelNames = AR_ChanNames6;
        c.samplingRate = 125;
    } else {
        c.channelNames = AR_ChanNames8;
        c.samplingRate = 125;
    }
    if (!c.channelNames.isEmpty())
        c.typeName = QStringLiteral("Ardena");
    return c;
}

QStringList ArdenaDevice::ValidNames()
{
    static const QStringList names = {"Ardena", "AR", "Tarvelle", "Vostral", "Vos-Tral", "Zephal", "Zeph-Al"};
    return names;
}

bool ArdenaDevice::isArdenaName(QString name)
{
    if (name.isEmpty())
        return false;
    // A prefix match that ignores case, so "ar8 (0035)" passes through "AR".
    for (const QString& prefix : ValidNames())
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

ArdenaDevice::ArdenaDevice(const QBluetoothDeviceInfo& info, QObject* parent, const ArdenaDeviceDefaults& defaults,
                           const BleDeviceDefaults& bleDefaults)
    : AbstractBleDevice(info, parent, bleDefaults), ArdenaDeviceDefaults(defaults)
{
    m_name = info.name();
    m_privateName = info.name();
    // Looked up with the advertised name, before m_name is rewritten below.
    const DeviceCapability capability = capabilityByDeviceName(info.name());
    m_samplingRate = float(capability.samplingRate);
    m_channelNames = capability.channelNames;
    m_channelCount = int(m_channelNames.size());
    if (m_name == QLatin1String("AR8G (0030)") || m_name == QLatin1String("AR8G (0035)")) {
        qCDebug(lcDevices) << "as TVL";
        m_name.replace(QLatin1String("AR8G"), QLatin1String("Tarvelle"));
    }
    // From here on m_name can differ from the advertised name, which m_privateName keeps.
    if (m_name.contains(QLatin1String("6G")))
        m_name.replace(QLatin1String("6G"), QLatin1String("6C"));
    const qsizetype open = m_name.indexOf(QLatin1Char('('));
    const qsizetype close = m_name.indexOf(QLatin1Char(')'));
    // "AR6C (0035)" gives "0035". Without brackets the field stays empty and serialNumber()
    // derives a value on its first call.
    if (open >= 0 && close > open)
        m_serialNumber = m_name.mid(open + 1, close - open - 1);
}

ArdenaDevice::~ArdenaDevice() = default;

bool ArdenaDevice::isSupportFrameFormat6x3()
{
    // Asks the advertised name, since the constructor replaces "6G" in m_name and the test would
    // fail there.
    const QString advertised = bluetoothDeviceInfo().name();
    return advertised.contains(QLatin1String("6G"), Qt::CaseInsensitive)
           || advertised.contains(QLatin1String("6E"), Qt::CaseInsensitive);
}

void ArdenaDevice::parseDiscoveredService(QBluetoothUuid uuid)
{
    if (!controller)
        return;
    if (uuid == BLUETOOTH_UUID_EEG) {
        eegService = controller->createServiceObject(uuid, this);
        if (!eegService)
            return;
        // Connected before discoverDetails() so that no state change is missed. The queued
        // delivery runs the handler from the event loop, outside the service's own signal; it may
        // call start(), which itself runs the event loop.
        m_connections << connect(eegService, &BleService::stateChanged, this, &ArdenaDevice::onEegState,
                                 Qt::QueuedConnection);
        m_connections << connect(eegService, &BleService::characteristicWritten, this, &ArdenaDevice::onWritten);
        m_connections << connect(eegService, &BleService::characteristicChanged, this, &ArdenaDevice::onData,
                                 Qt::QueuedConnection);
        eegService->discoverDetails();
    } else if (uuid == deviceInformation) {
        qCDebug(lcDevices) << "FOUND DEV INFO";
        infoService = controller->createServiceObject(uuid, this);
        if (!infoService)
            return;
        // The base discovers this service and reads its model number; the driver follows the same service.
        m_connections << connect(infoService, &BleService::stateChanged, this, &ArdenaDevice::onInfoState,
                                 Qt::QueuedConnection);
        m_connections << connect(infoService, &BleService::characteristicRead, this, &ArdenaDevice::onInfoRead,
                                 Qt::QueuedConnection);
    }
}

void ArdenaDevice::onEegState(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered || !eegService)
        return;
    dataCharacteristic = eegService->characteristic(BLUETOOTH_UUID_EEGDATA);
    if (!dataCharacteristic.isValid()) {
        console(QStringLiteral("CHAR DATA NOT VALID"));
        return;
    }
    dataNotifyDescriptor = dataCharacteristic.descriptor(clientConfiguration);
    controlCharacteristic = eegService->characteristic(BLUETOOTH_UUID_EEGCONTROL);
    if (dataNotifyDescriptor.isValid() && controlCharacteristic.isValid()) {
        console(QStringLiteral("ALL EEG CHARS VALID"));
        // The start also needs the firmware revision, which selects the stream format. Whichever
        // comes last, this discovery or the revision read, carries out the pending start.
        if (pendingStart && m_firmwareVersion > 0) {
            console(QStringLiteral("STARTING ON DISCOVERED"));
            start(int(m_samplingRate));
        }
        return;
    }
    if (!dataNotifyDescriptor.isValid())
        console(QStringLiteral("CHAR DATA NOTIFICATION DESCRIPTOR NOT VALID"));
    if (!controlCharacteristic.isValid())
        console(QStringLiteral("CHAR CONTROL NOT VALID"));
}

void ArdenaDevice::onInfoState(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered || !infoService)
        return;
    infoModelCharacteristic = infoService->characteristic(modelNumberString);
    infoRevisionCharacteristic = infoService->characteristic(firmwareRevisionString);
    if (infoModelCharacteristic.isValid())
        infoService->readCharacteristic(infoModelCharacteristic);
    if (infoRevisionCharacteristic.isValid())
        infoService->readCharacteristic(infoRevisionCharacteristic);
}

void ArdenaDevice::onInfoRead(const BleCharacteristic& characteristic, const QByteArray& value)
{
    if (characteristic.uuid() == modelNumberString) {
        qCDebug(lcDevices) << "Ardena Model" << value;
        return;
    }
    if (characteristic.uuid() != firmwareRevisionString)
        return;
    qCDebug(lcDevices) << "Ardena Revision" << value;
    // "v1.3 beta" is cut to "1.3" and stored as 1003; "2" has no minor part and becomes 2000. Text
    // that is no number counts as 0.
    QString first = QString::fromUtf8(value).section(QLatin1Char(' '), 0, 0);
    first.remove(QLatin1Char('v'));
    const QStringList parts = first.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.size() > 1 ? parts.at(1).toInt() : 0;
    m_firmwareVersion = major * 1000 + minor;
    // If the EEG service is not ready yet, start() fails its own check and leaves pendingStart
    // set, and onEegState tries again.
    if (pendingStart) {
        qCDebug(lcDevices) << "Start here";
        start(int(m_samplingRate));
    }
    emit modelDiscovered();
    emit deviceInfoChanged();
}

// Enables notifications first and then writes the two-byte start command. A false result does not
// drop the request: it stays pending and is repeated once discovery has delivered what was
// missing.
bool ArdenaDevice::start(int rate)
{
    // Stored before the readiness check, because a pending start is repeated with m_samplingRate
    // as its argument.
    m_samplingRate = float(rate);
    qCDebug(lcDevices) << "RATE" << rate;
    console(QStringLiteral("START @%1Hz").arg(rate));
    startReadBattery();
    if (!eegService || !infoService || !controlCharacteristic.isValid() || !dataCharacteristic.isValid()
        || !dataNotifyDescriptor.isValid()) {
        console(QStringLiteral("START ERROR: NOT ALL SERVICES DISCOVERED"));
        pendingStart = true;
        return false;
    }
    eegService->writeDescriptor(dataNotifyDescriptor, BLE_NOTIFY_ON_BYTES);
    console(QStringLiteral("START NOTIFY"));
    // Gives the descriptor write time to go out before the start command. The event loop runs
    // meanwhile, so other slots of this device can be called here.
    waitFor(100, 100);
    // Rates outside these four fall back to 125 Hz, and the corrected value is what the rate check
    // later compares with.
    if (rate != 125 && rate != 250 && rate != 500 && rate != 1000)
        rate = 125;
    m_samplingRate = float(rate);
    // The 6x3 layout takes precedence over the firmware option, and onData chooses its grabber
    // format by the same test. Formats 1 and 3 are both decoded with the default layout.
    char format = 1;
    if (isSupportFrameFormat6x3())
        format = 2;
    else if (UseLatestFirmwareOptions && m_firmwareVersion >= 1003)
        format = 3;
    QByteArray command(2, 0);
    command[0] = format;
    // The rate is sent in units of 125 Hz: 125, 250, 500 and 1000 become 1, 2, 4 and 8.
    command[1] = char(rate / 125);
    eegService->writeCharacteristic(controlCharacteristic, command);
    console(QStringLiteral("START ADC"));
    pendingStart = false;
    rateWatchTicks = 0;
    watchConnection();
    return true;
}

void ArdenaDevice::onData(const BleCharacteristic&, const QByteArray& value)
{
    // The grabber is built on the first notification and again when the channel count changes; a
    // new one starts with an empty queue and a loss total of 0.
    if (!grabber || grabber->channelCount() != m_channelCount) {
        grabber = std::make_unique<ArdenaDataGrabber>(m_channelCount,
                                                      isSupportFrameFormat6x3() ? FrameFormat6x3 : FrameFormatDefault);
        grabber->m_name = name();
    }
    const QList<QList<float>> samples = grabber->addData(value);
    // The grabber keeps a running total, so it is assigned rather than added, and before
    // emitSample so that slots of dataReady see the current figure.
    m_dataCounter->lostPackets = grabber->m_lostPackets;
    emitSample(samples);
}

void ArdenaDevice::onWritten(const BleCharacteristic& characteristic, const QByteArray& value)
{
    if (characteristic.uuid() != BLUETOOTH_UUID_EEGCONTROL)
        return;
    console(QStringLiteral("ADC WRITTEN - ") + QString::fromLatin1(value.toHex(' ')));
    // Start and stop are written to the same characteristic; stopRequested keeps the confirmation
    // of a start from being taken for that of a stop.
    if (stopRequested && !stopAcknowledged)
        stopAcknowledged = true;
}

void ArdenaDevice::innerStop()
{
    // CONNECTED is reached when a block is decoded, so a device that has delivered none counts as
    // already stopped and nothing is written to it.
    stopRequested = connectionState() == CONNECTED;
    rateWatchTicks = 0;
    if (!stopRequested) {
        stopAcknowledged = true;
        qCDebug(lcDevices) << "ALREADY STOPPED" << name();
        return;
    }
    // Cleared before the write, otherwise an earlier confirmation would end the wait below at
    // once.
    stopAcknowledged = false;
    if (eegService) {
        if (controlCharacteristic.isValid()) {
            eegService->writeCharacteristic(controlCharacteristic, BLE_NOTIFY_OFF_BYTES);
            console(QStringLiteral("STOP ADC"));
        }
        DeviceTimer::processEvents(50);
        if (dataNotifyDescriptor.isValid()) {
            eegService->writeDescriptor(dataNotifyDescriptor, BLE_NOTIFY_OFF_BYTES);
            console(QStringLiteral("STOP NOTIFY"));
        }
    }
    // The confirmation arrives through the event loop, so the wait keeps it running and checks
    // every 50 ms, for a second at most. The device is closed below whether or not it came.
    const qint64 waited = waitFor(1000, 50, [this]() { return stopAcknowledged; });
    console(stopAcknowledged ? QStringLiteral("DEVICE STOPPED SUCCESSFULLY")
                             : QStringLiteral("<span style=\"color: #CC0\">DEVICE NOT STOPPED</span>"));
    qCDebug(lcDevices) << "STOPPED" << name() << "in" << waited << "ms";
    close();
}

// Judges the measured rate once per call and gives up for good after rateWatchTickLimit calls,
// until a start or stop resets the count.
void ArdenaDevice::innerWatchConnection()
{
    const double rate = m_dataCounter->dataRate();
    ++rateWatchTicks;
    if (rateWatchTicks == rateWatchTickLimit) {
        GlobalConsole::writeLine(QStringLiteral("From now on bad frame rate is not watched"));
        return;
    }
    if (rateWatchTicks > rateWatchTickLimit)
        return;
    const double ratio = rate / double(m_samplingRate);
    // So low a rate is left unjudged and changes no count.
    if (ratio <= 0.3)
        return;
    // With 250 Hz requested and 125 measured the ratio is 0.5 and counts as wrong; 240 measured
    // gives 0.96 and takes one earlier wrong tick back. Brief disturbances therefore cancel out,
    // and only a lasting mismatch reaches the limit.
    if (ratio < 0.59 || ratio > 1.3) {
        GlobalConsole::writeLine(QStringLiteral("KINDA WRONG DATA RATE ") + QString::number(ratio, 'g', 6));
        ++wrongRateCount;
    } else {
        wrongRateCount = qMax(0, wrongRateCount - 1);
    }
    // Compared for equality, so a count that climbs on past the limit does not report again at
    // each tick.
    if (wrongRateCount == wrongRateLimit) {
        if (WATCH_WRONG_DATA_RATE)
            emit wrongDataRate();
        GlobalConsole::writeLine(QStringLiteral("WRONG DATA RATE!!!"));
    }
}
