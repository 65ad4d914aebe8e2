/*
 * Finds grid nodes on the serial ports, runs each on a thread of its own and turns what they
 * report into the receiver's devices. A timer probes the free ports; one that answers goes to
 * adopt(), which moves it with a VoruRero to a new thread, and connectNode() brings the node's
 * signals back to this thread. Once a node runs, calls that make it act are queued onto its
 * thread. m_nodes holds the nodes in use, while m_links keeps node, port and thread together, for
 * they may be deleted only after the thread has ended.
 */
#include "receivers/vori3r6receiver.h"

#include "core/clock.h"
#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "receivers/bracketedmessage.h"
#include "receivers/nodedevice.h"
#include "receivers/receiverslog.h"
#include "receivers/settings3x6.h"
#include "receivers/vorurero.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

const QString VORURERO_RECEIVER_NAME = QStringLiteral("Vori3r6");
// When set, no other port is probed. The constructor also takes the settings path from it, so it
// has to be set before a receiver is made.
QString Vori3r6Receiver::EXCLUSIVE_PORT;

namespace {

// Kept inside functions, this and the two below are made on first use, whatever the order in which
// other statics start.
Vori3r6Receiver::PortLister& portLister()
{
    static Vori3r6Receiver::PortLister lister;
    return lister;
}

Vori3r6Receiver::Looks& looks()
{
    static Vori3r6Receiver::Looks value;
    return value;
}

// Holds one receiver at most: AvailableReceivers() adds to it only while it is empty.
QList<Vori3r6Receiver*>& processReceivers()
{
    static QList<Vori3r6Receiver*> list;
    return list;
}

// Table and icon both go by this whole number: 50.2 counts as 51 and is already in the next colour
// band.
int roundedUp(double temperature)
{
    return int(std::ceil(temperature));
}

} // namespace

// The lister replaces the system's port list for every receiver and the flash dialog; an empty one
// brings the system's list back.
void Vori3r6Receiver::setPortLister(PortLister lister)
{
    portLister() = std::move(lister);
}

QList<Vori3r6Receiver::PortEntry> Vori3r6Receiver::availablePorts()
{
    if (portLister())
        return portLister()();
    QList<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation(), info.description(), info.manufacturer()});
    return ports;
}

void Vori3r6Receiver::setLooks(Looks value)
{
    looks() = std::move(value);
}

// The message is copied into the call, which runs later on the node's thread. If the node is
// deleted before that, Qt drops the call.
void Vori3r6Receiver::sendToNode(VoruRero* node, const QString& message)
{
    if (node)
        QMetaObject::invokeMethod(node, [node, message] { node->sendMessage(message, 0); }, Qt::QueuedConnection);
}

Vori3r6Receiver::Vori3r6Receiver(QObject* parent) : AbstractReceiver(parent)
{
    m_scanTimer = DeviceTimer::create(this);
    m_scanTimer->setInterval(3000);
    m_connections << connect(m_scanTimer, &DeviceTimer::timeout, this, &Vori3r6Receiver::connectionTimerHandler,
                             Qt::QueuedConnection);
    m_scanTimer->start();

    // Configuration lives in the application-data folder, never beside the working directory.
    m_settings = new Settings3x6(Settings3x6::defaultPath(EXCLUSIVE_PORT));
    m_settings->reload();
    // The setting changes on this thread but each node logs on its own, so the switch is queued to
    // every node. Nodes adopted later read it in adopt().
    m_connections << connect(m_settings, &Settings3x6::changedLogOutput, this, [this](bool on) {
        for (VoruRero* node : std::as_const(m_nodes))
            QMetaObject::invokeMethod(node, [node, on] { node->setLogOutput(on); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);

    // The first round runs at once instead of after the first three seconds.
    connectionTimerHandler();
}

Vori3r6Receiver::~Vori3r6Receiver()
{
    m_connections.clear();
    shutdownNodes();
    delete m_settings;
}

// Ends everything and waits for it, unlike retire() alone. It runs at the application's end and
// from the destructor; a second run finds the lists empty.
void Vori3r6Receiver::shutdownNodes()
{
    // Switched off first, so a timer call already queued opens no port again.
    m_enabled = false;
    m_probeConnections.clear();
    m_nodeConnections.clear();
    m_scanTimer->stop();
    dropProbes();
    // Queued ahead of the shutdown that retire() sends, so each node stops its radio work before
    // its thread quits.
    for (VoruRero* node : std::as_const(m_nodes))
        QMetaObject::invokeMethod(node, [node] { node->bleStop(); }, Qt::QueuedConnection);
    for (VoruRero* node : std::as_const(m_nodes))
        retire(node);
    m_nodes.clear();
    // The finished signals are queued and may find no event loop any more, so the links are
    // deleted here. m_links is emptied first, which leaves a late onThreadFinished() nothing to
    // delete twice.
    for (const Link& link : std::exchange(m_links, {})) {
        // A thread still running after five seconds is passed over, as it may be using its node
        // and port.
        if (!link.thread->wait(5000))
            continue;
        delete link.node;
        delete link.port.data();
        delete link.thread;
    }
}

QList<Vori3r6Receiver*> Vori3r6Receiver::AvailableReceivers()
{
    if (processReceivers().isEmpty()) {
        auto* receiver = new Vori3r6Receiver();
        processReceivers().append(receiver);
        // Never deleted, the process's receiver still tells its nodes to stop and ends their threads before
        // the application goes.
        if (QCoreApplication* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, receiver, &Vori3r6Receiver::shutdownNodes);
    }
    return processReceivers();
}

// The nodes are given this clock as well, so they and the scan timer go by the same time.
Clock* Vori3r6Receiver::clock() const
{
    return m_scanTimer->clock();
}

QString Vori3r6Receiver::receiverType()
{
    return VORURERO_RECEIVER_NAME;
}

// The number at the end is the count of nodes: with two the title is "Vori3r2".
QString Vori3r6Receiver::title()
{
    return QStringLiteral("Vori3r") + QString::number(m_nodes.size());
}

QString Vori3r6Receiver::description()
{
    return VORURERO_RECEIVER_NAME;
}

void Vori3r6Receiver::setAskRssi(bool on)
{
    // Remembered for the nodes still to come, which adopt() sets up with it.
    m_askRssi = on;
    for (VoruRero* node : std::as_const(m_nodes))
        QMetaObject::invokeMethod(node, [node, on] { node->setAskRssi(on); }, Qt::QueuedConnection);
}

bool Vori3r6Receiver::acceptsPortName(const QString& name)
{
    // The exclusive port has to pass the name filters below as well.
    if (!EXCLUSIVE_PORT.isEmpty() && name != EXCLUSIVE_PORT)
        return false;
    // The call-out twins of macOS ports and the system's own Bluetooth, debug and modem ports hold no node.
    return !name.startsWith(QLatin1String("cu.")) && !name.contains(QLatin1String("BLTH"))
           && !name.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive) && !name.contains(QLatin1String("URT1"))
           && !name.contains(QLatin1String("debug-console"));
}

bool Vori3r6Receiver::skipPort(const QString& name) const
{
    if (!acceptsPortName(name))
        return true;
    // A port a node already holds must not be opened a second time by the scan.
    for (VoruRero* node : m_nodes)
        if (node->portName() == name)
            return true;
    return false;
}

// Ends a probe round and closes each port that was not adopted. Data queued before this may still
// arrive; its port is no longer in m_pendingPorts, so onProbeData() turns it away.
void Vori3r6Receiver::dropProbes()
{
    m_probeConnections.clear();
    for (QSerialPort* port : std::as_const(m_pendingPorts)) {
        if (port->isOpen()) {
            port->flush();
            port->clear(QSerialPort::AllDirections);
            port->close();
        }
        port->deleteLater();
    }
    m_pendingPorts.clear();
}

// One probe round: drops the ports that have not answered since the last, then opens every free
// one and asks whether a node is there. A port thus has until the next round to answer.
void Vori3r6Receiver::connectionTimerHandler()
{
    emit iconChanged();
    if (!m_enabled)
        return;
    dropProbes();
    for (const PortEntry& entry : availablePorts()) {
        if (!m_enabled)
            break;
        if (skipPort(entry.portName))
            continue;
        auto* port = new QSerialPort();
        // Opened by device path where the system gives one, else by name.
        port->setPortName(entry.systemLocation.isEmpty() ? entry.portName : entry.systemLocation);
        port->setBaudRate(500000);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        // Caps the unread data of a port that keeps sending at 131072 bytes.
        port->setReadBufferSize(0x20000);
        // Left to the port as its child: onProbeData() finds it there, and it goes when the port
        // does.
        new BracketedMessage(port);
        // Commonly a port another program holds; it is dropped and tried again next round.
        if (!port->open(QIODevice::ReadWrite)) {
            port->close();
            delete port;
            continue;
        }
        // The call is queued, so the port may be deleted before it runs; the guard is null then.
        QPointer<QSerialPort> guarded(port);
        m_probeConnections << connect(port, &QSerialPort::readyRead, this, [this, guarded] {
            if (guarded)
                onProbeData(guarded);
        }, Qt::QueuedConnection);
        // Listed as pending because onProbeData() takes answers from listed ports only.
        m_pendingPorts.append(port);
        VoruRero::SendMessage(QStringLiteral("vorurero"), port, 10);
    }
}

// A port is adopted once a message from it contains "iamvorurero"; with anything else it stays
// pending until the round ends.
void Vori3r6Receiver::onProbeData(QSerialPort* port)
{
    if (!m_pendingPorts.contains(port))
        return;
    auto* splitter = port->findChild<BracketedMessage*>();
    if (!splitter || !splitter->fetchMessage(port->readAll()).contains("iamvorurero"))
        return;
    adopt(port);
}

// Turns an answering port into a running node. The order matters: the port leaves the probing,
// moves to the new thread, is set up and connected, and only then does the thread start.
void Vori3r6Receiver::adopt(QSerialPort* port)
{
    // Taken off the list first, so that dropProbes() below does not close it.
    m_pendingPorts.removeOne(port);
    // All probing stops here, this port's too: from now on its bytes are for the node. The other
    // ports get a new round at the end.
    m_probeConnections.clear();
    // Deleted while the port still belongs to this thread; the probe's splitter must not go along.
    delete port->findChild<BracketedMessage*>();

    auto* thread = new QThread(this);
    auto* node = new VoruRero(port, nullptr, clock());
    node->moveToThread(thread);
    // Works because the port was made without a parent, as an object with a parent cannot change
    // threads.
    port->moveToThread(thread);
    connect(thread, &QThread::started, node, &VoruRero::begin);
    // The link is deleted here once its thread has ended, so that the devices and windows holding it on this
    // thread never see it half gone.
    connect(thread, &QThread::finished, this, [this, thread] { onThreadFinished(thread); }, Qt::QueuedConnection);
    m_links.append({node, thread, port});

    // The thread is not running yet, so node and port can still be called directly.
    node->setLogOutput(m_settings->getLogOutput());
    node->setAskRssi(m_askRssi);
    if (!m_knownPorts.contains(port->portName()))
        m_knownPorts.append(port->portName());
    // Connected before the start, so that none of the node's first signals is missed.
    connectNode(node);
    thread->start(QThread::HighPriority);

    // Adding it after the start is early enough: the node's signals are queued and get handled
    // only once this method has returned.
    m_nodes.append(node);
    qCDebug(lcReceivers) << "NOW NODES" << m_nodes.size();
    emit titleChanged();
    emit capacityUpdated();

    dropProbes();
    emit iconChanged();
    // The ports just dropped are probed again right away; skipPort() now leaves out this one.
    connectionTimerHandler();
}

// Everything is queued, since a node emits on its own thread while the handlers touch devices
// living on this one. Reports about a device look it up by name when they run, so one that comes
// after the device was removed does nothing.
void Vori3r6Receiver::connectNode(VoruRero* node)
{
    auto& c = m_nodeConnections;
    const auto q = Qt::QueuedConnection;
    c << connect(node, &VoruRero::deviceFound, this,
                 [this](QString name, QStringList channels, int samplingRate, QStringList variants) {
                     // The node gives only a name, so it serves as the serial number too.
                     AbstractDeviceInfo info;
                     info.deviceName = name;
                     info.serialNumber = name;
                     info.channelCount = int(channels.size());
                     info.samplingRate = samplingRate;
                     info.variants = variants;
                     emit deviceFound(info);
                     checkSearchState();
                 }, q);
    c << connect(node, &VoruRero::onDisconnected, this, [this, node] { onNodeLost(node); }, q);
    // A restarted node has lost its connections and is handed its share again.
    c << connect(node, &VoruRero::restarted, this, [this, node] {
        handAssignment(node, node->serialNumber());
        checkSearchState();
    }, q);
    // remove() is true only the first time, so a node let go gets its share back once.
    c << connect(node, &VoruRero::gotSerialNumber, this, [this, node](QString serial) {
        // A node this receiver let go is known again by its serial: it relays what it was given before.
        if (m_released.remove(serial))
            handAssignment(node, serial);
    }, q);
    c << connect(node, &VoruRero::searchStarted, this, [this] { setSearching(true); }, q);
    c << connect(node, &VoruRero::searchFinished, this, [this] { setSearching(false); }, q);
    c << connect(node, &VoruRero::deviceConnected, this,
                 [this, node](QString name, QStringList channels, int rate) {
                     onDeviceConnected(node, name, channels, rate);
                 }, q);
    // The device stays in the list and waits, so it can go on when the node finds it again.
    c << connect(node, &VoruRero::deviceLost, this, [this](QString name) {
        if (NodeDevice* device = nodeDevice(name))
            device->setConnState(AbstractDevice::AWAITING_CONNECTION);
        checkSearchState();
    }, q);
    c << connect(node, &VoruRero::newValues, this, [this](QString name, SampleBlock values) {
        NodeDevice* device = nodeDevice(name);
        if (!device)
            return;
        device->emitSample(std::move(values));
        // Samples prove the connection, so a device marked as lost counts as connected again
        // without a separate report.
        device->setConnState(AbstractDevice::CONNECTED);
        // Asked only during a search, to spare counting the devices at every block.
        if (m_searching)
            checkSearchState();
    }, q);
    c << connect(node, &VoruRero::onBadLinkPacket, this, [this](QString name) {
        if (NodeDevice* device = nodeDevice(name)) {
            DataCounter* counter = device->dataCounter();
            // A count below zero is taken as none yet: -1 becomes 1 with the first bad packet.
            counter->badPackets = qMax(0, counter->badPackets) + 1;
        }
    }, q);
    c << connect(node, &VoruRero::onLostPacket, this, [this](QString name, int packets) {
        // The node reports a running figure, so it replaces the old one, whereas bad packets are
        // added up here.
        if (NodeDevice* device = nodeDevice(name))
            device->dataCounter()->lostPackets = packets;
    }, q);
    c << connect(node, &VoruRero::newAccelerometerData, this, [this](QString name, SampleBlock values) {
        if (NodeDevice* device = nodeDevice(name))
            device->emitAccelerometerSample(std::move(values));
    }, q);
    c << connect(node, &VoruRero::deviceBatteryUpdated, this, [this](QString name, int battery) {
        if (NodeDevice* device = nodeDevice(name))
            device->setBatteryLevel(battery);
    }, q);
    c << connect(node, &VoruRero::deviceRssiUpdated, this, [this](QString name, int rssi) {
        if (NodeDevice* device = nodeDevice(name))
            device->setRssi(rssi);
    }, q);
    c << connect(node, &VoruRero::gotModelNumber, this, [this](QString name, QString model) {
        if (NodeDevice* device = nodeDevice(name)) {
            device->modelNumber = model;
            emit device->deviceInfoChanged();
        }
    }, q);
    c << connect(node, &VoruRero::gotFirmwareVersion, this, [this](QString name, QString firmware) {
        if (NodeDevice* device = nodeDevice(name)) {
            device->firmwareText = firmware;
            emit device->deviceInfoChanged();
        }
    }, q);
}

// Sends a node the share innerConnectToDevices() noted under its serial; a serial without an entry
// gets nothing.
void Vori3r6Receiver::handAssignment(VoruRero* node, const QString& serial)
{
    if (!m_nodeAssignments.contains(serial))
        return;
    const QStringList list = m_nodeAssignments.value(serial);
    QMetaObject::invokeMethod(node, [node, list] { node->bleConnectToDevices(list); }, Qt::QueuedConnection);
}

// Null both for an unknown name and for a device that is not a NodeDevice.
NodeDevice* Vori3r6Receiver::nodeDevice(const QString& name) const
{
    return qobject_cast<NodeDevice*>(deviceByName(name));
}

// Only asks the node to end. Calls queued earlier run first, then shutdown(), then the thread
// quits, and its finished signal brings the deletion in onThreadFinished(). Until then the node's
// pointer stays valid.
void Vori3r6Receiver::retire(VoruRero* node)
{
    QMetaObject::invokeMethod(node, [node] {
        node->shutdown();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
}

// Deletes a link once nothing runs on its thread any more. A thread shutdownNodes() has taken over
// is no longer in m_links, and nothing happens.
void Vori3r6Receiver::onThreadFinished(QThread* thread)
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (m_links.at(i).thread != thread)
            continue;
        const Link link = m_links.takeAt(i);
        // Covers a thread that ended without onNodeLost() having taken its node off the list.
        m_nodes.removeAll(link.node);
        delete link.node;
        delete link.port.data();
        thread->deleteLater();
        return;
    }
}

void Vori3r6Receiver::onNodeLost(VoruRero* node)
{
    // The report may have been queued before setEnabled(false) let the node go, or come twice;
    // either way the work is already done.
    if (!m_nodes.contains(node))
        return;
    // The loop runs over a copy, because removing a device changes the list.
    const QList<AbstractDevice*> snapshot = m_devices;
    for (AbstractDevice* device : snapshot) {
        auto* relayed = qobject_cast<NodeDevice*>(device);
        if (relayed && relayed->node == node)
            removeDevice(device, true);
    }
    m_nodes.removeOne(node);
    emit titleChanged();
    // The capacity shrinks with the node; the connection dialog reads it again.
    emit capacityUpdated();
    checkSearchState();
    emit iconChanged();
    // Comes last: the devices no longer point to the node by the time it shuts down.
    retire(node);
}

// Links a device to the node that relays it, making the device if its name is new. A known device
// keeps its object, and with it whatever views and files hang on it.
void Vori3r6Receiver::onDeviceConnected(VoruRero* node, QString name, QStringList channels, int samplingRate)
{
    auto* device = nodeDevice(name);
    QString slotName = name;
    if (!device) {
        QString base = name;
        QString variant;
        const qsizetype open = name.indexOf(QLatin1Char('['));
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        // "AB12[x2]" gives the base "AB12" and the variant "x2"; the new device and its slot go by
        // the base.
        if (open >= 0 && close >= 0) {
            variant = name.mid(open + 1, close - open - 1);
            base = name.left(open);
        }
        device = new NodeDevice(base, channels, samplingRate, variant, this);
        addDevice(device, true);
        device->setConnState(AbstractDevice::CONNECTED);
        slotName = base;
    }
    // Set at every connection, since a device can come back through another node or in another
    // slot.
    device->node = node;
    device->slotIndex = node->deviceIndex(slotName);
    device->setConnState(AbstractDevice::CONNECTED);
    checkSearchState();
}

// Emits on each call, even when the state stays the same, as when several nodes report a search.
void Vori3r6Receiver::setSearching(bool searching)
{
    m_searching = searching;
    if (searching)
        emit searchStarted();
    else
        emit searchFinished();
}

// Compares counts, not names: with three devices wanted and two connected a search is on, and the
// third ends it. With no wanted devices only the nodes' own reports switch the state.
void Vori3r6Receiver::checkSearchState()
{
    const qsizetype wanted = m_autoConnectDevices.size();
    if (wanted == 0)
        return;
    const qsizetype connected = std::count_if(m_devices.cbegin(), m_devices.cend(), [](AbstractDevice* device) {
        return device->connectionState() == AbstractDevice::CONNECTED;
    });
    if (connected == wanted && m_searching)
        setSearching(false);
    else if (connected != wanted && !m_searching)
        setSearching(true);
}

void Vori3r6Receiver::innerConnectToDevices()
{
    m_autoConnecting = true;
    if (m_nodes.isEmpty() || m_autoConnectDevices.isEmpty())
        return;
    // Devices beyond the capacity are left out. The rest are dealt out in turn: five devices on
    // two nodes give the first node numbers 0, 2 and 4 and the second 1 and 3.
    const qsizetype n = qMin<qsizetype>(m_autoConnectDevices.size(), capacity());
    QList<QStringList> shares(m_nodes.size());
    for (qsizetype i = 0; i < n; ++i)
        shares[i % m_nodes.size()].append(m_autoConnectDevices.at(i));
    m_nodeAssignments.clear();
    for (qsizetype j = 0; j < m_nodes.size(); ++j) {
        VoruRero* node = m_nodes.at(j);
        const QStringList share = shares.at(j);
        qCDebug(lcReceivers) << "NODE" << node->portName() << j << share;
        // Kept by serial, not by pointer, so that a node which restarts or comes back as a new
        // object gets the same share.
        m_nodeAssignments.insert(node->serialNumber(), share);
        // The call comes up to several times 700 ms later, and the node may be gone by then.
        QPointer<VoruRero> guarded(node);
        // Nodes started together would answer at once; 700 ms apart their connections do not collide.
        DeviceTimer::singleShot(int(j * 700), this, [guarded, share] {
            if (VoruRero* target = guarded.data())
                QMetaObject::invokeMethod(target, [target, share] { target->bleConnectToDevices(share); },
                                          Qt::QueuedConnection);
        });
    }
    // Only the flag is set; searchStarted() goes out when a node reports that its search has
    // begun.
    m_searching = true;
}

// Always begins with stopSearch(), so the device list starts empty. With autoConnect no scan is
// started: the nodes get their devices by name from innerConnectToDevices().
void Vori3r6Receiver::startSearch(bool autoConnect)
{
    qCDebug(lcReceivers) << "STARTING SEARCH!";
    stopSearch();
    m_autoConnecting = autoConnect;
    if (autoConnect || m_nodes.isEmpty())
        return;
    qCDebug(lcReceivers) << "Start search";
    for (VoruRero* node : std::as_const(m_nodes)) {
        qCDebug(lcReceivers) << "NODE" << node->serialNumber();
        QMetaObject::invokeMethod(node, [node] { node->bleStartScan(); }, Qt::QueuedConnection);
    }
    m_searching = true;
    emit searchStarted();
}

void Vori3r6Receiver::stopSearch()
{
    for (VoruRero* node : std::as_const(m_nodes))
        QMetaObject::invokeMethod(node, [node] { node->bleStop(); }, Qt::QueuedConnection);
    // searchFinished() goes out only if a search was on; devicesCleared() follows in either case.
    if (m_searching) {
        m_searching = false;
        emit searchFinished();
    }
    m_devices.clear();
    emit devicesCleared();
}

void Vori3r6Receiver::disconnectDevices()
{
    // Forgotten before the nodes stop, or a node restarting or returning afterwards would be told
    // to connect the devices again.
    m_nodeAssignments.clear();
    m_released.clear();
    for (VoruRero* node : std::as_const(m_nodes))
        QMetaObject::invokeMethod(node, [node] { node->bleStop(); }, Qt::QueuedConnection);
    AbstractReceiver::disconnectDevices();
}

// Lets all ports go, or allows the scan to take them again. Switching on sets only the flag; the
// nodes come back through the next probe rounds.
void Vori3r6Receiver::setEnabled(bool enable)
{
    m_enabled = enable;
    if (!enable) {
        // Cut first, so that the nodes' reports on their way out do not remove the devices kept
        // below.
        m_nodeConnections.clear();
        // The devices stay listed as lost, as when a node reports one lost: the pages keep their processors,
        // views and record files, and a node that answers again gets its share back and streams into them.
        for (AbstractDevice* device : std::as_const(m_devices)) {
            if (auto* relayed = qobject_cast<NodeDevice*>(device)) {
                // The node is deleted once its thread ends, so the device must not keep pointing
                // to it.
                relayed->node = nullptr;
                relayed->setConnState(AbstractDevice::AWAITING_CONNECTION);
            }
        }
        // Emptied before the nodes are retired, so nothing called from here on finds a node that
        // is going.
        const QList<VoruRero*> nodes = std::exchange(m_nodes, {});
        for (VoruRero* node : nodes) {
            // Remembered for gotSerialNumber, which gives a returning node its share; without a
            // serial it could not be told apart.
            if (const QString serial = node->serialNumber(); !serial.isEmpty())
                m_released.insert(serial);
            QMetaObject::invokeMethod(node, [node] {
                node->bleStop();
                node->clearPort();
            }, Qt::QueuedConnection);
            retire(node);
        }
        dropProbes();
        // The devices now wait, so with devices wanted this turns the state to searching.
        checkSearchState();
    }
    // The ports need a moment to be let go (or taken back) before anyone else opens them.
    QEventLoop wait;
    // The caller is held for three seconds while events go on: timers, probe answers and ended
    // threads are handled inside this call, so the state may have changed when it returns.
    DeviceTimer::singleShot(3000, &wait, [&wait] { wait.quit(); });
    wait.exec();
    emit titleChanged();
}

// Until looks are set the icon is empty, the settings widget null and the menus stay as they are.
QIcon Vori3r6Receiver::icon() const
{
    return looks().icon ? looks().icon(this) : QIcon();
}

QWidget* Vori3r6Receiver::getSettingsWidget()
{
    return looks().settingsWidget ? looks().settingsWidget(this) : nullptr;
}

void Vori3r6Receiver::fillSettingsMenu(QMenu& menu)
{
    if (looks().settingsMenu && !m_nodes.isEmpty())
        looks().settingsMenu(this, menu);
}

void Vori3r6Receiver::fillDeviceMenu(AbstractDevice* device, QMenu& menu)
{
    if (looks().deviceMenu && device)
        looks().deviceMenu(this, device, menu);
}

// Only ports with a node in use and a known version get an entry; a known port whose node has gone
// finds no match and is left out.
QMap<QString, QString> Vori3r6Receiver::nodeVersions() const
{
    QMap<QString, QString> versions;
    for (const QString& port : m_knownPorts) {
        for (VoruRero* node : m_nodes) {
            if (node->portName() != port)
                continue;
            const QString version = node->version();
            qCDebug(lcReceivers) << "NODE" << port << version;
            if (!version.isEmpty())
                versions.insert(port, version);
            break;
        }
    }
    return versions;
}

// Copies the figures out, so that the table and the icon are drawn from plain values and need no
// node.
QList<Vori3r6Receiver::NodeStatus> Vori3r6Receiver::nodeStatuses() const
{
    QList<NodeStatus> statuses;
    for (VoruRero* node : m_nodes)
        statuses.append({node->portName(), node->serialNumber(), node->version(), node->connectedDevices(),
                         node->temperature(), node->lagTimeMs()});
    return statuses;
}

QString Vori3r6Receiver::statusTable(const QList<NodeStatus>& nodes)
{
    QList<NodeStatus> sorted = nodes;
    // Names are compared as text, so COM10 stands before COM3; equal names keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NodeStatus& a, const NodeStatus& b) { return a.portName < b.portName; });
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"5\" border=0 style=\"width: 100%;\">")
                   + QStringLiteral("<tr style=\"color: #999\"><td>COM</td><td width=\"70\">SN</td><td>") + tr("Version")
                   + QStringLiteral("</td><td>N</td><td style=\"text-align: right\" width=\"50\">") + tr("Temp")
                   + QStringLiteral("</td><td width=\"100\" style=\"text-align: right\">") + tr("Ping")
                   + QStringLiteral("</td></tr>");
    for (const NodeStatus& node : std::as_const(sorted)) {
        const int t = roundedUp(node.temperature);
        QString colour = QStringLiteral("#159");
        // Up to 30 degrees stays blue, 31 to 40 is green, 41 to 50 yellow, 51 to 60 orange and
        // anything above red. The text lands inside a style attribute, which is how red can bring
        // its bold along.
        if (t > 60)
            colour = QStringLiteral("#C30; font-weight: bold");
        else if (t > 50)
            colour = QStringLiteral("#C60");
        else if (t > 40)
            colour = QStringLiteral("#FC0");
        else if (t > 30)
            colour = QStringLiteral("#3C0");
        // The column is headed COM already, so COM7 is shown as 7. A temperature below one degree
        // is shown as a question mark.
        html += QStringLiteral("<tr><td style=\"color: #CCC\">") + QString(node.portName).remove(QLatin1String("COM"))
                + QStringLiteral("</td>  <td>") + node.serialNumber.toHtmlEscaped()
                + QStringLiteral("</td>  <td style=\"color: #159\">") + node.version.toHtmlEscaped()
                + QStringLiteral("</td>  <td>") + QString::number(node.devices)
                + QStringLiteral("</td>  <td style=\"text-align: right; color: ") + colour + QStringLiteral("\">")
                + (t < 1 ? QStringLiteral("?") : QString::number(t)) + QStringLiteral("°C</td>")
                + QStringLiteral("<td style=\"text-align: right; color: #C06\">") + QString::number(node.lagTimeMs)
                + QStringLiteral("ms</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

QImage Vori3r6Receiver::iconImage(const QList<NodeStatus>& nodes, const QColor& mainColor)
{
    // The null image lets a caller tell that there is no node to draw.
    if (nodes.isEmpty())
        return {};
    QImage image(24, 24, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const qsizetype count = nodes.size();
    // One node gets a single cell, two stand above each other, three or four fill two by two and
    // more fill two by three.
    const int columns = count <= 2 ? 1 : 2;
    const int rows = count == 1 ? 1 : count <= 4 ? 2 : 3;
    static const QPen orange(QColor(0xFF8800), 1);
    static const QPen red(QColor(0xCC3300), 1);

    QPainter painter(&image);
    // Centres the grid of 8-pixel cells: for two by three the first cell starts at (5, 1). The
    // extra pixel leaves room for the red frame, which begins at -1.
    painter.translate((24 - 8 * columns) / 2 + 1, (24 - 8 * rows) / 2 + 1);
    // Six cells are the most that fit, so a seventh node is not drawn.
    const int shown = int(qMin<qsizetype>(count, columns * rows));
    for (int i = 0; i < shown; ++i) {
        const NodeStatus& node = nodes.at(i);
        const int t = roundedUp(node.temperature);
        painter.save();
        // The cells fill row by row: with two columns the node at index 3 is moved by (8, 8).
        painter.translate(8 * (i % columns), 8 * (i / columns));
        painter.setBrush(Qt::NoBrush);
        QPen pen(mainColor, 1);
        if (t >= 60)
            pen = red;
        else if (t >= 51)
            pen = orange;
        // A one-pixel pen makes a rectangle one pixel larger than its size, so this frame covers
        // the whole 8-pixel cell around the 6-pixel square, and a hot node gets a double border.
        if (t >= 60) {
            painter.setPen(red);
            painter.drawRect(-1, -1, 7, 7);
        }
        painter.setPen(pen);
        painter.drawRect(0, 0, 5, 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mainColor);
        static const QPoint dots[4] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
        // One dot per connected device, in a two by two block; five or more look the same as four.
        const int devices = qMin(4, node.devices);
        for (int d = 0; d < devices; ++d)
            painter.drawRect(QRect(dots[d], QSize(1, 1)));
        // Takes back this cell's shift, or the next one would be added to it.
        painter.restore();
    }
    return image;
}
