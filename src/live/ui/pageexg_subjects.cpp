/*
 * Links the page with the receivers that bring in devices, and devices with the subjects they
 * record. Reconnecting and disconnecting first pass through promptDeviceAction, which ends a
 * running recording if the user agrees. The assignment of devices to subjects is stored as text in
 * the settings: manageUserToDevice derives the page's maps, the view headers and the processors'
 * user data from it, and assignDeviceToUser changes it and then derives everything again.
 */
#include "live/ui/pageexg.h"

#include "core/globalconsole.h"

#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/receivermanager.h"
#include "receivers/abstractreceiver.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "widgets/confirmdialog.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// When this is null, manageUserToDevice finds no subjects and the subject menu stays empty.
SigmoraDatabase* studioDatabase()
{
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    return model ? model->database() : nullptr;
}

} // namespace

void PageExG::onAddReceiverManager(ReceiverManager* manager)
{
    if (!manager)
        return;
    m_connections2.append(connect(manager, &ReceiverManager::deviceClicked, this,
                                  [this](const QString& name) { onReceiverDeviceClicked(name); }, Qt::DirectConnection),
                          manager, this);
    // The manager asks this before it acts, and true lets it go on. The strings have to match
    // those compared in promptDeviceAction, otherwise the user gets its general message.
    manager->setActionPrompt(this, [this](ReceiverManager::DeviceAction action) {
        switch (action) {
        case ReceiverManager::Search: return promptDeviceAction(QStringLiteral("search"));
        case ReceiverManager::Reconnect: return promptDeviceAction(QStringLiteral("reconnect"));
        case ReceiverManager::Disconnect: return promptDeviceAction(QStringLiteral("disconnect"));
        }
        return true;
    });
    if (m_deviceList)
        m_deviceList->add(manager);
}

void PageExG::onReceiverDeviceClicked(const QString& name)
{
    DeviceView* view = m_deviceViews.value(name);
    if (!view)
        return;
    // Chosen before the mode is set, because manageSingleView falls back to the first view when
    // none is chosen. The direct call below also covers a page that is in single mode already,
    // where the setting does not change.
    m_singleView = view;
    settings()->setViewMode(AbstractGridSettings::SingleDeviceSignal);
    manageSingleView();
}

void PageExG::reconnectAll()
{
    // With no device chosen yet there is nothing to connect again: the search is where devices are chosen, and
    // without a source of devices the user is told where to turn one on.
    bool anyChosen = false;
    for (AbstractReceiver* receiver : std::as_const(m_receivers))
        anyChosen = anyChosen || !receiver->autoConnectDevices().isEmpty();
    if (!anyChosen) {
        // The grid receiver is always listed, but without a node it has nothing to search.
        ReceiverManager* source = nullptr;
        // The first panel with an available receiver wins; the rest are passed over once source is
        // set.
        for (ReceiverManager* panel : std::as_const(m_receiverManagers))
            if (!source && panel->receiver() && panel->receiver()->available())
                source = panel;
        if (source) {
            source->runSearch();
        } else {
            const QString text = tr("No source of devices is on. The virtual devices are turned on in the settings, "
                                    "on the Devices tab.");
            GlobalConsole::writeLine(text);
            ConfirmDialog::warn(text);
        }
        return;
    }
    // Asked once for all receivers, before the first of them is touched, so a refusal leaves every
    // connection as it was.
    if (!promptDeviceAction(QStringLiteral("reconnect")))
        return;
    for (AbstractReceiver* receiver : std::as_const(m_receivers))
        receiver->reconnectToDevices();
}

void PageExG::disconnectAll()
{
    if (!promptDeviceAction(QStringLiteral("disconnect")))
        return;
    // The grid lets go of the views first, since a lost device can end with its view deleted in
    // onDeviceRemoved or onDevicesCleared.
    if (m_grid)
        m_grid->setWidgets({});
    for (AbstractReceiver* receiver : std::as_const(m_receivers))
        receiver->disconnectDevices();
}

// True means that the caller may go on: nothing is recording, or the user agreed and the stop has
// begun. The camera may still be finishing its video then, but stopRecord has already told the
// device files to stop.
bool PageExG::promptDeviceAction(QString action)
{
    if (!isRecording())
        return true;
    QString message;
    if (action == QLatin1String("reconnect"))
        message = tr("Reconnection will abort record.");
    else if (action == QLatin1String("disconnect"))
        message = tr("Disconnect will abort record.");
    else if (action == QLatin1String("search"))
        message = tr("Search will abort record.");
    else
        message = tr("This action will abort record.");
    static const QString question = tr("Abort record?");
    if (!ConfirmDialog::confirm(message + QStringLiteral("\r\n\r\n") + question))
        return false;
    stopRecord();
    return true;
}

// With apply false only the maps and headers are renewed; with true the processors get the names
// and codes as well. Entries whose subject is not in the database are left out of the result: from
// A to g1 and B to g2, with g2 unknown, only A to g1 remains.
QMap<QString, QString> PageExG::manageUserToDevice(bool apply)
{
    m_deviceSubjectGuids.clear();
    m_deviceSubjectNames.clear();
    const QList<QPair<QString, QString>> entries =
        AbstractGridSettings::parseDeviceUsers(settings()->getDeviceNameToUserGuid());
    // Cleared for all views first, so a device that lost its assignment does not keep the old
    // name.
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (view)
            view->setHeaderText(QString());
    }
    SigmoraDatabase* database = studioDatabase();
    for (const auto& [device, guid] : entries) {
        SubjectInfo* subject = database ? database->subjectByGuid(guid) : nullptr;
        if (!subject)
            continue;
        const QString name = subject->shortName();
        m_deviceSubjectGuids.insert(device, guid);
        m_deviceSubjectNames.insert(device, name);
        if (apply) {
            if (DeviceProcessor* processor = deviceProcessorByName(device)) {
                processor->setUserName(name);
                // On a page with several subjects startRecord reads this code to find the person
                // for the file header.
                processor->setUserCode(guid);
            }
        }
        if (DeviceView* view = m_deviceViews.value(device))
            view->setHeaderText(name);
    }
    return m_deviceSubjectGuids;
}

// Replaces any earlier subject of the device; one subject may serve several devices. The map
// written back is the filtered one, so entries with unknown subjects leave the settings here.
void PageExG::assignDeviceToUser(const QString& deviceName, const QString& subjectGuid)
{
    QMap<QString, QString> map = manageUserToDevice(false);
    map.insert(deviceName, subjectGuid);
    settings()->setDeviceNameToUserGuid(AbstractGridSettings::deviceUsersText(map));
    manageUserToDevice(true);
}

// The menu deletes itself when it closes, so a caller should show it and not keep the pointer.
QMenu* PageExG::createSubjectMenu(const QString& deviceName)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    StyleHelper::ShowIconsInMenu(menu);
    SigmoraDatabase* database = studioDatabase();
    const QList<SubjectInfo*> subjects =
        database ? database->subjects({}, QStringLiteral("name"), true) : QList<SubjectInfo*>();
    for (SubjectInfo* subject : subjects) {
        // The action captures this text rather than the SubjectInfo pointer, so a click does not
        // depend on that object still being alive.
        const QString guid = subject->getGUID();
        QAction* action = menu->addAction(AbstractDatabasedStudioView::subjectIcon(subject), subject->shortName());
        connect(action, &QAction::triggered, this, [this, deviceName, guid] { assignDeviceToUser(deviceName, guid); });
    }
    return menu;
}

void PageExG::showSubjectMenu(const QString& deviceName)
{
    // popup returns at once; the choice arrives later through the action's signal.
    createSubjectMenu(deviceName)->popup(QCursor::pos());
}
