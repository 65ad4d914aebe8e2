#pragma once

#include "devices/blehost.h"

#include <QList>
#include <QPointer>

class SimulatedPeripheral;

// A Bluetooth host of simulated adapters and peripherals, installed in place of Qt Bluetooth by tests,
// benchmarks and demonstrations. By default it has one powered adapter and no peripheral.
class SimulatedBleHost : public BleHost
{
public:
    SimulatedBleHost();

    // The adapters allDevices() lists; an empty list is a machine without Bluetooth.
    void setAdapters(const QList<QBluetoothHostInfo>& adapters) { m_adapters = adapters; }
    static QBluetoothHostInfo adapter(const QString& name, const QString& address);
    void setDefaultAdapterValid(bool valid) { m_defaultValid = valid; }
    // Whether a power-on request leaves the adapter powered.
    void setPowersOn(bool on) { m_powersOn = on; }
    // Not owned; a peripheral advertises until it is removed or destroyed.
    void addPeripheral(SimulatedPeripheral* peripheral);
    void removePeripheral(SimulatedPeripheral* peripheral);
    QList<SimulatedPeripheral*> peripherals() const;
    SimulatedPeripheral* peripheral(const QBluetoothDeviceInfo& info) const;

    int discoveryAgentsCreated() const { return m_agents; }
    int discoveriesStarted() const { return m_starts; }
    void countDiscoveryStart() { ++m_starts; }

    int adapterQueries() const { return m_adapterQueries; }

    QList<QBluetoothHostInfo> allDevices() override
    {
        ++m_adapterQueries;
        return m_adapters;
    }
    bool defaultAdapterValid() override { return m_defaultValid; }
    QBluetoothLocalDevice::HostMode powerOnDefaultAdapter() override;
    BleController* createCentral(const QBluetoothDeviceInfo& info, QObject* parent) override;
    BleDiscoveryAgent* createDiscoveryAgent(QObject* parent) override;

private:
    QList<QBluetoothHostInfo> m_adapters;
    bool m_defaultValid = true;
    bool m_powersOn = true;
    QList<QPointer<SimulatedPeripheral>> m_peripherals;
    int m_agents = 0;
    int m_adapterQueries = 0;
    int m_starts = 0;
};
