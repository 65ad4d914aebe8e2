#pragma once

// Class-wide processing defaults of every device pipeline. DeviceProcessor inherits them, so callers name
// them DeviceProcessor::DefaultEEGHPF and so on; they live here, below the pipeline, because the studio
// settings binding is their only writer. The start values hold until the settings are bound at load.
struct DeviceProcessorDefaults
{
    // Hertz; 0 switches a stage off.
    static inline double DefaultEEGHPF = 2.0;
    static inline double DefaultEEGLPF = 40.0;
    static inline double DefaultEEGBSF = 50.0;
    static inline bool DefaultEEGBSFSequence = false;

    static inline double DefaultECGHPF = 0.5;
    static inline double DefaultECGLPF = 30.0;
    static inline double DefaultECGBSF = 50.0;
    static inline bool DefaultECGBSFSequence = false;

    static inline double DefaultPPGHPF = 0.05;
    static inline double DefaultPPGLPF = 15.0;
    static inline double DefaultPPGBSF = 50.0;
    static inline double DefaultGSRHPF = 0.05;
    static inline double DefaultGSRLPF = 15.0;
    static inline double DefaultGSRBSF = 50.0;
    static inline double DefaultRespHPF = 0.05;
    static inline double DefaultRespLPF = 15.0;
    static inline double DefaultRespBSF = 50.0;

    static inline double DefaultEMGHPF = 2.0;
    static inline double DefaultEMGLPF = 0.0;
    static inline double DefaultEMGBSF = 0.0;
    // Points of the envelope smoothing; used only while DefaultEMGRaw is false.
    static inline double DefaultEEMGSmoothing = 100.0;
    static inline bool DefaultEMGRaw = false;

    // Seconds, seconds and percent of the window tapered at each edge.
    static inline double DefaultSpectrumWindow = 4.0;
    static inline double DefaultSpectrumStep = 0.2;
    static inline double DefaultHanningPercent = 20.0;

    static inline int DefaultEEGMeditationTopHistory = 100;
    static inline int DefaultEEGMeditationLowHistory = 1000;
    static inline int DefaultEEGMeditationSmoothing = 16;
    static inline bool DefaultEEGMeditationLimitTo100 = true;
    static inline int DefaultEEGConcentrationTopHistory = 100;
    static inline int DefaultEEGConcentrationLowHistory = 1000;
    static inline int DefaultEEGConcentrationSmoothing = 16;
    static inline bool DefaultEEGConcentrationLimitTo100 = true;

    // Rate divisor of the live R-peak detection: 4 for rodents, 1 for humans.
    static inline double ECG_SAMPLING_RATE_COEFF = 1.0;

    static inline bool EMG_MIN_FILTER = false;
    static inline bool EMG_USE_CONSTANT = true;
    static inline bool EMG_LED_FEEDBACK = true;
};
