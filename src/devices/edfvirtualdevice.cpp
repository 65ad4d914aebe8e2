/*
 * Replays a record file from memory: setPath() loads every channel, start() rewinds and runs the
 * timer, and each tick turns the time elapsed on the timer's clock into a number of samples and
 * emits them in blocks. The read position, last tick time and fractional carry persist between
 * ticks, so the pace follows the clock and not the count of ticks. close() drops the samples, so
 * setPath() has to load them again before a restart.
 */
#include "devices/edfvirtualdevice.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

#include "devices/datacounter.h"
#include "devices/deviceslog.h"
#include "devices/devicetimer.h"
#include "core/clock.h"
#include "records/edfreader.h"

const QString EDFVirtualDevice::deviceName = QStringLiteral("EDFVirtualDevice");

EDFVirtualDevice::EDFVirtualDevice(QObject* parent) : AbstractDevice(parent)
{
    m_timer = DeviceTimer::create(this);
    m_timer->setInterval(40);
    // The counter must measure on the clock that paces the ticks, or a stepped replay would show a
    // rate taken from another time.
    m_dataCounter->setClock(m_timer->clock());
    connect(m_timer, &DeviceTimer::timeout, this, &EDFVirtualDevice::onDataTimer);
    m_name = deviceName;
    setConnectedState(CONNECTED);
}

EDFVirtualDevice::~EDFVirtualDevice()
{
    delete m_reader;
}

bool EDFVirtualDevice::setPath(QString path)
{
    m_path = path;
    if (m_reader)
        m_reader->deleteLater();
    m_reader = new EDFReader(path, nullptr);
    // The old record goes before any check, so a failed load leaves the device empty and start()
    // refuses to run.
    m_samples.clear();
    m_samplesPerChannel = 0;
    m_readPosition = 0;
    setLastError(QString());

    if (!QFileInfo(path).isFile()) {
        setLastError(tr("The record file %1 does not exist").arg(path));
        qCDebug(lcDevices) << "Error opening file" << QFileInfo(path).fileName() << "(no such file)";
        return false;
    }
    if (!m_reader->open()) {
        const int code = m_reader->edfHeader().file_type;
        setLastError(tr("The record file %1 cannot be read (error %2)").arg(path).arg(code));
        qCDebug(lcDevices) << "Error opening file" << QFileInfo(path).fileName() << code;
        return false;
    }

    const int channels = m_reader->channelCount;
    const qint64 length = m_reader->samplesPerChannel;
    const float rate = m_reader->samplingRate;
    // A header that promises no signal, no sensible rate or more samples than a list can hold
    // would replay nothing or nonsense: keep the device empty and say why.
    QString problem;
    // NaN answers false to both range comparisons, so only isfinite() rejects it. The length limit
    // is what lets the count fit the qint32 fields below.
    if (channels <= 0)
        problem = tr("it holds no signal to replay");
    else if (!std::isfinite(rate) || rate <= 0.0f || rate > MaxSamplingRate)
        problem = tr("its sampling rate %1 Hz is not usable").arg(double(rate));
    else if (length < 0 || length > std::numeric_limits<qint32>::max())
        problem = tr("its length of %1 samples is not usable").arg(length);
    if (!problem.isEmpty()) {
        setLastError(tr("The record file %1 cannot be replayed: %2").arg(path, problem));
        qCDebug(lcDevices) << "Error opening file" << QFileInfo(path).fileName() << problem;
        m_reader->close();
        return false;
    }

    m_channelCount = channels;
    m_samplesPerChannel = qint32(length);
    m_samplingRate = rate;
    // At 250 Hz this is 0.25, which makes 10 samples for a 40 ms tick.
    m_samplesPerMs = rate / 1000.0f;
    m_channelNames.clear();
    m_samples.reserve(channels);
    for (int i = 0; i < channels; ++i) {
        m_samples.append(m_reader->getChannelDataFloat(unsigned(i), 0, m_samplesPerChannel));
        m_channelNames.append(m_reader->getChannelName(i).trimmed());
    }
    m_reader->close();
    return true;
}

void EDFVirtualDevice::setPublicName(QString name)
{
    m_name = name;
}

void EDFVirtualDevice::open()
{
    if (!m_samples.isEmpty())
        m_timer->start();
}

void EDFVirtualDevice::close()
{
    m_timer->stop();
    m_samples.clear();
    if (m_reader)
        m_reader->deleteLater();
    // Cleared because the destructor deletes this pointer and setPath() tests it, while
    // deleteLater() leaves it dangling.
    m_reader = nullptr;
}

// The requested rate is ignored: the file's own rate sets the pace.
bool EDFVirtualDevice::start(int)
{
    if (m_samples.isEmpty()) {
        // A message left by a failed setPath() is more precise, so it is kept.
        if (lastError().isEmpty())
            setLastError(tr("No record file is loaded"));
        return false;
    }
    // Marks that no tick has come yet: the first one only records its time and emits nothing, so
    // time spent stopped is not replayed.
    m_lastTickTime = -1;
    m_readPosition = 0;
    m_timer->start();
    return true;
}

bool EDFVirtualDevice::stop()
{
    m_timer->stop();
    return true;
}

void EDFVirtualDevice::calcSampleOnPack()
{
    const qint64 now = m_timer->clock()->monotonicMs();
    int samples = 0;
    if (m_lastTickTime >= 0 && now >= m_lastTickTime) {
        // The fraction is carried over so that it is not lost at each tick. At 256 Hz a 40 ms tick
        // is worth 10.24 samples: from a carry of 0, four ticks send 10 each and the fifth sends
        // 11.
        const float x = float(now - m_lastTickTime) * m_samplesPerMs + m_carry;
        const float whole = std::floor(x);
        m_carry = x - whole;
        samples = whole > float(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max()
                                                                     : int(whole);
    }
    m_lastTickTime = now;
    m_samplesPerTick = samples;
}

void EDFVirtualDevice::onDataTimer()
{
    calcSampleOnPack();
    qint64 samples = m_samplesPerTick;
    if (samples <= 0)
        return;
    // A tick that passes the file's end goes on from its first sample, so the replay keeps the wall clock; each
    // loop ends a block of its own, so no block runs across the end.
    do {
        // Added in 64 bits, since position and count can each be near the qint32 limit. With 1000
        // samples, position 995 and 10 due, the first pass emits 995 to 999 and the second 0 to 4.
        const qint64 end = qMin<qint64>(qint64(m_readPosition) + samples, m_samplesPerChannel);
        const qsizetype count = qsizetype(qMax<qint64>(0, end - m_readPosition));
        QList<QList<float>> block;
        block.reserve(m_samples.size());
        for (const QList<float>& channel : std::as_const(m_samples))
            block.append(channel.mid(m_readPosition, count));
        // Position and remainder are settled before emitSample(), and the loop condition looks at
        // m_samples again after it, so a receiver that closes the device during the call ends the
        // loop.
        m_readPosition = end < m_samplesPerChannel ? qint32(end) : 0;
        samples -= count;
        emitSample(block);
    } while (samples > 0 && m_samplesPerChannel > 0 && !m_samples.isEmpty());
}
