#pragma once

#include "ecg/ecgdenoise.h"
#include "ecg/signal.h"

#include <algorithm>
#include <string>
#include <vector>

class CWT;

// Parameters of the annotation; the defaults suit a human ECG.
struct _annhdr
{
    int minHeartRate = 40;         // beats per minute
    int maxHeartRate = 200;        // beats per minute
    double minQrsWidth = 0.04;     // seconds
    double maxQrsWidth = 0.2;      // seconds
    double qrsFrequency = 13.0;    // Hz, of the QRS wavelet filter
    int qrsSquaring = 0;           // 1: squared QRS filter output with the "bior13" bank, otherwise "inter1"
    double minWaveAmplitude = 0.2; // signal units, of an R or a negative QRS wave
    double minPqInterval = 0.07;   // seconds
    double maxPqInterval = 0.2;
    double minQtInterval = 0.21;
    double maxQtInterval = 0.48;
    double pFrequency = 9.0;       // Hz, of the P-wave wavelet filter
    double tFrequency = 3.0;       // Hz, of the T-wave wavelet filter
    int biphasicT = 0;             // 1: T waves searched with the Gaussian, otherwise its first derivative
};

typedef _annhdr ANNHDR;

// One annotation: sample index, code (an index into EcgAnnotation::anncodes) and an auxiliary value.
struct AnnRecord
{
    int pos = 0;
    int type = 0;
    int aux = -1;
};

// Annotation of an ECG in memory: QRS complexes, premature beats, P and T waves, Q, R and S waves and the
// beat-to-beat intervals. Returned lists are owned by the object, valid until its next call of the same kind.
class EcgAnnotation : public Signal
{
public:
    explicit EcgAnnotation(const _annhdr* parameters = nullptr);
    ~EcgAnnotation() override;

    static const char* const anncodes[51];

    // Two annotations per complex, onset (code 1) and end (code 40); null when there is none.
    AnnRecord* GetQRS(const double* samples, int n, double samplingRate, const wchar_t* folder = nullptr);
    void GetEctopics(AnnRecord* qrs, int count, double samplingRate);
    AnnRecord* GetPTU(const double* samples, int n, double samplingRate, const wchar_t* folder, AnnRecord* qrs,
                      int count);
    bool GetRRseq(const AnnRecord* annotations, int count, double samplingRate, std::vector<double>& rates,
                  std::vector<int>& peaks) const;

    // The QRS filter: exactly zero outside the complexes.
    bool Filter30hz(double* samples, int n, double samplingRate, const wchar_t* folder) const;
    void AddAnnotationOffset(int offset);

    int GetQrsNumber() const { return qrsCount; }
    int GetEcgAnnotationSize() const { return annotationCount; }
    AnnRecord* GetQrsAnnotations() { return qrsList.empty() ? nullptr : qrsList.data(); }
    AnnRecord* GetEcgAnnotations() { return annList.empty() ? nullptr : annList.data(); }
    const std::vector<int>& GetNoiseMarks() const { return noiseMarks; }
    _annhdr* GetAnnotationHeader() { return &ahdr; }

    bool SaveAnnotation(const wchar_t* name, const AnnRecord* annotations, int count) const;
    bool SaveRRseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate, int length);
    bool SaveRRnseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate, int length);
    bool SavePQseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate, int length);
    bool SaveQTseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate, int length);
    bool SavePPseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate, int length);

private:
    // A wave's onset, peak and end positions.
    struct Wave
    {
        bool found = false;
        int on = 0;
        int peak = 0;
        int end = 0;
    };
    // The Q, R and S positions of a complex (0 for none) and their codes.
    struct QrsWaves
    {
        int q = 0, qCode = 0;
        int r = 0, rCode = 0;
        int s = 0, sCode = 0;
    };
    // The complexes' onset and end marks, within the signal's n samples.
    struct Complexes
    {
        const AnnRecord* qrs;
        int n;
        int on(int i) const { return std::clamp(qrs[2 * i].pos, 0, n - 1); }
        int end(int i) const { return std::clamp(qrs[2 * i + 1].pos, 0, n - 1); }
    };
    static void findTandP(const double* samples, double sr, const Complexes& complexes, int count,
                          const _annhdr& ahdr, const std::vector<int>& noiseMarks, std::vector<Wave>& T,
                          std::vector<Wave>& P);
    static Wave findT(const double* samples, int onset, int end, int tLength, const _annhdr& ahdr, double sr,
                      CWT& cwt);
    static Wave findP(const double* samples, int nextOnset, int u, const _annhdr& ahdr, double sr, CWT& cwt);
    static bool findQrsWaves(const double* x, int a, int z, double minAmp, QrsWaves& w);
    void appendMarks(const Complexes& complexes, int count, const std::vector<int>& onsetCodes,
                     const std::vector<QrsWaves>& waves, const std::vector<Wave>& T, const std::vector<Wave>& P);

    // The QRS filter of n samples into x.
    bool filterQrs(const double* samples, int n, std::vector<double>& x, double samplingRate, const wchar_t* folder,
                   FWT& fwt) const;
    bool rateSequence(const AnnRecord* annotations, int count, double samplingRate, float sFactor, bool normalOnly,
                      std::vector<double>& rates, std::vector<int>& peaks) const;
    bool saveSequence(const std::wstring& name, const std::vector<double>& values, double samplingRate,
                      int length);

    _annhdr ahdr;
    std::vector<AnnRecord> qrsList;
    int qrsCount = 0;
    std::vector<AnnRecord> annList;
    int annotationCount = 0;
    std::vector<int> noiseMarks;
    // Working buffers of the size of the signal, kept for the next signal: a long record is annotated block by
    // block, and fresh pages for each block cost as much as the QRS filter. The QRS filter bank runs on the
    // baseline remover's transform, whose buffers it needs before the baseline is removed.
    std::vector<double> qrsSignal;
    EcgDenoise baseline;
};
