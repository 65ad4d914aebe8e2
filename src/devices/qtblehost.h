#pragma once

#include "devices/blehost.h"

// The host's own Bluetooth through Qt Bluetooth (BlueZ on Linux, CoreBluetooth on macOS).
class QtBleHost : public BleHost
{
public:
    QList<QBluetoothHostInfo> allDevices() override;
    bool defaultAdapterValid() override;
    QBluetoothLocalDevice::HostMode powerOnDefaultAdapter() override;
    BleController* createCentral(const QBluetoothDeviceInfo& info, QObject* parent) override;
    BleDiscoveryAgent* createDiscoveryAgent(QObject* parent) override;

    // Whether the system's Bluetooth stack is there to ask: on Linux the BlueZ daemon on the system bus.
    static bool stackRunning();
};
