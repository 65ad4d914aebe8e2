/*
 * Passes decoded blocks from the drivers on to listeners and keeps the connection, battery and
 * identity state they ask for. An arriving block also drives the connection state: the first one
 * after a disconnect moves the device to CONNECTED without the driver saying so. Connection and
 * battery changes are stored before they are signalled, and setting the same value again stays
 * silent.
 */
#include "devices/abstractdevice.h"

#include "devices/datacounter.h"

AbstractDevice::AbstractDevice(QObject* parent) : QObject(parent), m_dataCounter(new DataCounter(3000)) {}

AbstractDevice::~AbstractDevice()
{
    m_connections.clear();
    delete m_dataCounter;
}

void AbstractDevice::emitSample(QList<QList<float>> channelWise)
{
    if (channelWise.isEmpty())
        return;
    // The counter is fed samples per channel, taken from the first list: two lists of 12 count as
    // 12, not 24.
    m_dataCounter->addFrame(int(channelWise.first().size()));
    emit dataReady(channelWise);
    if (m_connectionState != CONNECTED)
        setConnectedState(CONNECTED);
}

void AbstractDevice::emitAccelerometerSample(QList<QList<float>> channelWise)
{
    if (channelWise.isEmpty())
        return;
    emit accelerometerDataReady(channelWise);
}

void AbstractDevice::setConnected(bool isConnected)
{
    setConnectedState(isConnected ? CONNECTED : NOT_CONNECTED);
}

void AbstractDevice::setConnectedState(AbstractDevice::ConnectionState state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    emit connectionStateChanged();
    // A slot of connectionStateChanged may have moved the state on; the signal follows the latest.
    if (m_connectionState == NOT_CONNECTED)
        emit disconnected();
    else if (m_connectionState == CONNECTED)
        emit connected();
}

// "AR8 (0035)" gives "0035", "Ardena-4" gives "4", and a name with an unclosed bracket or neither
// mark gives itself. The result is cached, so a later change of m_name does not show.
QString AbstractDevice::serialNumber()
{
    if (!m_serialNumber.isEmpty())
        return m_serialNumber;
    if (m_name.isEmpty())
        return QString();
    QString serial;
    const qsizetype open = m_name.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = m_name.indexOf(QLatin1Char(')'), open + 1);
        if (close > open)
            serial = m_name.mid(open + 1, close - open - 1);
    } else {
        const qsizetype dash = m_name.lastIndexOf(QLatin1Char('-'));
        if (dash >= 0)
            serial = m_name.mid(dash + 1);
    }
    if (serial.isEmpty())
        serial = m_name;
    m_serialNumber = serial;
    return m_serialNumber;
}

void AbstractDevice::setRssi(int rssi)
{
    m_rssi = rssi;
    emit rssiChanged();
}

float AbstractDevice::dataRate() const
{
    return m_dataCounter ? float(m_dataCounter->dataRate()) : 0.0f;
}

QString AbstractDevice::privateName()
{
    return m_privateName.isEmpty() ? m_name : m_privateName;
}

QString AbstractDevice::firmwareVersion()
{
    // 1003 becomes "1.3"; a value below 1000 is all minor, so 999 becomes "0.999".
    const int major = m_firmwareVersion >= 1000 ? m_firmwareVersion / 1000 : 0;
    const int minor = m_firmwareVersion >= 1000 ? m_firmwareVersion % 1000 : m_firmwareVersion;
    return QString::number(major) + QLatin1Char('.') + QString::number(minor);
}

void AbstractDevice::setBatteryLevel(int level)
{
    // Only the upper end is limited, so 104 is stored as 100.
    const int value = qMin(level, 100);
    if (value == m_batteryLevel)
        return;
    m_batteryLevel = value;
    emit batteryLevelUpdated(value);
}
