#pragma once

class QDialog;
class VirtualDevicesSettings;

// What the receivers show in the widget toolkit: their icons, recoloured with the theme, and the virtual
// devices' settings dialog. The pages that show receivers install it; installing twice changes nothing.
class ReceiverLooks
{
public:
    static void install();
    // The dialog of the generator's and the playback's settings; the caller owns it.
    static QDialog* virtualDevicesDialog(VirtualDevicesSettings* settings);
};
