#pragma once

#include "dsp/jspectrumanalyzer.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class EDFReader;
class NScrollViewer;
class PropertyListControl;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RecordSpectralExportSettings;

// Prepares the spectral values report over the records a viewer has open: what it computes, and the
// periods it cuts the records into, between annotations or in fixed windows, shown before it runs.
class RecordSpectralExportDialog : public QDialog
{
    Q_OBJECT
public:
    RecordSpectralExportDialog(QString folder, QList<QString> records, QWidget* parent = nullptr);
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
    QPushButton* createButton() const { return m_create; }

public slots:
    void reduceAnns();

private:
    void addArdBox(const QString& header);

    QStringList m_records;
    QList<EDFReader*> m_readers;
    double m_minDuration = 0;
    QMap<qint64, QString> m_annotations;
    QMap<qint64, QString> m_reducedAnnotations;
    QStringList m_ardHeaders;
    QList<JPeriod> m_periods;
    bool m_betweenAnnotations = true;
    RecordSpectralExportSettings* m_settings = nullptr;
    PropertyListControl* m_properties = nullptr;
    QWidget* m_ardSection = nullptr;
    QVBoxLayout* m_ardLayout = nullptr;
    QList<QCheckBox*> m_ardBoxes;
    NScrollViewer* m_previewViewer = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_create = nullptr;
};
