#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class VisualSetup;

// One column of the record report: its two header cells, its summary block and one value per window.
struct RecordExportData
{
    QString title;
    QString description;
    QList<QVariant> summary;
    QList<QVariant> series;
};

// The record report: every record of a viewer summarised in windows of T seconds over the page's D
// seconds. EMG records give the mean rectified amplitude of their first channel, the others the
// window means of the index table written beside them.
class RecordReport
{
public:
    RecordReport() = delete;

    static RecordExportData timeColumn(int duration, int timeConstant);
    static RecordExportData emgColumn(const QString& record, int duration, int timeConstant, VisualSetup* scene);
    // The window means of the index table beside the record, its windows ending every T seconds from its first
    // row and the last one with the table, at most as many as the page's D seconds hold.
    static QList<RecordExportData> indexColumns(const QString& record, int timeConstant, int duration);
    static QList<RecordExportData> columns(const QStringList& records, int duration, int timeConstant, VisualSetup* scene);
    // The sheet as rows of cells, the first column holding the window end times.
    static QList<QList<QVariant>> sheet(const QList<RecordExportData>& columns);
    // False when the workbook could not be written.
    static bool write(const QStringList& records, int duration, int timeConstant, VisualSetup* scene,
                      const QString& path);
};
