#pragma once

#include "dsp/abstractfilter.h"

// General recursive filter in direct form, or a cascade of direct-form sections with an output
// gain. Runs in single precision.
class IIRFilter : public AbstractFilter
{
    Q_OBJECT
public:
    // Takes over the contents of both lists (they are left empty); normalises to a0 = 1.
    IIRFilter(QList<float>* b, QList<float>* a, QObject* parent = nullptr);
    // One direct-form section per inner list: first half numerator, second half denominator.
    IIRFilter(QList<QList<float>>* sections, float gain, QObject* parent = nullptr);
    ~IIRFilter() override;

    void Reset() override;
    float InternalProcess(float x) override;

    QList<float> numerator;
    QList<float> denominator;
    QList<float> inputHistory;
    QList<float> outputHistory;
    float gain = 1.0f;
    QList<IIRFilter*> sections;

private:
    void setDirect(QList<float> b, QList<float> a);
    bool cascade = false;
};
