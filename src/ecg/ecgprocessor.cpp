#include "ecg/ecgprocessor.h"

#include "core/otmath.h"
#include "dsp/datafiltertool.h"
#include "ecg/ecgannotation.h"
#include "ecg/medianpeakdetector.h"

#include <QThread>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float MaxHeartRate = 1000.0f;

// The median as median() gives it, the middle value or the mean of the two in the middle, of finite values by a
// partial sort: a day's intervals took 5 ms to sort.
float middleOf(QList<float> values)
{
    const qsizetype n = values.size();
    if (n == 0)
        return 0.0f;
    const auto middle = values.begin() + n / 2;
    std::nth_element(values.begin(), middle, values.end());
    if (n % 2 == 1)
        return *middle;
    const float below = *std::max_element(values.begin(), middle);
    return (below + *middle) * 0.5f;
}

float levelAround(const QList<float>& x, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, x.size());
    to = std::clamp<qsizetype>(to, from, x.size());
    std::vector<float> v(x.begin() + from, x.begin() + to);
    if (v.empty())
        return 0.0f;
    std::nth_element(v.begin(), v.begin() + qsizetype(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Joins of recorded segments leave one-sample steps, far steeper than any slope of the ECG within a second of
// them, after which the signal stays at its new level. The annotation's noise thresholds would take the seconds
// around such a step for noise; each step is levelled out first. d is room for the slopes.
void levelSteps(QList<float>& x, double rate, std::vector<float>& d)
{
    const qsizetype n = x.size();
    if (n < 8)
        return;
    const qsizetype m = n - 1;
    float* v = x.data();
    d.resize(size_t(m));
    for (qsizetype i = 0; i < m; ++i)
        d[size_t(i)] = std::fabs(v[i + 1] - v[i]);
    // The steepest slope around a sample: of the four quarter seconds on either side, and of its own quarter
    // second but for the two samples on either side of it. The loops go block by block: a division per sample
    // cost more than the rest.
    const qsizetype block = std::max<qsizetype>(4, qsizetype(rate / 4.0));
    const qsizetype blocks = (m + block - 1) / block;
    std::vector<float> steepest(size_t(blocks), 0.0f);
    for (qsizetype k = 0; k < blocks; ++k) {
        float& s = steepest[size_t(k)];
        for (qsizetype i = k * block; i < std::min(m, (k + 1) * block); ++i)
            s = std::max(s, d[size_t(i)]);
    }
    std::vector<float> around(size_t(blocks), 0.0f);
    for (qsizetype k = 0; k < blocks; ++k) {
        for (qsizetype j = std::max<qsizetype>(0, k - 4); j <= std::min(blocks - 1, k + 4); ++j) {
            if (j != k)
                around[size_t(k)] = std::max(around[size_t(k)], steepest[size_t(j)]);
        }
    }
    const qsizetype span = std::max<qsizetype>(2, qsizetype(0.2 * rate));
    float offset = 0.0f;
    for (qsizetype k = 0; k < blocks; ++k) {
        const qsizetype first = k * block;
        const qsizetype last = std::min(m, (k + 1) * block);
        const float steep = 10.0f * around[size_t(k)];
        // No slope of the block is steeper than that when its steepest is not: it is only levelled.
        if (!(steepest[size_t(k)] > steep)) {
            if (offset != 0.0f) {
                for (qsizetype i = first; i < last; ++i)
                    v[i] -= offset;
            }
            continue;
        }
        for (qsizetype i = first; i < last; ++i) {
            if (offset != 0.0f)
                v[i] -= offset;
            if (!(d[size_t(i)] > steep))
                continue;
            float own = 0.0f;
            for (qsizetype j = first; j < last; ++j) {
                if (std::abs(j - i) > 2)
                    own = std::max(own, d[size_t(j)]);
            }
            if (!(d[size_t(i)] > 10.0f * own))
                continue;
            const float jump = v[i + 1] - offset - v[i];
            const float shift = levelAround(x, i + 1, i + 1 + span) - offset - levelAround(x, i + 1 - span, i + 1);
            if (shift * jump > 0 && std::fabs(shift) > 0.5f * std::fabs(jump))
                offset += jump;
        }
    }
    v[m] -= offset;
}

} // namespace

ECGProcessor::ECGProcessor(QObject* parent) : QObject(parent), threads(std::max(1, QThread::idealThreadCount()))
{
}

QString ECGProcessor::filterFolder()
{
    return QStringLiteral(":/ECG/filters");
}

void ECGProcessor::reset()
{
    rr.clear();
    smoothenedRR.clear();
    rrRaw.clear();
    rrPositions.clear();
    marks.clear();
    noiseShare = -1.0f;
    minRR = 0.0f;
    maxRR = 0.0f;
    heartRate = -1.0f;
    meanRR = 0.0f;
}

float ECGProcessor::process(bool wavelet, QList<float> samples, float samplingRate, float rateDivisor, float polarity)
{
    return processSource(wavelet, SampleSource::of(samples), samplingRate, rateDivisor, polarity);
}

float ECGProcessor::processSource(bool wavelet, const SampleSource& source, float samplingRate, float rateDivisor,
                                  float polarity)
{
    reset();
    if (!(samplingRate >= 1.0f) || samplingRate > float(source.count) || !source.read)
        return -1.0f;

    if (!wavelet) {
        // Searched at the analysis rate, as the wavelet path is: a rodent's faster beats and shorter waves look
        // like a human ECG at a quarter of the rate.
        const float rate = rateDivisor > 0.0f && std::isfinite(rateDivisor) ? samplingRate / rateDivisor : samplingRate;
        MedianPeakDetector detector;
        detector.setThreadCount(threads);
        const QList<int> peaks = detector.processSource(source, rate, 30, polarity);
        const float heart = filterRR(peaks, samplingRate);
        return heart > MaxHeartRate ? -1.0f : heart;
    }

    if (!(rateDivisor > 0.0f) || !std::isfinite(rateDivisor))
        return -1.0f;
    const double rate = double(samplingRate / rateDivisor);
    const std::wstring folder = filterFolder().toStdWString();

    // A long record is annotated in blocks of five minutes, each with ten seconds of the neighbouring blocks on
    // either side, so that no complex at a block's edge is cut. A block keeps the beats that start in it; the
    // blocks are independent, so they are annotated side by side and give the same beats on any number of threads.
    const qint64 n = source.count;
    const qint64 core = n <= qint64(330.0 * samplingRate) ? n : qint64(300.0 * samplingRate);
    const qint64 margin = core == n ? 0 : qint64(10.0 * samplingRate);
    const int blocks = int((n + core - 1) / core);
    struct Block
    {
        bool annotated = false;
        std::vector<Mark> marks; // by position, one to a position
        std::vector<int> peaks;
    };
    std::vector<Block> results(static_cast<size_t>(blocks));
    // What a worker keeps from block to block: its blocks are all of a size, and fresh pages for the buffers of
    // each cost more than the step levelling and the QRS filter together.
    struct Worker
    {
        QList<float> chunk;
        std::vector<float> slopes;
        std::vector<double> data;
        EcgAnnotation annotation;
        std::vector<AnnRecord> annotations;
    };
    std::vector<Worker> workers(static_cast<size_t>(blockWorkers(blocks, threads)));
    runBlocks(blocks, threads, [&](int b, int worker) {
        const qint64 start = qint64(b) * core;
        const qint64 end = std::min(n, start + core);
        const qint64 from = std::max<qint64>(0, start - margin);
        const qint64 to = std::min(n, end + margin);
        Worker& w = workers[size_t(worker)];
        QList<float>& chunk = w.chunk;
        chunk.resize(to - from);
        source.read(from, to, chunk.data());
        if (polarity != -1.0f)
            multiplyVectorInplace(chunk, -polarity);
        levelSteps(chunk, double(samplingRate), w.slopes);
        if (lowPassHz + highPassHz + notchHz > 0.0f)
            DataFilterTool::processInPlace(chunk.data(), chunk.size(), rate, lowPassHz / rateDivisor,
                                           highPassHz / rateDivisor, notchHz / rateDivisor);
        std::vector<double>& data = w.data;
        data.assign(chunk.begin(), chunk.end());
        const int count = int(data.size());

        EcgAnnotation& annotation = w.annotation;
        // The QRS search may have lowered the highest heart rate for the block before.
        *annotation.GetAnnotationHeader() = _annhdr();
        AnnRecord* qrs = annotation.GetQRS(data.data(), count, rate, folder.c_str());
        if (!qrs)
            return;
        const int qrsCount = annotation.GetQrsNumber();
        annotation.GetEctopics(qrs, qrsCount, rate);
        AnnRecord* list = annotation.GetPTU(data.data(), count, rate, folder.c_str(), qrs, qrsCount);
        int listCount = annotation.GetEcgAnnotationSize();
        if (!list) {
            list = qrs;
            listCount = 2 * qrsCount;
        }
        Block& out = results[size_t(b)];
        out.annotated = true;
        // The first block keeps what lies before it and the last what lies after it.
        auto mine = [&](qint64 position) {
            return (b == 0 || position >= start) && (b == blocks - 1 || position < end);
        };
        std::vector<AnnRecord>& annotations = w.annotations;
        annotations.clear();
        for (int i = 0; i < listCount; ++i) {
            if (mine(from + list[i].pos))
                annotations.push_back(AnnRecord{int(from + list[i].pos), list[i].type, list[i].aux});
        }
        // By position, the last mark at a position kept.
        std::stable_sort(annotations.begin(), annotations.end(),
                         [](const AnnRecord& x, const AnnRecord& y) { return x.pos < y.pos; });
        for (size_t i = 0; i < annotations.size(); ++i) {
            if (i + 1 < annotations.size() && annotations[i + 1].pos == annotations[i].pos)
                continue;
            out.marks.push_back(Mark{annotations[i].pos, annotations[i].type});
        }
        std::vector<double> rates;
        std::vector<int> peaks;
        annotation.GetRRseq(list, listCount, rate, rates, peaks);
        for (int p : peaks) {
            if (mine(from + p))
                out.peaks.push_back(int(from + p));
        }
    });

    // What the workers kept goes before the blocks are put together.
    workers = std::vector<Worker>();

    bool annotated = false;
    size_t markCount = 0;
    qsizetype peakCount = 0;
    for (const Block& block : results) {
        markCount += block.marks.size();
        peakCount += qsizetype(block.peaks.size());
    }
    marks.reserve(markCount);
    QList<int> peaks;
    peaks.reserve(peakCount);
    for (Block& block : results) {
        annotated = annotated || block.annotated;
        // The blocks follow one another, and their marks lie apart.
        marks.insert(marks.end(), block.marks.begin(), block.marks.end());
        for (int p : block.peaks)
            peaks.append(p);
        block = Block();
    }
    if (annotated)
        noiseShare = noiseShareOf(marks, n, rate);
    if (!annotated || peaks.isEmpty())
        return -1.0f;
    const float result = filterRR(peaks, samplingRate);
    return result > MaxHeartRate ? -1.0f : result;
}

namespace {

const QList<QString>& mnemonics()
{
    static const QList<QString> texts = [] {
        QList<QString> list;
        for (const char* code : EcgAnnotation::anncodes)
            list.append(QString::fromLatin1(code));
        return list;
    }();
    return texts;
}

// Codes of EcgAnnotation::anncodes.
constexpr int NormalCode = 1;
constexpr int NoiseCode = 14;
constexpr int ArtefactCode = 16;
constexpr int EctopicCode = 46;

} // namespace

QMap<int, QString> ECGProcessor::getAnnotations() const
{
    QMap<int, QString> map;
    const QList<QString>& texts = mnemonics();
    for (const Mark& m : marks)
        map.insert(m.pos, m.code >= 0 && m.code < texts.size() ? texts[m.code] : QString());
    return map;
}

float ECGProcessor::noiseShareOf(const QMap<int, QString>& annotations, qint64 samples, double rate)
{
    std::vector<Mark> list;
    list.reserve(size_t(annotations.size()));
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it)
        list.push_back(Mark{it.key(), int(mnemonics().indexOf(it.value()))});
    return noiseShareOf(list, samples, rate);
}

float ECGProcessor::noiseShareOf(const std::vector<Mark>& marks, qint64 samples, double rate)
{
    if (samples <= 0 || !(rate > 0))
        return -1.0f;
    // A stretch from one complex to the next gives an interval unless a noise mark lies in it, either complex
    // is an artefact, or the two are beyond the heart rates the annotation takes (40 to 200 per minute).
    const double shortest = 60.0 / 200.0 * rate;
    const double longest = 60.0 / 40.0 * rate;
    qint64 kept = 0;
    int previous = -1;
    bool previousArtefact = false;
    bool noise = false;
    for (const Mark& m : marks) {
        if (m.code == NoiseCode) {
            noise = true;
            continue;
        }
        const bool artefact = m.code == ArtefactCode;
        if (!artefact && m.code != NormalCode && m.code != EctopicCode)
            continue;
        const qint64 span = qint64(m.pos) - previous;
        if (previous >= 0 && !noise && !artefact && !previousArtefact && double(span) >= shortest
            && double(span) <= longest)
            kept += span;
        previous = m.pos;
        previousArtefact = artefact;
        noise = false;
    }
    return float(std::clamp(1.0 - double(kept) / double(samples), 0.0, 1.0));
}

float ECGProcessor::filterRR(const QList<int>& peaks, float samplingRate)
{
    const double step = 1000.0 / double(samplingRate);
    rrPositions.reserve(peaks.size());
    for (int peak : peaks)
        rrPositions.append(double(peak) * step);
    for (qsizetype i = 1; i < rrPositions.size(); ++i)
        rr.append(float(rrPositions[i] - rrPositions[i - 1]));

    const float m = middleOf(rr);
    const double whole = std::trunc(double(m));
    const float low = float(0.6 * whole);
    const float high = float(whole * 1.4);
    QList<float> accepted;
    accepted.reserve(rr.size());
    for (float x : rr) {
        if (x >= low && x <= high) {
            accepted.append(x);
            rrRaw.append(x);
        } else {
            rrRaw.append(-x);
        }
    }
    smoothenedRR = accepted;
    minmax(accepted, minRR, maxRR);
    meanRR = average(accepted);
    heartRate = 60000.0f / std::max(meanRR, 0.001f);
    return heartRate;
}

QList<int> ECGProcessor::filterRRs(QList<int>& values, float lowFactor, float highFactor)
{
    // Each interval is judged against the median of the intervals around it, not of the whole record: a day-long
    // record holds hours of sleep and of effort whose intervals lie far apart, and all of them are beats.
    // The window moves on by one interval at a time: its sorted values lose the one that leaves and take the one
    // that enters, where a sort of every window took most of a recalculation.
    const QList<int>& in = values;
    const qsizetype n = in.size();
    QList<int> result;
    result.reserve(n);
    std::vector<int> sorted;
    sorted.reserve(2 * FilterReach + 1);
    qsizetype from = 0;
    qsizetype to = 0;
    for (qsizetype i = 0; i < n; ++i) {
        for (; to < std::min<qsizetype>(n, i + FilterReach + 1); ++to)
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), in[to]), in[to]);
        for (; from < std::max<qsizetype>(0, i - FilterReach); ++from)
            sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), in[from]));
        // As median() takes it: the middle value, or the truncated mean of the two in the middle.
        const size_t k = sorted.size();
        const int m = k % 2 == 1 ? sorted[k / 2] : int((sorted[k / 2 - 1] + sorted[k / 2]) * 0.5);
        const int low = int(std::trunc(lowFactor * m));
        const int high = int(std::trunc(m * highFactor));
        const int v = in[i];
        result.append(v >= low && v <= high ? v : -v);
    }
    return result;
}

void ECGProcessor::setSmoothing(quint8 window)
{
    smoothingWindow = window;
    if (!rr.isEmpty())
        smoothenedRR = smoothenVector(rr, window);
}

QList<float> ECGProcessor::smoothen(QList<float> values, quint8 window)
{
    return smoothenVector(values, window);
}
