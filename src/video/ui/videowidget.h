#pragma once

#include "core/connectionhelper.h"
#include "video/myvideosink.h"
#include "video/videoinputdevice.h"

#include <QAudioDevice>
#include <QImage>
#include <QMap>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class NBackgroundThread;
class NetworkPlayer;
class QAudioSource;
class QIODevice;
class QLabel;
class QMenu;
class QTimer;
class QVideoWidget;
class ScreenSource;
class VideoCamera;
class VideoRecorder;

// The live view and recorder of one video source: a local camera, one of the host's screens or a
// network camera. A right click chooses the source; a process-wide table keeps each local camera
// to one view. Frames pass through a MyVideoSink; recordings go to MP4 through a VideoRecorder.
// Each concern has a source file of its own: videowidget.cpp (the view, its layers and teardown),
// videowidget_sources.cpp, videowidget_network.cpp, videowidget_recording.cpp and videowidget_menu.cpp.
class VideoWidget : public QWidget
{
    Q_OBJECT
public:
    // Source id to the instance id of the view that reserved it.
    static QMap<QString, QString> CameraReservations;
    // While not empty, automatic selection takes only cameras with these descriptions.
    static QStringList limitedCameraNames;
    // Longest wait of stopRecord() for the recorder to finish its file.
    static int StopTimeoutMs;
    // Silence after which a network camera is opened again.
    static int NetworkWatchdogMs;

    explicit VideoWidget(QWidget* parent = nullptr);
    VideoWidget(QString name, QSize resolution, bool audio, QWidget* parent = nullptr);
    VideoWidget(bool labelMode, QString name, QSize resolution, bool audio, QWidget* parent = nullptr);
    ~VideoWidget() override;

    // Whether the source menu offers the screens.
    bool allowScreenCapture = false;
    // Frames per second of network recordings, and of screen grabs and their recordings.
    double networkFrameRate = 12.0;
    double screenFrameRate = 12.0;

    bool isRecording() const { return recording; }
    bool isCameraOn() const;
    bool hasCamera() const;
    QString cameraName() const { return m_cameraName; }
    void setFixedCameraName(QString name);
    void setAutoSelectMode(bool on) { autoSelect = on; }
    bool isAutoSelectMode() const { return autoSelect; }
    VideoInputDevice cameraDevice() const { return device; }
    QSize currentFrameSize() const { return frameSize; }
    void enableFetchFrame(bool on) { fetchFrameEnabled = on; }
    void setSelfContained(bool on) { selfContained = on; }
    void setVideoTransformation(MyVideoSink::VideoTransformationType type);
    void setGrayscaleMode(bool on);
    using QWidget::setFont;
    void setFont(int pixelSize);
    void populateMenu(QMenu* menu);
    void execMenu(QPoint position);
    bool isFreeCam(const VideoInputDevice& camera) const;
    QMediaFormat defaultMediaFormat() const;
    void finish();

    QString instanceId() const { return m_instanceId; }
    QSize requestedResolution() const { return m_requestedResolution; }
    int currentScreenIndex() const { return screenIndex; }
    QString currentNetworkAddress() const { return networkAddress; }
    QImage lastNetworkImage() const { return lastNetworkFrame; }
    QString lastRecordPath() const { return recordPath; }
    QAudioDevice audioDevice() const { return m_audioDevice; }
    // Recording pace, frame times, the source check and file names read it. Not owned.
    void setClock(Clock* clock);

    // The running local camera, for its owner's checks; null for other sources.
    VideoCamera* currentCamera() const { return camera; }
    ScreenSource* currentScreenSource() const { return screenCapture; }

    // The first format of the list that fits one try of the camera format choice, or -1.
    static int findCameraFormat(const QList<VideoInputFormat>& formats, QSize size, float minimumFrameRate,
                                QVideoFrameFormat::PixelFormat pixelFormat);
    // How many times a network frame goes into the recording when it arrives lagMs behind the clock.
    static int networkRepeatCount(qint64 lagMs, double frameRate);

public slots:
    void startRecord(QString path = QString(), QMediaRecorder::Quality quality = QMediaRecorder::LowQuality);
    void stopRecord();
    void drawOverlay(QImage& image);
    void drawUnderlay(QImage& image);
    void stopCamera(bool close = false);
    void recreate();
    void recreateRtsp();
    // The periodic check: starts a source again when none runs.
    void checkSource();

protected slots:
    void selectCam();

signals:
    void fetchFrame(QImage image);
    void recordStarted(QString path);
    void recordStopped(QString path);
    void recordDurationChanged(qint64 ms);
    void cameraSelected(QString name, QString id);
    void cameraChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void resizeFrameHolders();
    void drawVideoStub();
    void chooseCameraFormat();
    void choose(const QString& id);
    void addEntry(QMenu* menu, const QString& id, const QString& label, bool withResolution);
    void watchRecorder(VideoRecorder* watched, bool network);
    void onLocalImage(const QImage& image);
    void onNetworkImage(const QImage& image);
    void reconnectNetwork();
    QUrl networkSource() const;
    void releaseCameraReservation();
    void startSound();
    void stopSound();

    VideoRecorder* recorder = nullptr;
    QImage lastNetworkFrame;
    QString recordPath;
    VideoCamera* camera = nullptr;
    ScreenSource* screenCapture = nullptr;
    int screenIndex = -1;
    VideoInputDevice device;
    bool recording = false;
    QLabel* frameLabel = nullptr;
    QLabel* underlayLabel = nullptr;
    QLabel* overlayLabel = nullptr;
    QList<QWidget*> frameHolders;
    MyVideoSink* sink = nullptr;
    ConnectionHelper workerConnections{QStringLiteral("VideoWidget worker")};
    bool fetchFrameEnabled = false;
    QSize frameSize = QSize(-1, -1);
    QWidget* container = nullptr;
    bool visible = false;
    QSize m_requestedResolution = QSize(-1, -1);
    MyVideoSink::VideoTransformationType transformation = MyVideoSink::NoTransformation;
    NetworkPlayer* player = nullptr;
    QTimer* watchdog = nullptr;
    QVideoWidget* videoWidget = nullptr;
    QString networkAddress;
    QString m_cameraName;
    QString m_instanceId;
    int fontPixelSize = 14;
    bool grayscale = false;
    bool audioEnabled = true;
    bool autoSelect = true;
    ConnectionHelper sourceConnections{QStringLiteral("VideoWidget source")};
    qint64 recordStartMs = -1;
    bool labelMode = true;
    bool selfContained = false;
    NBackgroundThread* worker = nullptr;
    Clock* m_clock = Clock::system();

    // Frames handed to the recorder in this recording, for the pace of local sources, and the last frame a local
    // source gave, which fills a stall.
    qint64 m_recordedFrames = 0;
    QImage m_lastLocalFrame;
    // Set while stopRecord() waits, so that nothing starts or stops again meanwhile.
    bool m_stopping = false;
    bool m_finished = false;
    // Counts the sources, so that frames queued from a torn-down source are dropped.
    quint64 m_sourceGeneration = 0;
    QAudioDevice m_audioDevice;
    QAudioSource* m_audioSource = nullptr;
    QIODevice* m_audioStream = nullptr;
};
