#pragma once

#include "core/xlsxhelper.h"
#include "dsp/jspectrumanalyzer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class EDFReader;
class RecordSpectralExportSettings;
class SpectralReportArd;

// What one run of the spectral values report computes, read from its settings when the run starts.
struct SpectralReportOptions
{
    // In the order of SpectralReport::rhythms() and SpectralReport::indexes().
    QList<bool> rhythms{true, true, true, false, false};
    QList<bool> indexes{true, false, false, true, false, false, false, true, false};
    bool removeArtifacts = true;
    bool joinChannels = false;
    // Below 0 the cells keep every digit.
    int decimals = 2;
    QStringList ardColumns;

    static SpectralReportOptions fromSettings(const RecordSpectralExportSettings& settings,
                                              const QStringList& ardHeaders);
};

// A record, or some of its periods, that gave no values in a run, and why.
struct SpectralReportNote
{
    QString record;  // the record's file name
    QString periods; // which of the periods; "every period" when it is all of them
    QString reason;
};

// One record of a run: an open reader and its kind ("EEG", "ECG"; any other kind adds nothing).
struct SpectralReportRecord
{
    QString path;
    EDFReader* reader = nullptr;
    QString kind;
};

// The spectral values report: for every period a row with, record after record, the mean heart rate of an
// ECG record and the band indexes of every channel (or channel group) of an EEG record with the period
// means of its index table's chosen columns. The workbook holds that sheet and the definitions of its codes.
// A run reads its records' shared readers and nothing else, so it may run off the GUI thread.
class SpectralReport
{
public:
    SpectralReport(QList<SpectralReportRecord> records, QList<JPeriod> periods, bool betweenAnnotations,
                   SpectralReportOptions options);

    // "α", "β", "θ", "δ", "γ": theta before delta.
    static const QStringList& rhythms();
    // "PI", "P", "SP", "%", "dom", "sum", "avg", "amp", "ampMax".
    static const QStringList& indexes();
    // "SpectralReport.xlsx" in the folder.
    static QString defaultPath(const QString& folder);
    // One key per channel: its name, or with joined channels its name without digits. Repeated names
    // without joining count on ("O1", "O1 (2)"), so every channel keeps columns of its own.
    static QStringList channelKeys(const QList<QString>& channelNames, bool joinChannels);
    static QStringList eegHeaders(const QList<QString>& channelNames, const SpectralReportOptions& options);
    // R-peak times in seconds from the record's HRV settings file; none when it is missing.
    static QList<double> beatTimes(const QString& record);
    // Beats per minute over the intervals of 0.4 to 2 s between R peaks inside the period; 0 without any.
    static double heartRate(const QList<double>& beats, const JPeriod& period);
    // Not a number or infinite reads 0; `decimals` from 0 on rounds half away from zero.
    static double finish(double value, int decimals);
    static XLSXHelper::Rows definitionRows();
    // Why a record of this kind takes no part in the report; empty for EEG and ECG records.
    static QString kindNote(const QString& kind, bool readable);
    // "1 (0:00.000 → 1:05.000)": the period's number and times, as the dialog lists it.
    static QString periodText(const JPeriod& period, int index);

    // Units of work compute() reports: one per channel searched for artifacts and one per period.
    int steps() const;
    using Progress = std::function<void(int done)>;
    // False when `cancel` was set before the last row; the rows are then incomplete.
    bool compute(const Progress& progress = {}, const std::atomic_bool* cancel = nullptr);

    XLSXHelper::Rows dataRows() const { return m_rows; }
    // What gave no values in the last run, record by record.
    QList<SpectralReportNote> notes() const { return m_notes; }
    // "Данные" and "Определения", then "Примечания" with the notes when there are any.
    XLSXHelper::NamedTables sheets() const;
    // False when the workbook could not be written; a file already at the path then stays as it was.
    bool write(const QString& path) const;

private:
    struct RecordState
    {
        QList<double> beats;
        QStringList keys;
        QList<QList<JPeriod>> artifacts;
        std::shared_ptr<SpectralReportArd> ard;
    };

    // The cells of an EEG record's period; `empty` tells that the period held no samples, `artifact` lists
    // the channels whose whole period was artifact.
    QList<QVariant> spectralCells(int record, const JPeriod& period, bool* empty, QStringList* artifact);
    void note(int record, const QString& reason, int period);
    void collectNotes();

    QList<SpectralReportRecord> m_records;
    QList<JPeriod> m_periods;
    bool m_betweenAnnotations = true;
    SpectralReportOptions m_options;
    QList<RecordState> m_state;
    JSpectrumAnalyzer m_analyser;
    XLSXHelper::Rows m_rows;
    // Per record, each reason with the periods it holds for (-1: the whole record), in the order found.
    QList<QList<QPair<QString, QList<int>>>> m_reasons;
    QList<SpectralReportNote> m_notes;
};
