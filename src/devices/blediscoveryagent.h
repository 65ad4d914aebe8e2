#pragma once

#include <QBluetoothDeviceInfo>
#include <QObject>

// A search for BLE peripherals through the default adapter.
class BleDiscoveryAgent : public QObject
{
    Q_OBJECT
public:
    explicit BleDiscoveryAgent(QObject* parent = nullptr) : QObject(parent) {}

    virtual void setLowEnergyDiscoveryTimeout(int ms) = 0;
    // With the agent's default discovery methods.
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void deviceDiscovered(const QBluetoothDeviceInfo& info);
    void finished();
    void canceled();
};
