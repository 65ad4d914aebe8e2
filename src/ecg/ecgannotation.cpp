/*
 * Finds the heartbeats in an ECG signal and marks the waves around them. GetQRS filters the signal
 * and separates the complexes by runs of exact zeros, leaving records and noise marks in the
 * object. GetEctopics may then retype beats, and GetPTU adds the Q, R, S, T and P waves from the
 * same samples, relying on those noise marks. The resulting records feed the rate and interval
 * sequences and the files. Record arrays returned by GetQRS and GetPTU belong to the object and
 * last until the same method is called again.
 */
#include "ecg/ecgannotation.h"

#include "ecg/cwt.h"
#include "ecg/fwt.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The values are fixed: they index anncodes, go into the annotation file multiplied by 1024, and
// are tested as plain numbers in isNotBeat.
enum Code {
    NOTQRS = 0,
    NORMAL = 1,
    NOISE = 14,
    q_WAVE = 15,
    ARFCT = 16,
    Q_WAVE = 17,
    P_PEAK = 24,
    T_PEAK = 27,
    QRS_END = 40,
    P_ON = 42,
    P_OFF = 43,
    T_ON = 44,
    T_OFF = 45,
    ECT = 46,
    r_WAVE = 47,
    R_WAVE = 48,
    s_WAVE = 49,
    S_WAVE = 50
};

inline int signOf(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool isR(int code)
{
    return code == r_WAVE || code == R_WAVE;
}

bool isS(int code)
{
    return code == s_WAVE || code == S_WAVE;
}

// Annotations that are parts of a beat or waves, not beats themselves.
bool isNotBeat(int code)
{
    // NOISE (14), ARFCT (16) and ECT (46) are outside this list and pass as beats, so the callers
    // have to sort them out themselves.
    return code == 0 || code == 15 || (code >= 17 && code <= 33) || code == 36 || code == 37 || code == 40
        || (code >= 42 && code <= 45) || (code >= 47 && code <= 50);
}

// Last positions of the minimum and the maximum of a transform, in ascending order.
void extremes(const double* y, int n, int& lo, int& hi)
{
    int pmin = 0;
    int pmax = 0;
    for (int k = 1; k < n; ++k) {
        if (y[k] <= y[pmin])
            pmin = k;
        if (y[k] >= y[pmax])
            pmax = k;
    }
    // Sorting forgets which one was the minimum, so upright and inverted waves are handled alike.
    // A constant transform gives lo equal to hi.
    lo = std::min(pmin, pmax);
    hi = std::max(pmin, pmax);
}

// First position after lo whose sign differs from the sign at lo; -1 when there is none.
int crossing(const double* y, int n, int lo)
{
    const int s = signOf(y[lo]);
    for (int k = lo + 1; k < n; ++k) {
        if (signOf(y[k]) != s)
            return k;
    }
    return -1;
}

// First position in [first, last] that holds v; first when none does.
int firstEqual(const double* x, int first, int last, double v)
{
    for (int k = first; k <= last; ++k) {
        if (x[k] == v)
            return k;
    }
    return first;
}

// The lowest (or highest) point strictly inside [first, last] on its side of zero and apart from the reference
// sample; 0 when there is none.
int minSearch(const double* x, int first, int last, int ref)
{
    if (last - first < 2)
        return 0;
    const double m = *std::min_element(x + first, x + last + 1);
    // A minimum shared with an edge is no wave of its own. Position 0 can stand for none, because
    // an accepted point lies strictly after first.
    if (m > 0 || m == x[first] || m == x[last] || std::fabs(m - x[ref]) < 0.05)
        return 0;
    return firstEqual(x, first, last, m);
}

int maxSearch(const double* x, int first, int last, int ref)
{
    if (last - first < 2)
        return 0;
    const double m = *std::max_element(x + first, x + last + 1);
    if (m < 0 || m == x[first] || m == x[last] || std::fabs(m - x[ref]) < 0.05)
        return 0;
    return firstEqual(x, first, last, m);
}

// Whether the transform's two extremes enclose a zero crossing with lobes of comparable width (the shorter at
// least 0.4 of the longer).
bool balancedLobes(int lo, int zero, int hi, double least)
{
    // With lo 10, zero 20 and hi 40 the lobes are 10 and 20 wide, a ratio of 0.5, which passes a
    // limit of 0.4.
    const double a = hi - zero;
    const double b = zero - lo;
    return std::max(a, b) > 0 && std::min(a, b) / std::max(a, b) >= least;
}

} // namespace

// The T wave in the tLength samples after a complex that starts at onset and ends at end.
EcgAnnotation::Wave EcgAnnotation::findT(const double* samples, int onset, int end, int tLength, const _annhdr& ahdr, double sr, CWT& cwt)
{
    Wave t;
    // GAUS1 is the first derivative of the bell GAUS, so a single hump gives two lobes of opposite
    // sign that cross zero near its top. A biphasic wave already has two lobes, and the bell
    // itself keeps them.
    cwt.InitCWT(tLength, ahdr.biphasicT == 1 ? CWT::GAUS : CWT::GAUS1, 0.0, sr);
    // Mirrored edges keep the complex before the window out of the transform. The array belongs to
    // cwt and is overwritten by its next transform.
    const double* y = cwt.CwtTrans(samples + end, ahdr.tFrequency, true);
    int lo = 0, hi = 0;
    extremes(y, tLength, lo, hi);
    const int z = crossing(y, tLength, lo);
    const int qt = end + hi - onset;
    // Opposite signs at lo and hi mean that the crossing comes no later than hi. If it falls on
    // hi, one lobe has width 0 and balancedLobes refuses it.
    const bool ok = y[lo] * y[hi] < 0 && hi - lo >= 0.09 * sr && qt >= ahdr.minQtInterval * sr
        && qt <= ahdr.maxQtInterval * sr && z > 0 && balancedLobes(lo, z, hi, 0.4);
    if (!ok)
        return t;
    // The peak is the crossing, or the signal's extreme nearer the middle of the lobes when one is nearer.
    int peak = z;
    const int h = (hi - lo) / 2;
    const double* ecg = samples + end;
    int pmin = lo;
    int pmax = lo;
    for (int k = lo; k < hi; ++k) {
        if (ecg[k] < ecg[pmin])
            pmin = k;
        if (ecg[k] > ecg[pmax])
            pmax = k;
    }
    // With lo 40 and hi 100 the middle is 70. A signal maximum at 72 is 2 away and a crossing at
    // 78 is 8 away, so the maximum becomes the peak. On equal distances the crossing stays.
    const int dmin = std::abs(pmin - lo - h);
    const int dmax = std::abs(pmax - lo - h);
    const int nearer = dmax <= dmin ? pmax : pmin;
    if (std::min(dmin, dmax) < std::abs(z - lo - h))
        peak = nearer;
    t.found = true;
    t.on = end + lo;
    t.peak = end + peak;
    t.end = end + hi;
    return t;
}

// The P wave in the u samples before the complex that starts at nextOnset.
EcgAnnotation::Wave EcgAnnotation::findP(const double* samples, int nextOnset, int u, const _annhdr& ahdr, double sr, CWT& cwt)
{
    Wave p;
    const int from = nextOnset - u;
    cwt.InitCWT(u, CWT::GAUS1, 0.0, sr);
    const double* y = cwt.CwtTrans(samples + from, ahdr.pFrequency, true);
    int lo = 0, hi = 0;
    extremes(y, u, lo, hi);
    const int d = crossing(y, u, lo);
    const int pq = nextOnset - (from + lo);
    // The width has an upper limit too, unlike in findT, and PQ counts from the start of the P
    // wave, not its peak. 0.4f is slightly above 0.4, so lobes of 2 and 5 samples pass in findT
    // but not here.
    const bool ok = y[lo] * y[hi] < 0 && hi - lo >= 0.03 * sr && hi - lo <= 0.15 * sr
        && pq >= ahdr.minPqInterval * sr && pq <= ahdr.maxPqInterval * sr && d > 0
        && balancedLobes(lo, d, hi, double(0.4f));
    if (ok) {
        p.found = true;
        p.on = from + lo;
        p.peak = from + d;
        p.end = from + hi;
    }
    return p;
}

// The T wave after each complex and the P wave before the next one, kept clear of the T wave, for every pair of
// complexes with no noise mark between them and a heart rate within the limits.
void EcgAnnotation::findTandP(const double* samples, double sr, const Complexes& complexes, int count,
                              const _annhdr& ahdr, const std::vector<int>& noiseMarks, std::vector<Wave>& T,
                              std::vector<Wave>& P)
{
    // One transform for the T waves and one for the P waves: they keep their wavelet from beat to beat.
    CWT tCwt;
    CWT pCwt;
    size_t noiseStart = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const int on = complexes.on(i);
        const int end = complexes.end(i);
        const int next = complexes.on(i + 1);
        bool noisy = false;
        for (size_t k = noiseStart; k < noiseMarks.size(); ++k) {
            if (noiseMarks[k] > end && noiseMarks[k] < next) {
                noisy = true;
                break;
            }
        }
        if (noisy) {
            // Each noisy pair holds at least one mark of its own, so after two such pairs the
            // first two marks lie behind and can be skipped.
            ++noiseStart;
            continue;
        }
        const int span = next - on;
        if (span <= 0)
            continue;
        const double rate = 60.0 / (span / sr);
        if (rate < ahdr.minHeartRate || rate > ahdr.maxHeartRate - 20)
            continue;

        Wave& t = T[size_t(i)];
        // The QT limit counts from the onset but the window starts at the end, so the complex is
        // taken off: 0.5 s at 500 Hz with a complex of 50 samples leaves 200, or less if the next
        // onset comes sooner.
        const int tLength = std::min(int(std::trunc(ahdr.maxQtInterval * sr - (end - on))), next - end);
        if (tLength >= 3)
            t = findT(samples, on, end, tLength, ahdr, sr, tCwt);

        const int forty = int(std::trunc(0.04 * sr));
        int u = std::min(next - end, int(std::trunc(ahdr.maxPqInterval * sr)));
        // The P window has to begin at least 40 ms after the T wave. At 500 Hz with next 1000, u
        // 150 and a T wave ending at 900, 830 is below 900, so u becomes 80 and the window starts
        // at 920.
        if (t.found && next - forty - u < t.end)
            u = next - forty - t.end;
        if (u <= 0.03 * sr || u < 3)
            continue;
        // P[i] lies in front of complex i + 1, not i; GetPTU and appendMarks depend on this index.
        P[size_t(i)] = findP(samples, next, u, ahdr, sr, pCwt);
    }
}

// The Q, R and S waves of the complex [a, z] on the signal without baseline; false when neither a positive nor a
// negative wave stands out.
bool EcgAnnotation::findQrsWaves(const double* x, int a, int z, double minAmp, QrsWaves& w)
{
    int r = 0;
    int neg = 0;
    if (z - a >= 2) {
        const double mx = *std::max_element(x + a, x + z + 1);
        const double mn = *std::min_element(x + a, x + z + 1);
        if (mx >= 0 && mx >= minAmp && mx != x[a] && mx != x[z])
            r = firstEqual(x, a, z, mx);
        if (mn <= 0 && -mn >= minAmp && mn != x[a] && mn != x[z])
            neg = firstEqual(x, a, z, mn);
    }
    // Order and size of the two dominant waves decide their names. Positive first gives R, then S.
    // Negative first is a Q if the R is higher than it is deep, otherwise an S: 1.2 after -0.3
    // gives Q and R, while 0.3 after -1.2 gives R and S.
    if (r && !neg) {
        w.r = r;
        w.q = minSearch(x, a, r, a);
        w.s = minSearch(x, r, z, z);
    } else if (r && neg && r < neg) {
        w.r = r;
        w.q = minSearch(x, a, r, a);
        w.s = neg;
    } else if (r && neg && x[r] > -x[neg]) {
        w.r = r;
        w.q = neg;
        w.s = minSearch(x, r, z, z);
    } else if (r && neg) {
        w.r = r;
        w.s = neg;
    } else if (neg) {
        w.s = neg;
        w.r = maxSearch(x, a, neg, a);
    } else {
        return false;
    }
    auto large = [&](int pos) { return std::fabs(x[pos]) > 0.5; };
    if (w.q)
        w.qCode = large(w.q) ? Q_WAVE : q_WAVE;
    if (w.r)
        w.rCode = large(w.r) ? R_WAVE : r_WAVE;
    if (w.s)
        w.sCode = large(w.s) ? S_WAVE : s_WAVE;
    return true;
}

// Indexed by annotation code, 0 to 50, so the order has to follow the Code values: entry 27 names
// T_PEAK.
const char* const EcgAnnotation::anncodes[51] = {
    "notQRS", "N",     "LBBB",  "RBBB",     "ABERR",   "PVC",  "FUSION", "NPC",  "APC",   "SVPB",
    "VESC",   "NESC",  "PACE",  "UNKNOWN",  "NOISE",   "q",    "ARFCT",  "Q",    "STCH",  "TCH",
    "SYSTOLE", "DIASTOLE", "NOTE", "MEASURE", "P",     "BBB",  "PACESP", "T",    "RTM",   "U",
    "LEARN",  "FLWAV", "VFON",  "VFOFF",    "AESC",    "SVESC", "LINK",  "NAPC", "PFUSE", "(",
    ")",      "RONT",  "(p",    "p)",       "(t",      "t)",   "ECT",    "r",    "R",     "s",
    "S"};

EcgAnnotation::EcgAnnotation(const _annhdr* parameters)
{
    if (parameters)
        ahdr = *parameters;
}

EcgAnnotation::~EcgAnnotation() = default;

bool EcgAnnotation::Filter30hz(double* samples, int n, double samplingRate, const wchar_t* folder) const
{
    if (!samples || n <= 0)
        return false;
    std::vector<double> x;
    FWT fwt;
    if (!filterQrs(samples, n, x, samplingRate, folder, fwt))
        return false;
    std::copy(x.begin(), x.end(), samples);
    return true;
}

bool EcgAnnotation::filterQrs(const double* samples, int n, std::vector<double>& x, double samplingRate,
                              const wchar_t* folder, FWT& fwt) const
{
    if (n <= 0 || !folder)
        return false;
    x.resize(size_t(n));
    {
        CWT cwt;
        cwt.InitCWT(n, CWT::GAUS1, 0.0, samplingRate);
        cwt.CwtTransTo(samples, x.data(), ahdr.qrsFrequency, true);
    }
    std::wstring bank = std::wstring(folder) + L"/";
    if (ahdr.qrsSquaring == 1) {
        // Half the square with its sign kept: -2 stays -2 while 0.2 shrinks to 0.02, so strong
        // slopes stand out from weak ones.
        for (double& v : x)
            v = std::fabs(v) * 0.5 * v;
        bank += L"bior13.flt";
    } else {
        bank += L"inter1.flt";
    }
    // The depth grows with the sampling rate: the logarithm of 250 / 23 is about 3.4, rounded up
    // to 4, less 2 gives 2. At 46 Hz or below J is negative and filtering fails.
    const int J = int(std::trunc(std::ceil(std::log2(samplingRate / 23.0)) - 2.0));
    if (J < 0)
        return false;
    if (!fwt.InitFWT(bank.c_str(), std::move(x)))
        return false;
    fwt.FwtTrans(J);
    const int levels = fwt.GetLevels();
    double* spectrum = fwt.GetFwtSpectrum();
    int position = n;
    std::vector<int> starts(size_t(levels) + 1, 0);
    // The approximation comes first in the spectrum and the finest details last. With n 1000 and
    // three levels, the details of levels 1, 2 and 3 start at 500, 250 and 125.
    for (int k = 1; k <= levels; ++k) {
        position -= n >> k;
        starts[size_t(k)] = position;
    }
    for (int k = levels; k >= 1; --k) {
        // Two seconds at the level's own rate: with 250 Hz that is 250 values at level 1 and 125
        // at level 2.
        const int window = int(std::trunc(2.0 * samplingRate / std::pow(2.0, k)));
        fwt.Denoise(spectrum + starts[size_t(k)], n >> k, window, 0, false);
    }
    const int approximation = n >> levels;
    // The approximation carries the slowest part of the signal. Left in, it would hold the pauses
    // away from zero, and GetQRS needs exact zeros between complexes.
    std::fill(spectrum, spectrum + approximation, 0.0);
    fwt.FwtSynth(levels);
    const int rebuilt = std::min(n, fwt.GetLoBandSize());
    x = fwt.TakeFwtSpectrum();
    std::fill(x.begin() + rebuilt, x.end(), 0.0);
    return true;
}

AnnRecord* EcgAnnotation::GetQRS(const double* samples, int n, double samplingRate, const wchar_t* folder)
{
    qrsList.clear();
    qrsCount = 0;
    noiseMarks.clear();
    if (!samples || n <= 0 || samplingRate <= 0)
        return nullptr;
    std::vector<double>& x = qrsSignal;
    if (!folder)
        x.assign(samples, samples + n);
    else if (!filterQrs(samples, n, x, samplingRate, folder, baseline))
        return nullptr;

    // The shortest pause between complexes: 200 beats a minute leave 0.3 s a beat, and a complex
    // of 0.1 s leaves 0.2 s. If that is under one sample, the rate limit is reset, and the new
    // value stays in ahdr for all later rate checks.
    double gap = 60.0 / ahdr.maxHeartRate - ahdr.maxQrsWidth;
    if (int(std::trunc(gap * samplingRate)) < 1) {
        ahdr.maxHeartRate = int(std::trunc(60.0 / (ahdr.maxQrsWidth + 0.1)));
        gap = 0.1;
    }
    const int G = int(std::trunc(gap * samplingRate));
    const int W = int(std::trunc(ahdr.maxQrsWidth * samplingRate));
    const int H = int(std::trunc(0.5 * samplingRate));
    const double minWidth = ahdr.minQrsWidth * samplingRate;

    auto zeroRun = [&](int from) {
        for (int k = from; k < from + G; ++k) {
            if (k >= n || x[size_t(k)] != 0.0)
                return false;
        }
        return true;
    };
    auto nextNonZero = [&](int from, int last) {
        for (int k = std::max(0, from); k <= last && k < n; ++k) {
            if (x[size_t(k)] != 0.0)
                return k;
        }
        return -1;
    };

    // A window that begins inside a complex is entered at the first zero on a 0.1 s grid.
    int start = 0;
    if (x[0] != 0.0) {
        const int step = std::max(1, int(std::trunc(0.1 * samplingRate)));
        start = step;
        // The sample reached is zero, so the first complex starts after it and s - 1 is a valid
        // position. Without such a zero nothing is found.
        while (start < n && x[size_t(start)] != 0.0)
            start += step;
    }
    std::vector<int> marks;
    const int s = nextNonZero(start, n - 1);
    if (s >= 0) {
        marks.push_back(s - 1);
        int c = s;
        // At the top of each round the last mark is an open onset, one sample before a non-zero
        // value. Accepting the complex adds its end and rejecting it removes the onset, so onsets
        // and ends alternate.
        while (c < n) {
            const int e = std::min(c + W, n - 1);
            // No room is left for a full pause after the complex, so its end cannot be confirmed.
            if (n - (G + e) <= 0) {
                marks.pop_back();
                break;
            }
            if (G <= 0 || zeroRun(e)) {
                // The pause may have begun before e, so the last non-zero sample is found by
                // stepping back. Values from 101 to 130 give onset 100, end 132 and a width of 31
                // for the test.
                int k = e;
                while (k > 0 && x[size_t(k)] == 0.0)
                    --k;
                const int endMark = k + 2;
                if (endMark - marks.back() - 1 > minWidth)
                    marks.push_back(endMark);
                else
                    marks.pop_back();
                // After a confirmed pause, no further complex is opened in the last half second.
                if (n - (G + e) < H)
                    break;
                const int next = nextNonZero(e + G, n - H);
                if (next < 0)
                    break;
                marks.push_back(next - 1);
                c = next + 1;
            } else {
                // Too long for a complex: noise; go on after the next run of zeros.
                if (noiseMarks.empty() || noiseMarks.back() != marks.back())
                    noiseMarks.push_back(marks.back());
                int pos = e;
                bool found = false;
                while (pos < n - G) {
                    if (zeroRun(pos)) {
                        found = true;
                        break;
                    }
                    pos += std::max(G, 1);
                }
                if (!found)
                    break;
                const int next = nextNonZero(pos, n - 1);
                if (next < 0)
                    break;
                // Replaces the onset of the noisy stretch instead of adding another, which keeps
                // the marks paired.
                marks.back() = next - 1;
                c = next + 1;
            }
        }
    }
    // Leaving the loop from the noise branch keeps an onset without an end, and the integer
    // division drops it: five marks give two complexes.
    qrsCount = int(marks.size() / 2);
    if (qrsCount == 0)
        return nullptr;
    qrsList.resize(size_t(2 * qrsCount));
    for (int i = 0; i < 2 * qrsCount; ++i) {
        qrsList[size_t(i)].pos = marks[size_t(i)];
        qrsList[size_t(i)].type = (i % 2 == 0) ? NORMAL : QRS_END;
        qrsList[size_t(i)].aux = -1;
    }
    return qrsList.data();
}

void EcgAnnotation::GetEctopics(AnnRecord* qrs, int count, double samplingRate)
{
    if (!qrs || count < 3 || samplingRate <= 0)
        return;
    std::vector<double> rr(size_t(count), 0.0);
    for (int i = 0; i < count - 1; ++i)
        rr[size_t(i)] = double(qrs[2 * (i + 1)].pos - qrs[2 * i].pos) / samplingRate;
    // Nothing follows the last complex, so its interval repeats the one before. With c equal to m
    // neither test below can mark it; the same holds for the first.
    rr[size_t(count - 1)] = rr[size_t(count - 2)];
    auto inRange = [&](double x) {
        const double rate = 60.0 / x;
        return rate >= ahdr.minHeartRate && rate <= ahdr.maxHeartRate;
    };
    for (int b = 0; b < count; ++b) {
        double a, m, c;
        if (b == 0) {
            a = rr[1];
            m = rr[0];
            c = rr[0];
        } else if (b == 1) {
            a = rr[1];
            m = rr[0];
            c = rr[1];
        } else {
            a = rr[size_t(b - 2)];
            m = rr[size_t(b - 1)];
            c = rr[size_t(b)];
        }
        if (!inRange(a) || !inRange(m) || !inRange(c))
            continue;
        // m is the interval that ends at this beat. With a 0.8, m 0.6 and c 1.0 both neighbours
        // exceed 0.69, so the beat came early. The second test finds two short intervals before a
        // pause: 0.4 and 0.4 need c above 1.92.
        const bool premature = (a > 1.15 * m && c > 1.15 * m)
            || (a < 0.8 && std::fabs(a - m) < 0.3 && m < 0.8 && c > 2.4 * (a + m));
        if (premature)
            qrs[2 * b].type = ECT;
    }
}

AnnRecord* EcgAnnotation::GetPTU(const double* samples, int n, double samplingRate, const wchar_t* folder,
                                 AnnRecord* qrs, int count)
{
    annList.clear();
    annotationCount = 0;
    if (!samples || !qrs || count <= 0 || n <= 0)
        return nullptr;
    const Complexes complexes{qrs, n};
    std::vector<Wave> T(static_cast<size_t>(count));
    std::vector<Wave> P(static_cast<size_t>(count));
    // noiseMarks come from the last GetQRS, so that call must have used the same samples.
    findTandP(samples, samplingRate, complexes, count, ahdr, noiseMarks, T, P);

    std::vector<QrsWaves> waves(static_cast<size_t>(count));
    std::vector<int> onsetCodes(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b)
        onsetCodes[size_t(b)] = qrs[2 * b].type;
    // Without a folder or a baseline the onset codes stay as they came, and no complex is declared
    // an artefact.
    if (const double* x = folder ? baseline.BaselineRemoved(folder, samples, n, samplingRate) : nullptr) {
        for (int b = 0; b < count; ++b) {
            if (findQrsWaves(x, complexes.on(b), complexes.end(b), ahdr.minWaveAmplitude, waves[size_t(b)]))
                continue;
            // No wave stands out: the complex is an artefact and the waves beside it go with it.
            onsetCodes[size_t(b)] = ARFCT;
            if (b >= 1)
                P[size_t(b - 1)] = Wave();
            T[size_t(b)] = Wave();
        }
    }
    appendMarks(complexes, count, onsetCodes, waves, T, P);
    annotationCount = int(annList.size());
    return annList.data();
}

// Writes onset, Q, R, S and end of each complex, then the T and P waves before the next one.
// rateSequence finds waves by how many records they follow the onset, so this order must hold.
void EcgAnnotation::appendMarks(const Complexes& complexes, int count, const std::vector<int>& onsetCodes,
                                const std::vector<QrsWaves>& waves, const std::vector<Wave>& T,
                                const std::vector<Wave>& P)
{
    auto add = [&](int pos, int code) { annList.push_back(AnnRecord{pos, code, -1}); };
    size_t noiseIndex = 0;
    for (int b = 0; b < count; ++b) {
        add(complexes.qrs[2 * b].pos, onsetCodes[size_t(b)]);
        const QrsWaves& w = waves[size_t(b)];
        if (w.q)
            add(w.q, w.qCode);
        if (w.r)
            add(w.r, w.rCode);
        if (w.s)
            add(w.s, w.sCode);
        add(complexes.qrs[2 * b + 1].pos, QRS_END);
        if (b + 1 == count) {
            if (noiseIndex < noiseMarks.size() && noiseMarks[noiseIndex] > complexes.end(b))
                add(noiseMarks[noiseIndex], NOISE);
            break;
        }
        const Wave& t = T[size_t(b)];
        const Wave& p = P[size_t(b)];
        if (t.found) {
            add(t.on, T_ON);
            add(t.peak, T_PEAK);
            add(t.end, T_OFF);
        }
        if (p.found) {
            add(p.on, P_ON);
            add(p.peak, P_PEAK);
            add(p.end, P_OFF);
        }
        // Noise is written only where neither wave was found, one mark at most per gap. Moving
        // noiseIndex past it prevents a repeat, and the early break needs ascending marks.
        if (!t.found && !p.found) {
            for (size_t k = noiseIndex; k < noiseMarks.size(); ++k) {
                if (noiseMarks[k] >= complexes.on(b + 1))
                    break;
                if (noiseMarks[k] > complexes.end(b)) {
                    add(noiseMarks[k], NOISE);
                    noiseIndex = k + 1;
                    break;
                }
            }
        }
    }
}

bool EcgAnnotation::rateSequence(const AnnRecord* ann, int count, double samplingRate, float sFactor,
                                 bool normalOnly, std::vector<double>& rates, std::vector<int>& peaks) const
{
    rates.clear();
    peaks.clear();
    if (!ann || count <= 0 || samplingRate <= 0)
        return false;
    int nR = 0;
    int nS = 0;
    for (int i = 0; i < count; ++i) {
        if (isR(ann[i].type))
            ++nR;
        else if (isS(ann[i].type))
            ++nS;
    }
    // S waves become the reference only when they clearly outnumber R waves: with 10 R and a
    // factor of 1.2 it takes 13.
    const bool useS = nS > int(float(nR) * sFactor);
    // Past the last record the type is -1, which matches no wave, so fiducial can look three
    // records ahead.
    auto typeAt = [&](int i) { return i < count ? ann[i].type : -1; };
    auto fiducial = [&](int j) {
        if (!useS) {
            if (isR(typeAt(j + 1)))
                return ann[j + 1].pos;
            if (isR(typeAt(j + 2)))
                return ann[j + 2].pos;
            return ann[j].pos;
        }
        if (typeAt(j + 1) == QRS_END)
            return ann[j].pos;
        // With Q and R in front, the S is the third record after the onset. Failing an S the R
        // serves, then the onset.
        for (int k = 1; k <= 3; ++k) {
            if (isS(typeAt(j + k)))
                return ann[j + k].pos;
        }
        for (int k = 1; k <= 2; ++k) {
            if (isR(typeAt(j + k)))
                return ann[j + k].pos;
        }
        return ann[j].pos;
    };
    int previous = -1;
    for (int j = 0; j < count; ++j) {
        const int code = ann[j].type;
        if (isNotBeat(code))
            continue;
        // These break the chain so that no interval touches them: normal, normal, ectopic, normal,
        // normal gives two rates with normalOnly and up to four without.
        if (code == NOISE || code == ARFCT || (normalOnly && code != NORMAL)) {
            previous = -1;
            continue;
        }
        if (previous >= 0) {
            const double distance = double(fiducial(j) - fiducial(previous));
            if (distance > 0) {
                const double rate = 60.0 / (distance / samplingRate);
                if (rate >= ahdr.minHeartRate && rate <= ahdr.maxHeartRate) {
                    rates.push_back(rate);
                    peaks.push_back(fiducial(previous));
                }
            }
        }
        // Set even when the rate was out of limits, so the next interval starts here and not at an
        // older beat.
        previous = j;
    }
    return !rates.empty();
}

bool EcgAnnotation::GetRRseq(const AnnRecord* annotations, int count, double samplingRate,
                             std::vector<double>& rates, std::vector<int>& peaks) const
{
    // The save methods use 1.1 instead: with 10 R and 12 S the R waves are the reference here and
    // the S waves there.
    return rateSequence(annotations, count, samplingRate, 1.2f, false, rates, peaks);
}

void EcgAnnotation::AddAnnotationOffset(int offset)
{
    // Records move in place, so pointers already handed out remain usable. noiseMarks do not move,
    // and GetPTU indexes the samples by position, so it has to run first.
    for (AnnRecord& a : qrsList)
        a.pos += offset;
    for (AnnRecord& a : annList)
        a.pos += offset;
}

bool EcgAnnotation::SaveAnnotation(const wchar_t* name, const AnnRecord* annotations, int count) const
{
    if (!name || !annotations || count <= 0)
        return false;
    QFile file(QString::fromWCharArray(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    out += "Samples " + QByteArray::number(annotations[0].pos) + "\n";
    out += "AnnCode " + QByteArray::number(annotations[0].type * 1024) + "\n";
    for (int i = 1; i < count; ++i) {
        int distance = annotations[i].pos - annotations[i - 1].pos;
        // Only ten bits are left for the distance, so 1024 or more goes on its own line and the
        // packed record carries 0.
        if (distance >= 1024) {
            out += QByteArray::number(distance) + "\n";
            distance = 0;
        }
        // Code 27 at distance 100 gives 27 * 1024 + 100 = 27748, written as text in brackets and
        // then as the bytes 100 and 108, low byte first.
        const int packed = annotations[i].type * 1024 + distance;
        out += " [" + QByteArray::number(packed) + "]\n";
        out += char(packed & 0xFF);
        out += char((packed >> 8) & 0xFF);
        out += "\n";
    }
    const bool ok = file.write(out) == out.size();
    file.close();
    return ok && file.error() == QFile::NoError;
}

bool EcgAnnotation::saveSequence(const std::wstring& name, const std::vector<double>& values, double samplingRate,
                                 int length)
{
    if (values.empty() || length <= 0 || samplingRate <= 0)
        return false;
    _datahdr header;
    std::memcpy(header.hdr, "DATA", 4);
    header.size = int32_t(values.size());
    // Values come once per interval, not evenly in time, so the rate is an average: 75 values from
    // 60 s give 1.25.
    header.sr = float(double(values.size()) / (double(length) / samplingRate));
    header.bits = 32;
    header.umv = 1;
    return SaveFile(name.c_str(), values.data(), &header);
}

bool EcgAnnotation::SaveRRseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate,
                              int length)
{
    if (!name)
        return false;
    int nR = 0, nS = 0;
    for (int i = 0; annotations && i < count; ++i) {
        nR += isR(annotations[i].type);
        nS += isS(annotations[i].type);
    }
    std::vector<double> rates;
    std::vector<int> peaks;
    rateSequence(annotations, count, samplingRate, 1.1f, false, rates, peaks);
    // Has to match the rule and factor inside rateSequence, or the suffix would name the wrong
    // wave.
    const bool useS = nS > int(1.1f * float(nR));
    return saveSequence(std::wstring(name) + (useS ? L"_SS.dat" : L"_RR.dat"), rates, samplingRate, length);
}

bool EcgAnnotation::SaveRRnseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate,
                               int length)
{
    if (!name)
        return false;
    int nR = 0, nS = 0;
    for (int i = 0; annotations && i < count; ++i) {
        nR += isR(annotations[i].type);
        nS += isS(annotations[i].type);
    }
    std::vector<double> rates;
    std::vector<int> peaks;
    rateSequence(annotations, count, samplingRate, 1.1f, true, rates, peaks);
    const bool useS = nS > int(1.1f * float(nR));
    return saveSequence(std::wstring(name) + (useS ? L"_SSn.dat" : L"_RRn.dat"), rates, samplingRate, length);
}

bool EcgAnnotation::SavePQseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate,
                              int length)
{
    if (!name || !annotations)
        return false;
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        if (annotations[i].type != P_ON)
            continue;
        for (int k = i + 1; k < count; ++k) {
            // PQ ends at the onset of the next beat; wave records and noise in between are passed
            // over.
            if (!isNotBeat(annotations[k].type) && annotations[k].type != NOISE) {
                values.push_back((annotations[k].pos - annotations[i].pos) / samplingRate);
                break;
            }
        }
    }
    return saveSequence(std::wstring(name), values, samplingRate, length);
}

bool EcgAnnotation::SaveQTseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate,
                              int length)
{
    if (!name || !annotations)
        return false;
    std::vector<double> values;
    int beat = -1;
    for (int i = 0; i < count; ++i) {
        const int code = annotations[i].type;
        // A newer beat replaces one that had no T wave, and clearing it after a T end allows one
        // interval per beat.
        if (!isNotBeat(code) && code != NOISE && code != ARFCT)
            beat = i;
        else if (code == T_OFF && beat >= 0) {
            values.push_back((annotations[i].pos - annotations[beat].pos) / samplingRate);
            beat = -1;
        }
    }
    return saveSequence(std::wstring(name), values, samplingRate, length);
}

bool EcgAnnotation::SavePPseq(const wchar_t* name, const AnnRecord* annotations, int count, double samplingRate,
                              int length)
{
    if (!name || !annotations)
        return false;
    std::vector<double> values;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        if (annotations[i].type != P_PEAK)
            continue;
        // Whatever lies between two P peaks is ignored, so a beat without a P wave lengthens the
        // interval.
        if (previous >= 0)
            values.push_back((annotations[i].pos - previous) / samplingRate);
        previous = annotations[i].pos;
    }
    return saveSequence(std::wstring(name), values, samplingRate, length);
}
