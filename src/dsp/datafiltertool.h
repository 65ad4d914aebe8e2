#pragma once

#include <QList>
#include <QObject>

// One-shot band limiting of a whole signal: notch, order-4 low-pass and high-pass, in that order.
class DataFilterTool : public QObject
{
    Q_OBJECT
public:
    explicit DataFilterTool(QObject* parent = nullptr);

    // A frequency of 0 or below leaves that filter out; data itself is not changed.
    static QList<float> process(QList<float>& data, double fs, float lpf, float hpf, float bsf);
    // The same over the samples themselves.
    static void processInPlace(float* data, qsizetype count, double fs, float lpf, float hpf, float bsf);
};
