#pragma once

#include "ecg/signal.h"

#include <string>
#include <vector>

// Continuous wavelet transform of a signal at the one scale that a frequency gives.
class CWT : public Signal
{
public:
    enum WAVELET {
        MHAT = 0,
        INV = 1,
        MORL = 2,
        MPOW = 3,
        MCOMP = 4,
        GAUS = 5,
        GAUS1 = 6,
        GAUS2 = 7,
        GAUS3 = 8,
        GAUS4 = 9,
        GAUS5 = 10,
        GAUS6 = 11,
        GAUS7 = 12
    };

    CWT();
    ~CWT() override;

    // A sampling rate of 0 keeps the one given before.
    void InitCWT(int n, int kind = MHAT, double w0 = 0.0, double samplingRate = 0.0);
    void CloseCWT();

    // The n transformed samples at the scale of the frequency; owned by the transform. Edges are mirrored, or
    // held at the given values (0 meaning the first or last sample).
    double* CwtTrans(const double* samples, double frequency, bool mirror = false, double leftValue = 0.0,
                     double rightValue = 0.0);

    // The same transform written over the samples themselves.
    void CwtTransInPlace(double* samples, double frequency, bool mirror = false, double leftValue = 0.0,
                         double rightValue = 0.0);
    // The same transform written to out, n values, which may be the samples themselves.
    void CwtTransTo(const double* samples, double* out, double frequency, bool mirror = false, double leftValue = 0.0,
                    double rightValue = 0.0);

    static double HzToScale(double frequency, double samplingRate, int kind, double w0 = 0.0);
    static void ConvertName(std::wstring& name, int kind, double w0 = 0.0);
    void CwtCreateFileHeader(const wchar_t* name, _datahdr* header, int kind, double w0) const;

    int GetKernelHalfLength() const { return L; }
    bool IsKernelTruncated() const { return truncated; }

private:
    // Real and imaginary parts of the wavelet at t.
    void psi(double t, double& re, double& im) const;
    bool isComplex() const { return wavelet == MPOW || wavelet == MCOMP; }
    void buildKernel(double scale);
    void transform(const double* in, double* out, double frequency, bool mirror, double leftValue,
                   double rightValue);

    int length = 0;
    double sr = 0.0;
    double W0 = 0.0;
    int wavelet = MHAT;
    std::vector<double> kernelRe; // t = -(L - 1) ... L - 1 around index L - 1
    std::vector<double> kernelIm;
    int kernelL = -1; // the L the kernel was built for, of the wavelet and scale of the values below
    std::vector<double> result;
    int L = 0;
    bool truncated = false;
    // Working buffers of the transform, kept from call to call: the annotation transforms two short windows
    // around every beat.
    std::vector<double> head, tail, window, carry, sumRe, sumIm;

    // The wavelet's values at j / scale and -j / scale, kept for the next transform of the same wavelet and scale:
    // the annotation transforms a short window around every beat, and the values cost more than the transform.
    struct Values
    {
        int kind = -1;
        double scale = 0.0;
        double w0 = 0.0;
        std::vector<double> re, im, negRe, negIm;
        int cut = -1; // where sixteen negligible values end the positive side, once that is known
    };
    Values values;
};
