#pragma once

#include "ecg/fwt.h"

#include <string>
#include <vector>

// Baseline and high-frequency noise removal of an ECG in memory, in place, with wavelet filter banks.
class EcgDenoise : public FWT
{
public:
    EcgDenoise();
    ~EcgDenoise() override;

    // The signal is extended by one second on each side, mirrored when asked and when it is long enough.
    void InitDenoise(const wchar_t* folder, double* samples, int n, double samplingRate, bool mirror = true);
    // Lets go of the signal and of the transform's buffers, which a denoiser otherwise keeps for its next signal.
    void CloseDenoise();

    bool LFDenoise();
    bool HFDenoise();
    bool LFHFDenoise();

    // LFDenoise of a signal that stays untouched: the result is kept here, n values valid until the next call
    // or CloseDenoise; null when the bank cannot be loaded. Day-long records need no further copy this way.
    const double* BaselineRemoved(const wchar_t* folder, const double* samples, int n, double samplingRate);

    int GetExtendedLength() const { return int(extended.size()); }
    const double* GetExtended() const { return extended.empty() ? nullptr : extended.data(); }

private:
    void extend(const wchar_t* folder, const double* samples, int n, double samplingRate, bool mirror);
    std::wstring bankPath(const wchar_t* bank) const;
    bool removeBaseline(std::vector<double>& buffer);
    bool removeNoise(std::vector<double>& buffer);

    std::wstring filterFolder;
    double* signal = nullptr;
    int count = 0;
    double rate = 0.0;
    int offset = 0;
    std::vector<double> extended;
};
