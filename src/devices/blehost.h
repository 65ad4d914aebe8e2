#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothHostInfo>
#include <QBluetoothLocalDevice>
#include <QList>

class BleController;
class BleDiscoveryAgent;
class QObject;

// What the BLE drivers and receivers use of the host's Bluetooth: its adapters, the default adapter, links to
// peripherals and the device search. The process uses Qt Bluetooth unless another host is installed (the
// simulated peripherals of tests, benchmarks and demonstrations).
class BleHost
{
public:
    virtual ~BleHost() = default;

    static BleHost* Instance();
    // Not owned; null returns to Qt Bluetooth.
    static void setInstance(BleHost* host);

    virtual QList<QBluetoothHostInfo> allDevices() = 0;
    virtual bool defaultAdapterValid() = 0;
    // Asks the default adapter to power on and answers its host mode afterwards.
    virtual QBluetoothLocalDevice::HostMode powerOnDefaultAdapter() = 0;
    // The caller owns the results through parent.
    virtual BleController* createCentral(const QBluetoothDeviceInfo& info, QObject* parent) = 0;
    virtual BleDiscoveryAgent* createDiscoveryAgent(QObject* parent) = 0;
};
