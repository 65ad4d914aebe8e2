#pragma once

#include "devices/abstractbledevice.h"
#include "devices/ardenadevicedefaults.h"
#include "devices/devicecapability.h"

#include <QStringList>

#include <memory>

class ArdenaDataGrabber;

// The driver of the EEG headsets, and of the two ECG belts that speak their protocol: it wires the headset
// service, sends the start and stop commands, decodes the notifications, reads the firmware revision and
// watches the delivered rate against the nominal one.
class ArdenaDevice : public AbstractBleDevice, public ArdenaDeviceDefaults
{
    Q_OBJECT
public:
    ArdenaDevice(const QBluetoothDeviceInfo& info, QObject* parent = nullptr,
                 const ArdenaDeviceDefaults& defaults = ArdenaDeviceDefaults(),
                 const BleDeviceDefaults& bleDefaults = BleDeviceDefaults());
    ~ArdenaDevice() override;

    // Whether the headset sends six-channel packets, by its advertised name.
    bool isSupportFrameFormat6x3();

    static DeviceCapability capabilityByDeviceName(QString name);
    static QStringList ValidNames();
    static bool isArdenaName(QString name);

    static const QBluetoothUuid BLUETOOTH_UUID_EEG;
    static const QBluetoothUuid BLUETOOTH_UUID_EEGDATA;
    static const QBluetoothUuid BLUETOOTH_UUID_EEGCONTROL;

    // Gates the wrongDataRate() signal of the rate watch.
    static inline bool WATCH_WRONG_DATA_RATE = true;

    static const QStringList AR_ChanNames1;
    static const QStringList AR_ChanNames2;
    static const QStringList AR_ChanNames4;
    static const QStringList AR_ChanNames6;
    static const QStringList AR_ChanNames8;
    static const QStringList TV_ChanNames1;
    static const QStringList TV_ChanNames2;

    ArdenaDataGrabber* dataGrabber() const { return grabber.get(); }
    int wrongRateScore() const { return wrongRateCount; }

public slots:
    bool start(int rate) override;
    bool hasImpedance() override { return false; }
    QString deviceType() override { return QStringLiteral("Ardena"); }
    QString deviceVersion() override { return QStringLiteral("1"); }
    bool readStandardModelService() override { return true; }
    void parseDiscoveredService(QBluetoothUuid uuid) override;
    void innerWatchConnection() override;
    void innerStop() override;

private:
    void onEegState(QLowEnergyService::ServiceState state);
    void onInfoState(QLowEnergyService::ServiceState state);
    void onInfoRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void onData(const BleCharacteristic& characteristic, const QByteArray& value);
    void onWritten(const BleCharacteristic& characteristic, const QByteArray& value);

    BleService* eegService = nullptr;
    BleCharacteristic controlCharacteristic;
    BleCharacteristic dataCharacteristic;
    BleDescriptor dataNotifyDescriptor;
    BleService* infoService = nullptr;
    BleCharacteristic infoModelCharacteristic;
    BleCharacteristic infoRevisionCharacteristic;
    int wrongRateCount = 0;
    int wrongRateLimit = 10;
    int rateWatchTicks = 0;
    int rateWatchTickLimit = 200;
    std::unique_ptr<ArdenaDataGrabber> grabber;
    bool stopRequested = false;
};
