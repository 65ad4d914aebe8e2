#include "receivers/settings3x6.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString Settings3x6::tr_LogOutput;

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
    tr_LogOutput = QCoreApplication::translate("Generic", "LogOutput");
}

void Settings3x6::setLogOutput(bool value)
{
    store(m_LogOutput, value, &Settings3x6::changedLogOutput, "LogOutput");
}

void Settings3x6::setLastFirmwareFolder(QString value)
{
    store(m_LastFirmwareFolder, value, &Settings3x6::changedLastFirmwareFolder, "LastFirmwareFolder");
}
