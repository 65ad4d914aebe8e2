// The playing side of the stimulus panel: the player window, labels for the recording and the frames.
#include "stimulus/ui/vezuvedomanagerwidget.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/vezuvedoitem.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "studio/studiocommands.h"
#include "widgets/stylehelper.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <utility>

// Every start and stop goes through here, from the buttons' side, the commands, the closed player
// window and the end of the script. A call that asks for the present state returns true and emits
// nothing.
bool VezuVedoManagerWidget::playScript(bool play, int fromIndex)
{
    if (play == m_playing)
        return true;
    // A start without a script must not turn into a stop: that would end the recording of the page.
    if (play && !m_currentScript)
        return false;
    // Closes the frames folder and drops the frames still waiting for one, so that the next play
    // cannot write into the folder of this one.
    if (!play)
        setCurrentFolder(QString());
    if (m_player) {
        m_player->setItem(nullptr, false);
        m_player->hide();
    }
    m_playButton->setVisible(!play);
    m_stopButton->setVisible(play);
    if (m_tickTimer)
        m_tickTimer->stop();
    m_startPending = false;
    // The new state is set before the signals below, so a slot that calls back with the same
    // request is turned away by the first check.
    m_playing = play;

    // Both stop paths return inside this block. What follows it runs for a start only and may rely
    // on the script checked above.
    if (m_settings->getStartRecordOnPlay()) {
        if (play) {
            emit startRecord();
        } else {
            emit stopRecord();
            emit stimStopped();
            return true;
        }
    } else if (!play) {
        emit stimStopped();
        return true;
    }

    m_playbackStart = now();
    // nextScriptItem() adds one before it reads an item, so -1 begins with item 0 and 3 would
    // begin with item 4.
    m_currentItemIndex = fromIndex;
    if (!m_tickTimer) {
        m_tickTimer = new QTimer(this);
        m_tickTimer->setInterval(50);
        m_tickTimer->setTimerType(Qt::PreciseTimer);
        connect(m_tickTimer, &QTimer::timeout, this, &VezuVedoManagerWidget::tick);
    }
    if (m_currentScript->isVisual()) {
        ensurePlayerWindow();
        const QList<QScreen*> screens = QGuiApplication::screens();
        const int index = m_settings->getScreenIndex();
        // A stored index that no longer fits falls back to the first screen: index 2 with two
        // screens gives screen 0. With no screen at all the window is not shown.
        QScreen* screen = index >= 0 && index < screens.size() ? screens.at(index)
                                                               : (screens.isEmpty() ? nullptr : screens.first());
        if (screen) {
            // The first call puts the window on the chosen screen before it goes full screen. The
            // second sets the rectangle again, whatever the window system made of the change.
            m_player->setGeometry(screen->geometry());
            m_player->showFullScreen();
            m_player->setGeometry(screen->geometry());
        }
    }
    // The first item comes with the first tick, 50 ms from now, once the page has answered the start.
    m_startPending = true;
    m_tickTimer->start();
    emit stimStarted();
    return true;
}

void VezuVedoManagerWidget::ensurePlayerWindow()
{
    if (m_player)
        return;
    // Created once, without a parent, so that it is a window of its own. Later plays reuse it, and
    // the connections below are therefore made only once.
    m_player = new VezuVedoItemViewer(nullptr);
    m_player->setIsWindow(true);
    m_player->setClock(m_clock);
    m_playerConnections << connect(m_player, &VezuVedoItemViewer::onClose, this, [this] { playScript(false, -1); });
    // A frame is stamped with the time its signal arrives. The viewer's second argument is not
    // used, so the file is named by time.
    m_playerConnections << connect(m_player, &VezuVedoItemViewer::imageUpdated, this,
                                   [this](const QImage& image, const QString&) { saveFrame(now(), image); });
    m_playerConnections << connect(m_player, &VezuVedoItemViewer::addLabel, this,
                                   [this](const QString& label, bool asAnnotation) {
                                       emit addRecordLabel(label, asAnnotation);
                                   });
    m_playerConnections << connect(m_player, &VezuVedoItemViewer::itemFinished, this,
                                   &VezuVedoManagerWidget::nextScriptItem);
}

// Moves to the next item or ends the play. It is called by the player's itemFinished, or by tick()
// when there is no player.
void VezuVedoManagerWidget::nextScriptItem()
{
    if (m_tickTimer)
        m_tickTimer->stop();
    if (!m_currentScript || !m_playing)
        return;
    ++m_currentItemIndex;
    // With three items the index goes 0, 1, 2, and 3 ends the script. An empty script ends at its
    // first step. The end label goes out before the stop, while the recording still runs.
    if (m_currentItemIndex >= m_currentScript->count()) {
        emit addRecordLabel(QStringLiteral("EndVezuVedo"), false);
        if (m_settings->getStartRecordOnPlay())
            emit stopRecord();
        playScript(false, -1);
        return;
    }
    VezuVedoItem* item = m_currentScript->items().at(m_currentItemIndex);
    m_currentItemDuration = item->computedDurationSeconds();
    // This number counts from 0, while the status line in tick() counts from 1: the first of three
    // items is "Slide 0" here and [1/3] there.
    emit addRecordLabel(QStringLiteral("Slide ") + QString::number(m_currentItemIndex), false);
    emit addRecordLabel(item->getLabel().isEmpty() ? QStringLiteral("Next") : item->getLabel(), true);
    m_itemStart = now();
    if (m_player)
        m_player->setItem(item, true);
    // Slots reached by the labels or by setItem() may have stopped the play, and the timer must
    // then stay stopped.
    if (m_tickTimer && m_playing)
        m_tickTimer->start();
}

void VezuVedoManagerWidget::tick()
{
    if (!m_playing)
        return;
    if (m_startPending) {
        // the first item waits its 50 ms on the clock, whatever woke this tick
        if (now() - m_playbackStart < m_tickTimer->interval())
            return;
        m_startPending = false;
        nextScriptItem();
        // An empty script has already ended inside nextScriptItem(), and its status must not be
        // written again.
        if (!m_playing)
            return;
    }
    const qint64 time = now();
    const int count = m_currentScript ? m_currentScript->count() : 0;
    m_statusLabel->setText(
        TextHelper::TimeToText(double(time - m_playbackStart) / 1000.0, false) + QLatin1Char(' ')
        + QStringLiteral("<span style=\"color: %1\">[%2/%3]</span>")
              .arg(StyleHelper::ThemeValue(QStringLiteral("--n-sub-text"), QStringLiteral("#CCC")))
              .arg(m_currentItemIndex + 1)
              .arg(count));
    // Once a player exists, its itemFinished moves the script on and this test is skipped. Without
    // one, a duration of 0 holds the item until the play is stopped.
    if (!m_player && m_currentItemDuration > 0 && double(time - m_itemStart) / 1000.0 >= m_currentItemDuration)
        nextScriptItem();
}

void VezuVedoManagerWidget::setCurrentFolder(QString const& folder, qint64 recordStartMs)
{
    const QString base = folder.trimmed();
    if (base.isEmpty()) {
        m_framesFolder.clear();
        m_pendingFrames.clear();
        return;
    }
    // Set before the waiting frames are written, because writeFrame() names them by their distance
    // from this origin.
    m_framesOrigin = recordStartMs >= 0 ? recordStartMs : m_playbackStart;
    // Two plays in one recording would otherwise mix their frames in one folder.
    const QString frames = FileUtilities::FolderSlash(base);
    // Takes the first free number: with Play1 and Play2 present, the frames go to Play3.
    int play = 1;
    while (QFileInfo::exists(frames + QStringLiteral("Play") + QString::number(play)))
        ++play;
    m_framesFolder = FileUtilities::FolderSlash(frames + QStringLiteral("Play") + QString::number(play));
    FileUtilities::createIfNotExists(m_framesFolder);
    // The list is emptied as it is taken, so no waiting frame is written twice.
    const QList<PendingFrame> pending = std::exchange(m_pendingFrames, {});
    for (const PendingFrame& frame : pending)
        writeFrame(frame);
}

void VezuVedoManagerWidget::saveImage(QString name, QImage image)
{
    // The 0 is only a filler: writeFrame() reads the time just for a frame without a name.
    keepFrame({0, std::move(name), std::move(image)});
}

void VezuVedoManagerWidget::saveFrame(qint64 shownMs, QImage image)
{
    keepFrame({shownMs, QString(), std::move(image)});
}

void VezuVedoManagerWidget::keepFrame(PendingFrame frame)
{
    if (!m_playing)
        return;
    // Frames can come before the folder is known. They wait in order up to MaxPendingFrames, and
    // further ones are dropped until setCurrentFolder() supplies the folder.
    if (!m_framesFolder.isEmpty())
        writeFrame(frame);
    else if (m_pendingFrames.size() < MaxPendingFrames)
        m_pendingFrames.append(std::move(frame));
}

void VezuVedoManagerWidget::writeFrame(const PendingFrame& frame)
{
    // A frame shown at 12500 ms with the origin at 10000 ms becomes "2.500.jpg".
    const QString name = frame.name.isEmpty()
                             ? QString::number(double(frame.shownMs - m_framesOrigin) / 1000.0, 'f', 3)
                             : frame.name;
    frame.image.save(m_framesFolder + name + QStringLiteral(".jpg"), "JPG", 70);
}

bool VezuVedoManagerWidget::copyCurrentScript(QString const& folder)
{
    if (folder.isEmpty() || !m_currentScript || m_currentScript->path().isEmpty())
        return false;
    const QString target = FileUtilities::FolderSlash(folder) + QFileInfo(m_currentScript->path()).fileName();
    // QFile::copy does not overwrite, so a file of that name already in the folder makes this
    // return false.
    return QFile::copy(m_currentScript->path(), target);
}

QList<SigmoraCommand*> VezuVedoManagerWidget::createCommands(QObject* parent)
{
    auto* start = new StartVezuVedo(parent);
    auto* stop = new StopVezuVedo(parent);
    // The start command fails when no script is loaded and succeeds when one is already playing.
    start->setHandler(this, [this](QJsonObject&, QMap<QString, QString>&) { return playScript(true, -1); });
    stop->setHandler(this, [this](QJsonObject&, QMap<QString, QString>&) {
        playScript(false, -1);
        return true;
    });
    return {start, stop};
}
