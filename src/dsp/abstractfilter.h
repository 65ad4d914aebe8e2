#pragma once

#include "dsp/biquadcascade.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// Base of every per-sample filter: one sample in, one sample out, history kept between calls.
class AbstractFilter : public QObject
{
    Q_OBJECT
public:
    enum FilterTypeEnum : qint32 {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        BandStop = 3
    };
    Q_ENUM(FilterTypeEnum)

    enum ImpulseResponseEnum : qint32 {
        FIR = 0,
        IIR = 1
    };
    Q_ENUM(ImpulseResponseEnum)

    AbstractFilter(ImpulseResponseEnum kind, const QString& name, QObject* parent = nullptr);

    virtual void Reset() = 0;
    virtual float InternalProcess(float x) = 0;
    // The second-order sections the filter is made of, in series, for a runner that takes whole blocks in
    // its place on a state of its own; nothing for a filter made otherwise. A design that is off has none.
    virtual std::optional<std::vector<BiquadSection>> biquadSections() const { return std::nullopt; }

    // A non-finite sample is handed back as it is and never enters the history,
    // so one bad sample cannot poison every later output.
    float Process(float x);
    void Process(QList<float>* in, QList<float>* out, int count);
    void Process(QList<float>* list, int count);
    void Process(float* values, int count);
    void Process(float* in, float* out, int count);
    void Process(float* values, int count, int step);
    QList<float> Process(const QList<float>& in);

    ImpulseResponseEnum impulseResponse;
    QString name;
};
