/*
 * Forwards starting and stopping to QTimer; stopping logs the object name first, and an unnamed
 * timer stops silently.
 */
#include "core/ntimer.h"

#include "core/corelog.h"

NTimer::NTimer(QObject* parent)
    : QTimer(parent)
{
}

NTimer::~NTimer() = default;

void NTimer::start(int msec)
{
    QTimer::start(msec);
}

void NTimer::start()
{
    QTimer::start();
}

void NTimer::stop()
{
    if (!objectName().isEmpty())
        qCDebug(lcCore) << objectName() << "stopped";
    QTimer::stop();
}
