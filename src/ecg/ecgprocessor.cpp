#include "ecg/ecgprocessor.h"

#include "core/otmath.h"
#include "dsp/datafiltertool.h"
#include "ecg/ecgannotation.h"
#include "ecg/medianpeakdetector.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float MaxHeartRate = 1000.0f;

} // namespace

ECGProcessor::ECGProcessor(QObject* parent) : QObject(parent)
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
    annotations.clear();
    minRR = 0.0f;
    maxRR = 0.0f;
    heartRate = -1.0f;
    meanRR = 0.0f;
}

float ECGProcessor::process(bool wavelet, QList<float> samples, float samplingRate, float rateDivisor, float polarity)
{
    reset();
    if (!(samplingRate >= 1.0f) || samplingRate > float(samples.size()))
        return -1.0f;

    if (!wavelet) {
        // Searched at the analysis rate, as the wavelet path is: a rodent's faster beats and shorter waves look
        // like a human ECG at a quarter of the rate.
        const float rate = rateDivisor > 0.0f && std::isfinite(rateDivisor) ? samplingRate / rateDivisor : samplingRate;
        const QList<int> peaks = MedianPeakDetector().process(std::move(samples), rate, 30, polarity);
        const float heart = filterRR(peaks, samplingRate);
        return heart > MaxHeartRate ? -1.0f : heart;
    }

    if (!(rateDivisor > 0.0f) || !std::isfinite(rateDivisor))
        return -1.0f;
    QList<float> copy = std::move(samples);
    if (polarity != -1.0f)
        multiplyVectorInplace(copy, -polarity);
    const double rate = double(samplingRate / rateDivisor);
    if (lowPassHz + highPassHz + notchHz > 0.0f)
        copy = DataFilterTool::process(copy, rate, lowPassHz / rateDivisor, highPassHz / rateDivisor,
                                       notchHz / rateDivisor);

    const int n = int(copy.size());
    std::vector<double> data(copy.begin(), copy.end());
    copy = QList<float>();
    const std::wstring folder = filterFolder().toStdWString();
    EcgAnnotation annotation;
    AnnRecord* qrs = annotation.GetQRS(data.data(), n, rate, folder.c_str());
    if (!qrs)
        return -1.0f;
    const int qrsCount = annotation.GetQrsNumber();
    annotation.GetEctopics(qrs, qrsCount, rate);
    AnnRecord* list = annotation.GetPTU(data.data(), n, rate, folder.c_str(), qrs, qrsCount);
    int count = annotation.GetEcgAnnotationSize();
    if (!list) {
        list = qrs;
        count = 2 * qrsCount;
    }
    for (int i = 0; i < count; ++i) {
        const int code = list[i].type;
        annotations.insert(list[i].pos,
                           code >= 0 && code < 51 ? QString::fromLatin1(EcgAnnotation::anncodes[code]) : QString());
    }
    std::vector<double> rates;
    std::vector<int> peaks;
    if (!annotation.GetRRseq(list, count, rate, rates, peaks))
        return -1.0f;
    const float result = filterRR(QList<int>(peaks.begin(), peaks.end()), samplingRate);
    return result > MaxHeartRate ? -1.0f : result;
}

float ECGProcessor::filterRR(const QList<int>& peaks, float samplingRate)
{
    const double step = 1000.0 / double(samplingRate);
    rrPositions.reserve(peaks.size());
    for (int peak : peaks)
        rrPositions.append(double(peak) * step);
    for (qsizetype i = 1; i < rrPositions.size(); ++i)
        rr.append(float(rrPositions[i] - rrPositions[i - 1]));

    const float m = median(rr);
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
    const int m = median(values);
    const int low = int(std::trunc(lowFactor * m));
    const int high = int(std::trunc(m * highFactor));
    QList<int> result;
    result.reserve(values.size());
    for (int v : values)
        result.append(v >= low && v <= high ? v : -v);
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
