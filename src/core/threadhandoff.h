#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

// What ThreadSanitizer cannot see inside a Qt built without it, told to it here; without the sanitizer these are the
// calls alone. Otherwise it takes every hand-over between two threads through Qt for a race.

// QWaitCondition::wait unlocks the mutex and locks it again inside Qt.
inline bool waitUnlocking(QWaitCondition& condition, QMutex* mutex,
                          QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    QtTsan::mutexPreUnlock(mutex, 0u);
    QtTsan::mutexPostUnlock(mutex, 0u);
    const bool woken = condition.wait(mutex, deadline);
    QtTsan::mutexPreLock(mutex, 0u);
    QtTsan::mutexPostLock(mutex, 0u, 0);
    return woken;
}

// What goes from one thread to another through Qt: an event posted to its loop (handed over by Qt's own lock), or
// what a thread did before QThread::wait returns (which it may do on a flag of Qt's own).
inline void handOver(void* object)
{
    QtTsan::futexRelease(object);
}

inline void takeOver(void* object)
{
    QtTsan::futexAcquire(object);
}
