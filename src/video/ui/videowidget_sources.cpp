// The camera view's sources: choosing a camera or screen, its format, and the local pipeline with its frames.
#include "video/ui/videowidget.h"

#include "core/globalconsole.h"
#include "video/networkplayer.h"
#include "video/screensource.h"
#include "video/ui/videowidget_p.h"
#include "video/videocamera.h"
#include "video/videoinputs.h"
#include "video/videolog.h"
#include "video/videorecorder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVideoWidget>

#include <cmath>

using namespace videowidget;

// Works from the current device, so it must run before device is reset. Screens and network
// cameras set no device, and for them it does nothing.
void VideoWidget::releaseCameraReservation()
{
    if (!device.isNull())
        CameraReservations.remove(QString::fromUtf8(device.id()));
}

// Takes the old source down completely, then turns m_cameraName into a new one: a screen, a local
// camera or a network camera. Local cameras and screens are built by recreate(), network cameras
// by recreateRtsp(). Once the view is finished it does nothing.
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
    // A recorder with a parent is left to that parent. One without, as recreateRtsp makes it, has
    // to be deleted here.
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
        // Taken out of the list first, because resizeFrameHolders is called again below and must
        // not meet a widget that is about to be deleted. Hiding it takes effect now, while the
        // deletion waits for the event loop.
        frameHolders.removeAll(videoWidget);
        videoWidget->hide();
        videoWidget->deleteLater();
        videoWidget = nullptr;
    }
    // Pictures from the old sink may still be queued. They carry the earlier number and are
    // ignored when they arrive.
    ++m_sourceGeneration;
    device = VideoInputDevice();
    networkAddress.clear();
    // A negative size means that no frame has been seen; it keeps startRecord from starting until
    // the new source delivers one.
    frameSize = QSize(-1, -1);
    resizeFrameHolders();
    drawVideoStub();

    if (m_cameraName.startsWith(kScreenPrefix)) {
        qCDebug(lcVideo) << "Use screen" << m_cameraName;
        QString number = m_cameraName;
        // "scr2" becomes 2 and selects the screen at index 1. A name without a usable number gives
        // 0 and fails the range test, as does a screen that has since been unplugged.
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
        // The first free device that fits wins, in the order of the device list and not of
        // limitedCameraNames. A network name comes through here too; if it matches no device, it
        // is picked up further down.
        for (const VideoInputDevice& candidate : VideoInputs::Instance()->videoInputs()) {
            const QString id = QString::fromUtf8(candidate.id());
            if (!m_cameraName.isEmpty()) {
                // A name may be a description or an id. Two cameras of the same model can share a
                // description, and then the first free one is used.
                if ((candidate.description() == m_cameraName || id == m_cameraName) && isFreeCam(candidate)) {
                    device = candidate;
                    break;
                }
            } else if (!limitedCameraNames.isEmpty()) {
                if (limitedCameraNames.contains(candidate.description()) && isFreeCam(candidate)) {
                    device = candidate;
                    // Keeping the id makes the choice stick: the next selectCam looks for this
                    // very camera instead of searching again.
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
        // Sent after the pipeline has been built. Cameras report a readable description and an id;
        // screens and network cameras give their name for both.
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
        // Nothing was found or asked for. m_cameraName is kept, so a later selectCam can still
        // find a camera that was busy or unplugged.
        drawVideoStub();
    }
}

// Returns the index of the first suitable format, or -1. Each side of the size gets its own
// default, so 1280x0 is searched as 1280x1080.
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
        // The resolution must match exactly and be 640 to 1920 wide, so a request for 3840 finds
        // nothing. The rate is a strict minimum: a format that reports 59.94 does not satisfy 60.
        if (width < 640 || width > 1920 || format.resolution != size || format.maxFrameRate < minimumFrameRate)
            continue;
        // NV12 is accepted whatever pixel format was asked for. If it stands earlier in the list
        // than the requested one, it is the one returned.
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
    // Tried from top to bottom until one fits. Take a request of 1280x720 and a camera that offers
    // NV12 at that size and at 1920x1080, both at 30 frames a second: the first four tries fail on
    // the rate, and the last one selects 1920x1080.
    const Try tries[] = {{m_requestedResolution, 60, QVideoFrameFormat::Format_YUYV},
                         {m_requestedResolution, 60, QVideoFrameFormat::Format_NV12},
                         {QSize(1920, 1080), 60, QVideoFrameFormat::Format_YUYV},
                         {m_requestedResolution, 60, QVideoFrameFormat::Format_YUV420P},
                         {QSize(1920, 1080), 30, QVideoFrameFormat::Format_YUV420P}};
    // The bound is the length of the table and the 3 below is a position in it, so both must
    // follow when entries are added or moved.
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
    // Read back from the camera, because if no try fitted it keeps the format it had.
    const VideoInputFormat used = camera->cameraFormat();
    qCDebug(lcVideo) << "SELECTED CAMERA RESOLUTION" << used.resolution;
    GlobalConsole::writeItem(QStringLiteral("SELECTED CAMERA FPS ") + rateText(used.minFrameRate) + QStringLiteral("-")
                                 + rateText(used.maxFrameRate),
                             QString());
}

// Builds the pipeline for a local camera or a screen: sink, widget, source, recorder, then sound
// input. The source is switched on last, so that its first frame finds everything connected.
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
    // The widget's sink is used in label mode too, where the widget itself stays hidden.
    sink->setVideoSink(videoWidget->videoSink());

    if (!device.isNull()) {
        camera = VideoInputs::Instance()->createCamera(device, sink);
        if (camera) {
            sourceConnections << connect(
                camera, &VideoCamera::errorChanged, this,
                [this, generation]() {
                    // The report is queued, so by now the source may have been replaced. An error
                    // of the old camera must not stop the new one.
                    if (generation != m_sourceGeneration || !camera)
                        return;
                    qCDebug(lcVideo) << "Error" << camera->error() << camera->errorString();
                    stopCamera(false);
                },
                Qt::QueuedConnection);
            // The format is settled before the camera is activated, and the recorder's frame rate
            // below is derived from it.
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
        // A camera that reports 120 is recorded at 60, and one that reports no rate at 25.
        // onLocalImage reads this value back to work out how many frames are due.
        recorder->setVideoFrameRate(rate > 0 ? qMin<double>(rate, 60.0) : 25.0);
    } else {
        recorder->setVideoFrameRate(screenFrameRate);
    }
    m_audioDevice = QAudioDevice();
    if (audioEnabled) {
        const QList<QAudioDevice> inputs = VideoInputs::Instance()->audioInputs();
        if (!inputs.isEmpty()) {
            // The system's default microphone is preferred; the first in the list stands in when
            // there is no default.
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
        // Only the displayed and fetched picture is converted here; the recorder further down is
        // given the image as it came.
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
        // Counts the frame at time zero as well. At 25 frames a second, 100 ms gives 2.5, cut to
        // 2, plus 1: three are due. With one written, two are missing: one copy of the previous
        // frame and this one. Another frame at 110 ms still finds three due and is left out.
        const qint64 due = qint64(std::floor((m_clock->monotonicMs() - recordStartMs) * rate / 1000.0)) + 1;
        // The limit keeps the count within what one call can take. A longer gap is not lost,
        // because the remainder is still missing when the next frame comes.
        const qint64 missing = qMin<qint64>(due - m_recordedFrames, qint64(rate * kMaxRepeatSeconds));
        if (missing > 0) {
            qint64 fill = missing - 1;
            if (fill > 0 && !m_lastLocalFrame.isNull() && recorder->sendVideoFrame(m_lastLocalFrame, int(fill))) {
                // Counted only when the recorder took the frames. If it refused them, fill keeps
                // its value and the new image is sent for the whole gap; if that is refused too,
                // the next frame makes up for it.
                m_recordedFrames += fill;
                fill = 0;
            }
            // The first frame of a recording has none before it and fills the gap itself.
            if (recorder->sendVideoFrame(image, int(fill + 1)))
                m_recordedFrames += fill + 1;
        }
    }
    // Kept even when the frame was left out as too early, so a later gap is filled with the newest
    // picture there was.
    m_lastLocalFrame = image;
    if (fetchFrameEnabled && !selfContained)
        emit fetchFrame(shown.copy());
}
