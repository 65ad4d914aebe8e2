#pragma once

// Physical resolution and pixel ratio of the primary screen, as the plots scale by them. Tests
// and printing-independent checks pin both, so that millimetre scales do not depend on the
// platform plugin's idea of a screen.
class ScreenMetrics
{
public:
    ScreenMetrics() = delete;

    // Physical dots per inch of the primary screen; 96 without a screen.
    static double physicalDotsPerInch();
    // Device pixel ratio of the primary screen; 1.0 without a screen.
    static double devicePixelRatio();
    static double pixelsPerMillimetre() { return physicalDotsPerInch() / 25.4; }

    // A value above 0 replaces what the screen says; 0 or less restores it.
    static void setDotsPerInch(double dpi);
    static void setPixelRatio(double ratio);
};
