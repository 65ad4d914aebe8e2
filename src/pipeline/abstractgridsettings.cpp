/*
 * Converts the page's receiver lists and device-to-subject pairs between containers and the single
 * text each is stored as, and sets up the key table's labels and the view mode's meta type. The
 * parsers skip entries they cannot split, so a damaged one does not cost the rest.
 */
#include "pipeline/abstractgridsettings.h"

#include "core/texthelper.h"

#include <QMetaType>

#define SETTINGS_KEY_CLASS AbstractGridSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(GRID_PAGE_KEYS)

AbstractGridSettings::AbstractGridSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    // The static initializer runs once per process, however many pages are built.
    static const bool registered = [] {
        qRegisterMetaType<AbstractGridSettings::GridView>("GridView");
        return true;
    }();
    Q_UNUSED(registered)
    retranslate();
}

void AbstractGridSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(GRID_PAGE_KEYS)
}

QMap<QString, QStringList> AbstractGridSettings::parseReceivers(const QString& text)
{
    QMap<QString, QStringList> map;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QStringList parts = line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Drops a line without a type or without entries. "A|x;y|z" passes and gives A the entries
        // "x" and "y|z".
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
        // Exactly two parts are required, so an entry lacking a side is skipped.
        if (parts.size() == 2)
            entries.append({parts.at(0), parts.at(1)});
    }
    return entries;
}

QString AbstractGridSettings::deviceUsersText(const QMap<QString, QString>& map)
{
    QStringList entries;
    // QMap iterates in key order, so equal maps give equal text.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + QStringLiteral("->") + it.value());
    return entries.join(QLatin1Char(';'));
}

#undef SETTINGS_KEY_CLASS
