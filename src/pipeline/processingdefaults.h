#pragma once

// The processing defaults of one device pipeline: the filters of every channel kind, spectra, indices, EMG and
// ECG options. A processor takes them as a value; the live page fills them from the studio settings and hands
// the new values to its processors. The start values are the studio settings' defaults, so a processor made
// without a page runs as a studio with untouched settings does.
struct ProcessingDefaults
{
    // Hertz; 0 switches a stage off.
    double DefaultEEGHPF = 2.0;
    double DefaultEEGLPF = 40.0;
    double DefaultEEGBSF = 50.0;
    // The notch repeated at its multiples, for every kind but ECG.
    bool DefaultEEGBSFSequence = false;

    double DefaultECGHPF = 0.1;
    double DefaultECGLPF = 0.0;
    double DefaultECGBSF = 50.0;
    bool DefaultECGBSFSequence = false;

    double DefaultPPGHPF = 0.05;
    double DefaultPPGLPF = 15.0;
    double DefaultPPGBSF = 50.0;
    double DefaultGSRHPF = 0.05;
    double DefaultGSRLPF = 15.0;
    double DefaultGSRBSF = 50.0;
    double DefaultRespHPF = 0.05;
    double DefaultRespLPF = 15.0;
    double DefaultRespBSF = 50.0;

    double DefaultEMGHPF = 2.0;
    double DefaultEMGLPF = 0.0;
    double DefaultEMGBSF = 0.0;
    // Points of the envelope smoothing; used only while DefaultEMGRaw is false.
    double DefaultEEMGSmoothing = 100.0;
    bool DefaultEMGRaw = false;
    // Whether a recording also writes the raw ".bdf"; no setting changes it.
    bool DefaultRecordRawBDF = false;

    // Seconds, seconds and percent of the window tapered at each edge.
    double DefaultSpectrumWindow = 4.0;
    double DefaultSpectrumStep = 0.2;
    double DefaultHanningPercent = 20.0;

    int DefaultEEGMeditationTopHistory = 100;
    int DefaultEEGMeditationLowHistory = 1000;
    int DefaultEEGMeditationSmoothing = 16;
    bool DefaultEEGMeditationLimitTo100 = true;
    int DefaultEEGConcentrationTopHistory = 100;
    int DefaultEEGConcentrationLowHistory = 1000;
    int DefaultEEGConcentrationSmoothing = 16;
    bool DefaultEEGConcentrationLimitTo100 = true;

    // Rate divisor of the live R-peak detection: 4 for rodents, 1 for humans.
    double ECG_SAMPLING_RATE_COEFF = 1.0;

    // The EMG baseline: learned from the signal, or the device's constant value.
    bool EMG_MIN_FILTER = true;
    bool EMG_USE_CONSTANT = false;
    bool EMG_LED_FEEDBACK = false;
    // Microvolts mapped onto the LED level; the EMG page sets them from its own settings.
    double EMG_MIN = 3.0;
    double EMG_MAX = 15.0;

    bool operator==(const ProcessingDefaults&) const = default;
};
