/*
 * Holds the display settings of the live view and the text forms of two lists. Each setter passes
 * its member, the new value, the change signal and the setting's name to store of OTSettings, and
 * numeric values are bounded first. The static converters turn maps into one string and back, and
 * do not touch the object's state. The captions are static too, shared by all instances and filled
 * by retranslate.
 */
#include "live/abstractgridsettings.h"

#include "core/texthelper.h"

#include <QCoreApplication>
#include <QMetaType>

// Empty until the first instance is constructed, because the constructor is what calls retranslate
// here.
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

AbstractGridSettings::AbstractGridSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    // A function-local static runs its initializer once per process, however many settings objects
    // are created. Registration lets GridView travel by name, as in queued signals.
    static const bool registered = [] {
        qRegisterMetaType<AbstractGridSettings::GridView>("GridView");
        return true;
    }();
    Q_UNUSED(registered)
    retranslate();
}

// The captions are plain strings, not live lookups, so this has to run again after a change of
// language. A text without a translation in the "Generic" context comes back as written here.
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

// Reads one type per line in the form type|entry;entry. A line with fewer than two non-empty
// parts, such as "X|", is skipped, and if a type occurs twice the later line replaces the earlier.
QMap<QString, QStringList> AbstractGridSettings::parseReceivers(const QString& text)
{
    QMap<QString, QStringList> map;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QStringList parts = line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        // For "X|a;b|c" the parts are X, "a;b" and c. Taking X off and joining the rest again
        // gives "a;b|c", which splits into the entries a and "b|c".
        const QString key = parts.takeFirst();
        // an entry may hold "|" itself: only the first one separates the type
        map.insert(key, parts.join(QLatin1Char('|')).split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
    return map;
}

// The counterpart of parseReceivers, with lines in key order because QMap is sorted. Nothing is
// escaped: a type must not contain "|", an entry must not contain ";", and neither may contain a
// line break. A type with no entries is written as "X|", which parseReceivers skips.
QString AbstractGridSettings::receiversText(const QMap<QString, QStringList>& map)
{
    QStringList lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines.append(it.key() + QLatin1Char('|') + it.value().join(QLatin1Char(';')));
    return lines.join(QLatin1Char('\n'));
}

// Returns a list and not a map, so the order of the text and repeated devices are kept. An entry
// must split into exactly two parts: "a->b" is taken, "a->b->c" is skipped.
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

// Writes the form parseDeviceUsers reads, sorted by device: B to 2 and A to 1 give "A->1;B->2".
// Neither side may contain ";" or "->", as nothing is escaped.
QString AbstractGridSettings::deviceUsersText(const QMap<QString, QString>& map)
{
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + QStringLiteral("->") + it.value());
    return entries.join(QLatin1Char(';'));
}

// The text is stored as given; its format is not checked here.
void AbstractGridSettings::setReceiversSettings(QString value)
{
    store(m_ReceiversSettings, value, &AbstractGridSettings::changedReceiversSettings, "ReceiversSettings");
}

void AbstractGridSettings::setVisualYScale(double value)
{
    // Bounded before store, so the stored value is the bounded one. The lower bound above zero
    // keeps out a zero or negative scale: 0 becomes 0.1.
    value = bounded(0.1, value, 10000);
    store(m_VisualYScale, value, &AbstractGridSettings::changedVisualYScale, "VisualYScale");
}

void AbstractGridSettings::setVisualXSeconds(double value)
{
    // A request for 2 becomes 5, and one for 5000 becomes 1000.
    value = bounded(5, value, 1000);
    store(m_VisualXSeconds, value, &AbstractGridSettings::changedVisualXSeconds, "VisualXSeconds");
}

// This limit and the upper one share the range 0 to 500, but each is bounded by itself, without
// comparing the two.
void AbstractGridSettings::setVisualEmgLowerLimit(double value)
{
    value = bounded(0, value, 500);
    store(m_VisualEmgLowerLimit, value, &AbstractGridSettings::changedVisualEmgLowerLimit, "VisualEmgLowerLimit");
}

void AbstractGridSettings::setVisualEmgUpperLimit(double value)
{
    value = bounded(0, value, 500);
    store(m_VisualEmgUpperLimit, value, &AbstractGridSettings::changedVisualEmgUpperLimit, "VisualEmgUpperLimit");
}

void AbstractGridSettings::setViewMode(GridView value)
{
    store(m_ViewMode, value, &AbstractGridSettings::changedViewMode, "ViewMode");
}

void AbstractGridSettings::setLeftWidgetOpen(bool value)
{
    store(m_LeftWidgetOpen, value, &AbstractGridSettings::changedLeftWidgetOpen, "LeftWidgetOpen");
}

void AbstractGridSettings::setRightWidgetOpen(bool value)
{
    store(m_RightWidgetOpen, value, &AbstractGridSettings::changedRightWidgetOpen, "RightWidgetOpen");
}

void AbstractGridSettings::setSelectedSubject(QString value)
{
    store(m_SelectedSubject, value, &AbstractGridSettings::changedSelectedSubject, "SelectedSubject");
}

void AbstractGridSettings::setDeviceViewModes(QString value)
{
    store(m_DeviceViewModes, value, &AbstractGridSettings::changedDeviceViewModes, "DeviceViewModes");
}

void AbstractGridSettings::setRecordFromCamera(bool value)
{
    store(m_RecordFromCamera, value, &AbstractGridSettings::changedRecordFromCamera, "RecordFromCamera");
}

void AbstractGridSettings::setLastCamera(QString value)
{
    store(m_LastCamera, value, &AbstractGridSettings::changedLastCamera, "LastCamera");
}

void AbstractGridSettings::setLastRightTab(QString value)
{
    store(m_LastRightTab, value, &AbstractGridSettings::changedLastRightTab, "LastRightTab");
}

void AbstractGridSettings::setLockVerticalScale(bool value)
{
    store(m_LockVerticalScale, value, &AbstractGridSettings::changedLockVerticalScale, "LockVerticalScale");
}

void AbstractGridSettings::setShowAccData(bool value)
{
    store(m_ShowAccData, value, &AbstractGridSettings::changedShowAccData, "ShowAccData");
}

void AbstractGridSettings::setVisualAccYScale(double value)
{
    // The unit is millimetres per g, as the caption's description says, hence a range far from
    // that of the gyroscope scale.
    value = bounded(1, value, 5000);
    store(m_VisualAccYScale, value, &AbstractGridSettings::changedVisualAccYScale, "VisualAccYScale");
}

void AbstractGridSettings::setVisualGyroYScale(double value)
{
    // In millimetres per degree per second: 25 becomes 10, and 0 becomes 0.1.
    value = bounded(0.1, value, 10);
    store(m_VisualGyroYScale, value, &AbstractGridSettings::changedVisualGyroYScale, "VisualGyroYScale");
}

// Takes the whole text at once, so changing one entry means passing the complete new string.
void AbstractGridSettings::setDeviceNameToUserGuid(QString value)
{
    store(m_DeviceNameToUserGuid, value, &AbstractGridSettings::changedDeviceNameToUserGuid, "DeviceNameToUserGuid");
}
