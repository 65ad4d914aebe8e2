#include "video/ui/videowidget.h"

#include "core/globalconsole.h"
#include "core/nbackgroundthread.h"
#include "core/texthelper.h"
#include "video/mediabackend.h"
#include "video/networkplayer.h"
#include "video/networkcameramanagersettings.h"
#include "video/screensource.h"
#include "video/ui/networkcameramanager.h"
#include "video/videocamera.h"
#include "video/videofilewriter.h"
#include "video/videoinputs.h"
#include "video/videolog.h"
#include "video/videorecorder.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QAction>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <cmath>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QPermissions>
#endif

QMap<QString, QString> VideoWidget::CameraReservations;
QStringList VideoWidget::limitedCameraNames;
int VideoWidget::StopTimeoutMs = 10000;
int VideoWidget::NetworkWatchdogMs = 2000;

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

const QString kScreenPrefix = QStringLiteral("scr");
const QString kNetworkPrefix = QStringLiteral("network:");

// Longest run of copies of one network frame: an hour of pictures.
constexpr double kMaxRepeatSeconds = 3600.0;

QString rateText(float value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

VideoWidget::VideoWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

VideoWidget::VideoWidget(QString name, QSize resolution, bool audio, QWidget* parent)
    : QWidget(parent)
    , m_requestedResolution(resolution)
    , m_cameraName(std::move(name))
    , audioEnabled(audio)
{
    init();
}

VideoWidget::VideoWidget(bool labelMode, QString name, QSize resolution, bool audio, QWidget* parent)
    : QWidget(parent)
    , m_requestedResolution(resolution)
    , m_cameraName(std::move(name))
    , audioEnabled(audio)
    , labelMode(labelMode)
{
    init();
}

VideoWidget::~VideoWidget()
{
    finish();
}

void VideoWidget::init()
{
    MediaBackend::choose();
    m_instanceId = QUuid::createUuid().toString();
    UIHelper::ChangeBackground(this, QColor(0x33, 0x33, 0x33));

    container = new QWidget(this);
    container->installEventFilter(this);
    frameLabel = new QLabel(container);
    frameHolders << frameLabel;
    if (labelMode) {
        underlayLabel = new QLabel(container);
        overlayLabel = new QLabel(container);
        underlayLabel->hide();
        overlayLabel->hide();
        frameHolders << underlayLabel << overlayLabel;
    }
    for (QWidget* holder : frameHolders)
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    setContentsMargins(0, 0, 0, 0);

    worker = new NBackgroundThread(5000, true);
    worker->setClock(m_clock);
    workerConnections << connect(worker, &NBackgroundThread::doWork, this, &VideoWidget::checkSource,
                                 Qt::QueuedConnection);
    worker->startWorking();

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &VideoWidget::execMenu);

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const auto ask = [this](const auto& permission, const QString& name, bool wordInAnswer) {
        if (qApp->checkPermission(permission) == Qt::PermissionStatus::Granted) {
            GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#0CF\">%1 permission already granted</span>")
                                         .arg(name));
            return;
        }
        GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1 permission not granted</span>").arg(name));
        qApp->requestPermission(permission, this, [permission, name, wordInAnswer]() {
            const Qt::PermissionStatus status = qApp->checkPermission(permission);
            qCDebug(lcVideo) << name + QStringLiteral(" permission granted") << int(status);
            if (wordInAnswer) {
                const QString word = status == Qt::PermissionStatus::Undetermined ? QStringLiteral("Undetermined")
                                     : status == Qt::PermissionStatus::Granted    ? QStringLiteral("Granted")
                                     : status == Qt::PermissionStatus::Denied     ? QStringLiteral("Denied")
                                                                                  : QStringLiteral("Unknown");
                GlobalConsole::writeLine(QStringLiteral("<span>%1 permission granted: %2</span>").arg(name, word));
            } else if (status == Qt::PermissionStatus::Granted) {
                GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#3C0\">%1 permission granted</span>")
                                             .arg(name));
            }
        });
    };
    ask(QCameraPermission(), QStringLiteral("Camera"), false);
    if (audioEnabled)
        ask(QMicrophonePermission(), QStringLiteral("Microphone"), true);
#else
    // This Qt has no permission requests; the platform grants access by itself.
    GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#0CF\">Camera permission already granted</span>"));
    if (audioEnabled)
        GlobalConsole::writeLine(
            QStringLiteral("<span style=\"color:#0CF\">Microphone permission already granted</span>"));
#endif
}

bool VideoWidget::isCameraOn() const
{
    return (camera && camera->isActive()) || screenCapture || player;
}

bool VideoWidget::hasCamera() const
{
    return camera || screenCapture || player;
}

void VideoWidget::setFixedCameraName(QString name)
{
    m_cameraName = std::move(name);
}

void VideoWidget::setVideoTransformation(MyVideoSink::VideoTransformationType type)
{
    transformation = type;
    if (sink)
        sink->setVideoTransformation(type);
}

void VideoWidget::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
    if (sink)
        sink->setClock(m_clock);
    if (worker)
        worker->setClock(m_clock);
}

void VideoWidget::setGrayscaleMode(bool on)
{
    grayscale = on;
    if (sink)
        sink->setGrayscaleMode(on);
}

void VideoWidget::setFont(int pixelSize)
{
    fontPixelSize = pixelSize;
    update();
}

bool VideoWidget::isFreeCam(const VideoInputDevice& candidate) const
{
    const QString id = QString::fromUtf8(candidate.id());
    return CameraReservations.isEmpty() || !CameraReservations.contains(id)
           || CameraReservations.value(id) == m_instanceId;
}

QMediaFormat VideoWidget::defaultMediaFormat() const
{
    // What the recorder can write: H.264 where the encoder exists, MPEG-4 part 2 otherwise.
    QMediaFormat format(QMediaFormat::MPEG4);
    const QList<QMediaFormat::VideoCodec> videoCodecs =
        VideoFileWriter::hasH264Encoder() ? QList{QMediaFormat::VideoCodec::MPEG4, QMediaFormat::VideoCodec::H264}
                                          : QList{QMediaFormat::VideoCodec::MPEG4};
    for (QMediaFormat::VideoCodec codec : videoCodecs) {
        const QString description = QMediaFormat::videoCodecDescription(codec);
        qCDebug(lcVideo) << "Available codec" << description << codec;
        if (description.contains(QStringLiteral("H.264")))
            format.setVideoCodec(codec);
    }
    qCDebug(lcVideo) << "Default codec" << format.videoCodec();
    QList<QMediaFormat::AudioCodec> audioCodecs;
    if (VideoFileWriter::hasAacEncoder())
        audioCodecs << QMediaFormat::AudioCodec::AAC;
    bool chosen = false;
    for (QMediaFormat::AudioCodec codec : audioCodecs) {
        const QString description = QMediaFormat::audioCodecDescription(codec);
        if (description.contains(QStringLiteral("AAC"))) {
            format.setAudioCodec(codec);
            chosen = true;
        } else if (description.contains(QStringLiteral("MP3")) && !chosen) {
            format.setAudioCodec(codec);
            chosen = true;
        }
    }
    if (!chosen && !audioCodecs.isEmpty())
        format.setAudioCodec(audioCodecs.constFirst());
    return format;
}

void VideoWidget::checkSource()
{
    if (m_finished)
        return;
    if (camera && camera->isActive() && camera->error() == QCamera::NoError)
        return;
    if (screenCapture || player)
        return;
    if (camera)
        qCDebug(lcVideo) << "Existing camera error" << camera->error();
    selectCam();
}

void VideoWidget::releaseCameraReservation()
{
    if (!device.isNull())
        CameraReservations.remove(QString::fromUtf8(device.id()));
}

void VideoWidget::selectCam()
{
    if (m_finished)
        return;
    const qint64 selectStart = m_clock->monotonicMs();
    sourceConnections.clear();

    // A recording ends with its source, and says so.
    stopRecord();
    if (camera) {
        releaseCameraReservation();
        camera->setActive(false);
        camera = nullptr;
    }
    if (player) {
        // Dropped at once: no frame may reach the sink once it is let go.
        delete player;
        player = nullptr;
    }
    if (watchdog) {
        watchdog->stop();
        watchdog->deleteLater();
        watchdog = nullptr;
    }
    if (sink) {
        sink->finish();
        sink->deleteLater();
        sink = nullptr;
    }
    if (recorder && !recorder->parent())
        recorder->deleteLater();
    recorder = nullptr;
    if (screenCapture) {
        screenCapture->setActive(false);
        screenCapture->deleteLater();
        screenCapture = nullptr;
    }
    screenIndex = -1;
    if (videoWidget) {
        frameHolders.removeAll(videoWidget);
        videoWidget->hide();
        videoWidget->deleteLater();
        videoWidget = nullptr;
    }
    ++m_sourceGeneration;
    device = VideoInputDevice();
    networkAddress.clear();
    frameSize = QSize(-1, -1);
    resizeFrameHolders();
    drawVideoStub();

    if (m_cameraName.startsWith(kScreenPrefix)) {
        qCDebug(lcVideo) << "Use screen" << m_cameraName;
        QString number = m_cameraName;
        const int n = number.remove(kScreenPrefix).toInt();
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (n >= 1 && n <= screens.size()) {
            screenCapture = new ScreenSource(this);
            screenCapture->setScreen(screens.at(n - 1));
            screenCapture->setFrameRate(screenFrameRate);
            screenIndex = n - 1;
        }
    } else if (!m_cameraName.isEmpty() || !limitedCameraNames.isEmpty() || autoSelect) {
        qCDebug(lcVideo) << "Camera managed5 in" << m_clock->monotonicMs() - selectStart << "ms" << m_cameraName << (autoSelect ? "true" : "false")
                 << limitedCameraNames.size();
        for (const VideoInputDevice& candidate : VideoInputs::Instance()->videoInputs()) {
            const QString id = QString::fromUtf8(candidate.id());
            if (!m_cameraName.isEmpty()) {
                if ((candidate.description() == m_cameraName || id == m_cameraName) && isFreeCam(candidate)) {
                    device = candidate;
                    break;
                }
            } else if (!limitedCameraNames.isEmpty()) {
                if (limitedCameraNames.contains(candidate.description()) && isFreeCam(candidate)) {
                    device = candidate;
                    m_cameraName = id;
                    break;
                }
            } else if (autoSelect && isFreeCam(candidate)) {
                device = candidate;
                m_cameraName = id;
                break;
            }
        }
    }

    if (!device.isNull()) {
        const QString id = QString::fromUtf8(device.id());
        CameraReservations.insert(id, m_instanceId);
        recreate();
        qCDebug(lcVideo) << "Camera should be selected" << device.description() << id;
        emit cameraSelected(device.description(), id);
        emit cameraChanged();
    } else if (m_cameraName.startsWith(kNetworkPrefix)) {
        recreateRtsp();
        emit cameraSelected(m_cameraName, m_cameraName);
        emit cameraChanged();
    } else if (screenCapture) {
        recreate();
        emit cameraSelected(m_cameraName, m_cameraName);
        emit cameraChanged();
    } else {
        drawVideoStub();
    }
}

int VideoWidget::findCameraFormat(const QList<VideoInputFormat>& formats, QSize size, float minimumFrameRate,
                                  QVideoFrameFormat::PixelFormat pixelFormat)
{
    if (size.width() <= 0)
        size.setWidth(1920);
    if (size.height() <= 0)
        size.setHeight(1080);
    qCDebug(lcVideo) << "TRY SELECT" << size << minimumFrameRate << pixelFormat;
    for (int i = 0; i < formats.size(); i++) {
        const VideoInputFormat& format = formats.at(i);
        const int width = format.resolution.width();
        if (width < 640 || width > 1920 || format.resolution != size || format.maxFrameRate < minimumFrameRate)
            continue;
        if (format.pixelFormat == pixelFormat || format.pixelFormat == QVideoFrameFormat::Format_NV12)
            return i;
    }
    return -1;
}

void VideoWidget::chooseCameraFormat()
{
    if (!camera)
        return;
    const QList<VideoInputFormat> formats = device.videoFormats();
    if (m_requestedResolution.width() == 0)
        m_requestedResolution = QSize(1920, 1080);
    struct Try
    {
        QSize size;
        float rate;
        QVideoFrameFormat::PixelFormat pixelFormat;
    };
    const Try tries[] = {{m_requestedResolution, 60, QVideoFrameFormat::Format_YUYV},
                         {m_requestedResolution, 60, QVideoFrameFormat::Format_NV12},
                         {QSize(1920, 1080), 60, QVideoFrameFormat::Format_YUYV},
                         {m_requestedResolution, 60, QVideoFrameFormat::Format_YUV420P},
                         {QSize(1920, 1080), 30, QVideoFrameFormat::Format_YUV420P}};
    for (int t = 0; t < 5; t++) {
        if (t == 3) {
            const VideoInputFormat current = camera->cameraFormat();
            qCDebug(lcVideo) << "SEL!" << current.resolution << current.minFrameRate << "-" << current.maxFrameRate << "fps"
                     << current.pixelFormat;
        }
        const int found = findCameraFormat(formats, tries[t].size, tries[t].rate, tries[t].pixelFormat);
        if (found >= 0) {
            const VideoInputFormat& format = formats.at(found);
            camera->setCameraFormat(format);
            qCDebug(lcVideo) << "SET CAMERA FORMAT 2" << format.resolution << format.minFrameRate << "-"
                     << format.maxFrameRate << "fps" << format.pixelFormat;
            break;
        }
    }
    const VideoInputFormat used = camera->cameraFormat();
    qCDebug(lcVideo) << "SELECTED CAMERA RESOLUTION" << used.resolution;
    GlobalConsole::writeItem(QStringLiteral("SELECTED CAMERA FPS ") + rateText(used.minFrameRate) + QStringLiteral("-")
                                 + rateText(used.maxFrameRate),
                             QString());
}

void VideoWidget::watchRecorder(VideoRecorder* watched, bool network)
{
    const QPointer<VideoRecorder> guard(watched);
    sourceConnections << connect(
        watched, &VideoRecorder::durationChanged, this,
        [this, network, guard](qint64 ms) {
            if (network && sink && guard == recorder)
                sink->expectedFrameCount = int(std::ceil(ms / 1000.0 * MyVideoSink::PacedFrameRate));
            emit recordDurationChanged(ms);
        },
        Qt::QueuedConnection);
    sourceConnections << connect(
        watched, &VideoRecorder::errorOccurred, this,
        [](QMediaRecorder::Error error, const QString& text) {
            qCDebug(lcVideo) << "MEDIA ERROR" << text << error;
            GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1</span>").arg(text.toHtmlEscaped()));
        },
        Qt::QueuedConnection);
    // The location is read as the state changes, because the recorder may be gone when the
    // queued report arrives.
    sourceConnections << connect(watched, &VideoRecorder::recorderStateChanged, this,
                                 [this, network, guard](QMediaRecorder::RecorderState state) {
                                     const QString path = guard ? guard->actualLocation().toLocalFile() : QString();
                                     QMetaObject::invokeMethod(
                                         this,
                                         [this, network, guard, state, path]() {
                                             if (network)
                                                 qCDebug(lcVideo) << "MEDIA STATE" << state;
                                             if (state == QMediaRecorder::StoppedState) {
                                                 // A recorder that stopped by itself (a full disk) ends the recording.
                                                 if (recording && guard == recorder) {
                                                     recording = false;
                                                     stopSound();
                                                 }
                                                 emit recordStopped(path);
                                             } else if (state == QMediaRecorder::RecordingState && network && sink
                                                        && guard == recorder) {
                                                 sink->triggerVideoFrameTimeRecording(true);
                                                 recordStartMs = m_clock->monotonicMs();
                                             }
                                         },
                                         Qt::QueuedConnection);
                                 });
}

void VideoWidget::recreate()
{
    stopCamera(false);
    if (device.isNull() && !screenCapture)
        return;
    const quint64 generation = ++m_sourceGeneration;
    // Tearing the previous pipeline down gave the camera up; this view holds it again.
    if (!device.isNull())
        CameraReservations.insert(QString::fromUtf8(device.id()), m_instanceId);

    sink = new MyVideoSink(this);
    sink->setClock(m_clock);
    sink->setVideoTransformation(transformation);
    sink->setGrayscaleMode(grayscale);
    videoWidget = new QVideoWidget(this);
    if (!labelMode) {
        videoWidget->setParent(container);
        frameHolders << videoWidget;
        videoWidget->show();
        resizeFrameHolders();
    } else {
        videoWidget->hide();
    }
    sink->setVideoSink(videoWidget->videoSink());

    if (!device.isNull()) {
        camera = VideoInputs::Instance()->createCamera(device, sink);
        if (camera) {
            sourceConnections << connect(
                camera, &VideoCamera::errorChanged, this,
                [this, generation]() {
                    if (generation != m_sourceGeneration || !camera)
                        return;
                    qCDebug(lcVideo) << "Error" << camera->error() << camera->errorString();
                    stopCamera(false);
                },
                Qt::QueuedConnection);
            chooseCameraFormat();
            camera->setVideoSink(sink);
        }
    }
    if (screenCapture)
        screenCapture->setVideoSink(sink);

    recorder = new VideoRecorder(sink);
    watchRecorder(recorder, false);
    recorder->setMediaFormat(defaultMediaFormat());
    if (camera) {
        const float rate = camera->cameraFormat().maxFrameRate;
        recorder->setVideoFrameRate(rate > 0 ? qMin<double>(rate, 60.0) : 25.0);
    } else {
        recorder->setVideoFrameRate(screenFrameRate);
    }
    m_audioDevice = QAudioDevice();
    if (audioEnabled) {
        const QList<QAudioDevice> inputs = VideoInputs::Instance()->audioInputs();
        if (!inputs.isEmpty()) {
            m_audioDevice = VideoInputs::Instance()->defaultAudioInput();
            if (m_audioDevice.isNull())
                m_audioDevice = inputs.constFirst();
        }
    }

    sourceConnections << connect(
        sink, &MyVideoSink::newImage, this,
        [this, generation](QImage image) {
            if (generation == m_sourceGeneration)
                onLocalImage(image);
        },
        Qt::QueuedConnection);
    if (camera)
        camera->setActive(true);
    if (screenCapture)
        screenCapture->setActive(true);
}

void VideoWidget::onLocalImage(const QImage& image)
{
    if (image.isNull())
        return;
    QImage shown = image;
    if (visible) {
        if (grayscale)
            shown = image.convertToFormat(QImage::Format_Grayscale8);
        if (labelMode)
            frameLabel->setPixmap(
                QPixmap::fromImage(shown.scaled(container->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    }
    // The size is kept while hidden too: a hidden view still records.
    if (image.width() != frameSize.width()) {
        frameSize = image.size();
        resizeFrameHolders();
    }
    if (recording && recorder && recorder->recorderState() == QMediaRecorder::RecordingState) {
        // Local sources keep pace with the clock: early frames are left out, and where none came (the source or
        // the studio stalled) the frame shown before fills the gap, so that this one shows no earlier than it came.
        const double rate = recorder->videoFrameRate();
        const qint64 due = qint64(std::floor((m_clock->monotonicMs() - recordStartMs) * rate / 1000.0)) + 1;
        const qint64 missing = qMin<qint64>(due - m_recordedFrames, qint64(rate * kMaxRepeatSeconds));
        if (missing > 0) {
            qint64 fill = missing - 1;
            if (fill > 0 && !m_lastLocalFrame.isNull() && recorder->sendVideoFrame(m_lastLocalFrame, int(fill))) {
                m_recordedFrames += fill;
                fill = 0;
            }
            // The first frame of a recording has none before it and fills the gap itself.
            if (recorder->sendVideoFrame(image, int(fill + 1)))
                m_recordedFrames += fill + 1;
        }
    }
    m_lastLocalFrame = image;
    if (fetchFrameEnabled && !selfContained)
        emit fetchFrame(shown.copy());
}

int VideoWidget::networkRepeatCount(qint64 lagMs, double frameRate)
{
    const double copies = std::floor(double(lagMs) * frameRate / 1000.0);
    return int(qBound(1.0, copies, frameRate * kMaxRepeatSeconds));
}

QUrl VideoWidget::networkSource() const
{
    if (networkAddress.endsWith(QStringLiteral(".mp4")) && QFileInfo::exists(networkAddress))
        return QUrl::fromLocalFile(networkAddress);
    return QUrl(networkAddress, QUrl::TolerantMode);
}

void VideoWidget::reconnectNetwork()
{
    if (player)
        player->reconnect(networkSource());
}

void VideoWidget::recreateRtsp()
{
    stopCamera(false);
    if (!m_cameraName.startsWith(kNetworkPrefix))
        return;
    networkAddress = m_cameraName.mid(kNetworkPrefix.size());
    worker->restart();
    const quint64 generation = ++m_sourceGeneration;

    videoWidget = new QVideoWidget();
    if (!labelMode) {
        videoWidget->setParent(container);
        frameHolders << videoWidget;
        videoWidget->show();
        resizeFrameHolders();
    }
    // The frames arrive as pictures from the sink; the recorder is also their frame input.
    recorder = new VideoRecorder();
    watchRecorder(recorder, true);
    recorder->setMediaFormat(defaultMediaFormat());
    recorder->setVideoFrameRate(networkFrameRate);

    player = new NetworkPlayer();
    const QUrl source = networkSource();
    if (source.isLocalFile())
        qCDebug(lcVideo) << "LOCAL VIDEO" << source.fileName();
    player->setSource(source);

    watchdog = new QTimer();
    watchdog->setInterval(NetworkWatchdogMs);
    sourceConnections << connect(watchdog, &QTimer::timeout, this, [this]() {
        qCDebug(lcVideo) << "NETCAM TIMEOUT, reconnecting";
        reconnectNetwork();
    });
    sourceConnections << connect(player, &NetworkPlayer::errorOccurred, this,
                                 [this](QMediaPlayer::Error, const QString& text) {
                                     qCDebug(lcVideo) << "NETCAM error:" << text;
                                     if (watchdog)
                                         watchdog->stop();
                                     reconnectNetwork();
                                     if (watchdog)
                                         watchdog->start();
                                 });

    sink = new MyVideoSink(this);
    sink->setClock(m_clock);
    sink->setVideoTransformation(transformation);
    sink->setVideoSink(videoWidget->videoSink());
    player->setVideoSink(sink);
    sourceConnections << connect(
        sink, &MyVideoSink::newImage, this,
        [this, generation](QImage image) {
            if (generation == m_sourceGeneration)
                onNetworkImage(image);
        },
        Qt::QueuedConnection);
    player->play();
    watchdog->start();
}

void VideoWidget::onNetworkImage(const QImage& image)
{
    if (image.isNull())
        return;
    if (watchdog)
        watchdog->stop();
    lastNetworkFrame = image.copy();
    // Frames are fed only once the recording clock is set, or a stale start time would repeat
    // the first frame for the whole time since the epoch of the clock.
    if (recorder && recorder->recorderState() == QMediaRecorder::RecordingState && recordStartMs >= 0) {
        const qint64 lag = m_clock->monotonicMs() - (recordStartMs + recorder->duration());
        recorder->sendVideoFrame(lastNetworkFrame, networkRepeatCount(lag, networkFrameRate));
    }
    if (labelMode)
        frameLabel->setPixmap(
            QPixmap::fromImage(image.scaled(container->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    if (fetchFrameEnabled && !selfContained)
        emit fetchFrame(image.copy());
    if (image.width() != frameSize.width()) {
        frameSize = image.size();
        resizeFrameHolders();
    }
    if (watchdog)
        watchdog->start();
}

void VideoWidget::startRecord(QString path, QMediaRecorder::Quality quality)
{
    if (recording || m_stopping)
        return;
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/")
               + TextHelper::DateTimeFileString(m_clock->now(), true) + QStringLiteral(".mp4");
    recordPath = path;
    if (frameSize.width() <= 0 || !recorder)
        return;
    recorder->setOutputLocation(QUrl::fromLocalFile(path));
    recorder->setQuality(quality);
    recorder->setEncodingMode(QMediaRecorder::ConstantQualityEncoding);
    recorder->setVideoResolution(frameSize);
    const bool network = player != nullptr;
    QAudioFormat soundFormat;
    if (!network && audioEnabled && !m_audioDevice.isNull()) {
        soundFormat = m_audioDevice.preferredFormat();
        recorder->setAudioFormat(soundFormat.sampleRate(), soundFormat.channelCount());
    } else {
        recorder->setAudioFormat(0, 0);
    }
    qCDebug(lcVideo) << "START REC" << recorder->videoFrameRate();
    m_recordedFrames = 0;
    m_lastLocalFrame = QImage();
    recordStartMs = network ? -1 : m_clock->monotonicMs();
    recorder->record();
    if (recorder->recorderState() != QMediaRecorder::RecordingState)
        return;
    recording = true;
    if (soundFormat.isValid())
        startSound();
    emit recordStarted(path);
}

void VideoWidget::startSound()
{
    stopSound();
    const QAudioFormat format = m_audioDevice.preferredFormat();
    m_audioSource = new QAudioSource(m_audioDevice, format, this);
    m_audioStream = m_audioSource->start();
    if (!m_audioStream) {
        GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1</span>")
                                     .arg(tr("The microphone cannot be opened; the video is recorded without sound")));
        stopSound();
        return;
    }
    const QPointer<VideoRecorder> target(recorder);
    connect(m_audioStream, &QIODevice::readyRead, this, [this, target, format]() {
        if (!m_audioStream)
            return;
        const QByteArray data = m_audioStream->readAll();
        if (target)
            target->sendAudio(data, format);
    });
}

void VideoWidget::stopSound()
{
    if (m_audioSource) {
        m_audioSource->stop();
        m_audioSource->deleteLater();
    }
    m_audioSource = nullptr;
    m_audioStream = nullptr;
}

void VideoWidget::stopRecord()
{
    if (!recording || m_stopping)
        return;
    recording = false;
    stopSound();
    if (!recorder || recorder->recorderState() != QMediaRecorder::RecordingState)
        return;
    // The wait runs no events, so nothing can start or stop a recording meanwhile, and it is
    // bounded: an encoder that falls far behind finishes its file after the view has moved on.
    m_stopping = true;
    const qint64 stopStart = m_clock->monotonicMs();
    recorder->stop();
    const bool stopped = recorder->waitForStopped(StopTimeoutMs);
    m_stopping = false;
    qCDebug(lcVideo) << "Waited to stop for" << m_clock->monotonicMs() - stopStart << "ms";
    qCDebug(lcVideo) << "Recorded" << recorder->actualLocation().fileName();
    if (!stopped)
        GlobalConsole::writeLine(tr("The video file is still being finished: %1")
                                     .arg(recorder->actualLocation().toLocalFile()));
}

void VideoWidget::stopCamera(bool close)
{
    stopRecord();
    if (sink) {
        sink->finish();
        sink->deleteLater();
        sink = nullptr;
    }
    if (videoWidget) {
        frameHolders.removeAll(videoWidget);
        videoWidget->hide();
        videoWidget->deleteLater();
        videoWidget = nullptr;
    }
    sourceConnections.clear();
    ++m_sourceGeneration;
    if (camera) {
        releaseCameraReservation();
        if (close)
            camera->setActive(false);
        camera = nullptr;
    }
    if (player) {
        // Dropped at once: no frame may reach the sink once it is let go.
        delete player;
        player = nullptr;
    }
    if (watchdog) {
        watchdog->stop();
        watchdog->deleteLater();
        watchdog = nullptr;
    }
    if (recorder && !recorder->parent())
        recorder->deleteLater();
    recorder = nullptr;
    emit cameraChanged();
}

void VideoWidget::finish()
{
    if (m_finished)
        return;
    workerConnections.clear();
    if (worker) {
        worker->stopWorking();
        delete worker;
        worker = nullptr;
    }
    stopCamera(true);
    if (screenCapture) {
        screenCapture->setActive(false);
        delete screenCapture;
        screenCapture = nullptr;
        qCDebug(lcVideo) << "Capture stopped";
    }
    m_finished = true;
}

void VideoWidget::resizeFrameHolders()
{
    int offset = 0;
    const QSize area = container->size();
    if (frameSize.width() > 0 && frameSize.height() > 0 && area.height() > 0) {
        const double aspect = double(frameSize.width()) / frameSize.height();
        if (double(area.width()) / area.height() > aspect)
            offset = int((area.width() - area.height() * aspect) / 2);
    }
    for (QWidget* holder : frameHolders) {
        holder->resize(area);
        holder->move(holder == videoWidget ? 0 : offset, 0);
    }
}

void VideoWidget::drawVideoStub()
{
    const QSize size = frameLabel->size();
    if (size.isEmpty())
        return;
    static const QBrush hatch(QColor(0x55, 0x55, 0x55), Qt::BDiagPattern);
    QImage stub(size, QImage::Format_RGB888);
    // The painting is shifted by a pixel; the edge it leaves takes the same grey.
    stub.fill(QColor(0x66, 0x66, 0x66));
    QPainter painter(&stub);
    painter.translate(-1, -1);
    const QRect area(0, 0, size.width(), size.height());
    painter.fillRect(area, QColor(0x66, 0x66, 0x66));
    painter.setBrush(hatch);
    painter.setPen(Qt::NoPen);
    painter.drawRect(area);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    QFont font = painter.font();
    font.setPixelSize(fontPixelSize);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QString text = tr("Для выбора камеры\nнажмите правой кнопкой мыши\n по этой области");
    if (!m_cameraName.isEmpty())
        text = tr("Ожидание камеры") + QStringLiteral("\n\n") + text;
    painter.drawText(area, Qt::AlignCenter, text);
    painter.end();
    frameLabel->setPixmap(QPixmap::fromImage(stub));
}

void VideoWidget::drawOverlay(QImage& image)
{
    if (!labelMode || !overlayLabel)
        return;
    if (image.isNull()) {
        overlayLabel->hide();
        return;
    }
    overlayLabel->setPixmap(
        QPixmap::fromImage(image.scaled(container->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    overlayLabel->show();
}

void VideoWidget::drawUnderlay(QImage& image)
{
    if (!labelMode || !underlayLabel)
        return;
    if (image.isNull()) {
        underlayLabel->hide();
        return;
    }
    underlayLabel->setPixmap(
        QPixmap::fromImage(image.scaled(container->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    underlayLabel->show();
}

void VideoWidget::addEntry(QMenu* menu, const QString& id, const QString& label, bool withResolution)
{
    const bool hasSource = camera || screenCapture || player;
    QString mark;
    if (CameraReservations.contains(id) && !(id.isEmpty() && hasSource))
        mark = QStringLiteral(" [") + tr("In use") + QStringLiteral("]");
    if (!mark.isEmpty() && withResolution && frameSize.width() > 0 && frameSize.height() > 0)
        mark = QStringLiteral(" (%1x%2)").arg(frameSize.width()).arg(frameSize.height()) + mark;
    QAction* action = menu->addAction(label + mark);
    action->setCheckable(true);
    bool checked;
    if (id.startsWith(kScreenPrefix))
        checked = id == kScreenPrefix + QString::number(screenIndex + 1);
    else if (id.startsWith(QStringLiteral("network")))
        checked = id == kNetworkPrefix + networkAddress;
    else if (!id.isEmpty())
        checked = !device.isNull() && QString::fromUtf8(device.id()) == id;
    else
        checked = !hasSource;
    action->setChecked(checked);
    connect(action, &QAction::triggered, this, [this, id]() { choose(id); });
}

void VideoWidget::choose(const QString& id)
{
    autoSelect = false;
    m_cameraName = id;
    CameraReservations.clear();
    CameraReservations.insert(id, m_instanceId);
    selectCam();
    if (worker)
        worker->restart();
    emit cameraChanged();
}

void VideoWidget::populateMenu(QMenu* menu)
{
    if (!menu)
        return;
    const QList<VideoInputDevice> cameras = VideoInputs::Instance()->videoInputs();
    if (cameras.isEmpty() && !allowScreenCapture) {
        menu->addAction(tr("No available cameras"))->setEnabled(false);
        return;
    }
    const auto header = [menu](const QString& title) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("# ") + title + QStringLiteral(":"))->setEnabled(false);
    };
    addEntry(menu, QString(), tr("Не выбрано"), false);
    menu->addSeparator();
    if (!cameras.isEmpty()) {
        header(generic("Video cameras"));
        for (const VideoInputDevice& candidate : cameras)
            addEntry(menu, QString::fromUtf8(candidate.id()), candidate.description(), true);
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (allowScreenCapture && !screens.isEmpty()) {
        header(generic("Screen capture"));
        for (int i = 0; i < screens.size(); i++) {
            const QSize size = screens.at(i)->size();
            addEntry(menu, kScreenPrefix + QString::number(i + 1),
                     generic("Screen") + QStringLiteral(" %1 (%2x%3)").arg(i + 1).arg(size.width()).arg(size.height()),
                     false);
        }
    }
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    if (!list->cameras.items.isEmpty()) {
        header(generic("Network cameras"));
        for (NetworkCameraSettings* entry : list->cameras.items)
            addEntry(menu, kNetworkPrefix + entry->getAddress(), entry->getName(), true);
    }
    menu->addSeparator();
    QAction* manager = menu->addAction(StyleHelper::ColoredIcon(QStringLiteral(":/icons/network.svg"),
                                                                QStringLiteral("#FFF"), QStringLiteral("#303030")),
                                       generic("Network camera manager"));
    connect(manager, &QAction::triggered, this, []() { NetworkCameraManager::Dialog(); });
    if (audioEnabled && !m_audioDevice.isNull()) {
        header(generic("Microphones"));
        QAction* microphone = menu->addAction(m_audioDevice.description());
        microphone->setCheckable(true);
        microphone->setChecked(true);
        microphone->setEnabled(false);
    }
}

void VideoWidget::execMenu(QPoint)
{
    QMenu menu;
    populateMenu(&menu);
    StyleHelper::ShowIconsInMenu(&menu);
    menu.exec(QCursor::pos());
}

void VideoWidget::showEvent(QShowEvent* event)
{
    visible = true;
    QWidget::showEvent(event);
}

void VideoWidget::hideEvent(QHideEvent* event)
{
    visible = false;
    QWidget::hideEvent(event);
}

void VideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeFrameHolders();
    if (!hasCamera() || device.isNull())
        drawVideoStub();
}

bool VideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container && event->type() == QEvent::Resize) {
        resizeFrameHolders();
        if (!hasCamera() || device.isNull())
            drawVideoStub();
    }
    return QWidget::eventFilter(watched, event);
}
