#include "core/nbackgroundthread.h"

#include "core/clock.h"

NBackgroundThread::NBackgroundThread(unsigned int sleep, bool startAtOnce)
    : QThread(nullptr)
    , m_sleep(sleep)
    , m_clock(Clock::system())
{
    if (startAtOnce) {
        QMutexLocker lock(&m_stateMutex);
        m_state = LoopState::Starting;
        lock.unlock();
        start(QThread::InheritPriority);
    }
}

NBackgroundThread::~NBackgroundThread()
{
    // Destroying a running QThread aborts the process; end the loop first.
    m_working = false;
    wait();
}

void NBackgroundThread::launch()
{
    // A loop that has just left still has to return from run() before the thread can start again.
    wait();
    QMutexLocker lock(&m_stateMutex);
    m_state = LoopState::Starting;
    lock.unlock();
    start(QThread::InheritPriority);
}

void NBackgroundThread::startWorking()
{
    QMutexLocker lock(&m_stateMutex);
    m_working = true;
    // A loop that is running or about to enter sees the flag; it decides to leave only under this lock.
    if (m_state == LoopState::Running || m_state == LoopState::Starting)
        return;
    lock.unlock();
    launch();
}

void NBackgroundThread::stopWorking()
{
    m_working = false;
}

void NBackgroundThread::trigger()
{
    m_lastRun = Triggered;
}

void NBackgroundThread::restart()
{
    m_lastRun = NotYet;
}

void NBackgroundThread::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
    // a time of another clock means nothing on this one
    restart();
}

void NBackgroundThread::setSleep(unsigned int ms)
{
    m_sleep = ms;
}

void NBackgroundThread::setSmallSleep(unsigned int ms)
{
    m_smallSleep = qMax(1u, qMin(ms, m_sleep.load()));
}

bool NBackgroundThread::workIfDue()
{
    const qint64 now = m_clock.load()->monotonicMs();
    qint64 last = m_lastRun;
    // The period starts now, unless the owner triggered in between.
    if (last == NotYet && m_lastRun.compare_exchange_strong(last, now))
        last = now;
    if (last != Triggered && now - last < qint64(m_sleep))
        return false;
    m_lastRun = now;
    m_processing = true;
    emit doWork();
    m_processing = false;
    ++m_rounds;
    return true;
}

void NBackgroundThread::run()
{
    {
        QMutexLocker lock(&m_stateMutex);
        m_state = LoopState::Running;
        m_running = true;
    }
    for (;;) {
        while (m_working) {
            workIfDue();
            if (m_sleep != 0)
                QThread::msleep(m_smallSleep);
        }
        QMutexLocker lock(&m_stateMutex);
        if (m_working)
            continue;
        m_running = false;
        m_processing = false;
        m_state = LoopState::Left;
        return;
    }
}
