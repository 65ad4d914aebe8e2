/*
 * Expands the table of virtual device settings into its out-of-line definitions and translated
 * captions, and has OTSettings keep the values as XML.
 */
#include "devices/virtualdevicessettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#define SETTINGS_KEY_CLASS VirtualDevicesSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VIRTUAL_DEVICES_KEYS)

VirtualDevicesSettings::VirtualDevicesSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    retranslate();
}

QString VirtualDevicesSettings::defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Only joins the two names; the folder is not created here.
    return QDir(folder).filePath(QStringLiteral("GeneratorSettings.xml"));
}

void VirtualDevicesSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(VIRTUAL_DEVICES_KEYS)
}

#undef SETTINGS_KEY_CLASS
