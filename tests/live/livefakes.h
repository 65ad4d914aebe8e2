#pragma once

#include "devicefakes.h"

#include <QCoreApplication>

// Lets queued receiver and page signals run: each hop needs one pass of the event loop.
inline void settle(int passes = 4)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents();
}
