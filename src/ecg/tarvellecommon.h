#pragma once

#include "dsp/spectrumfrequencyrange.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

// What the heart-rate-variability analysis shares with its views, exports and settings: the human and
// rodent band templates, the RR display unit, the workbook sheet naming and the RR unit conversions.
class TarvelleCommon : public QObject
{
    Q_OBJECT
public:
    enum ECGProcessingTemplate { Human = 0, Rodent = 1 };
    Q_ENUM(ECGProcessingTemplate)

    enum DimensionRR { BPM = 0, MS = 1 };
    Q_ENUM(DimensionRR)

    enum ExportListNameFormat { ExportList_Name_DateTime = 0, ExportList_DateTime = 1, ExportList_Filename = 2 };
    Q_ENUM(ExportListNameFormat)

    static const QStringList ECG_FREQUENCY_RANGES;
    static const QList<SpectrumFrequencyRange> ECG_FREQUENCY_RANGES_HUMAN;
    static const QList<SpectrumFrequencyRange> ECG_FREQUENCY_RANGES_RODENT;

    static TarvelleCommon* Instance();

    QList<SpectrumFrequencyRange> getFrequencyRanges(ECGProcessingTemplate value) const;
    bool setValue(ECGProcessingTemplate value, const QString& name, double low, double high);
    bool setValue(ECGProcessingTemplate value, const QString& name, QPointF range);

    // Single precision and in the table's operation order; only zero is guarded, so a rejected
    // (negated) interval keeps its sign in every unit.
    static float convertMsTo(float value, DimensionRR target);
    static float convertBpmTo(float value, DimensionRR target);
    static float convertHzTo(float value, DimensionRR target);
    static float convert(float value, DimensionRR from, DimensionRR to);

signals:
    void templateChanged();

private:
    TarvelleCommon();

    QList<SpectrumFrequencyRange> m_human;
    QList<SpectrumFrequencyRange> m_rodent;
};
