#include "pipeline/devicesettings.h"

#include "core/fileutilities.h"

#include <QCoreApplication>

QString DeviceSettings::tr_VisualYScale;
QString DeviceSettings::tr_VisualXSeconds;
QString DeviceSettings::tr_ConstantValue;
QString DeviceSettings::tr_uV;
QString DeviceSettings::tr_uVmm;
QString DeviceSettings::tr_s;
QString DeviceSettings::tr_mms;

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
    name = name.trimmed();
    // "." and ".." name folders, and a leading dot hides the file
    qsizetype dots = 0;
    while (dots < name.size() && name[dots] == QLatin1Char('.'))
        ++dots;
    name.replace(0, dots, QString(dots, QLatin1Char('_')));
    if (name.size() > longest)
        name.truncate(name[longest - 1].isHighSurrogate() ? longest - 1 : longest);
    if (name.isEmpty())
        name = QStringLiteral("device");
    return name;
}

void DeviceSettings::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_VisualYScale = t("VisualYScale");
    tr_VisualXSeconds = t("VisualXSeconds");
    tr_ConstantValue = t("ConstantValue");
    tr_uV = t("uV");
    tr_uVmm = t("uV/mm");
    tr_s = t("s");
    tr_mms = t("mm/s");
}

void DeviceSettings::setVisualYScale(double value)
{
    value = bounded(0.1, value, 10000);
    store(m_VisualYScale, value, &DeviceSettings::changedVisualYScale, "VisualYScale");
}

void DeviceSettings::setVisualXSeconds(double value)
{
    value = bounded(5, value, 1000);
    store(m_VisualXSeconds, value, &DeviceSettings::changedVisualXSeconds, "VisualXSeconds");
}

void DeviceSettings::setTitle(QString value)
{
    store(m_Title, value, &DeviceSettings::changedTitle, "Title");
}

void DeviceSettings::setConstantValue(double value)
{
    value = bounded(-1000, value, 1000);
    store(m_ConstantValue, value, &DeviceSettings::changedConstantValue, "ConstantValue");
}

void DeviceSettings::setSelectedVariant(QString value)
{
    store(m_SelectedVariant, value, &DeviceSettings::changedSelectedVariant, "SelectedVariant");
}

void DeviceSettings::setMeditationLowThreshold(float value)
{
    value = float(bounded(0, value, 100));
    store(m_MeditationLowThreshold, value, &DeviceSettings::changedMeditationLowThreshold, "MeditationLowThreshold");
}

void DeviceSettings::setMeditationTopThreshold(float value)
{
    value = float(bounded(0, value, 100));
    store(m_MeditationTopThreshold, value, &DeviceSettings::changedMeditationTopThreshold, "MeditationTopThreshold");
}

void DeviceSettings::setConcentrationLowThreshold(float value)
{
    value = float(bounded(0, value, 100));
    store(m_ConcentrationLowThreshold, value, &DeviceSettings::changedConcentrationLowThreshold,
          "ConcentrationLowThreshold");
}

void DeviceSettings::setConcentrationTopThreshold(float value)
{
    value = float(bounded(0, value, 100));
    store(m_ConcentrationTopThreshold, value, &DeviceSettings::changedConcentrationTopThreshold,
          "ConcentrationTopThreshold");
}
