#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QJSEngine;

// Interrupts a JavaScript evaluation that runs past its deadline, from a thread of its own
// (the evaluation blocks the thread it runs on, so a timer there could never fire).
class FormulaWatchdog
{
public:
    static FormulaWatchdog& instance();

    quint64 arm(QJSEngine* engine, int milliseconds);
    // Returns true when the deadline had passed and the engine was interrupted; the caller then
    // lifts the interruption before the engine is used again.
    bool disarm(quint64 token);

private:
    FormulaWatchdog();
    ~FormulaWatchdog();
    void run();

    struct Entry
    {
        quint64 id = 0;
        QJSEngine* engine = nullptr;
        std::chrono::steady_clock::time_point deadline;
        bool fired = false;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Entry> entries;
    // the deadline the thread waits for; the earliest time while it is awake
    std::chrono::steady_clock::time_point sleepsUntil = std::chrono::steady_clock::time_point::min();
    quint64 nextId = 1;
    bool stopping = false;
    std::thread worker;
};
