#pragma once

#include "devices/abstractbledevice.h"
#include "devices/devicecapability.h"
#include "devices/lumbrixdevicedefaults.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Name prefixes and variant words of the belt and sensor family.
inline const QString LUMBRIX_NAME = QStringLiteral("LX2");
inline const QString LUMBRIX16_NAME = QStringLiteral("AR16");
inline const QString EMGKORA_NAME = QStringLiteral("EMG-KORA");
inline const QString ECGKORA_NAME = QStringLiteral("ECG-KORA");
inline const QString ExGKORA_XYZ = QStringLiteral("XYZ");
inline const QString ExGKORA_XYZg = QStringLiteral("XYZg");
inline const QString EMGKORA_VAR_EMG = QStringLiteral("EMG");
inline const QString EMGKORA_VAR_eEMG = QStringLiteral("eEMG");
inline const QString EMGKORA_VAR_ECG = QStringLiteral("ECG");
inline const QString EMGKORA_VAR_eEMGXYZ = EMGKORA_VAR_eEMG + ExGKORA_XYZ;
inline const QString EMGKORA_VAR_EMGXYZ = EMGKORA_VAR_EMG + ExGKORA_XYZ;
inline const QString EMGKORA_VAR_eEMGXYZg = EMGKORA_VAR_eEMG + ExGKORA_XYZg;
inline const QString EMGKORA_VAR_EMGXYZg = EMGKORA_VAR_EMG + ExGKORA_XYZg;

inline const QStringList EMGKORA_VARS = {EMGKORA_VAR_eEMG, EMGKORA_VAR_EMG, EMGKORA_VAR_ECG, EMGKORA_VAR_eEMGXYZ,
                                         EMGKORA_VAR_EMGXYZ};
inline const QStringList EMGKORA_VARSg = {EMGKORA_VAR_eEMG, EMGKORA_VAR_EMG, EMGKORA_VAR_ECG, EMGKORA_VAR_eEMGXYZg,
                                          EMGKORA_VAR_EMGXYZg};
inline const QStringList ECGKORA_VARS = {QStringLiteral("ECG"), QStringLiteral("ECG") + ExGKORA_XYZ};

// The family's services and characteristics.
inline const QBluetoothUuid LUMBRIX_CONTROL_SERVICE{QStringLiteral("{a183c5a7-1e93-8deb-a113-e8d5bb5581db}")};
inline const QBluetoothUuid LUMBRIX_CONTROL_CALIBRATION_READ{QStringLiteral("{13553757-7d95-5fd9-91b3-87cf759abc79}")};
inline const QBluetoothUuid LUMBRIX_CONTROL_COMMAND_WRITE{QStringLiteral("{7395ca15-5997-5a1b-a138-75a7a573b8e5}")};
inline const QBluetoothUuid LUMBRIX_ACQUISITION_SERVICE{QStringLiteral("{5775ab91-ee53-57e1-a77b-1c87183bd78c}")};
inline const QBluetoothUuid LUMBRIX_ACQUISITION_DATA_NOTIFY{QStringLiteral("{75851135-953a-7739-c781-5a935531397a}")};
inline const QBluetoothUuid LUMBRIX_ACQUISITION_EVENTS_NOTIFY{QStringLiteral("{f553739f-9f1f-538d-a7d3-cd987b395eb5}")};
inline const QBluetoothUuid LUMBRIX_ACQUISITION_IMPEDANCE_READ{QStringLiteral("{7cece531-5773-5598-b885-5c193377de57}")};
inline const QBluetoothUuid EMGKORA_EEMG_X_Y_Z_NOTIFY{QStringLiteral("{a397cc38-e8c3-5d7c-9353-31bae53881ff}")};
inline const QBluetoothUuid ECGKORA_ECG_NOTIFY{QStringLiteral("{59573ef1-5389-575f-87d5-5f31fcdcba7b}")};
inline const QBluetoothUuid ECGKORA_X_Y_Z_NOTIFY{QStringLiteral("{aae8a15e-db13-53fd-9efc-1fab1717aee5}")};

// Little-endian readers of one value at index; a value not wholly inside the array reads as 0.
quint32 readBytesToUInt32(const QByteArray& data, int index, int length);
quint64 readBytesToUInt64(const QByteArray& data, int index, int length);
int readBytesToInt16(const QByteArray& data, int index);
// Sign-extended like readBytesToInt16, whatever the name says.
int readBytesToUnsignedInt16(const QByteArray& data, int index);
// Big-endian.
int readBytesToInt16Inv(const QByteArray& data, int index);
int readBytesToUInt16(const QByteArray& data, int index);
int readBytesToInt8(const QByteArray& data, int index);
// Sign-extended like readBytesToInt8.
int readBytesToUInt8(const QByteArray& data, int index);

using ChannelBlock = QList<QList<float>>;

// The settings records of the belts and sensors. Fields named p<offset> are device parameters the devices read;
// the driver sends the values given here.
struct LumbrixSettings
{
    quint8 mode = 0; // 0 acquisition, 1 impedance measurement
    quint8 p1 = 0;
    quint8 rate = 0; // replaced by the configured rate when the message is built
    quint8 p3 = 0;
    quint16 mask = 0xFFFF; // channel enable
    quint8 p6 = 0;
    quint8 p7 = 2;
    quint8 p8 = 25;
    qint32 p12 = 30;
    quint16 p16 = 0;
    quint16 p18 = 2;
};

struct LumbrixSettings21
{
    quint8 mode = 0;
    quint8 p1 = 0;
    quint8 rate = 0;
    quint8 p3 = 0;
    // 24-bit channel enable mask, least significant byte first.
    quint8 mask[3] = {0xFF, 0xFF, 0x1F};
    quint8 p7 = 0;
    quint8 p8 = 0;
    quint8 p9 = 2;
    quint8 p10 = 0;
    quint8 p11 = 0;
    quint8 p12 = 2;
    quint8 p13 = 0;
};

struct EmgKoraSettings
{
    quint8 p4 = 0;
    quint8 p5 = 0;
    quint8 p6 = 2;
    quint8 p7 = 0;
};

struct EmgKoraGyroSettings
{
    quint8 p6 = 0;
    quint8 p7 = 0;
    quint8 p8 = 2;
    quint8 p9 = 0;
};

struct EcgKoraSettings
{
    quint8 p1 = 0;
    quint8 p4 = 0;
    quint8 p5 = 0;
    quint8 p6 = 2;
    quint8 p7 = 0;
};

// The driver of the belts (16 and 21 channels, some 16-channel units built as one-channel ECG belts) and of
// the EMG and ECG sensors.
class LumbrixDevice : public AbstractBleDevice, public LumbrixDeviceDefaults
{
    Q_OBJECT
public:
    enum LumbrixType { Belt = 0, EmgSensor = 1, EcgSensor = 2 };
    Q_ENUM(LumbrixType)

    LumbrixDevice(const QBluetoothDeviceInfo& info, QObject* parent = nullptr, QString variant = QString(),
                  const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults(),
                  const BleDeviceDefaults& bleDefaults = BleDeviceDefaults());
    ~LumbrixDevice() override;

    ChannelBlock receiveData(QByteArray data);
    void parseControlCharacteristic(const BleCharacteristic& characteristic, QByteArray value);
    bool allServicesValid();

    LumbrixType kind() const { return deviceKind; }
    bool isGyroCapable() const { return gyroCapable; }
    // How many channels the belt's frames carry, and where its reference and second dropped channel lie.
    int packetChannelCount() const { return packetChannels; }
    int referenceIndex() const { return refIndex; }
    int droppedIndex() const { return dropIndex; }
    int frameValueCount() const { return m_frameValueCount; }
    QList<double> gains() const { return channelGains; }
    QList<double> offsets() const { return channelOffsets; }
    bool isAcquiring() const { return acquiring; }
    bool isStartPending() const { return pendingStart; }

public slots:
    bool start(int rate) override;
    bool hasImpedance() override;
    bool hasAccelerometer() override;
    bool hasGyros() override;
    void measureImpedance(bool on) override;
    QString deviceType() override;
    QString deviceVersion() override { return modelNumber; }
    QStringList variants() override { return DeviceVariants(name()); }
    QString firmwareVersion() override { return firmwareRevision; }
    void customCommand(QString command) override;
    bool readStandardModelService() override { return readModelService; }
    void parseDiscoveredService(QBluetoothUuid uuid) override;
    void innerStop() override;

public:
    static QStringList ValidNames();
    static bool isLumbrixName(QString name);
    // With fixedRates the model's nominal rates, else the ones the defaults configure.
    static DeviceCapability capabilityByDeviceName(QString name, QString variant, bool fixedRates,
                                                   const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QStringList DeviceVariants(QString name);
    // The name a listed ECG-belt unit is known by.
    static QString subName(QString name);
    // Whether the name is one of the 16-channel units built as one-channel ECG belts.
    static bool isListedEcgUnit(const QString& name, Qt::CaseSensitivity cs);

    static const QStringList LX_ChanNames1;
    static const QStringList LX_ChanNames16;
    static const QStringList LX_ChanNames21;
    static const QStringList LX_ChanNames21Mini;
    static const QStringList LX_ChanNames21Opt;
    static const QStringList LX_ChanNames21MiniOpt;

    // Microvolts (mg, mdps) per count of the sensors' samples.
    static constexpr double EMGResolution = 2.42 / 310.0 / 65535.0 * 1000000.0;
    static constexpr double EcgResolution = 2.42 / 101.0 / 65535.0 * 1000000.0;
    static constexpr double AccResolution = 4000.0 / 65535.0;
    static constexpr double GyroResolution = 4.375;
    static inline int EcgKora_LeadOffLevel_mV = 150;

    // The packet parsers: stateless, so they run on any thread. Each returns one list per channel, scaled to
    // microvolts (mg, mdps for motion). counter, when given, gets the packet number of the layouts that have one.
    static ChannelBlock ParseData(QByteArray data, int channelCount, int refIndex, int dropIndex, QList<double> gains,
                                  QList<double> offsets, unsigned short* counter = nullptr);
    static ChannelBlock ParseData16to1(QByteArray data, unsigned short* counter = nullptr);
    static ChannelBlock ParseSingleChannelData(QByteArray data, double resolution, unsigned short* counter = nullptr);
    static ChannelBlock ParseEMGData(QByteArray data, unsigned short* counter = nullptr);
    static ChannelBlock ParseECGData(QByteArray data, unsigned short* counter = nullptr);
    static ChannelBlock ParseXYZData(QByteArray data, unsigned short* counter, bool withGyro, int bitOffset,
                                     double accScale, double gyroScale);
    static ChannelBlock ParseEEMGData(QByteArray data, unsigned short* counter = nullptr);
    static ChannelBlock ParseEEMG_XYZData(QByteArray data, unsigned short* counter, bool withGyro, double accScale,
                                          double gyroScale);
    static QPair<ChannelBlock, ChannelBlock> ParseEEMG_XYZData_Separate(QByteArray data, unsigned short* counter,
                                                                        bool withGyro, double accScale,
                                                                        double gyroScale);
    static int read3BytesToInt(const QByteArray& data, int index);

    // Microvolts per count of a belt sample.
    static constexpr double BeltResolution = 0.0242076659560245;

    // The message bodies as the settings, the variant and the configured rates and ranges give them, before their
    // signature.
    static QByteArray settingsBody(const LumbrixSettings& settings,
                                   const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray settings21Body(const LumbrixSettings21& settings,
                                     const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray emgBody(const EmgKoraSettings& settings, const QString& variant,
                              const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray emgGyroBody(const EmgKoraGyroSettings& settings, const QString& variant,
                                  const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray ecgBody(const EcgKoraSettings& settings, const QString& variant,
                              const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray leadOffMessage();
    static QByteArray stopBody() { return QByteArray(1, char(0x02)); }
    // The body followed by its signature: SHA-256 of the body enciphered with the family's key of the defaults
    // (AES-128, CBC, zero IV).
    static QByteArray signedMessageBytes(QByteArray body, LumbrixDevice::LumbrixType type,
                                         const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray signData(QByteArray body, LumbrixDevice::LumbrixType type,
                               const LumbrixDeviceDefaults& defaults = LumbrixDeviceDefaults());
    static QByteArray ledBytes(uchar r, uchar g, uchar b);

    void writeSettings(LumbrixSettings settings);
    void writeSettings21(LumbrixSettings21 settings);
    void writeSettingsEMG(EmgKoraSettings settings);
    void writeSettingsEMGGyro(EmgKoraGyroSettings settings);
    void writeSettingsECG(EcgKoraSettings settings);
    // The bytes as they are, unsigned.
    void writeSettings(QByteArray bytes);

    double accelerometerScale() const { return accScale; }
    double gyroscopeScale() const { return gyroScale; }

private:
    // Writes one message when the control service and its command characteristic are there.
    bool writeCommand(const QByteArray& message);
    void onAcquisitionState(QLowEnergyService::ServiceState state);
    void onControlState(QLowEnergyService::ServiceState state);
    void onInfoState(QLowEnergyService::ServiceState state);
    void onInfoRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void onNotification(const BleCharacteristic& characteristic, const QByteArray& value);
    void readDeviceInformation();
    void setLed(uchar r, uchar g, uchar b);
    void subscribe(const BleDescriptor& descriptor, const QByteArray& value);

    BleService* acquisitionService = nullptr;
    BleService* controlService = nullptr;
    BleService* deviceInfoService = nullptr;
    BleCharacteristic commandCharacteristic;
    BleCharacteristic modelNumberCharacteristic;
    BleCharacteristic dataCharacteristic;
    BleCharacteristic calibrationCharacteristic;
    BleCharacteristic impedanceCharacteristic;
    BleDescriptor dataNotifyDescriptor;
    BleCharacteristic emgMotionCharacteristic;
    BleDescriptor emgMotionNotifyDescriptor;
    BleCharacteristic ecgMotionCharacteristic;
    BleDescriptor ecgMotionNotifyDescriptor;
    bool acquiring = false;
    QList<double> channelGains;
    QList<double> channelOffsets;
    DeviceTimer* impedanceTimer = nullptr;
    LumbrixType deviceKind = Belt;
    int refIndex = -1;
    int dropIndex = -1;
    double gyroScale = 1.0;
    double accScale = 1.0;
    bool readModelService = true;
    bool gyroCapable = false;
    QString modelNumber;
    QString firmwareRevision;
    int packetChannels = 0;
};
