#pragma once

#include "ecg/signal.h"

#include <vector>

// Multilevel discrete wavelet transform driven by a filter bank file: analysis low- and high-pass,
// synthesis low- and high-pass, each a length, the offset of the tap on the current sample, and the taps.
class FWT : public Signal
{
public:
    FWT();
    ~FWT() override;

    // Loads the bank and takes a copy of the samples; false (and nothing changed) when the bank cannot be read.
    bool InitFWT(const wchar_t* filterFile, const double* samples, int n);
    // The same with the samples handed over, not copied; they stay with the caller when the bank fails.
    bool InitFWT(const wchar_t* filterFile, std::vector<double>&& samples);
    // Hands the working buffer back; the transform holds no signal afterwards.
    std::vector<double> TakeFwtSpectrum();
    void CloseFWT();

    void FwtTrans(int scales);
    void FwtSynth(int scales);

    // The working buffer: after J analysis steps the approximation, then the detail bands from level J to 1.
    double* GetFwtSpectrum() { return fwtSignal.empty() ? nullptr : fwtSignal.data(); }
    int GetLoBandSize() const { return approxLength; }
    int GetLevels() const { return level; }
    int GetSignalLength() const { return signalLength; }

    // Band lengths for J levels of n samples, the coarsest first; owned by the transform.
    int* GetJnumbs(int levels, int n);
    void HiLoNumbs(int levels, int n, int& hiCount, int& loCount) const;

    bool FwtSaveFile(const wchar_t* name, const double* hipass, const double* lopass, const _datahdr* header);

    struct Filter
    {
        std::vector<double> taps;
        int offset = 0;
    };
    const Filter& analysisLow() const { return tH; }
    const Filter& analysisHigh() const { return tG; }
    const Filter& synthesisLow() const { return H; }
    const Filter& synthesisHigh() const { return G; }

protected:
    bool LoadFilters(const wchar_t* path);

private:
    bool loadKeepingOld(const wchar_t* filterFile);
    void startWith(int n);
    void analysisStep();
    void synthesisStep();

    Filter tH, tG, H, G;
    std::vector<double> fwtSignal; // working buffer
    std::vector<double> tempBuffer;
    std::vector<double> phaseBuffer; // the even and the odd samples of a band apart
    int signalLength = 0;
    int approxLength = 0;
    int level = 0;
    int hiBandPosition = 0;
    std::vector<int> Jnumbs;
};
