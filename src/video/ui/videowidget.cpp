/*
 * Builds the live view, keeps a source running in it and takes it down again. init() stacks the
 * labels in a container and starts a worker whose signal runs checkSource() on the window's
 * thread; that calls selectCam() when no source works. The source is held in camera, screenCapture
 * or player. stopCamera() ends a recording and lets go of the camera or network player, and
 * finish() also ends the worker and the screen capture. Without a source, a hatched stub with a
 * hint is painted at the view's size.
 */
#include "video/ui/videowidget.h"

#include "core/globalconsole.h"
#include "core/nbackgroundthread.h"
#include "video/mediabackend.h"
#include "video/networkplayer.h"
#include "video/screensource.h"
#include "video/videocamera.h"
#include "video/videolog.h"
#include "video/videorecorder.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QPermissions>
#endif

QMap<QString, QString> VideoWidget::CameraReservations;
QStringList VideoWidget::limitedCameraNames;
int VideoWidget::StopTimeoutMs = 10000;
int VideoWidget::NetworkWatchdogMs = 2000;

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

// The other constructors leave labelMode on. With it off, init() makes no overlay or underlay
// label, and drawOverlay() and drawUnderlay() do nothing.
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
    // Does nothing when the owner has already called finish().
    finish();
}

void VideoWidget::init()
{
    MediaBackend::choose();
    // Identifies this view in CameraReservations; isFreeCam() compares against it.
    m_instanceId = QUuid::createUuid().toString();
    UIHelper::ChangeBackground(this, QColor(0x33, 0x33, 0x33));

    container = new QWidget(this);
    // The layout sizes the container, which can happen after this widget's own resize event, so
    // the container's resizes are watched as well.
    container->installEventFilter(this);
    frameLabel = new QLabel(container);
    frameHolders << frameLabel;
    if (labelMode) {
        underlayLabel = new QLabel(container);
        // Siblings made later are stacked higher, so the overlay starts out on top.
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
    // Queued, so that checkSource() runs on this widget's thread whichever thread emits the
    // signal: it uses the source pointers without a lock.
    workerConnections << connect(worker, &NBackgroundThread::doWork, this, &VideoWidget::checkSource,
                                 Qt::QueuedConnection);
    worker->startWorking();

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &VideoWidget::execMenu);

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Asks only when the permission is not granted yet. wordInAnswer decides what the console gets
    // afterwards: with it every outcome is written as a word, without it only a grant is written
    // and a refusal goes to the log alone.
    const auto ask = [this](const auto& permission, const QString& name, bool wordInAnswer) {
        if (qApp->checkPermission(permission) == Qt::PermissionStatus::Granted) {
            GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#0CF\">%1 permission already granted</span>")
                                         .arg(name));
            return;
        }
        GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1 permission not granted</span>").arg(name));
        // With the widget as context, the answer is dropped if the view is destroyed before the
        // user replies.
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

// A local camera counts only while it is active; a screen or network source counts as soon as it
// exists. hasCamera() also counts an inactive camera.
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
    // Null brings back the system clock, so the sink and the worker are not handed a null one.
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

// A camera reserved by this very view counts as free, so that the view can open it again.
bool VideoWidget::isFreeCam(const VideoInputDevice& candidate) const
{
    const QString id = QString::fromUtf8(candidate.id());
    return CameraReservations.isEmpty() || !CameraReservations.contains(id)
           || CameraReservations.value(id) == m_instanceId;
}

void VideoWidget::checkSource()
{
    // A check queued by the worker can still arrive after finish(), and must not open a source in
    // a closed view.
    if (m_finished)
        return;
    // A camera that is inactive or reports an error falls through to selectCam(). A screen or
    // network source is left alone here as long as it exists.
    if (camera && camera->isActive() && camera->error() == QCamera::NoError)
        return;
    if (screenCapture || player)
        return;
    if (camera)
        qCDebug(lcVideo) << "Existing camera error" << camera->error();
    selectCam();
}

// Safe to call with no source: each part is skipped when its pointer is null, though cameraChanged
// is still emitted. A screen capture is not ended here.
void VideoWidget::stopCamera(bool close)
{
    // The recording ends first, while the source and the sink that feed it still exist.
    stopRecord();
    if (sink) {
        sink->finish();
        sink->deleteLater();
        sink = nullptr;
    }
    if (videoWidget) {
        // Taken off the list before it is deleted, or resizeFrameHolders() would later reach a
        // dead widget.
        frameHolders.removeAll(videoWidget);
        videoWidget->hide();
        videoWidget->deleteLater();
        videoWidget = nullptr;
    }
    sourceConnections.clear();
    // Frames of the old source may already be queued; the new number marks them as out of date.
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
    // A recorder with a parent is left for that parent to delete. One without is deleted later
    // rather than at once, so that a call still running inside it can return.
    if (recorder && !recorder->parent())
        recorder->deleteLater();
    recorder = nullptr;
    // Sent after the pointers are cleared, so that a slot no longer finds the old camera or
    // network player.
    emit cameraChanged();
}

void VideoWidget::finish()
{
    if (m_finished)
        return;
    // The worker goes before the source, so that no new periodic check is asked for during the
    // teardown. It was made without a parent and is deleted here.
    workerConnections.clear();
    if (worker) {
        worker->stopWorking();
        delete worker;
        worker = nullptr;
    }
    stopCamera(true);
    // Comes after stopCamera(), which has ended any recording that takes its frames from the
    // screen.
    if (screenCapture) {
        screenCapture->setActive(false);
        delete screenCapture;
        screenCapture = nullptr;
        qCDebug(lcVideo) << "Capture stopped";
    }
    m_finished = true;
}

// Gives each layer the container's full size and shifts it right to centre a picture drawn from
// the left edge. A 640x320 frame (aspect 2) in a 1000x400 container is 800 wide, so the offset is
// (1000 - 800) / 2 = 100. A container narrower than the frame's aspect gets no offset.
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
        // The video widget stays at 0, because QVideoWidget centres its picture by itself.
        holder->move(holder == videoWidget ? 0 : offset, 0);
    }
}

void VideoWidget::drawVideoStub()
{
    const QSize size = frameLabel->size();
    // Before the first layout the label may have no area, and an empty image cannot be painted on.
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
    // With a camera name set, the view is waiting for that camera, so this is said above the
    // general hint.
    if (!m_cameraName.isEmpty())
        text = tr("Ожидание камеры") + QStringLiteral("\n\n") + text;
    painter.drawText(area, Qt::AlignCenter, text);
    painter.end();
    frameLabel->setPixmap(QPixmap::fromImage(stub));
}

// A null image hides the layer. The picture is scaled to the container's size at the time of the
// call, so after a resize it keeps its old scale until it is drawn again.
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

// Works as drawOverlay() does, on its own label, so either layer can be hidden without the other.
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
    // Goes before the stub, which takes its size from frameLabel. The stub is a pixmap of exactly
    // that size, so it is painted anew after a resize.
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
    // The event is only watched: the base class lets it through, and the container still handles
    // its own resize.
    return QWidget::eventFilter(watched, event);
}
