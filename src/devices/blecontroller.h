#pragma once

#include <QBluetoothUuid>
#include <QList>
#include <QLowEnergyController>
#include <QObject>

class BleService;

// The central-role link to one peripheral: the calls the BLE drivers make of it and the signals they answer.
class BleController : public QObject
{
    Q_OBJECT
public:
    explicit BleController(QObject* parent = nullptr) : QObject(parent) {}

    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual void discoverServices() = 0;
    // The services the last discovery found, in the order the peripheral lists them.
    virtual QList<QBluetoothUuid> services() const = 0;
    // A new object for one of them, or null when the peripheral has no such service.
    virtual BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) = 0;
    virtual void readRssi() = 0;

signals:
    void connected();
    void disconnected();
    void discoveryFinished();
    void errorOccurred(QLowEnergyController::Error error);
    void rssiRead(qint16 rssi);
};
