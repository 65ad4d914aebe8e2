/*
 * Builds the grid receiver's XML-backed settings from one key list, which the macros expand into
 * definitions and captions. defaultPath() picks the file, and the constructor opens it and
 * refreshes the captions.
 */
#include "receivers/settings3x6.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

// Must stay defined until the last key macro below has been expanded.
#define SETTINGS_KEY_CLASS Settings3x6
SETTINGS_KEY_TRANSLATED_DEFINITIONS(GRID3X6_KEYS)

Settings3x6::Settings3x6(QString fileName) : OTSettings(fileName, true, nullptr, OTSettings::XML)
{
    retranslate();
}

QString Settings3x6::defaultPath(const QString& exclusivePort)
{
    QString name = QStringLiteral("GridSettings");
    if (!exclusivePort.isEmpty()) {
        // A port name may hold a path ("/dev/ttyUSB0"); only its characters that make a safe file name stay.
        QString port = exclusivePort;
        // Each unsuitable character becomes one underscore: "/dev/ttyUSB0" gives
        // "GridSettings-_dev_ttyUSB0.xml".
        for (QChar& c : port)
            if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
                c = QLatin1Char('_');
        name += QLatin1Char('-') + port;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(name + QStringLiteral(".xml"));
}

void Settings3x6::retranslate()
{
    SETTINGS_KEY_TRANSLATE(GRID3X6_KEYS)
}

#undef SETTINGS_KEY_CLASS
