/*
 * Registers with the receivers the functions that make their icons and settings widget, so that
 * the receivers themselves need no widget code. install() passes lambdas that run only when a
 * receiver asks for its looks, and leaves the grid receiver to GridMenus. virtualDevicesDialog()
 * serves both the generator's factory and direct callers.
 */
#include "receivers/ui/receiverlooks.h"

#include "devices/virtualdevicessettings.h"
#include "receivers/bluetoothreceiver.h"
#include "receivers/generatorreceiver.h"
#include "receivers/ui/gridmenus.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDialog>
#include <QVBoxLayout>

void ReceiverLooks::install()
{
    GeneratorReceiver::setIconFactory([] {
        return StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/virtualReceiver.svg"), QStringLiteral("#FFF"),
                                        QStringLiteral("#303030"));
    });
    GeneratorReceiver::setSettingsWidgetFactory(
        [](VirtualDevicesSettings* settings) -> QWidget* { return virtualDevicesDialog(settings); });
    BluetoothReceiver::setIconFactory([] {
        return StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/bluetooth.svg"), QStringLiteral("#FFF"),
                                        QStringLiteral("#303030"));
    });
    GridMenus::install();
}

QDialog* ReceiverLooks::virtualDevicesDialog(VirtualDevicesSettings* settings)
{
    // Without a parent the dialog is deleted by nobody but its caller; the layout and the list are
    // its children and go with it.
    auto* dialog = new QDialog();
    dialog->setWindowTitle(QCoreApplication::translate("Receivers", "Virtual devices"));
    auto* layout = new QVBoxLayout(dialog);
    auto* list = new PropertyListControl(settings, QString(), PropertyListControl::ViewAll, dialog);
    list->setManageCategoryVisibility(false);
    layout->addWidget(list);
    return dialog;
}
