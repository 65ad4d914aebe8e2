/*
 * Keeps a list of armed deadlines and one thread that sleeps until the nearest of them. arm adds
 * an entry, run interrupts the engines that are overdue, and disarm removes the entry and reports
 * whether that happened. One mutex guards all shared state.
 */
#include "dsp/formulawatchdog.h"

#include <QJSEngine>

#include <algorithm>

FormulaWatchdog& FormulaWatchdog::instance()
{
    static FormulaWatchdog watchdog;
    return watchdog;
}

FormulaWatchdog::FormulaWatchdog() : worker([this] { run(); })
{
}

FormulaWatchdog::~FormulaWatchdog()
{
    {
        // Setting the flag under the lock keeps the thread from missing the wake-up between
        // testing it and waiting.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

quint64 FormulaWatchdog::arm(QJSEngine* engine, int milliseconds)
{
    std::lock_guard lock(mutex);
    Entry e;
    e.id = nextId++;
    e.engine = engine;
    e.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    entries.push_back(e);
    // the thread looks at every entry when it wakes: it needs waking only for a deadline before its own
    if (e.deadline < sleepsUntil)
        wake.notify_all();
    return e.id;
}

bool FormulaWatchdog::disarm(quint64 token)
{
    std::lock_guard lock(mutex);
    auto it = std::find_if(entries.begin(), entries.end(), [token](const Entry& e) { return e.id == token; });
    if (it == entries.end())
        return false;
    // A fired entry stays listed until here, so the interruption can still be reported; an unknown
    // token gives false.
    const bool fired = it->fired;
    entries.erase(it);
    return fired;
}

void FormulaWatchdog::run()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (Entry& e : entries) {
            if (e.fired)
                continue;
            if (e.deadline <= now) {
                // Under the lock: the owner cannot disarm and delete the engine meanwhile.
                e.engine->setInterrupted(true);
                e.fired = true;
            } else {
                next = std::min(next, e.deadline);
            }
        }
        // Published before the wait releases the lock, so arm can tell whether its deadline is
        // earlier and needs a wake-up.
        sleepsUntil = next;
        if (next == std::chrono::steady_clock::time_point::max())
            wake.wait(lock);
        else
            wake.wait_until(lock, next);
        sleepsUntil = std::chrono::steady_clock::time_point::min();
    }
}
