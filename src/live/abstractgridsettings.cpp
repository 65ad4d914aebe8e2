#include "live/abstractgridsettings.h"

#include "core/texthelper.h"

#include <QCoreApplication>
#include <QMetaType>

QString AbstractGridSettings::tr_VisualYScale;
QString AbstractGridSettings::tr_VisualXSeconds;
QString AbstractGridSettings::tr_VisualEmgLowerLimit;
QString AbstractGridSettings::tr_VisualEmgUpperLimit;
QString AbstractGridSettings::tr_RecordFromCamera;
QString AbstractGridSettings::tr_ShowAccData;
QString AbstractGridSettings::tr_VisualAccYScale;
QString AbstractGridSettings::tr_VisualGyroYScale;
QString AbstractGridSettings::tr_VisualAccYScaleDescription;
QString AbstractGridSettings::tr_VisualGyroYScaleDescription;

// An equal value changes nothing and writes nothing; numbers are clamped before they are compared.
#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

AbstractGridSettings::AbstractGridSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    static const bool registered = [] {
        qRegisterMetaType<AbstractGridSettings::GridView>("GridView");
        return true;
    }();
    Q_UNUSED(registered)
    retranslate();
}

void AbstractGridSettings::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_VisualYScale = t("Vertical scale");
    tr_VisualXSeconds = t("Horizontal scale");
    tr_VisualEmgLowerLimit = t("EMG lower limit");
    tr_VisualEmgUpperLimit = t("EMG upper limit");
    tr_RecordFromCamera = t("Record");
    tr_ShowAccData = t("Show accelerometer data");
    tr_VisualAccYScale = t("Accelerometer scale");
    tr_VisualGyroYScale = t("Gyroscope scale");
    tr_VisualAccYScaleDescription = t("Accelerometer data scale in terms of millimeters per 'g'");
    tr_VisualGyroYScaleDescription = t("Gyroscope data scale in terms of millimeters per 'dps'(°/s, degrees per second)");
}

QMap<QString, QStringList> AbstractGridSettings::parseReceivers(const QString& text)
{
    QMap<QString, QStringList> map;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QStringList parts = line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        const QString key = parts.takeFirst();
        // an entry may hold "|" itself: only the first one separates the type
        map.insert(key, parts.join(QLatin1Char('|')).split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
    return map;
}

QString AbstractGridSettings::receiversText(const QMap<QString, QStringList>& map)
{
    QStringList lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines.append(it.key() + QLatin1Char('|') + it.value().join(QLatin1Char(';')));
    return lines.join(QLatin1Char('\n'));
}

QList<QPair<QString, QString>> AbstractGridSettings::parseDeviceUsers(const QString& text)
{
    QList<QPair<QString, QString>> entries;
    for (const QString& entry : TextHelper::splitAndTrim(text, QStringLiteral(";"))) {
        const QStringList parts = TextHelper::splitAndTrim(entry, QStringLiteral("->"));
        if (parts.size() == 2)
            entries.append({parts.at(0), parts.at(1)});
    }
    return entries;
}

QString AbstractGridSettings::deviceUsersText(const QMap<QString, QString>& map)
{
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + QStringLiteral("->") + it.value());
    return entries.join(QLatin1Char(';'));
}

void AbstractGridSettings::setReceiversSettings(QString value)
{
    STORE_SETTING(ReceiversSettings)
}

void AbstractGridSettings::setVisualYScale(double value)
{
    value = bounded(0.1, value, 10000);
    STORE_SETTING(VisualYScale)
}

void AbstractGridSettings::setVisualXSeconds(double value)
{
    value = bounded(5, value, 1000);
    STORE_SETTING(VisualXSeconds)
}

void AbstractGridSettings::setVisualEmgLowerLimit(double value)
{
    value = bounded(0, value, 500);
    STORE_SETTING(VisualEmgLowerLimit)
}

void AbstractGridSettings::setVisualEmgUpperLimit(double value)
{
    value = bounded(0, value, 500);
    STORE_SETTING(VisualEmgUpperLimit)
}

void AbstractGridSettings::setViewMode(GridView value)
{
    STORE_SETTING(ViewMode)
}

void AbstractGridSettings::setLeftWidgetOpen(bool value)
{
    STORE_SETTING(LeftWidgetOpen)
}

void AbstractGridSettings::setRightWidgetOpen(bool value)
{
    STORE_SETTING(RightWidgetOpen)
}

void AbstractGridSettings::setSelectedSubject(QString value)
{
    STORE_SETTING(SelectedSubject)
}

void AbstractGridSettings::setDeviceViewModes(QString value)
{
    STORE_SETTING(DeviceViewModes)
}

void AbstractGridSettings::setRecordFromCamera(bool value)
{
    STORE_SETTING(RecordFromCamera)
}

void AbstractGridSettings::setLastCamera(QString value)
{
    STORE_SETTING(LastCamera)
}

void AbstractGridSettings::setLastRightTab(QString value)
{
    STORE_SETTING(LastRightTab)
}

void AbstractGridSettings::setLockVerticalScale(bool value)
{
    STORE_SETTING(LockVerticalScale)
}

void AbstractGridSettings::setShowAccData(bool value)
{
    STORE_SETTING(ShowAccData)
}

void AbstractGridSettings::setVisualAccYScale(double value)
{
    value = bounded(1, value, 5000);
    STORE_SETTING(VisualAccYScale)
}

void AbstractGridSettings::setVisualGyroYScale(double value)
{
    value = bounded(0.1, value, 10);
    STORE_SETTING(VisualGyroYScale)
}

void AbstractGridSettings::setDeviceNameToUserGuid(QString value)
{
    STORE_SETTING(DeviceNameToUserGuid)
}
