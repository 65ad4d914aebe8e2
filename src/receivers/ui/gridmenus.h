#pragma once

class AbstractDevice;
class QIcon;
class QMenu;
class QWidget;
class Vori3r6Receiver;

// The grid receiver's face in the widget toolkit: its icon, the node status table of its settings menu with
// the way to the analyzer, the nodes' reconnect commands in a device's menu, and the firmware flasher as its
// settings.
namespace GridMenus {

QIcon icon(const Vori3r6Receiver* receiver);
// With advanced, the analyzer's entry too (the menu offers it while Control is held).
void fillSettingsMenu(Vori3r6Receiver* receiver, QMenu& menu, bool advanced);
void fillDeviceMenu(Vori3r6Receiver* receiver, AbstractDevice* device, QMenu& menu);
// Hands the grid receiver its looks.
void install();

} // namespace GridMenus
