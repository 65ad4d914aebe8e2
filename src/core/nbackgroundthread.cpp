#include "core/nbackgroundthread.h"

#include <QDateTime>

NBackgroundThread::NBackgroundThread(unsigned int sleep, bool startAtOnce)
    : QThread(nullptr)
    , m_sleep(sleep)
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
    m_lastRun = 1;
}

void NBackgroundThread::restart()
{
    m_lastRun = 0;
}

void NBackgroundThread::setSleep(unsigned int ms)
{
    m_sleep = ms;
}

void NBackgroundThread::setSmallSleep(unsigned int ms)
{
    m_smallSleep = qMax(1u, qMin(ms, m_sleep.load()));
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
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (m_lastRun == 0)
                m_lastRun = now;
            if (now - m_lastRun >= qint64(m_sleep)) {
                m_lastRun = now;
                m_processing = true;
                emit doWork();
                m_processing = false;
                ++m_rounds;
            }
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
