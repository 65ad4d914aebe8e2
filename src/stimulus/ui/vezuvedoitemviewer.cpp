/*
 * Runs one stimulus item on screen: setItem tears down the previous item, hands the new one to the
 * timing object, starts its video if it has one, and starts a 50 ms timer that drives the timing.
 * The timing's mode and current element decide what paintedImage draws; paintEvent shows that
 * picture and, during playback, also sends it out. Videos bypass this painting, as a media player
 * fills a child widget in the same grid cell and its stop reports the item's end. Connections are
 * cut before the player is stopped, so an abandoned item reports no end.
 */
#include "stimulus/ui/vezuvedoitemviewer.h"

#include "core/soundserver.h"
#include "core/stderrdiversion.h"
#include "stimulus/stimuluslog.h"
#include "stimulus/vezuvedovideoitem.h"
#include "widgets/stylehelper.h"

#include <QAudioOutput>
#include <QCache>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QTextOption>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// Decoded pictures shared by every viewer, so that a shown file is read once. Bounded, so that a long
// sequence of large photographs cannot take all memory; a picture still in use is drawn on every
// paint and so stays among the most recent.
QCache<QString, QImage>& imageCache()
{
    // The limit of 512 * 1024 KiB is 512 MiB of decoded pixels, not of file size.
    static QCache<QString, QImage> cache(512 * 1024); // cost in KiB
    return cache;
}

QImage cachedImage(const QString& path)
{
    QCache<QString, QImage>& cache = imageCache();
    // The cache owns the object behind the pointer, so a copy is returned; it shares the pixels
    // and stays valid if the entry is evicted later.
    if (QImage* image = cache.object(path); image && !image->isNull())
        return *image;
    QImage image(path);
    // A failed load is not stored, so the file is tried again at the next paint. The cost is in
    // KiB, at least 1 so that tiny pictures count too: 1920x1080 at 4 bytes a pixel is 8294400
    // bytes, a cost of 8100.
    if (!image.isNull())
        cache.insert(path, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

// This Qt's FFmpeg backend plays files with the libraries the program has anyway; it must be chosen
// before the first media object, and an explicit choice in the environment is kept.
void chooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}

} // namespace

VezuVedoItemViewer::VezuVedoItemViewer(QWidget* parent)
    : QWidget(parent)
    , m_timing(new VezuVedoItemTiming(this))
    , m_timer(new QTimer(this))
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);

    m_buttonBox = new QWidget(this);
    auto* boxLayout = new QVBoxLayout(m_buttonBox);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    m_nextButton = new QPushButton(m_buttonBox);
    m_nextButton->setCursor(Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(m_nextButton, QStringLiteral(":/icons/arrow-right.svg"), QStringLiteral("#FFF"));
    m_nextButton->setIconSize(QSize(32, 32));
    m_nextButton->setStyleSheet(QStringLiteral("QPushButton { font-size: 25px } "));
    m_nextButton->hide();
    boxLayout->addWidget(m_nextButton);
    m_grid->addWidget(m_buttonBox, 0, 0, Qt::AlignTop | Qt::AlignRight);
    connect(m_nextButton, &QPushButton::clicked, m_timing, &VezuVedoItemTiming::userForward);

    m_timer->setTimerType(Qt::PreciseTimer);
    // A tick passes false; the next button reaches the timing through userForward instead.
    m_timerConnections << connect(m_timer, &QTimer::timeout, this, [this] { onTimer(false); });

    connect(m_timing, &VezuVedoItemTiming::modeChanged, this, [this] { update(); });
    connect(m_timing, &VezuVedoItemTiming::addLabel, this, [this](const QString& label, bool asAnnotation) {
        emit addLabel(label, asAnnotation);
    });
    connect(m_timing, &VezuVedoItemTiming::itemFinished, this, &VezuVedoItemViewer::itemFinished);
}

VezuVedoItemViewer::~VezuVedoItemViewer()
{
    // Ends the item while the members are still alive, which stops a running video and sends its
    // EndVideo label.
    setItem(nullptr, false);
    m_timer->stop();
    m_timerConnections.clear();
    m_grabConnections.clear();
    // Without a parent the media objects are not deleted along with this widget's children;
    // deleteLater leaves them to the event loop. The audio output and the video widget are
    // released the same way.
    if (m_player) {
        m_player->setParent(nullptr);
        m_player->deleteLater();
    }
    if (m_audio) {
        m_audio->setParent(nullptr);
        m_audio->deleteLater();
    }
    if (m_videoWidget) {
        m_videoWidget->setParent(nullptr);
        m_videoWidget->deleteLater();
    }
}

void VezuVedoItemViewer::setClock(Clock* clock)
{
    m_timing->setClock(clock);
}

void VezuVedoItemViewer::setItem(VezuVedoItem* item, bool playback)
{
    // Makes a frame grab that was scheduled for the previous item recognise itself as stale.
    ++m_generation;
    m_itemConnections.clear();
    // Must come before stopVideo: the playback handler would otherwise see the player stop and
    // emit itemFinished for an item that is only being replaced.
    m_mediaConnections.clear();
    m_grabConnections.clear();
    stopVideo();
    m_timer->stop();

    m_timing->setItem(item, playback);
    // With no item the timer stays stopped, and the repaint clears the old picture.
    if (!item) {
        update();
        raiseNextButton();
        return;
    }
    if (!playback) {
        // Every edit restarts the preview with the new values.
        m_itemConnections << connect(item, &VezuVedoItem::propertyChanged, this, [this, item] {
            // The call clears this connection and makes a new one, so edits never pile up several
            // restarts.
            setItem(item, false);
        });
    }
    // An empty path or a missing file starts no player, but the timing below runs all the same.
    if (auto* video = qobject_cast<VezuVedoVideoItem*>(item)) {
        const QString path = video->getVideoPath();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            startVideo(path);
    }
    m_timer->start(50);
    m_timing->start();
    raiseNextButton();
    update();
}

void VezuVedoItemViewer::stopVideo()
{
    if (m_player) {
        // The label is sent from here because setItem has already cut the handler that sends it
        // when a video ends by itself.
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            emit addLabel(QStringLiteral("EndVideo"), true);
        m_player->stop();
        QMediaPlayer* player = m_player;
        // Waits at most 10 steps of 100 ms, about one second, so a player that does not stop
        // cannot hold up the next item for good.
        waitUntil([player] { return player->playbackState() == QMediaPlayer::StoppedState; }, player,
                  SIGNAL(playbackStateChanged(QMediaPlayer::PlaybackState)), VideoStopWaitSteps, VideoStopWaitStepMs);
    }
    // Stays muted until startVideo turns the sound on again for the next video.
    if (m_audio)
        m_audio->setMuted(true);
    if (m_videoWidget) {
        m_videoWidget->hide();
        m_grid->removeWidget(m_videoWidget);
    }
}

// Checks the condition before and after each step and sleeps in a local event loop in between. The
// signal only ends a step early; the condition alone decides the result, so an unrelated state
// change leads to another step.
bool VezuVedoItemViewer::waitUntil(const std::function<bool()>& done, QObject* notifier, const char* signal,
                                   int steps, int stepMs)
{
    for (int step = 0; step < steps; ++step) {
        if (done())
            return true;
        // The nested loop keeps delivering events, which lets the player report its state, but
        // other slots of the program can run during the wait too.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Without a notifier each step simply lasts its full time.
        if (notifier && signal)
            QObject::connect(notifier, signal, &loop, SLOT(quit()));
        limit.start(stepMs);
        loop.exec();
        if (done())
            return true;
        qCDebug(lcStimulus) << "Waiting to stop video";
    }
    // With zero steps this is the only check, made without waiting.
    return done();
}

void VezuVedoItemViewer::startVideo(const QString& path)
{
    // The player and its outputs are built at the first video and reused for later ones, so an
    // item without video never loads the media backend.
    if (!m_player) {
        chooseMediaBackend();
        m_player = new QMediaPlayer(this);
        m_player->setLoops(1);
        // Silent where no sound server may answer: Qt would only say so on stderr.
        if (SoundServer::reachable()) {
            m_audio = new QAudioOutput(this);
            m_player->setAudioOutput(m_audio);
        }
        m_videoWidget = new QVideoWidget(this);
        m_videoWidget->setAutoFillBackground(false);
        m_videoWidget->setMinimumSize(100, 100);
        m_videoWidget->hide();
        m_player->setVideoOutput(m_videoWidget);
    }
    // Only the last suffix is dropped: clip.v2.mp4 is announced as clip.v2.
    const QString base = QFileInfo(path).completeBaseName();
    m_mediaConnections << connect(m_player, &QMediaPlayer::errorOccurred, this,
                                  [](QMediaPlayer::Error, const QString& text) {
                                      qCDebug(lcStimulus) << "Video error" << text;
                                  });
    m_mediaConnections << connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                                  [this, base](QMediaPlayer::PlaybackState state) {
                                      // A pause falls into neither branch, so it sends no label
                                      // and does not end the item.
                                      if (state == QMediaPlayer::PlayingState) {
                                          emit addLabel(QStringLiteral("StartVideo ") + base, true);
                                          raiseNextButton();
                                      } else if (state == QMediaPlayer::StoppedState) {
                                          emit addLabel(QStringLiteral("EndVideo"), true);
                                          // A video's end is reported straight from the player,
                                          // not through the timing object.
                                          emit itemFinished();
                                      }
                                  });
    m_mediaConnections << connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                                  [this](QMediaPlayer::MediaStatus status) {
                                      // Previews are left out; in playback one frame is taken a
                                      // second after buffering, since paintEvent's picture does
                                      // not contain the video.
                                      if (status != QMediaPlayer::BufferedMedia || !m_timing->playback())
                                          return;
                                      // Captured by value and compared when the second is over: if
                                      // setItem has run meanwhile, the numbers differ and nothing
                                      // is grabbed.
                                      const quint64 generation = m_generation;
                                      QTimer::singleShot(1000, this, [this, generation] {
                                          if (generation == m_generation)
                                              grabOneFrame();
                                      });
                                  });
    if (m_audio)
        m_audio->setMuted(false);
    {
        // The hardware probes of the opening print straight to stderr; they go to the stimulus log.
        const StderrDiversion probes(lcStimulus(), StderrDiversion::mediaProbeLines());
        m_player->setSource(QUrl::fromLocalFile(path));
    }
    // The video shares cell (0, 0) with the button box, hence the call to raiseNextButton after it
    // is shown.
    m_grid->addWidget(m_videoWidget, 0, 0);
    m_videoWidget->show();
    m_player->play();
    raiseNextButton();
}

void VezuVedoItemViewer::grabOneFrame()
{
    if (!m_videoWidget || !m_videoWidget->videoSink())
        return;
    // Drops an earlier grab still waiting for its frame, so that two grabs cannot both deliver.
    m_grabConnections.clear();
    m_grabConnections << connect(m_videoWidget->videoSink(), &QVideoSink::videoFrameChanged, this,
                                 [this](const QVideoFrame& frame) {
                                     QVideoFrame copy(frame);
                                     // Mapping tests whether the pixels can be read. A frame that
                                     // fails leaves the connection in place, and the next one is
                                     // tried.
                                     if (!copy.isValid() || !copy.map(QVideoFrame::ReadOnly))
                                         return;
                                     copy.unmap();
                                     const QImage image = copy.toImage();
                                     if (image.isNull())
                                         return;
                                     // Disconnects at the first usable frame, so one grab emits
                                     // one picture; its path is empty, unlike those sent by
                                     // paintEvent.
                                     m_grabConnections.clear();
                                     emit imageUpdated(image, QString());
                                 });
}

void VezuVedoItemViewer::setSequence(QList<QString> sequence)
{
    m_timing->setSequence(sequence);
}

void VezuVedoItemViewer::nextItemInSequence()
{
    m_timing->nextItemInSequence();
}

void VezuVedoItemViewer::onTimer(bool userForward)
{
    m_timing->onTimer(userForward);
}

void VezuVedoItemViewer::seqLabel(bool start)
{
    m_timing->seqLabel(start);
}

void VezuVedoItemViewer::raiseNextButton()
{
    // The timing decides whether going forward is offered; when it is not, the button is hidden
    // and the layout left alone.
    const bool offered = m_timing->canGoForward();
    m_nextButton->setVisible(offered);
    if (!offered)
        return;
    // Put back on top, so that it lies above the video.
    m_grid->removeWidget(m_buttonBox);
    m_grid->addWidget(m_buttonBox, 0, 0, Qt::AlignTop | Qt::AlignRight);
    m_buttonBox->raise();
    m_nextButton->raise();
    m_nextButton->update();
}

void VezuVedoItemViewer::setIsWindow(bool window)
{
    m_isWindow = window;
    // Qt hides a widget when its window flags change, so it has to be shown after this call.
    if (window)
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
}

void VezuVedoItemViewer::emulateScreen(int width, int height)
{
    // Only drawing changes: paintedImage lays the item out at this size and scales the result to
    // fit the widget.
    m_emulate = true;
    m_emulatedWidth = width;
    m_emulatedHeight = height;
    update();
}

void VezuVedoItemViewer::keyReleaseEvent(QKeyEvent* event)
{
    if (m_isWindow && event->key() == Qt::Key_Escape) {
        // Clearing the item first stops a video and sends its label before the close handler emits
        // onClose.
        setItem(nullptr, false);
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void VezuVedoItemViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    raiseNextButton();
}

void VezuVedoItemViewer::closeEvent(QCloseEvent* event)
{
    if (m_isWindow)
        emit onClose();
    QWidget::closeEvent(event);
}

void VezuVedoItemViewer::paintEvent(QPaintEvent*)
{
    // Drawn into an image first, so that the picture sent out has the same pixels as the one on
    // screen.
    const QImage image = paintedImage(size());
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    painter.end();
    // Emitted at each repaint during playback, thus possibly several times for one element. The
    // copy gives receivers pixels of their own.
    if (m_timing->playback() && m_timing->mode() != Draw_None)
        emit imageUpdated(image.copy(), m_timing->currentElement());
}

QImage VezuVedoItemViewer::paintedImage(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const DrawingMode mode = m_timing->mode();
    VezuVedoItem* item = m_timing->item();
    // The result is then fully transparent but still has the requested size.
    if (mode == Draw_None || !item || size.isEmpty())
        return image;

    QPainter painter(&image);
    const int W = size.width();
    const int H = size.height();
    QRect area(0, 0, W, H);
    int x = 0;
    int y = 0;
    const bool emulating = m_emulate && m_emulatedHeight > 0 && m_emulatedWidth > 0;
    if (emulating) {
        const double w = m_emulatedWidth;
        const double h = m_emulatedHeight;
        double s = 1;
        // Fits the virtual screen into the widget, centred, with margins on one axis only. For
        // 1920x1080 in 800x600, 1.33 is below 1.78, so s = 800 / 1920 and y = (600 - 450) / 2 =
        // 75; in 1000x450 the other branch gives x = (1000 - 800) / 2 = 100.
        if (double(W) / H >= w / h) {
            s = H / h;
            x = int((W - H * w / h) * 0.5);
        } else {
            s = W / w;
            y = int((H - W * h / w) * 0.5);
        }
        // Translating before scaling keeps x and y in widget pixels; the drawing after it uses
        // virtual screen coordinates.
        painter.translate(x, y);
        painter.scale(s, s);
        area = QRect(0, 0, m_emulatedWidth, m_emulatedHeight);
    }

    const QVariant background = item->getValue(QStringLiteral("BackgroundColor"));
    painter.fillRect(area, background.isValid() ? background.value<QColor>() : QColor(0x333333));

    // The colour above also fills the delays, while the picture appears in them only if the item
    // asks for it.
    if (!m_timing->imagePath().isEmpty() && (mode == Draw_Normal || m_timing->showBackgroundOnDelay()))
        drawImage(painter, area, m_timing->imagePath(), m_timing->imageFit());

    if (mode == Draw_Normal) {
        const QString className = item->getClassName();
        // The class name selects the content: a text sequence takes its text from the timing's
        // current element, a single text item from its own property. Other items, videos among
        // them, show just the background.
        if (className == QLatin1String("VezuVedoItemTextOrImage") || className == QLatin1String("VezuVedoTextSequence")) {
            const QString text = className == QLatin1String("VezuVedoTextSequence")
                                     ? m_timing->currentElement().trimmed()
                                     : item->getValue(QStringLiteral("Text")).toString().trimmed();
            if (!text.isEmpty()) {
                const QVariant size = item->getValue(QStringLiteral("FontSize"));
                int pixels = size.isValid() ? int(size.toDouble()) : 16;
                // Sizes below 11 become 10, so zero or a negative value still gives a usable font.
                // The size is in virtual pixels: 48 at a scale of 0.5 appears as 24.
                if (pixels < 11)
                    pixels = 10;
                QFont font = painter.font();
                font.setPixelSize(pixels);
                painter.setFont(font);
                const QVariant color = item->getValue(QStringLiteral("TextColor"));
                painter.setPen(color.isValid() ? color.value<QColor>() : QColor(0x333333));
                const QVariant alignment = item->getValue(QStringLiteral("Alignment"));
                QTextOption option(Qt::Alignment(alignment.isValid() ? alignment.toInt() : int(Qt::AlignCenter)));
                // Leaves a margin of 5% on each side: on 1920x1080 the text box is 1728x972 at
                // (96, 54).
                const QRectF box(int(area.width() * 0.05), int(area.height() * 0.05), int(area.width() * 0.9),
                                 int(area.height() * 0.9));
                painter.drawText(box, text, option);
            }
        } else if (className == QLatin1String("VezuVedoImageSequence")) {
            // Drawn over the background picture, so bars left by Contain show what lies beneath.
            if (!m_timing->currentElement().isEmpty())
                drawImage(painter, area, m_timing->currentElement(), m_timing->sequenceFit());
        }
    }

    if (emulating) {
        // The margins, the outline and the loop text are measured in widget pixels again.
        painter.resetTransform();
        // Source mode replaces pixels, whereas painting transparent over them in the default mode
        // would change nothing. This erases whatever a Cover or Original picture drew outside the
        // virtual screen.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (x > 0) {
            painter.fillRect(QRect(0, 0, x, H), Qt::transparent);
            painter.fillRect(QRect(W - x, 0, x, H), Qt::transparent);
        }
        if (y > 0) {
            painter.fillRect(QRect(0, 0, W, y), Qt::transparent);
            painter.fillRect(QRect(0, H - y, W, y), Qt::transparent);
        }
        // Back to normal blending, which the smooth edges of the loop text need.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(QColor(0x33CC00), 1));
        painter.setBrush(Qt::NoBrush);
        const QString loop = m_timing->loopText();
        if (!loop.isEmpty()) {
            QFont font = painter.font();
            font.setPixelSize(16);
            painter.setFont(font);
            // wrapped: a narrow preview would cut the longer wordings of other languages
            painter.drawText(QRect(x, H - y + 1, W - 2 * x, qMax(y - 1, 20)),
                             Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, loop);
        }
        // The outline's pixels lie on (x, y) and (W - x - 2, H - y - 2).
        painter.drawRect(QRect(x, y, W - 2 * x - 2, H - 2 * y - 2));
    }
    return image;
}

// The result is relative to the area's corner, whose own position is ignored. A 1000x1000 image in
// 1920x1080 gives 1080x1080 at (420, 0) for Contain and 1920x1920 at (0, -420) for Cover; a
// negative offset means the overhang is cut equally on both sides.
QRect VezuVedoItemViewer::fittedRect(QSize image, QSize area, VezuVedoItem::ObjectFit fit)
{
    const int iw = image.width();
    const int ih = image.height();
    const int rw = area.width();
    const int rh = area.height();
    // Guards the divisions below; callers take the empty rectangle as nothing to draw.
    if (iw <= 0 || ih <= 0 || rw <= 0 || rh <= 0)
        return QRect();
    const double a = double(iw) / ih;
    const double r = double(rw) / rh;
    switch (fit) {
    case VezuVedoItem::Original:
        return QRect((rw - iw) / 2, (rh - ih) / 2, iw, ih);
    case VezuVedoItem::Fill:
        return QRect(0, 0, rw, rh);
    case VezuVedoItem::Contain:
        // An image narrower in shape than the area is bound by its height here, and by its width
        // in Cover.
        if (a <= r) {
            const int w = int(a * rh);
            return QRect((rw - w) / 2, 0, w, rh);
        } else {
            const int h = int(rw / a);
            return QRect(0, (rh - h) / 2, rw, h);
        }
    case VezuVedoItem::Cover:
        if (a <= r) {
            const int h = int(rw / a);
            return QRect(0, (rh - h) / 2, rw, h);
        } else {
            const int w = int(a * rh);
            return QRect((rw - w) / 2, 0, w, rh);
        }
    }
    return QRect();
}

void VezuVedoItemViewer::drawImage(QPainter& painter, QRect rect, QString path, VezuVedoItem::ObjectFit fit)
{
    // The file is checked at each call, so a picture deleted from disk disappears even while the
    // cache still holds it.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QImage image = cachedImage(path);
    if (image.isNull())
        return;
    const QRect target = fittedRect(image.size(), rect.size(), fit);
    // Rounding down can leave no width: a 1x5000 image contained in 100x100 gets int(0.02) = 0.
    if (target.isEmpty())
        return;
    switch (fit) {
    case VezuVedoItem::Original:
        // Only the corner is passed, so the image keeps its own size.
        painter.drawImage(target.topLeft(), image);
        break;
    case VezuVedoItem::Fill:
        painter.drawImage(target, image);
        break;
    case VezuVedoItem::Contain:
    case VezuVedoItem::Cover:
        // Scaled smoothly beforehand; drawing into the target rectangle then evens out a pixel
        // lost to rounding.
        painter.drawImage(target, image.scaled(target.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        break;
    }
}
