#pragma once

// What a benchmark's figures were taken under: the build type, Qt's platform plugin, the cores the process may
// run on and the machine's load, in the context lines printed before the figures; and the load when each
// benchmark ends, as a counter beside its own figures.

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <sched.h>

namespace benchcontext {

// The one-minute load average, or -1 where the system does not say.
inline double load()
{
    std::ifstream in("/proc/loadavg");
    double value = -1;
    in >> value;
    return in ? value : -1;
}

inline int coresAllowed()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Once the application object (if any) exists, before the benchmarks run.
inline void describe()
{
    benchmark::AddCustomContext("build_type", SIGMORA_BUILD_TYPE);
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    benchmark::AddCustomContext("qt_platform", gui ? QGuiApplication::platformName().toStdString() : "none (no GUI)");
    benchmark::AddCustomContext("cores_allowed", std::to_string(coresAllowed()));
    benchmark::AddCustomContext("load_at_start", std::to_string(load()));
}

inline void noteLoad(benchmark::State& state)
{
    state.counters["load"] = load();
}

} // namespace benchcontext
