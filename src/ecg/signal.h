#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Header of one lead: the 40 bytes at the start of a "DATA" file, and the description of every lead in memory.
struct _datahdr
{
    char hdr[4] = {0, 0, 0, 0};
    int32_t size = 0;
    float sr = 0.0f;
    uint8_t bits = 0;
    uint8_t lead = 0;
    uint16_t umv = 0;
    uint16_t bline = 0;
    uint8_t hh = 0;
    uint8_t mm = 0;
    uint8_t ss = 0;
    char rsrv[19] = {};
};
static_assert(sizeof(_datahdr) == 40, "the DATA header is 40 bytes on disk");

typedef _datahdr DATAHDR;
typedef _datahdr* PDATAHDR;

// Root of the wavelet ECG library: leads of samples read from a file, and the statistics, normalisations and
// coefficient thresholding the transforms and the annotation share. Arrays it returns stay owned by it.
class Signal
{
public:
    Signal();
    virtual ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    double* ReadFile(const char* name);
    double* ReadFile(const wchar_t* name);
    bool IsFileValid(const wchar_t* name);
    bool ReadDatFile();
    bool ReadTxtFile();
    bool ReadMitbihFile();
    double* GetData(int index = 0);

    int GetLeadsNum() const { return int(EcgSignals.size()); }
    int GetLength() const { return Length; }
    double GetSR() const { return SR; }
    int GetLead() const { return Lead; }
    int GetUmV() const { return UmV; }
    int GetBits() const { return Bits; }
    int GetH() const { return hh; }
    int GetM() const { return mm; }
    int GetS() const { return ss; }
    bool IsBinary() const { return isBin; }
    const _datahdr* GetLeadHeader(int index) const;

    bool SaveFile(const char* name, const double* data, const _datahdr* header);
    bool SaveFile(const wchar_t* name, const double* data, const _datahdr* header);
    bool ToTxt(const wchar_t* name, const double* data, int n);
    void ChangeExtension(wchar_t* name, const wchar_t* extension) const;
    static std::wstring ChangeExtension(const std::wstring& name, const std::wstring& extension);
    // The next non-empty line without its end; -1 at the end of the file.
    int ReadLine(FILE* file, char* buffer, int size) const;
    void mSecToTime(int ms, int& hours, int& minutes, int& seconds, int& milliseconds) const;

    void MinMax(const double* x, int n, double& min, double& max) const;
    double Mean(const double* x, int n) const;
    double Std(const double* x, int n) const;
    double MINIMAX(const double* x, int n) const;
    double FIXTHRES(const double* x, int n) const;
    double SURE(const double* x, int n) const;
    void SoftTH(double* x, int n, double th, double k = 0.0) const;
    void HardTH(double* x, int n, double th, double k = 0.0) const;
    // Thresholds one wavelet band window by window; type 0 minimax, 1 fixed, 2 SURE.
    void Denoise(double* x, int n, int window, int type = 0, bool soft = true) const;

    void nMinMax(double* x, int n, double a, double b) const;
    void nMean(double* x, int n) const;
    void nZscore(double* x, int n) const;
    void nSoftmax(double* x, int n) const;
    void nEnergy(double* x, int n, int p = 2) const;
    void AutoCov(double* x, int n) const;
    void AutoCov1(double* x, int n) const;
    void AutoCor(double* x, int n) const;
    void AutoCor1(double* x, int n) const;

    static int LeadCode(const std::string& description);

protected:
    double* data = nullptr; // current lead
    double SR = 0.0;
    int Lead = 0;
    int UmV = 0;
    int Bits = 0;
    int Length = 0;
    int hh = 0;
    int mm = 0;
    int ss = 0;
    wchar_t EcgFileName[1024] = {};

private:
    void addLead(const _datahdr& header, std::vector<double>&& samples);
    void clearLeads();

    bool isBin = false;
    std::vector<_datahdr> EcgHeaders;
    std::vector<double*> EcgSignals;
    _datahdr hdr;
};
