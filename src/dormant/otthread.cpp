#include "dormant/otthread.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QEventLoop>

OTThread::OTThread(QObject* parent)
    : QThread(parent)
    , m_clock(Clock::system())
{
}

OTThread::~OTThread()
{
    stopWorking();
    wait();
}

void OTThread::stopWorking()
{
    // Under the sleeper's lock, so a pause that is about to wait sees the flag first.
    QMutexLocker lock(&m_wakeMutex);
    m_working = false;
    m_wake.wakeAll();
}

void OTThread::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void OTThread::init()
{
    m_working = true;
    start(QThread::InheritPriority);
}

void OTThread::initAndStart()
{
    // Processing is on before the loop starts: its first round works instead of idling.
    m_working = true;
    m_processing = true;
    start(QThread::InheritPriority);
}

void OTThread::startProcessing()
{
    m_processing = true;
}

void OTThread::stopProcessing()
{
    m_processing = false;
}

void OTThread::setIsProcessing(bool processing)
{
    m_processing = processing;
}

void OTThread::finish()
{
    endwork();
    stopWorking();
}

void OTThread::startwork()
{
}

void OTThread::endwork()
{
}

void OTThread::pause(int ms)
{
    Clock* clock = m_clock;
    const qint64 end = clock->monotonicMs() + ms;
    // On another clock than the system's the end comes when that clock gets there, which is looked at often.
    const bool real = clock == Clock::system();
    QMutexLocker lock(&m_wakeMutex);
    while (m_working) {
        const qint64 left = end - clock->monotonicMs();
        if (left <= 0)
            return;
        m_wake.wait(&m_wakeMutex, QDeadlineTimer(real ? left : qMin<qint64>(left, 2)));
    }
}

void OTThread::run()
{
    startwork();
    if (!m_working)
        return;
    do {
        if (m_processing) {
            m_currentlyProcessing = true;
            work();
            m_currentlyProcessing = false;
            if (m_pauseAfterWork && m_workPause != 0) {
                pause(m_workPause);
                QCoreApplication::processEvents(QEventLoop::AllEvents, m_workPause);
            }
        } else {
            pause(m_idleSleep);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, m_workPause);
        emit idle();
    } while (m_working);
}
