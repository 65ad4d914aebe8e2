#include "viewer/stepdetection.h"

#include "dsp/abstractfilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/savitzkygolayfilter.h"
#include "dsp/signalinterpolation.h"
#include "records/edfreader.h"
#include "viewer/viewerlog.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

InterpolatedSteps::InterpolatedSteps(EDFReader* reader, const QList<Step>& steps, int points, float offsetSeconds,
                                     int smoothing)
{
    if (!reader || !reader->open())
        return;
    build([reader](qint64 first, qint64 count) { return reader->getChannelDataFloat(0, first, count); },
          reader->samplingRate, steps, points, offsetSeconds, smoothing);
}

InterpolatedSteps::InterpolatedSteps(const QList<float>& channel, double rate, const QList<Step>& steps, int points,
                                     float offsetSeconds, int smoothing)
{
    build(
        [&channel](qint64 first, qint64 count) {
            QList<float> samples(qsizetype(std::max<qint64>(count, 0)), 0.0f);
            first = std::clamp<qint64>(first, 0, channel.size());
            const qint64 n = std::min<qint64>(count, channel.size() - first);
            if (n > 0)
                std::copy_n(channel.constData() + first, n, samples.data());
            return samples;
        },
        rate, steps, points, offsetSeconds, smoothing);
}

void InterpolatedSteps::build(const std::function<QList<float>(qint64, qint64)>& read, double rate,
                              const QList<Step>& steps, int points, float offsetSeconds, int smoothing)
{
    SavitzkyGolayFilter mean(smoothing);
    QList<double> sum(std::max(points, 0), 0.0);
    int counted = 0;
    for (const Step& step : steps) {
        const qint64 first = qint64((double(step.start) / 1000.0 + double(offsetSeconds)) * rate);
        const qint64 count = qint64(double(step.duration) / 1000.0 * rate);
        if (double(count) < 0.25 * rate)
            continue;
        const QList<float> samples = read(first, count);
        QList<float> values = SignalInterpolation::bicubicInterpolationF(samples, points);
        if (values.size() != points)
            continue;
        for (int j = 0; j < points; ++j)
            sum[j] += values.at(j);
        raw.append(samples);
        resampled.append(values);
        ++counted;
    }
    if (points > 0 && counted >= 2) {
        for (double& v : sum)
            v /= counted;
    }
    average.reserve(points);
    for (double v : std::as_const(sum))
        average.append(mean.Process(float(v)));
    mean.Reset();

    // Cycle by cycle, each point's values below and above the average are summed in cycle order.
    std::vector<double> below(std::max(points, 0), 0.0), above(std::max(points, 0), 0.0);
    std::vector<int> nBelow(std::max(points, 0), 0), nAbove(std::max(points, 0), 0);
    for (const QList<float>& values : std::as_const(resampled)) {
        for (int j = 0; j < points; ++j) {
            const float v = values[j];
            if (v <= average[j]) {
                below[j] += v;
                ++nBelow[j];
            } else {
                above[j] += v;
                ++nAbove[j];
            }
        }
    }
    lower.reserve(points);
    upper.reserve(points);
    for (int j = 0; j < points; ++j) {
        lower.append(nBelow[j] ? float(below[j] / nBelow[j]) : average.at(j));
        upper.append(nAbove[j] ? float(above[j] / nAbove[j]) : average.at(j));
    }
    for (QList<float>* envelope : {&lower, &upper}) {
        mean.Reset();
        for (float& v : *envelope)
            v = mean.Process(v);
    }
}

double InterpolatedSteps::variance() const
{
    if (lower.isEmpty() || lower.size() != upper.size())
        return 10000000;
    double sum = 0;
    for (qsizetype j = 0; j < lower.size(); ++j)
        sum += double(upper.at(j)) - double(lower.at(j));
    return sum / double(lower.size());
}

QList<int> StepDetection::detectPeaks2(const QList<float>& x, uchar halfWidth, uchar dropWidth, double threshold)
{
    QList<int> peaks;
    const int n = int(x.size());
    const int w = halfWidth;
    const int f = dropWidth;
    if (w == 0 || 2 * w >= n)
        return peaks;
    const int end = std::min(n - w, n - f);
    for (int i = w; i < end; ++i) {
        const float v = x.at(i);
        if (v < 0)
            continue;
        bool highest = true;
        for (int k = 1; k <= w && highest; ++k)
            highest = v > x.at(i - k) && v > x.at(i + k);
        if (!highest)
            continue;
        double drop = 0;
        for (int k = 1; k <= f; ++k)
            drop = std::max(drop, double(v) - double(x.at(i + k)));
        if (drop >= threshold)
            peaks.append(i);
    }
    return peaks;
}

QList<int> StepDetection::filterPeaks(QList<int> peaks, int minDistance, QList<float> signal)
{
    QList<bool> removed(peaks.size(), false);
    for (qsizetype i = 1; i < peaks.size(); ++i) {
        if (peaks.at(i) - peaks.at(i - 1) >= minDistance)
            continue;
        if (signal.value(peaks.at(i)) > signal.value(peaks.at(i - 1)))
            removed[i - 1] = true;
        else
            removed[i] = true;
    }
    QList<int> kept;
    for (qsizetype i = 0; i < peaks.size(); ++i) {
        if (!removed.at(i))
            kept.append(peaks.at(i));
    }
    return kept;
}

QList<float> StepDetection::detectionSignal(const QList<float>& channel, double rate, double hpf, double lpf)
{
    std::vector<std::unique_ptr<AbstractFilter>> chain;
    if (hpf > 0) {
        for (int i = 0; i < 2; ++i)
            chain.push_back(std::make_unique<CFIRFilter>(AbstractFilter::HighPass, float(hpf), 2, float(rate), 1));
    }
    if (lpf > 0)
        chain.push_back(std::make_unique<CFIRFilter>(AbstractFilter::LowPass, float(lpf), 2, float(rate), 0));
    QList<float> y;
    y.reserve(channel.size());
    for (float v : channel) {
        for (const auto& filter : chain)
            v = filter->Process(v);
        y.append(-v);
    }
    return y;
}

QList<Step> StepDetection::cycles(const QList<int>& peaks, double rate)
{
    QList<Step> list;
    const double k = 1000.0 / rate;
    for (qsizetype i = 0; i + 1 < peaks.size(); ++i) {
        const double a = peaks.at(i) * k;
        const double b = peaks.at(i + 1) * k;
        list.append({qint64(a), qint64(b - a)});
    }
    return list;
}

qint64 StepDetection::modeDuration(const QList<Step>& cycles)
{
    QList<int> bins(100, 0);
    for (const Step& step : cycles) {
        if (step.duration >= 0 && step.duration < 20000)
            ++bins[qsizetype(step.duration / 200)];
    }
    int best = 0;
    for (int i = 1; i < bins.size(); ++i) {
        if (bins.at(i) > bins.at(best))
            best = i;
    }
    return bins.at(best) > 0 ? 200LL * best : 0;
}

QList<Step> StepDetection::retained(const QList<Step>& cycles, qint64 mode, qint64 offsetMs)
{
    const qint64 shortest = qint64(0.6 * double(mode));
    const qint64 longest = qint64(1.4 * double(mode));
    QList<Step> list;
    for (const Step& step : cycles) {
        if (step.duration >= shortest && step.duration <= longest)
            list.append({step.start + offsetMs, step.duration});
    }
    return list;
}

QMap<qint64, QString> StepDetection::labels(const QList<Step>& retained)
{
    QMap<qint64, QString> map;
    for (qsizetype j = 0; j < retained.size(); ++j) {
        const Step& step = retained.at(j);
        map.insert(step.start, QStringLiteral("[%1]%2%3")
                                   .arg(j + 1)
                                   .arg(double(step.duration) / 1000.0, 0, 'f', 1)
                                   .arg(QCoreApplication::translate("Generic", "s")));
        map.insert(step.start + step.duration + 1, QStringLiteral("Z"));
    }
    return map;
}

StepDetection::Result StepDetection::analyse(const QList<float>& channel, const QList<float>& firstChannel,
                                             double rate, const Settings& settings)
{
    Result result;
    result.detection = detectionSignal(channel, rate, settings.hpf, settings.lpf);
    const QList<float>& y = result.detection;
    if (y.isEmpty() || !(rate > 0))
        return result;
    const auto [low, high] = std::minmax_element(y.cbegin(), y.cend());
    const QList<int> peaks = filterPeaks(detectPeaks2(y, 2, 5, std::abs(double(*high) - double(*low)) / 200.0),
                                         int(0.25 * rate), y);
    const QList<Step> all = cycles(peaks, rate);
    if (all.isEmpty())
        return result;
    const qint64 offsetMs = settings.autoOffset ? 0 : qint64(settings.offset * 1000.0);
    result.retained = retained(all, modeDuration(all), offsetMs);
    result.annotations = labels(result.retained);
    for (const Step& step : std::as_const(result.retained))
        result.shortest = result.shortest == 0 ? step.duration : std::min(result.shortest, step.duration);
    qCDebug(lcViewer) << "MIN DUR" << result.shortest;
    if (firstChannel.isEmpty())
        return result;
    qCDebug(lcViewer) << "FIND AUTO" << result.shortest;

    if (settings.autoOffset && !result.retained.isEmpty()) {
        const double limit = 2.0 * double(result.shortest) / 1000.0;
        QList<double> offsets;
        for (double offset = -std::min(limit, double(result.retained.first().start) / 1000.0); offset <= limit;
             offset += 0.01)
            offsets.append(offset);
        // Every offset is tried on its own, on all cores; the first of the least wins as in order.
        const QList<Step>& retained = result.retained;
        const QList<double> variances = QtConcurrent::blockingMapped<QList<double>>(offsets, [&](double offset) {
            return InterpolatedSteps(firstChannel, rate, retained, 100, float(offset), settings.smoothing).variance();
        });
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            if (i == 0 || variances.at(i) < result.bestVariance) {
                result.bestOffset = offsets.at(i);
                result.bestVariance = variances.at(i);
            }
        }
    }
    qCDebug(lcViewer) << "MIN VARIANCE with " << settings.lpf << "Hz" << result.bestOffset << result.bestVariance
                      << "N=" << result.retained.size();
    result.average = InterpolatedSteps(firstChannel, rate, result.retained, 100, float(result.bestOffset),
                                       settings.smoothing);
    result.averaged = true;
    if (settings.autoOffset && result.bestOffset != 0) {
        QMap<qint64, QString> moved;
        const qint64 shift = qint64(result.bestOffset * 1000.0);
        for (auto it = result.annotations.cbegin(); it != result.annotations.cend(); ++it)
            moved.insert(it.key() + shift, it.value());
        result.annotations = moved;
    }
    return result;
}
