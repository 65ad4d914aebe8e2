#pragma once

#include "devices/ardenadevicedefaults.h"
#include "devices/bledevicedefaults.h"
#include "devices/lumbrixdevicedefaults.h"
#include "receivers/abstractreceiver.h"

#include <QBluetoothDeviceInfo>

#include <functional>

class BleDiscoveryAgent;

// The source of the headsets, belts and sensors found over Bluetooth: one per local adapter, process-wide. It
// keeps the devices whose names it knows, makes the driver of each, and in auto-connect mode opens and starts
// those on its list. Searches and links go through the system's default adapter; the receiver's own adapter
// only names it.
class BluetoothReceiver : public AbstractReceiver
{
    Q_OBJECT
public:
    explicit BluetoothReceiver(QObject* parent = nullptr);
    ~BluetoothReceiver() override;

    // The process-wide receivers, one per adapter the system lists; asks again while it lists none.
    static QList<BluetoothReceiver*> AvailableReceivers();

    QString adapterName() const { return m_adapterName; }
    void setAdapterName(const QString& name) { m_adapterName = name; }
    BleDiscoveryAgent* agent() const { return discoveryAgent; }

    // The options the drivers of devices found from now on are built with (the running ones take the BLE
    // options too); the tier that sees the studio settings hands them in.
    void setDeviceDefaults(const BleDeviceDefaults& ble, const ArdenaDeviceDefaults& headsets,
                           const LumbrixDeviceDefaults& belts);

    // The icon needs the widget toolkit; its layer plugs it in here so that this library stays headless.
    using IconFactory = std::function<QIcon()>;
    static void setIconFactory(IconFactory factory);

public slots:
    QString receiverType() override;
    QString title() override;
    QString description() override { return m_adapterName; }
    bool available() override { return true; }
    void startSearch(bool autoConnect) override;
    void stopSearch() override;
    bool isSearching() override { return searching; }
    bool isAutoConnecting() override { return autoConnecting; }
    int capacity() override { return 8; }
    QIcon icon() const override;

protected slots:
    void innerConnectToDevices() override;
    void innerOnDeviceDisconnect(AbstractDevice* device) override;

private:
    void onDeviceDiscovered(const QBluetoothDeviceInfo& info);
    void onSearchEnded();
    void onDeviceConnected();
    // Whether another receiver holds this peripheral open.
    bool openElsewhere(const QBluetoothDeviceInfo& info) const;

    QString m_adapterName;
    BleDeviceDefaults m_bleDefaults;
    ArdenaDeviceDefaults m_ardenaDefaults;
    LumbrixDeviceDefaults m_lumbrixDefaults;
    BleDiscoveryAgent* discoveryAgent = nullptr;
    bool searching = false;
    bool autoConnecting = false;
};

// The receivers' type name, by which the live pages recognise them.
extern const QString BLUETOOTH_RECEIVER_NAME;
