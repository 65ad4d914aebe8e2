#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// Keeps a worker reading for the caller off the processor the caller runs on: the scheduler may put the worker
// there, or move it there while it reads, where it stops the caller until the read is done while another
// processor allowed to both is idle (about one open in five with two). Linux only; elsewhere it does nothing.
class OffTheCallersProcessor
{
public:
    explicit OffTheCallersProcessor(int callers)
    {
#ifdef Q_OS_LINUX
        if (callers < 0 || sched_getaffinity(0, sizeof(m_allowed), &m_allowed) != 0 || CPU_COUNT(&m_allowed) < 2
            || !CPU_ISSET(callers, &m_allowed))
            return;
        cpu_set_t others = m_allowed;
        CPU_CLR(callers, &others);
        m_kept = sched_setaffinity(0, sizeof(others), &others) == 0;
#else
        Q_UNUSED(callers);
#endif
    }
    ~OffTheCallersProcessor()
    {
#ifdef Q_OS_LINUX
        if (m_kept)
            sched_setaffinity(0, sizeof(m_allowed), &m_allowed);
#endif
    }
    OffTheCallersProcessor(const OffTheCallersProcessor&) = delete;
    OffTheCallersProcessor& operator=(const OffTheCallersProcessor&) = delete;

    // the processor the calling thread runs on, or -1
    static int current()
    {
#ifdef Q_OS_LINUX
        return sched_getcpu();
#else
        return -1;
#endif
    }

private:
#ifdef Q_OS_LINUX
    cpu_set_t m_allowed{};
#endif
    bool m_kept = false;
};
