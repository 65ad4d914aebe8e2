#pragma once

#include "shell/ui/abstractpage.h"

class Experiment;
class MultiECGViewer;
class QLabel;
class QPushButton;

// The tab that analyses the heart-rate variability of one ECG record, and opens another in its place.
class PageECG : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageECG(QString path = QString(), QWidget* parent = nullptr);

    QString pageType() const override;
    QString title() override;
    void load() override;
    bool isUnique() override;

    void openFile(QString path);
    void setExperiment(Experiment* experiment);
    void openDialog();

    MultiECGViewer* viewer() const { return m_viewer; }
    QLabel* fileLabel() const { return m_fileLabel; }
    QPushButton* openButton() const { return m_open; }
    // Where the open dialog starts: one folder named "Orvanta\Tarvelle" in the documents folder.
    static QString openFolder();

private:
    MultiECGViewer* m_viewer = nullptr;
    QLabel* m_fileLabel = nullptr;
    QPushButton* m_open = nullptr;
};
