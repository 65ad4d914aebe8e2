// The camera view's source menu.
#include "video/ui/videowidget.h"

#include "core/nbackgroundthread.h"
#include "video/networkcameramanagersettings.h"
#include "video/ui/networkcameramanager.h"
#include "video/ui/videowidget_p.h"
#include "video/videoinputs.h"
#include "widgets/stylehelper.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

using namespace videowidget;

void VideoWidget::addEntry(QMenu* menu, const QString& id, const QString& label, bool withResolution)
{
    // A source of any kind counts here. The empty id stands for no source, and choose() reserves
    // it like the others, so its mark is held back while this view shows something.
    const bool hasSource = camera || screenCapture || player;
    QString mark;
    if (CameraReservations.contains(id) && !(id.isEmpty() && hasSource))
        mark = QStringLiteral(" [") + tr("In use") + QStringLiteral("]");
    // The size is that of this view's own frames, placed before the mark, as in "Name (1280x720)
    // [In use]". Until a first frame arrives frameSize is negative and the size is left out.
    if (!mark.isEmpty() && withResolution && frameSize.width() > 0 && frameSize.height() > 0)
        mark = QStringLiteral(" (%1x%2)").arg(frameSize.width()).arg(frameSize.height()) + mark;
    QAction* action = menu->addAction(label + mark);
    action->setCheckable(true);
    bool checked;
    // Ids count screens from one while screenIndex counts from zero: index 0 ticks "scr1". With no
    // screen in use the index is -1, which gives "scr0", an id that no entry carries.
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
    // With autoSelect still on, an empty id would send selectCam looking for a free camera instead
    // of leaving the view without one.
    autoSelect = false;
    m_cameraName = id;
    CameraReservations.clear();
    CameraReservations.insert(id, m_instanceId);
    selectCam();
    if (worker)
        worker->restart();
    // selectCam emits this signal too when it finds a source, so listeners can hear it twice for
    // one choice. This one also covers a choice that ends with no source.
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
        // A heading reads as one: its own words in bold, never chosen.
        QAction* heading = menu->addAction(title);
        // font() hands out a copy, so the bold font has to be set back on the action.
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setEnabled(false);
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
            // The label already carries the screen's size, hence no resolution from addEntry. The
            // arguments are filled into the literal alone, so a translated word before it can hold
            // a percent sign. The first screen becomes "Screen 1 (1920x1080)" with the id "scr1".
            const QSize size = screens.at(i)->size();
            addEntry(menu, kScreenPrefix + QString::number(i + 1),
                     generic("Screen") + QStringLiteral(" %1 (%2x%3)").arg(i + 1).arg(size.width()).arg(size.height()),
                     false);
        }
    }
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    if (!list->cameras.items.isEmpty()) {
        header(generic("Network cameras"));
        // The prefix plus the address is the form that recreateRtsp takes apart again.
        for (NetworkCameraSettings* entry : list->cameras.items)
            addEntry(menu, kNetworkPrefix + entry->getAddress(), entry->getName(), true);
    }
    menu->addSeparator();
    QAction* manager = menu->addAction(StyleHelper::ColoredIcon(QStringLiteral(":/icons/network.svg"),
                                                                QStringLiteral("#FFF"), QStringLiteral("#303030")),
                                       generic("Network camera manager"));
    connect(manager, &QAction::triggered, this, []() { NetworkCameraManager::Dialog(); });
    // The microphone is shown for information only: recreate() picks the device, and the ticked
    // entry is disabled so that it cannot be switched.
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
    // The menu lives on the stack and owns its actions. exec() blocks until it closes, so the
    // actions outlast the choice made from them.
    QMenu menu;
    populateMenu(&menu);
    StyleHelper::ShowIconsInMenu(&menu);
    menu.exec(QCursor::pos());
}
