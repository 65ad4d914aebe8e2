/*
 * Holds editable copies of the human and rodent frequency bands and converts RR values between
 * milliseconds, beats per minute and hertz. The single instance starts from the two constant
 * tables; setValue changes a band in its copy and emits templateChanged, after which
 * getFrequencyRanges returns the new limits. The conversions are static and touch none of that
 * state.
 */
#include "ecg/tarvellecommon.h"

#include <QCoreApplication>

const QStringList TarvelleCommon::ECG_FREQUENCY_RANGES = {
    QStringLiteral("VLF"), QStringLiteral("LF"), QStringLiteral("HF"), QStringLiteral("UHF"), QStringLiteral("TP")};

const QList<SpectrumFrequencyRange> TarvelleCommon::ECG_FREQUENCY_RANGES_HUMAN = {
    {QStringLiteral("VLF"), 0.003, 0.04},
    {QStringLiteral("LF"), 0.04, 0.15},
    {QStringLiteral("HF"), 0.15, 0.4},
    {QStringLiteral("UHF"), 0.4, 10.0},
    {QStringLiteral("TP"), 0.003, 0.4},
};

const QList<SpectrumFrequencyRange> TarvelleCommon::ECG_FREQUENCY_RANGES_RODENT = {
    {QStringLiteral("VLF"), 0.15, 0.32},
    {QStringLiteral("LF"), 0.32, 0.9},
    {QStringLiteral("HF"), 0.9, 3.5},
    {QStringLiteral("UHF"), 3.5, 10.0},
    {QStringLiteral("TP"), 0.15, 3.5},
};

namespace {

// Marks the display texts for the translation files; the value names are the source texts.
[[maybe_unused]] const char* const valueTexts[] = {
    QT_TRANSLATE_NOOP("ECGProcessingTemplate", "Human"),
    QT_TRANSLATE_NOOP("ECGProcessingTemplate", "Rodent"),
    QT_TRANSLATE_NOOP("DimensionRR", "BPM"),
    QT_TRANSLATE_NOOP("DimensionRR", "MS"),
    QT_TRANSLATE_NOOP("DimensionRR", "Hz"),
    QT_TRANSLATE_NOOP("ExportListNameFormat", "ExportList_Name_DateTime"),
    QT_TRANSLATE_NOOP("ExportListNameFormat", "ExportList_DateTime"),
    QT_TRANSLATE_NOOP("ExportListNameFormat", "ExportList_Filename"),
};

} // namespace

TarvelleCommon::TarvelleCommon()
    : QObject(nullptr)
    , m_human(ECG_FREQUENCY_RANGES_HUMAN)
    , m_rodent(ECG_FREQUENCY_RANGES_RODENT)
{
}

TarvelleCommon* TarvelleCommon::Instance()
{
    // Created at the first call and never deleted, so it stays valid while other static objects
    // are destroyed.
    static TarvelleCommon* instance = new TarvelleCommon();
    return instance;
}

QList<SpectrumFrequencyRange> TarvelleCommon::getFrequencyRanges(ECGProcessingTemplate value) const
{
    return value == Rodent ? m_rodent : m_human;
}

bool TarvelleCommon::setValue(ECGProcessingTemplate value, const QString& name, double low, double high)
{
    // An unknown name returns before either copy is touched and sends no signal.
    const int index = ECG_FREQUENCY_RANGES.indexOf(name);
    if (index < 0)
        return false;
    QList<SpectrumFrequencyRange>& ranges = value == Rodent ? m_rodent : m_human;
    for (SpectrumFrequencyRange& range : ranges) {
        if (range.name == name) {
            range.low = low;
            range.high = high;
        }
    }
    // Sent once the limits are stored, so a slot that reads the ranges gets the new ones; it is
    // also sent when nothing changed.
    emit templateChanged();
    return true;
}

bool TarvelleCommon::setValue(ECGProcessingTemplate value, const QString& name, QPointF range)
{
    return setValue(value, name, range.x(), range.y());
}

float TarvelleCommon::convertMsTo(float value, DimensionRR target)
{
    if (target != BPM)
        return value;
    if (value == 0.0f)
        return 0.0f;
    // An interval of 800 ms is 1.25 beats a second, so 75 BPM.
    return (1000.0f / value) * 60.0f;
}

float TarvelleCommon::convertBpmTo(float value, DimensionRR target)
{
    if (target != MS)
        return value;
    // The reverse way: 75 BPM is 1.25 beats a second, which gives 800 ms.
    const float perSecond = value / 60.0f;
    if (perSecond == 0.0f)
        return 0.0f;
    return 1000.0f / perSecond;
}

float TarvelleCommon::convertHzTo(float value, DimensionRR target)
{
    // The input counts events a second: 1.25 gives 800 for MS and 75 for BPM.
    if (target == MS)
        return value == 0.0f ? 0.0f : 1000.0f / value;
    if (target == BPM)
        return value * 60.0f;
    return value;
}

float TarvelleCommon::convert(float value, DimensionRR from, DimensionRR to)
{
    if (from == to)
        return value;
    if (from == MS && to == BPM)
        return convertMsTo(value, BPM);
    if (from == BPM && to == MS)
        return convertBpmTo(value, MS);
    // With two units in the enum, this is reached only by a value outside it, which passes
    // unchanged.
    return value;
}
