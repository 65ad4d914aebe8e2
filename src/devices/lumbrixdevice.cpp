/*
 * Drives Bluetooth LE biosignal devices of three kinds: a multichannel belt, an EMG sensor and an
 * ECG sensor, told apart in the constructor by advertised name and variant. Discovery creates the
 * service objects, and their state changes fill in the characteristics; a start requested before
 * these are complete stays pending and is repeated by the handlers. Starting switches
 * notifications on and writes the settings command, after which notifications are decoded
 * according to the kind and emitted. A belt also sends calibration values, which set the gains and
 * offsets used in decoding. Impedance measurement takes the place of acquisition and polls a
 * characteristic once a second.
 */
#include "devices/lumbrixdevice.h"

#include "devices/blecontroller.h"
#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/deviceslog.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

const QBluetoothUuid deviceInformation(QBluetoothUuid::ServiceClassUuid::DeviceInformation);
const QBluetoothUuid modelNumberString(QBluetoothUuid::CharacteristicType::ModelNumberString);
const QBluetoothUuid firmwareRevisionString(QBluetoothUuid::CharacteristicType::FirmwareRevisionString);
// Writing to this descriptor of a characteristic switches its notifications on or off.
const QBluetoothUuid clientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

bool isAcceptedRate(int rate)
{
    for (int r : {100, 125, 250, 500, 1000, 2000})
        if (rate == r)
            return true;
    return false;
}

// Full scale of a 24-bit calibration reading over its reference voltage.
constexpr double calibrationStep = 0.3 / 16777215.0;

} // namespace

LumbrixDevice::LumbrixDevice(const QBluetoothDeviceInfo& info, QObject* parent, QString variant,
                             const LumbrixDeviceDefaults& defaults, const BleDeviceDefaults& bleDefaults)
    : AbstractBleDevice(info, parent, bleDefaults), LumbrixDeviceDefaults(defaults)
{
    // The flag is shared by all devices of the process, so the types are registered once even if
    // several devices are constructed.
    static std::once_flag registered;
    std::call_once(registered, [] {
        qRegisterMetaType<LX2_Frequency>();
        qRegisterMetaType<EmgKora_Frequency>();
        qRegisterMetaType<EcgKora_Frequency>();
        qRegisterMetaType<ExG_Gyro>();
        qRegisterMetaType<ExG_Accelerometer>();
    });
    m_name = info.name();
    // Keeps the advertised name, because some branches below rewrite m_name.
    m_privateName = info.name();
    m_channelNames = LX_ChanNames16;
    refIndex = int(m_channelNames.size()) - 1;
    dropIndex = refIndex;
    m_variant = variant;
    // The serial number is the text after the last dash: "LX2-EEG16-1024" gives "1024". A name
    // without a dash is used whole. This has to happen before m_name is rewritten.
    const qsizetype dash = m_name.lastIndexOf(QLatin1Char('-'));
    m_serialNumber = dash >= 0 ? m_name.mid(dash + 1) : m_name;

    if (m_name == QLatin1String("LX2-EEG16-1024")) {
        m_name = QStringLiteral("AR16-Cap (0001)");
    } else if (m_name.startsWith(QLatin1String("LX2-EEG21-"), Qt::CaseInsensitive)) {
        const bool mini = m_variant == QLatin1String("Mini");
        m_channelNames = mini ? LX_ChanNames21MiniOpt : LX_ChanNames21Opt;
        // The frames also carry A1 and A2, so both positions are looked up in the full list and
        // not in the shorter one the device presents as its channels.
        const QStringList& full = mini ? LX_ChanNames21Mini : LX_ChanNames21;
        refIndex = int(full.indexOf(QLatin1String("A1")));
        dropIndex = int(full.indexOf(QLatin1String("A2")));
        m_samplingRate = float(DefaultLX2Frequency);
    } else if (m_name.startsWith(EMGKORA_NAME, Qt::CaseInsensitive)) {
        deviceKind = EmgSensor;
        readModelService = false;
        m_samplingRate = float(DefaultEmgKoraFrequency);
        m_channelNames = {QStringLiteral("EMG")};
        if (m_variant.startsWith(EMGKORA_VAR_eEMG)) {
            // This family of variants runs at 100 Hz instead of the EMG default set above.
            m_samplingRate = 100.0f;
            m_channelNames = {QStringLiteral("eEMG")};
        } else if (m_variant == EMGKORA_VAR_ECG) {
            m_channelNames = {QStringLiteral("ECG")};
        }
        // A serial number that is not a plain decimal number leaves ok false, and the sensor then
        // counts as having no gyroscope.
        bool ok = false;
        const int serial = m_serialNumber.toInt(&ok, 10);
        gyroCapable = ok && serial >= 1086;
    } else if (m_name.startsWith(ECGKORA_NAME, Qt::CaseInsensitive)) {
        deviceKind = EcgSensor;
        readModelService = false;
        m_samplingRate = float(DefaultEcgKoraFrequency);
        m_channelNames = {QStringLiteral("ECG")};
    } else if (isListedEcgUnit(m_name, Qt::CaseSensitive)) {
        // Only the prefix changes and the serial number stays. This branch comes before the
        // general LX2-EEG16 one, which would leave the name as it is.
        m_name.replace(QLatin1String("LX2-EEG16-"), QLatin1String("TVL-"));
        m_channelNames = LX_ChanNames1;
        m_samplingRate = float(DefaultLX2Frequency);
    } else if (m_name.startsWith(QLatin1String("LX2-EEG16-"), Qt::CaseInsensitive)
               && (m_variant == QLatin1String("ECGx1") || m_variant == QLatin1String("ECG"))) {
        m_channelNames = LX_ChanNames1;
        m_samplingRate = float(DefaultLX2Frequency);
    }
    // 21 entries cover the larger of the two calibration replies, which fill 16 or 21. Until a
    // reply arrives, the values pass unscaled and unshifted.
    channelGains = QList<double>(21, 1.0);
    channelOffsets = QList<double>(21, 0.0);
    m_channelCount = int(m_channelNames.size());
    // From 19 channels on, a frame holds two values more than there are channels: 19 channels mean
    // 21 values.
    m_frameValueCount = m_channelCount < 19 ? m_channelCount : m_channelCount + 2;
    packetChannels = m_frameValueCount;
    if (m_channelNames == LX_ChanNames16) {
        // The 15 electrodes are read against a 16th, the reference, which the frames carry last; read
        // without it the belt would lose Pz to the reference and deliver one channel too few.
        packetChannels = 16;
        refIndex = 15;
        dropIndex = -1;
    }
}

LumbrixDevice::~LumbrixDevice() = default;

bool LumbrixDevice::hasImpedance()
{
    // Asks for the private name, since m_name may have been rewritten by the constructor.
    const QString own = privateName();
    return own.startsWith(LUMBRIX_NAME) && own != QLatin1String("LX2-EEG16-1024");
}

bool LumbrixDevice::hasAccelerometer()
{
    return m_variant.contains(ExGKORA_XYZ);
}

bool LumbrixDevice::hasGyros()
{
    // Both conditions count: the constructor grants the capability by EMG serial number, and the
    // variant must include the gyroscope data.
    return gyroCapable && m_variant.contains(ExGKORA_XYZg);
}

QString LumbrixDevice::deviceType()
{
    if (deviceKind == EmgSensor)
        return EMGKORA_NAME;
    if (deviceKind == EcgSensor)
        return ECGKORA_NAME;
    return QStringLiteral("Lumbrix");
}

// Creates and connects the object for each service the driver knows; other services are ignored.
// The handlers are connected before the details are requested, so that no state change or reply is
// missed, and queued, so that they run from the event loop and not inside the emitting call.
void LumbrixDevice::parseDiscoveredService(QBluetoothUuid uuid)
{
    if (!controller)
        return;
    if (uuid == LUMBRIX_ACQUISITION_SERVICE) {
        acquisitionService = controller->createServiceObject(uuid, this);
        if (!acquisitionService)
            return;
        m_connections << connect(acquisitionService, &BleService::stateChanged, this, &LumbrixDevice::onAcquisitionState,
                                 Qt::QueuedConnection);
        m_connections << connect(acquisitionService, &BleService::characteristicChanged, this,
                                 &LumbrixDevice::onNotification, Qt::QueuedConnection);
        m_connections << connect(acquisitionService, &BleService::characteristicRead, this,
                                 &LumbrixDevice::parseControlCharacteristic, Qt::QueuedConnection);
        acquisitionService->discoverDetails();
    } else if (uuid == LUMBRIX_CONTROL_SERVICE) {
        controlService = controller->createServiceObject(uuid, this);
        if (!controlService)
            return;
        m_connections << connect(controlService, &BleService::stateChanged, this, &LumbrixDevice::onControlState,
                                 Qt::QueuedConnection);
        m_connections << connect(controlService, &BleService::characteristicRead, this,
                                 &LumbrixDevice::parseControlCharacteristic, Qt::QueuedConnection);
        controlService->discoverDetails();
    } else if (uuid == deviceInformation) {
        // The service may already exist as modelService, in which case that object is used again.
        deviceInfoService = modelService ? modelService : controller->createServiceObject(uuid, this);
        if (!deviceInfoService)
            return;
        m_connections << connect(deviceInfoService, &BleService::characteristicRead, this, &LumbrixDevice::onInfoRead,
                                 Qt::QueuedConnection);
        m_connections << connect(deviceInfoService, &BleService::stateChanged, this, &LumbrixDevice::onInfoState,
                                 Qt::QueuedConnection);
        // A service that has already been discovered may not announce that state again, so its
        // values are read at once.
        if (deviceInfoService->state() == QLowEnergyService::RemoteServiceDiscovered)
            readDeviceInformation();
        else
            deviceInfoService->discoverDetails();
    }
}

void LumbrixDevice::onAcquisitionState(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered || !acquisitionService)
        return;
    // The ECG sensor delivers its samples through a characteristic of its own; the other two kinds
    // share one.
    dataCharacteristic = acquisitionService->characteristic(deviceKind == EcgSensor ? ECGKORA_ECG_NOTIFY
                                                                                     : LUMBRIX_ACQUISITION_DATA_NOTIFY);
    if (dataCharacteristic.isValid()) {
        dataNotifyDescriptor = dataCharacteristic.descriptor(clientConfiguration);
        if (deviceKind == Belt)
            impedanceCharacteristic = acquisitionService->characteristic(LUMBRIX_ACQUISITION_IMPEDANCE_READ);
    }
    if (deviceKind == EcgSensor) {
        ecgMotionCharacteristic = acquisitionService->characteristic(ECGKORA_X_Y_Z_NOTIFY);
        if (ecgMotionCharacteristic.isValid())
            ecgMotionNotifyDescriptor = ecgMotionCharacteristic.descriptor(clientConfiguration);
    } else if (deviceKind == EmgSensor) {
        emgMotionCharacteristic = acquisitionService->characteristic(EMGKORA_EEMG_X_Y_Z_NOTIFY);
        if (emgMotionCharacteristic.isValid())
            emgMotionNotifyDescriptor = emgMotionCharacteristic.descriptor(clientConfiguration);
    }
    // Acquisition and control details can arrive in either order, so both state handlers try the
    // pending start. m_samplingRate still holds the rate that start() stored.
    if (pendingStart && allServicesValid() && (deviceKind != Belt || impedanceCharacteristic.isValid()))
        start(int(m_samplingRate));
}

void LumbrixDevice::onControlState(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered || !controlService)
        return;
    commandCharacteristic = controlService->characteristic(LUMBRIX_CONTROL_COMMAND_WRITE);
    if (commandCharacteristic.isValid() && deviceKind == Belt) {
        // A belt needs this one as well, because start() reads the calibration from it.
        calibrationCharacteristic = controlService->characteristic(LUMBRIX_CONTROL_CALIBRATION_READ);
        if (!calibrationCharacteristic.isValid())
            return;
    }
    if (pendingStart && allServicesValid())
        start(int(m_samplingRate));
}

// Tells whether everything start() depends on has been discovered: a command and a data
// characteristic for all kinds, plus calibration for a belt and the motion characteristic for the
// EMG and ECG sensors.
bool LumbrixDevice::allServicesValid()
{
    if (!controlService || !acquisitionService || !commandCharacteristic.isValid() || !dataCharacteristic.isValid())
        return false;
    if (deviceKind == Belt && !calibrationCharacteristic.isValid())
        return false;
    if (deviceKind == EmgSensor && !emgMotionCharacteristic.isValid())
        return false;
    if (deviceKind == EcgSensor && !ecgMotionCharacteristic.isValid())
        return false;
    return true;
}

void LumbrixDevice::subscribe(const BleDescriptor& descriptor, const QByteArray& value)
{
    // Invalid descriptors are skipped, which lets innerStop() pass all three without asking for
    // the kind of device.
    if (acquisitionService && descriptor.isValid())
        acquisitionService->writeDescriptor(descriptor, value);
}

// Begins acquisition, or notes it for later if discovery is not complete. A false result therefore
// means that the start is waiting; the state handlers call this method again.
bool LumbrixDevice::start(int rate)
{
    // A rate not in the list is replaced, not refused: 300 becomes 250.
    if (!isAcceptedRate(rate))
        rate = 250;
    // Stored before the check for characteristics, because the repeated call of a pending start
    // takes its rate from here.
    m_samplingRate = float(rate);
    // Impedance polling and acquisition must not run together.
    if (impedanceTimer)
        impedanceTimer->stop();
    acquiring = true;
    startReadBattery();
    // Until every characteristic the start writes to is there, the start waits for the discovery to end.
    if (!allServicesValid()) {
        pendingStart = true;
        return false;
    }
    pendingStart = false;
    // Notifications are switched on before the settings are written, so that the first frames find
    // a subscriber.
    subscribe(dataNotifyDescriptor, BLE_NOTIFY_ON_BYTES);
    if (deviceKind == EcgSensor) {
        writeSettingsECG(EcgKoraSettings());
        subscribe(ecgMotionNotifyDescriptor, BLE_NOTIFY_ON_BYTES);
    } else if (deviceKind == Belt) {
        if (m_channelCount < 19) {
            LumbrixSettings settings;
            // One bit per input: 0x0300 selects bits 8 and 9 for the single-channel belt, 0xFFFF
            // all sixteen.
            settings.mask = m_channelCount == 1 ? 0x0300 : 0xFFFF;
            writeSettings(settings);
        } else {
            writeSettings21(LumbrixSettings21());
        }
        // The reply comes later, in parseControlCharacteristic(). Frames that arrive before it are
        // decoded with the gains and offsets held at that time.
        controlService->readCharacteristic(calibrationCharacteristic);
    } else {
        if (gyroCapable)
            writeSettingsEMGGyro(EmgKoraGyroSettings());
        else
            writeSettingsEMG(EmgKoraSettings());
        subscribe(emgMotionNotifyDescriptor, BLE_NOTIFY_ON_BYTES);
    }
    m_dataCounter->reset(-1);
    return true;
}

// Ends acquisition or impedance polling: the stop command goes out first, and the notifications
// are switched off after the wait. measureImpedance() also uses it before changing the mode.
void LumbrixDevice::innerStop()
{
    if (impedanceTimer)
        impedanceTimer->stop();
    acquiring = false;
    if (controlService && commandCharacteristic.isValid()) {
        writeCommand(signedMessageBytes(stopBody(), deviceKind, *this));
        waitFor(200, 200);
    }
    if (acquisitionService)
        for (const BleDescriptor& d : {dataNotifyDescriptor, emgMotionNotifyDescriptor, ecgMotionNotifyDescriptor})
            subscribe(d, BLE_NOTIFY_OFF_BYTES);
}

ChannelBlock LumbrixDevice::receiveData(QByteArray data)
{
    if (deviceKind == EcgSensor)
        return ParseSingleChannelData(data, EcgResolution);
    if (deviceKind == EmgSensor)
        return ParseSingleChannelData(data, EMGResolution);
    // Belt frames need more than a resolution: the number of values per frame, the positions of
    // the reference and of the dropped value, and the calibration of each channel.
    return ParseData(data, packetChannels, refIndex, dropIndex, channelGains, channelOffsets);
}

void LumbrixDevice::onNotification(const BleCharacteristic& characteristic, const QByteArray& value)
{
    const QBluetoothUuid uuid = characteristic.uuid();
    if (uuid == LUMBRIX_ACQUISITION_DATA_NOTIFY || uuid == ECGKORA_ECG_NOTIFY) {
        emitSample(receiveData(value));
    } else if (uuid == EMGKORA_EEMG_X_Y_Z_NOTIFY) {
        // The variant decides what this characteristic carries: samples together with motion data
        // here, motion data only in the next branch, samples only in the last. In the combined
        // case either part may be empty and is then not emitted.
        if (m_variant.startsWith(EMGKORA_VAR_eEMGXYZ)) {
            const auto parts = ParseEEMG_XYZData_Separate(value, nullptr, gyroCapable, accScale, gyroScale);
            if (!parts.first.isEmpty())
                emitSample(parts.first);
            if (!parts.second.isEmpty())
                emitAccelerometerSample(parts.second);
        } else if (m_variant != EMGKORA_VAR_eEMG) {
            emitAccelerometerSample(ParseXYZData(value, nullptr, gyroCapable, 1, accScale, gyroScale));
        } else {
            emitSample(ParseEEMGData(value, nullptr));
        }
    } else if (uuid == ECGKORA_X_Y_Z_NOTIFY) {
        emitAccelerometerSample(ParseXYZData(value, nullptr, false, 0, accScale, gyroScale));
    }
}

// Receives the replies of both the control and the acquisition service and tells them apart by
// characteristic.
void LumbrixDevice::parseControlCharacteristic(const BleCharacteristic& characteristic, QByteArray value)
{
    if (characteristic.uuid() == LUMBRIX_CONTROL_CALIBRATION_READ) {
        // The reply holds a float at byte 4, then n 16-bit offsets from byte 8, then n 3-byte
        // readings. For n = 16 the readings start at byte 40 and end at byte 87, so 88 bytes are
        // needed; for n = 21 it is 113.
        const int n = m_channelCount < 19 ? 16 : 21;
        // A reply too short to hold every channel's terms would turn gains into 0/0: it is not used.
        if (value.size() < 8 + 5 * n) {
            qCDebug(lcDevices) << "Calibration reply of" << value.size() << "bytes ignored";
            return;
        }
        float reference = 0.0f;
        // Copied bytewise, because the data need not be aligned for a float.
        std::memcpy(&reference, value.constData() + 4, sizeof reference);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            quint32 bits;
            std::memcpy(&bits, &reference, sizeof bits);
            // The float is sent in little-endian order, so a big-endian host swaps its bits as an
            // integer.
            bits = qFromLittleEndian(bits);
            std::memcpy(&reference, &bits, sizeof bits);
        }
        for (int i = 0; i < n; ++i) {
            const int offset = readBytesToInt16(value, 8 + 2 * i);
            const int reading = read3BytesToInt(value, 8 + 2 * n + 3 * i);
            channelOffsets[i] = 4.0 * offset;
            // Expected count over measured count. A reference of 0.003 should read 0.003 /
            // calibrationStep, about 167772; a reading of 168172 with an offset of 100 leaves
            // 168172 - 400 = 167772, so the gain is about 1.
            const double gain = (double(reference) / calibrationStep) / (double(reading) - 4.0 * offset);
            // A reading equal to four times its offset makes the divisor zero. The result is then
            // not finite, and the channel stays unscaled.
            channelGains[i] = std::isfinite(gain) ? gain : 1.0;
        }
        return;
    }
    if (characteristic.uuid() == LUMBRIX_ACQUISITION_IMPEDANCE_READ) {
        // Four bytes per frame value, 84 for a belt with 19 channels. A reply of another length is
        // dropped whole.
        if (value.size() != 4 * m_frameValueCount)
            return;
        QList<double> impedances;
        impedances.reserve(m_frameValueCount);
        for (int k = 0; k < m_frameValueCount; ++k) {
            const quint32 u = readBytesToUInt32(value, 4 * k, 4);
            // Smaller belts send a raw count that is converted linearly: 2000000 gives about
            // 17212.6. Counts from 4294967000 up yield -1 instead of a value. Larger belts'
            // numbers are passed on unchanged.
            if (m_channelCount < 19)
                impedances.append(u < 4294967000u ? double(u) * 0.020457980851329924 - 23703.325309687512 : -1.0);
            else
                impedances.append(double(u));
        }
        emit impedanceFetched(impedances);
    }
}

// Switches between impedance measurement and acquisition. Switching off starts acquisition again
// at the last rate, and start() itself writes the normal settings.
void LumbrixDevice::measureImpedance(bool on)
{
    if (!on) {
        if (impedanceTimer)
            impedanceTimer->stop();
        start(int(m_samplingRate));
        return;
    }
    if (acquiring)
        innerStop();
    // The timer is created once and kept, so that repeated measurements do not connect a second
    // handler and read twice per tick.
    if (!impedanceTimer) {
        impedanceTimer = DeviceTimer::create(this);
        impedanceTimer->setInterval(1000);
        m_connections << connect(impedanceTimer, &DeviceTimer::timeout, this, [this]() {
            // Checked on every tick, since the characteristic may not have been discovered when
            // the timer starts.
            if (acquisitionService && impedanceCharacteristic.isValid())
                acquisitionService->readCharacteristic(impedanceCharacteristic);
        });
    }
    if (m_channelCount < 19) {
        LumbrixSettings settings;
        // Both settings types use mode 1 for impedance; start() writes them with their default
        // mode.
        settings.mode = 1;
        writeSettings(settings);
    } else {
        LumbrixSettings21 settings;
        settings.mode = 1;
        writeSettings21(settings);
    }
    impedanceTimer->start();
}

void LumbrixDevice::onInfoState(QLowEnergyService::ServiceState state)
{
    if (state == QLowEnergyService::RemoteServiceDiscovered)
        readDeviceInformation();
}

// Requests the model number and the firmware revision independently, so a device lacking one still
// reports the other. The replies arrive in onInfoRead().
void LumbrixDevice::readDeviceInformation()
{
    if (!deviceInfoService)
        return;
    modelNumberCharacteristic = deviceInfoService->characteristic(modelNumberString);
    if (modelNumberCharacteristic.isValid())
        deviceInfoService->readCharacteristic(modelNumberCharacteristic);
    const BleCharacteristic revision = deviceInfoService->characteristic(firmwareRevisionString);
    if (revision.isValid())
        deviceInfoService->readCharacteristic(revision);
}

void LumbrixDevice::onInfoRead(const BleCharacteristic& characteristic, const QByteArray& value)
{
    if (characteristic.uuid() == modelNumberString) {
        modelNumber = QString::fromUtf8(value);
        // The whole reply must equal these four characters. The constructor knows the Mini only by
        // its variant, so the names and positions are set again here.
        if (value == "1904") {
            // The Mini model of the 21-channel belt.
            if (m_channelNames != LX_ChanNames21MiniOpt)
                m_channelNames = LX_ChanNames21MiniOpt;
            // As in the constructor, the positions refer to the full list with A1 and A2.
            refIndex = int(LX_ChanNames21Mini.indexOf(QLatin1String("A1")));
            dropIndex = int(LX_ChanNames21Mini.indexOf(QLatin1String("A2")));
            m_channelCount = 19;
            emit channelsChanged();
        }
        emit deviceInfoChanged();
    } else if (characteristic.uuid() == firmwareRevisionString) {
        firmwareRevision = QString::fromUtf8(value);
        emit deviceInfoChanged();
    } else {
        qCDebug(lcDevices) << "UNPARSED LX" << characteristic.uuid();
    }
}

// Returns true once the message has been handed to the service, which does not mean that the
// device has carried it out.
bool LumbrixDevice::writeCommand(const QByteArray& message)
{
    if (!controlService || !commandCharacteristic.isValid())
        return false;
    controlService->writeCharacteristic(commandCharacteristic, message);
    return true;
}

void LumbrixDevice::setLed(uchar r, uchar g, uchar b)
{
    writeCommand(ledBytes(r, g, b));
}

void LumbrixDevice::customCommand(QString command)
{
    if (deviceKind == Belt)
        return;
    if (command == QLatin1String("blink")) {
        setLed(0, 255, 0);
        // Off at 500, 1500, up to 4500 ms and green again 500 ms after each, the last time at 5000
        // ms. Blue follows at 5500 ms, after the loop's last step.
        for (int ms = 500; ms <= 4500; ms += 1000) {
            DeviceTimer::singleShot(ms, this, [this]() { setLed(0, 0, 0); });
            DeviceTimer::singleShot(ms + 500, this, [this]() { setLed(0, 255, 0); });
        }
        DeviceTimer::singleShot(5500, this, [this]() { setLed(0, 0, 255); });
        return;
    }
    if (command.startsWith(QLatin1String("led="))) {
        // "led=255,0,0" gives the parts 255, 0 and 0. With fewer than three parts all values stay
        // 0, the same command that blinking uses for off.
        const QStringList parts = command.mid(4).split(QLatin1Char(','));
        uchar rgb[3] = {0, 0, 0};
        if (parts.size() >= 3)
            for (int i = 0; i < 3; ++i)
                rgb[i] = uchar(parts.at(i).toUShort(nullptr, 10) & 0xFF);
        setLed(rgb[0], rgb[1], rgb[2]);
    }
}
