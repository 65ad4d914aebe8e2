/*
 * Maps a device name to the path of its XML settings file and builds the settings object, whose
 * definitions and captions both expand from DEVICE_KEYS.
 */
#include "pipeline/devicesettings.h"

#include "core/fileutilities.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS DeviceSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(DEVICE_KEYS)

DeviceSettings::DeviceSettings(QString filePath, QObject* parent)
    : OTSettings(filePath, true, parent, OTSettings::XML)
{
    retranslate();
}

QString DeviceSettings::filePathFor(const QString& devicesFolder, const QString& deviceName)
{
    return FileUtilities::FolderSlash(devicesFolder) + safeFileName(deviceName) + QStringLiteral(".xml");
}

QString DeviceSettings::safeFileName(const QString& deviceName)
{
    // Room for the longest suffix ("-acc.bdf") within the 255 bytes most file systems allow.
    constexpr int longest = 120;
    QString name;
    name.reserve(deviceName.size());
    for (const QChar c : deviceName) {
        const char16_t u = c.unicode();
        const bool refused = u < 0x20 || u == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
        name += refused ? QLatin1Char('_') : c;
    }
    // Trimming comes before the dots are counted, since a space in front would otherwise shield a
    // leading dot.
    name = name.trimmed();
    // "." and ".." name folders, and a leading dot hides the file
    qsizetype dots = 0;
    while (dots < name.size() && name[dots] == QLatin1Char('.'))
        ++dots;
    // The length stays the same: "..ab" becomes "__ab".
    name.replace(0, dots, QString(dots, QLatin1Char('_')));
    // A cut at 120 that would split a surrogate pair moves to 119.
    if (name.size() > longest)
        name.truncate(name[longest - 1].isHighSurrogate() ? longest - 1 : longest);
    // Empty and all-space names end here, so such devices share one file per folder.
    if (name.isEmpty())
        name = QStringLiteral("device");
    return name;
}

void DeviceSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(DEVICE_KEYS)
}

#undef SETTINGS_KEY_CLASS
