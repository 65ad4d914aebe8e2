/*
 * Supplies the grid receiver's icon, menu entries and settings window, and hands them to
 * Vori3r6Receiver as callbacks through install(). The settings menu gets a status table that
 * refreshes while the menu is open and, in advanced mode, an entry that opens a GridAnalyzer. The
 * device menu gets reconnect commands for each node that lists the device. Objects used in later
 * callbacks are mostly held by QPointer, since a node or receiver can go before the user clicks.
 */
#include "receivers/ui/gridmenus.h"

#include "devices/abstractdevice.h"
#include "devices/devicetimer.h"
#include "receivers/settings3x6.h"
#include "receivers/ui/gridanalyzer.h"
#include "receivers/ui/vorureroupdaterwidget.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"
#include "widgets/stylehelper.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidgetAction>

QIcon GridMenus::icon(const Vori3r6Receiver* receiver)
{
    const QImage image = Vori3r6Receiver::iconImage(receiver->nodeStatuses(), StyleHelper::MainColor());
    // A null image gives an empty icon, which callers can test with isNull().
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void GridMenus::fillSettingsMenu(Vori3r6Receiver* receiver, QMenu& menu, bool advanced)
{
    // Without nodes nothing is added, not even the separator or the analyzer entry.
    if (!receiver || receiver->nodes().isEmpty())
        return;
    menu.addSeparator();
    auto* label = new QLabel();
    label->setObjectName(QStringLiteral("nodeStatus"));
    label->setTextFormat(Qt::RichText);
    label->setText(Vori3r6Receiver::statusTable(receiver->nodeStatuses()));
    auto* action = new QWidgetAction(&menu);
    // The action takes ownership of the label, so deleting the action later removes both.
    action->setDefaultWidget(label);
    menu.addAction(action);

    QPointer<Vori3r6Receiver> guarded(receiver);
    QPointer<QLabel> shown(label);
    // The menu is the parent, so the timer goes with it even if the menu is destroyed without
    // being hidden.
    DeviceTimer* timer = DeviceTimer::create(&menu);
    timer->setObjectName(QStringLiteral("nodeStatusRefresh"));
    timer->setInterval(1000);
    QObject::connect(timer, &DeviceTimer::timeout, label, [guarded, shown] {
        if (guarded && shown)
            shown->setText(Vori3r6Receiver::statusTable(guarded->nodeStatuses()));
    });
    timer->start();
    QPointer<QWidgetAction> status(action);
    // The menu object may be opened again, so the status row and its timer are removed on hiding.
    // deleteLater() waits until the signal has been handled.
    QObject::connect(&menu, &QMenu::aboutToHide, timer, [timer, status] {
        timer->stop();
        timer->deleteLater();
        if (status)
            status->deleteLater();
    });

    if (!advanced)
        return;
    menu.addSeparator();
    QAction* analyzer = menu.addAction(StyleHelper::ColoredIcon(QStringLiteral(":/icons/settings-advanced.svg"),
                                                                QStringLiteral("#FFF"), QStringLiteral("#303030")),
                                       Vori3r6Receiver::tr("Analyzer"));
    // With the receiver as context, the connection ends when the receiver is destroyed.
    QObject::connect(analyzer, &QAction::triggered, receiver, [guarded] {
        if (!guarded)
            return;
        auto* window = new GridAnalyzer(guarded, nullptr);
        // The window has no parent, so closing it is what frees it; each click opens a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
}

void GridMenus::fillDeviceMenu(Vori3r6Receiver* receiver, AbstractDevice* device, QMenu& menu)
{
    if (!receiver || !device)
        return;
    for (VoruRero* node : receiver->nodes()) {
        // A negative index means that this node does not list the device. Otherwise the index goes
        // into the command: place 2 gives "recon=2".
        const int index = node->deviceIndex(device->name());
        if (index < 0)
            continue;
        QPointer<VoruRero> target(node);
        QObject::connect(menu.addAction(Vori3r6Receiver::tr("Reconnect")), &QAction::triggered, receiver,
                         [target, index] { Vori3r6Receiver::sendToNode(target, "recon=" + QString::number(index)); });
        QObject::connect(menu.addAction(Vori3r6Receiver::tr("Reconnect hard")), &QAction::triggered, receiver,
                         [target, index] {
                             Vori3r6Receiver::sendToNode(target, "reconhard=" + QString::number(index));
                         });
        menu.addSeparator();
        // A disabled entry serves as a caption, telling which node the two commands above it
        // address.
        menu.addAction(QLatin1Char('@') + node->serialNumber())->setEnabled(false);
    }
}

void GridMenus::install()
{
    // The callbacks are matched by position, so their order must follow the fields of the
    // structure that setLooks() takes.
    Vori3r6Receiver::setLooks({
        &GridMenus::icon,
        [](Vori3r6Receiver* receiver, QMenu& menu) {
            // Command on macOS comes as Control.
            const bool advanced = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
            fillSettingsMenu(receiver, menu, advanced);
        },
        &GridMenus::fillDeviceMenu,
        // The receiver's settings are the flasher's, which starts from the running nodes' versions.
        [](Vori3r6Receiver* receiver) -> QWidget* {
            // Created without a parent, so it opens as its own window and its lifetime is up to
            // the caller.
            return new VoruReroUpdaterWidget(receiver->nodeVersions(), receiver->settings(), nullptr);
        },
    });
}
