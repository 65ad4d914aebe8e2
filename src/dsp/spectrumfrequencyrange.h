/*
 * Carries a named band by value, compared member by member, and registers it so that a QVariant
 * can hold it. The limits are neither checked nor ordered here.
 */
#pragma once

#include <QMetaType>
#include <QString>

// A named frequency band, limits in hertz.
struct SpectrumFrequencyRange
{
    SpectrumFrequencyRange() = default;
    SpectrumFrequencyRange(const QString& name, double low, double high)
        : name(name)
        , low(low)
        , high(high)
    {
    }

    QString name;
    double low = 0.0;
    double high = 0.0;

    bool operator==(const SpectrumFrequencyRange& other) const = default;
};

Q_DECLARE_METATYPE(SpectrumFrequencyRange)
