#pragma once

// What the BLE driver tests share: the console entries as the user sees them, the event loop and the stepped
// device clock moved together, and a simulated host installed for the test's lifetime.

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include "core/clock.h"
#include "core/globalconsole.h"
#include "devices/blehost.h"
#include "devices/devicetimer.h"
#include "simulators/simulatedblehost.h"

// Entries written to the console from its construction on, each as "TYPE message" or "message".
class ConsoleLog : public QObject
{
public:
    ConsoleLog()
    {
        connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this,
                [this](const QString& entry) { m_entries << entry.mid(13); });
    }
    QStringList entries() const { return m_entries; }
    bool has(const QString& entry) const { return m_entries.contains(entry); }
    int count(const QString& entry) const { return int(m_entries.count(entry)); }
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

// Handles what the devices queued, several rounds deep.
inline void pump(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// Moves the device clock on by ms in steps, handling the queued ticks after each step.
inline void run(qint64 ms, qint64 step = 10)
{
    for (qint64 done = 0; done < ms;) {
        const qint64 now = qMin(step, ms - done);
        SteppedDeviceTimer::advance(now);
        pump(4);
        done += now;
    }
}

// The simulated Bluetooth host and the stepped device timers, from construction to destruction.
class SimulatedBluetooth
{
public:
    SimulatedBluetooth()
    {
        SteppedDeviceTimer::install(true);
        BleHost::setInstance(&host);
    }
    ~SimulatedBluetooth()
    {
        pump();
        BleHost::setInstance(nullptr);
        SteppedDeviceTimer::install(false);
    }
    SimulatedBleHost host;
};
