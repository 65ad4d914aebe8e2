#pragma once

#include "core/connectionhelper.h"
#include "shell/ui/abstractpage.h"

#include <QImage>
#include <QString>

class ExperimentInfo;
class NPushButton;
class QLabel;
class QMenu;
class VideoWidget;

// The camera tab: one source at full size, recorded into experiments of the selected subject. Every
// recording, and every photo taken while none runs, becomes an experiment of its own that is moved
// into the subject's folder once its file is done.
class PageCamera : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageCamera(QWidget* parent = nullptr);
    ~PageCamera() override;

    // Shows the state of a recording or of a finished file, and finalises the current experiment
    // once its file is done.
    void setLastFile(QString path, bool recording);

    QString lastFile() const { return m_lastFile; }
    VideoWidget* cameraView() const { return m_camera; }
    ExperimentInfo* currentExperiment() const { return m_current; }
    qint64 recordingDuration() const { return m_durationMs; }

    // The Record, Stop and Capture photo buttons.
    void record();
    void stop();
    void capturePhoto();

public slots:
    QString pageType() const override;
    void load() override;
    bool populateMenu(QMenu* menu) override;
    bool usesCamera() override;
    void internalFinish() override;

private:
    void sourceStep();
    void onRecordStarted();
    void photoStep(QImage image);
    // Drops an experiment that got no file, with its folder when nothing else is in it.
    void discardExperiment();
    // Tells the user, in the console and a message, why an experiment card was not saved.
    void sayCardFailure(const QString& reason);

    QString m_lastFile;
    VideoWidget* m_camera = nullptr;
    qint64 m_durationMs = 0;
    NPushButton* m_record = nullptr;
    NPushButton* m_stop = nullptr;
    NPushButton* m_photo = nullptr;
    NPushButton* m_openFile = nullptr;
    NPushButton* m_showInFolder = nullptr;
    QLabel* m_durationLabel = nullptr;
    QWidget* m_fileBox = nullptr;
    ConnectionHelper m_photoConnections;
    ExperimentInfo* m_current = nullptr;
};
