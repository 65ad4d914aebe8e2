#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "devices/abstractdevice.h"

class VoruRero;

// A device that a grid node relays. It does not talk to the device: the grid receiver feeds it the node's blocks,
// battery, signal strength, model and firmware and sets its link state; the device answers the studio's questions
// from its name and variant and sends its LED commands ("blink", "led=") through the node.
class NodeDevice : public AbstractDevice
{
    Q_OBJECT
public:
    NodeDevice(QString name, QList<QString> channelNames, int samplingRate, QString variant, QObject* parent = nullptr);

    // The node that relays the device; a lost node is deleted later, and the guard then sends nothing.
    QPointer<VoruRero> node;
    // The device's place in its node's list, or -1 when the node does not list it.
    int slotIndex = 0;
    QString modelNumber = QStringLiteral("?");
    QString firmwareText = QStringLiteral("?");

    void setConnState(AbstractDevice::ConnectionState state) { setConnectedState(state); }
    // What the node is told to light the device's LED in this colour.
    static QString ledMessage(int slot, uchar r, uchar g, uchar b);

public slots:
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return true; }
    bool hasImpedance() override { return false; }
    bool hasAccelerometer() override;
    bool hasGyros() override;
    bool hasRssi() override { return true; }
    QString deviceType() override { return QStringLiteral("Node"); }
    QString deviceVersion() override { return modelNumber; }
    QStringList variants() override;
    QString firmwareVersion() override { return firmwareText; }
    void customCommand(QString command) override;

private:
    void sendToNode(const QString& message);
};
