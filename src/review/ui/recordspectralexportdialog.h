#pragma once

#include "dsp/jspectrumanalyzer.h"
#include "review/spectralreport.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class EDFReader;
class NScrollViewer;
class PropertyListControl;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QThread;
class QVBoxLayout;
class RecordSpectralExportSettings;
class SpectralReport;

// Prepares the spectral values report over the records a viewer has open: what it computes, and the
// periods it cuts the records into, between annotations or in fixed windows, shown before it runs.
// "Create" computes the report on a thread of its own, with its progress and a way to stop it, writes
// the workbook and opens it.
class RecordSpectralExportDialog : public QDialog
{
    Q_OBJECT
public:
    enum Outcome { Written, NotWritten, Cancelled };
    Q_ENUM(Outcome)

    RecordSpectralExportDialog(QString folder, QList<QString> records, QWidget* parent = nullptr);
    // A running report is stopped and waited for.
    ~RecordSpectralExportDialog() override;

    void setRecords(QList<QString> records);

    static QMap<qint64, QString> reduceMap(const QMap<qint64, QString>& map, qint64 gap);
    // The name without its digits: "Fp1" and "Fp2" pair as "Fp".
    static QString channelLetter(QString name);
    // "ECG", "EMG" or "EEG" by the channels a record holds; empty when none of them says.
    static QString recordKind(const QList<QString>& channels);
    static const QStringList m_rhythms;
    static const QStringList m_indexes;
    static const QStringList& skipHeadersContaining();
    QList<QString> getEEGHeaders(QList<QString> channelNames) const;
    static QList<double> calcSpecial(EDFReader* reader, JPeriod* period, JRange* range, QList<QString> channels,
                                     double windowSeconds, double stepSeconds, double minimum, double maximum);
    bool isRunning() const { return m_worker != nullptr; }

    RecordSpectralExportSettings* settings() const { return m_settings; }
    QList<EDFReader*> readers() const { return m_readers; }
    double minDuration() const { return m_minDuration; }
    QMap<qint64, QString> annotations() const { return m_annotations; }
    QList<JPeriod> periods() const { return m_periods; }
    bool betweenAnnotations() const { return m_betweenAnnotations; }
    QStringList ardHeaders() const { return m_ardHeaders; }
    QList<QCheckBox*> ardBoxes() const { return m_ardBoxes; }
    QWidget* ardSection() const { return m_ardSection; }
    QLabel* preview() const { return m_preview; }
    QTextBrowser* notesView() const { return m_notesView; }
    // What gave no values: before a run the records that take no part, after it everything the run found.
    QList<SpectralReportNote> notes() const { return m_notes; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }

public slots:
    void reduceAnns();
    // Asks where to save the report and starts it; reportFinished follows.
    void perform();
    void cancel();

signals:
    // After a run: the workbook written (and handed to the desktop to open), not written (and said so),
    // or stopped before it was written. The path is empty when no file was chosen.
    void reportFinished(QString path, RecordSpectralExportDialog::Outcome outcome);

private:
    void addArdBox(const QString& header);
    void showPreview();
    void setRunning(bool running);
    void finishRun();

    QStringList m_records;
    QList<EDFReader*> m_readers;
    double m_minDuration = 0;
    QMap<qint64, QString> m_annotations;
    // The same annotations at their own onsets, which the periods end at.
    QList<std::pair<qint64, QString>> m_onsets;
    QStringList m_ardHeaders;
    QList<JPeriod> m_periods;
    bool m_betweenAnnotations = true;
    QList<SpectralReportNote> m_kindNotes;
    QList<SpectralReportNote> m_notes;
    RecordSpectralExportSettings* m_settings = nullptr;
    PropertyListControl* m_properties = nullptr;
    QWidget* m_ardSection = nullptr;
    QVBoxLayout* m_ardLayout = nullptr;
    QList<QCheckBox*> m_ardBoxes;
    NScrollViewer* m_previewViewer = nullptr;
    QLabel* m_preview = nullptr;
    QTextBrowser* m_notesView = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    // What the worker of the running report shares with the dialog.
    struct Run
    {
        std::unique_ptr<SpectralReport> report;
        QString target;
        std::atomic_bool stop = false;
        std::atomic_bool written = false;
    };
    QThread* m_worker = nullptr;
    std::shared_ptr<Run> m_run;
};
