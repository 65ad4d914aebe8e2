/*
 * Answers what a relayed device can do from its name and variant, and turns LED commands into text
 * for its node. customCommand() builds each message with ledMessage() and hands it to
 * sendToNode(). With no node set, nothing is sent.
 */
#include "receivers/nodedevice.h"

#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/lumbrixdevice.h"
#include "receivers/vorurero.h"

NodeDevice::NodeDevice(QString name, QList<QString> channelNames, int samplingRate, QString variant,
                       QObject* parent)
    : AbstractDevice(parent)
{
    m_name = name;
    m_privateName = name;
    m_variant = variant;
    m_channelNames = channelNames;
    m_channelCount = int(channelNames.size());
    m_samplingRate = float(samplingRate);
    m_dataCounter->lostPackets = 0;
    m_dataCounter->badPackets = 0;
}

bool NodeDevice::hasAccelerometer()
{
    return m_variant.contains(QLatin1String("XYZ"));
}

bool NodeDevice::hasGyros()
{
    return m_variant.endsWith(QLatin1Char('g'));
}

QStringList NodeDevice::variants()
{
    return m_name.startsWith(EMGKORA_NAME) ? EMGKORA_VARS : QStringList();
}

QString NodeDevice::ledMessage(int slot, uchar r, uchar g, uchar b)
{
    // The slot in decimal runs straight into the hex colour bytes: slot 2 begins "raw=2".
    return QStringLiteral("raw=") + QString::number(slot)
           + QString::fromLatin1(LumbrixDevice::ledBytes(r, g, b).toHex());
}

void NodeDevice::sendToNode(const QString& message)
{
    // The node is the call's context: it runs in the node's thread, and Qt discards it if the node
    // is destroyed first.
    if (VoruRero* target = node.data())
        QMetaObject::invokeMethod(target, [target, message] { target->sendMessage(message, 0); },
                                  Qt::QueuedConnection);
}

void NodeDevice::customCommand(QString command)
{
    if (command == QLatin1String("blink")) {
        if (!node || slotIndex < 0)
            return;
        // One slot serves the whole blink, while the node is looked up again at each step.
        const int slot = slotIndex;
        // Green at 5 Hz for four seconds, then blue.
        sendToNode(ledMessage(slot, 0, 255, 0));
        // Off at 100, 300 ... 3900 ms, on at 200, 400 ... 4000 ms, so the blue at 4100 comes last.
        for (int i = 0; i < 20; ++i) {
            DeviceTimer::singleShot(100 + 200 * i, this, [this, slot] { sendToNode(ledMessage(slot, 0, 0, 0)); });
            DeviceTimer::singleShot(200 + 200 * i, this, [this, slot] { sendToNode(ledMessage(slot, 0, 255, 0)); });
        }
        DeviceTimer::singleShot(4100, this, [this, slot] { sendToNode(ledMessage(slot, 0, 0, 255)); });
        return;
    }
    if (command.startsWith(QLatin1String("led="))) {
        const QStringList parts = command.mid(4).split(QLatin1Char(','));
        // Fewer than three parts leave black; a part that is no number counts as 0, and 300 wraps
        // to 44.
        uchar rgb[3] = {0, 0, 0};
        if (parts.size() >= 3)
            for (int i = 0; i < 3; ++i)
                rgb[i] = uchar(parts.at(i).toUShort() & 0xFF);
        sendToNode(ledMessage(slotIndex, rgb[0], rgb[1], rgb[2]));
    }
}
