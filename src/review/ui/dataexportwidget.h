/*
 * Declares the export widget and the entry it keeps per record. The widget owns the entries, and
 * its checkboxes change their ticks; the accessors give out its inner state and controls without
 * passing on ownership.
 */
#pragma once

#include "core/connectionhelper.h"
#include "widgets/elidedpathbutton.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QSpinBox;
class NScrollViewer;

// One record file offered for the channel export.
class FileExportData : public QObject
{
    Q_OBJECT
public:
    QString path;
    QString name;
    // Follows the checkbox of the file's row; a new file starts ticked.
    bool included = true;
    // In seconds along the record's time axis.
    double duration = 0;
    double samplingRate = 0;
    QStringList channels;

    bool exportable() const { return included && samplingRate > 0 && !channels.isEmpty(); }
};

// Chooses record files, a common rate and a target, and writes the channels and the first file's
// annotations as one ";"-separated table (CSV or TXT, the same content).
class DataExportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DataExportWidget(QWidget* parent = nullptr);
    ~DataExportWidget() override;

    QString proposedPath() const;
    QString exportPath() const { return m_exportPath; }
    void setExportPath(const QString& path, bool chosenInDialog);
    // The entries stay owned by the widget and are deleted by the next setFiles, so the pointers
    // must not be kept beyond it.
    QList<FileExportData*> files() const { return m_files; }
    double maxRate() const { return m_maxRate; }
    QSpinBox* rateBox() const { return m_rate; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* pathButton() const { return m_pathButton; }
    QList<QWidget*> tableWidgets() const { return m_tableWidgets; }

public slots:
    void setFiles(QString expName, QStringList files);
    void rebuildTable();
    void checkExportButton();
    bool performExport();
    void choosePath();

signals:
    // Emitted after a successful export, unless the settings keep the dialog open.
    void closing();

private:
    QList<FileExportData*> m_files;
    double m_maxRate = 0;
    QString m_exportPath;
    QString m_experimentName;
    // Cleared after a successful export, so that the next one to the same path asks first.
    bool m_pathChosenInDialog = false;
    QList<QWidget*> m_tableWidgets;
    QGridLayout* m_table = nullptr;
    NScrollViewer* m_viewer = nullptr;
    QPushButton* m_exportButton = nullptr;
    ElidedPathButton* m_pathButton = nullptr;
    QSpinBox* m_rate = nullptr;
    ConnectionHelper m_checks;
};
