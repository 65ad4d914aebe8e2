/*
 * Does the text work around a subject's card: it splits and joins the list fields, builds the
 * display names and derives the folder name. Tags and Categories are each stored as one text with
 * a line break between items, so reading goes through listOf() and a toggle writes the whole text
 * back through the setter. A folder name runs from fullName() through recommendedFolderName() to
 * safeFolderName(), and folderName() keeps the first result that is not empty.
 */
#include "studio/subjectinfo.h"

#include <QCoreApplication>
#include <QUuid>

const QString SubjectInfo::SUBJECT_INFO_SEPARATOR = QStringLiteral("\n");
const QString SubjectInfo::SUBJECT_INFO_EXT = QStringLiteral("sxml");

namespace {

// Trims the pieces and drops empty ones, so "a\n\n b " gives "a" and "b". An empty text splits
// into one empty piece and therefore gives an empty list.
QStringList listOf(const QString& text, const QString& separator)
{
    QStringList items;
    const QStringList pieces = text.trimmed().split(separator);
    for (const QString& piece : pieces) {
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// Texts of the card offered to the translators.
[[maybe_unused]] const char* const cardTexts[] = {
    QT_TRANSLATE_NOOP("Generic", "FirstName"),     QT_TRANSLATE_NOOP("Generic", "LastName"),
    QT_TRANSLATE_NOOP("Generic", "MiddleName"),    QT_TRANSLATE_NOOP("Generic", "Name"),
    QT_TRANSLATE_NOOP("Generic", "DOB"),           QT_TRANSLATE_NOOP("Generic", "Gender"),
    QT_TRANSLATE_NOOP("Generic", "Comment"),       QT_TRANSLATE_NOOP("Generic", "Tags"),
    QT_TRANSLATE_NOOP("Generic", "Categories"),    QT_TRANSLATE_NOOP("SubjectGender", "Unspecified"),
    QT_TRANSLATE_NOOP("SubjectGender", "Female"),  QT_TRANSLATE_NOOP("SubjectGender", "Male"),
};

} // namespace

SubjectInfo::SubjectInfo(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
}

QString SubjectInfo::NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString SubjectInfo::DefaultSort()
{
    return QStringLiteral("LastName");
}

QDateTime SubjectInfo::defaultDOB()
{
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0));
}

QStringList SubjectInfo::tags() const
{
    return listOf(m_Tags.value, SUBJECT_INFO_SEPARATOR);
}

QStringList SubjectInfo::categories() const
{
    return listOf(m_Categories.value, SUBJECT_INFO_SEPARATOR);
}

bool SubjectInfo::toggleTag(QString item, bool add)
{
    QStringList list = tags();
    // The helper works on the local list. When it reports false, the setter is not called and the
    // stored text stays as it was.
    if (!toogleItemInStringList(list, item, add))
        return false;
    // The text is rebuilt from the cleaned list, so blank lines and stray spaces in the old text
    // disappear here.
    setTags(list.join(SUBJECT_INFO_SEPARATOR));
    return true;
}

bool SubjectInfo::toggleCategory(QString item, bool add)
{
    QStringList list = categories();
    if (!toogleItemInStringList(list, item, add))
        return false;
    setCategories(list.join(SUBJECT_INFO_SEPARATOR));
    return true;
}

QString SubjectInfo::fullName() const
{
    QStringList parts;
    // The last name comes first, and blank parts are left out so that no double spaces arise:
    // "Doe", "" and "May" give "Doe May".
    for (const QString& name : {m_LastName.value, m_FirstName.value, m_MiddleName.value}) {
        const QString part = name.trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

// Initials follow the last name: "Doe", "Ann" and "May" give "Doe A. M.", and without the last
// name "A. M." remains.
QString SubjectInfo::shortName() const
{
    QStringList parts;
    const QString last = m_LastName.value.trimmed();
    const QString first = m_FirstName.value.trimmed();
    const QString middle = m_MiddleName.value.trimmed();
    if (!last.isEmpty())
        parts.append(last);
    if (!first.isEmpty())
        parts.append(first.left(1) + QLatin1Char('.'));
    if (!middle.isEmpty())
        parts.append(middle.left(1) + QLatin1Char('.'));
    return parts.join(QLatin1Char(' '));
}

QString SubjectInfo::recommendedFolderName() const
{
    QString name = fullName();
    // The GUID tells subjects of the same name apart: "Doe Ann" with the GUID "12" gives "Doe Ann
    // [12]", and without a name just "[12]". With neither, the result is empty.
    if (!m_GUID.value.isEmpty()) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += QLatin1Char('[') + m_GUID.value + QLatin1Char(']');
    }
    return safeFolderName(name);
}

QString SubjectInfo::folderName()
{
    // An empty result is not remembered, so a card whose names or GUID are filled in later still
    // gets its folder name at the next call.
    if (m_folderName.isEmpty())
        m_folderName = recommendedFolderName();
    return m_folderName;
}

bool SubjectInfo::hasFilter(QMap<QString, QVariant> filters) const
{
    Q_UNUSED(filters)
    return true;
}

QString SubjectInfo::safeFolderName(QString name)
{
    // Characters are replaced one for one, so the length stays the same: "a/b" becomes "a_b".
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    // Stops at the first character that is not a dot: ".." becomes "__", while the dot in "a.b"
    // stays.
    for (qsizetype i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return name;
}

// The definitions macro takes the class name from this define, which is removed afterwards so that
// another key table can set its own.
#define SETTINGS_KEY_CLASS SubjectInfo
SETTINGS_KEY_DEFINITIONS(SUBJECT_KEYS)

#undef SETTINGS_KEY_CLASS
