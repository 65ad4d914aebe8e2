#pragma once

#include "devices/abstractdevice.h"
#include "devices/bledevicedefaults.h"
#include "devices/bleservice.h"

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QLowEnergyController>

#include <functional>

// The standard Battery Service and its Battery Level characteristic.
extern const QBluetoothUuid BATTERY_SERVICE;
extern const QBluetoothUuid BATTERY_LEVEL_CHAR;
// Client configuration values: notifications on, off.
extern const QByteArray BLE_NOTIFY_ON_BYTES;
extern const QByteArray BLE_NOTIFY_OFF_BYTES;

class BleController;
class Clock;
class DeviceTimer;

// Base of the drivers that talk to a wearable as a GATT central: the link to one peripheral, its service
// discovery, the standard battery and model reads, and a watchdog that stops a device whose data fell silent.
// A closed device is not reopened; its receiver makes a new one.
class AbstractBleDevice : public AbstractDevice, public BleDeviceDefaults
{
    Q_OBJECT
public:
    AbstractBleDevice(const QBluetoothDeviceInfo& info, QObject* parent = nullptr,
                      const BleDeviceDefaults& defaults = BleDeviceDefaults());
    ~AbstractBleDevice() override;

    // Options a running device follows from its next watchdog tick on.
    void setBleDefaults(const BleDeviceDefaults& defaults) { static_cast<BleDeviceDefaults&>(*this) = defaults; }

    void stopTimer();
    bool startReadBattery();
    QBluetoothDeviceInfo bluetoothDeviceInfo() const { return deviceInfo; }
    // A dump of one service to the debug stream, for diagnosing a device.
    void parseService(BleService* service, QString label);

    // Milliseconds of silence after which the watchdog stops the device.
    static constexpr int SilenceLimitMs = 7001;

public slots:
    void open() override;
    void close() override;
    bool stop() override;
    bool hasBattery() override { return true; }
    virtual bool readStandardModelService() { return true; }
    virtual void parseDiscoveredService(QBluetoothUuid uuid) = 0;
    virtual void innerWatchConnection() {}
    virtual void watchConnection();
    virtual void innerStop() = 0;

protected:
    // Runs the event loop in place for up to ms, in slices of at most sliceMs, ending early once done() holds;
    // answers the milliseconds it waited.
    qint64 waitFor(int ms, int sliceMs, const std::function<bool()>& done = {});
    Clock* deviceClock() const;

    BleController* controller = nullptr;
    QBluetoothDeviceInfo deviceInfo;
    BleService* batteryService = nullptr;
    BleCharacteristic batteryCharacteristic;
    BleService* modelService = nullptr;
    BleCharacteristic modelCharacteristic;
    DeviceTimer* watchTimer = nullptr;
    int watchTicks = 0;
    int batteryReadTicks = 0;
    bool pendingStart = false;
    bool stopAcknowledged = false;

private:
    void onConnected();
    void onDiscoveryFinished();
    void onBatteryState(QLowEnergyService::ServiceState state);
    void onBatteryRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void onError(const QBluetoothDeviceInfo& info, QLowEnergyController::Error error);
    void onDisconnected(const QBluetoothDeviceInfo& info);
    void onWatchTick();
};
