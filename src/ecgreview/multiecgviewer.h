#pragma once

#include "ecg/tarvellecommon.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AbstractGridStudioSettings;
class ECGViewer;
class Experiment;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class XLSXDocument;

// The ECG review of the analysis page: one experiment with at most one segment in the full viewer, more as
// a table of their segments' indices with mean, dispersion and deviation rows. It owns the experiments it
// is given, and writes the RR exports of what it shows.
class MultiECGViewer : public QWidget
{
    Q_OBJECT
public:
    explicit MultiECGViewer(QWidget* parent = nullptr);
    explicit MultiECGViewer(ECGViewer* viewer, QWidget* parent = nullptr);
    ~MultiECGViewer() override;

    void setSettings(AbstractGridStudioSettings* settings);
    void setExperiments(QList<Experiment*> experiments, QMap<Experiment*, QList<int>> segments);
    void setExperimentsFromEDFs(QList<QString> entries);
    void clearExperiments();
    void buildTable();
    void exportRR();
    void exportAllRR();

    QList<Experiment*> experiments() const { return m_experiments; }
    QMap<Experiment*, QList<int>> segments() const { return m_segments; }
    ECGViewer* viewer() const { return m_viewer; }
    QTableWidget* table() const { return m_table; }
    QStackedWidget* stack() const { return m_stack; }
    QWidget* placeholder() const;
    QWidget* tablePage() const { return m_tablePage; }
    QPushButton* tableExportButton() const { return m_tableExport; }

    // The studio settings the table and the exports read, or their defaults without settings.
    TarvelleCommon::DimensionRR pickDimension() const;
    QString pickExportFormat() const;
    TarvelleCommon::ExportListNameFormat pickListNameExportFormat() const;
    // The export's path in the folder the first record's exports go to (ExportFolders), its name naming the last
    // record too when there are several.
    QString proposedExportName(const QString& suffix) const;

    static const QStringList shortValues;

signals:
    void updateLastExportFormat(QString format);
    void patientNameChanged(QString path, QString name);
    void patientCommentChanged(QString path, QString comment);

private:
    void build();
    QString chooseTarget(const QStringList& filters, const QString& suffix);
    void writeBandBlock(XLSXDocument& document, int row, int column) const;
    QString definitionsText() const;
    bool multi() const;
    void openWritten(const QString& path) const;
    // False, with a message naming the record, when the experiment has no record to export.
    bool usable(Experiment* e) const;
    void saveWorkbook(XLSXDocument& workbook, const QString& path) const;

    QList<Experiment*> m_experiments;
    QMap<Experiment*, QList<int>> m_segments;
    QLabel* m_placeholder = nullptr;
    ECGViewer* m_viewer = nullptr;
    QTableWidget* m_table = nullptr;
    QWidget* m_tablePage = nullptr;
    QPushButton* m_tableExport = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<AbstractGridStudioSettings> m_settings;
    QList<int> colSizes;
};
