#include "plots/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
double g_dpi = 0;
double g_ratio = 0;
} // namespace

double ScreenMetrics::physicalDotsPerInch()
{
    if (g_dpi > 0)
        return g_dpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->physicalDotsPerInch() : 0.0;
    // A screen that reports no physical size gives infinity or zero; the plots then use the usual 96.
    return (dpi > 1.0 && dpi < 10000.0) ? dpi : 96.0;
}

double ScreenMetrics::devicePixelRatio()
{
    if (g_ratio > 0)
        return g_ratio;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void ScreenMetrics::setDotsPerInch(double dpi)
{
    g_dpi = dpi;
}

void ScreenMetrics::setPixelRatio(double ratio)
{
    g_ratio = ratio;
}
