/*
 * Describes a subject's card as a settings object whose fields come from one table. The class
 * expands SUBJECT_KEYS for the properties, accessors, signals and members, and the source expands
 * it once more for the definitions, so a new field is one new row and the expansions stay in step.
 * Names, birth date, gender and comment carry a Priority from 1 to 6; GUID, Tags, Categories and
 * CustomFields are marked NotVisible instead. The display names and the folder name are worked out
 * from the fields and are not keys themselves.
 */
#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// clang-format off
#define SUBJECT_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                \
    KEY(QString, GUID, "")                                                                                             \
        INFO(GUID, NotVisible, "true")                                                                                 \
    KEY(QString, LastName, "")                                                                                         \
        INFO(LastName, NoDefault, "true")                                                                              \
        INFO(LastName, Priority, "1")                                                                                  \
    KEY(QString, FirstName, "")                                                                                        \
        INFO(FirstName, NoDefault, "true")                                                                             \
        INFO(FirstName, Priority, "2")                                                                                 \
    KEY(QString, MiddleName, "")                                                                                       \
        INFO(MiddleName, NoDefault, "true")                                                                            \
        INFO(MiddleName, Priority, "3")                                                                                \
    KEY_TEXT(QDateTime, DOB, defaultDOB(), "1980-01-01")                                                               \
        INFO(DOB, NoDefault, "true")                                                                                   \
        INFO(DOB, Priority, "4")                                                                                       \
    KEY_TEXT(SubjectGender, Gender, Unspecified, "SubjectInfo::SubjectGender::Unspecified")                            \
        INFO(Gender, NoDefault, "true")                                                                                \
        INFO(Gender, Priority, "5")                                                                                    \
    KEY(QString, Comment, "")                                                                                          \
        INFO(Comment, NoDefault, "true")                                                                               \
        INFO(Comment, Priority, "6")                                                                                   \
    KEY(QString, Tags, "")                                                                                             \
        INFO(Tags, NotVisible, "true")                                                                                 \
    KEY(QString, Categories, "")                                                                                       \
        INFO(Categories, NotVisible, "true")                                                                           \
    KEY(QString, CustomFields, "")                                                                                     \
        INFO(CustomFields, NotVisible, "true")
// clang-format on

// The card of one recorded person: "Subject.sxml" in the subject's own folder below "Subjects". The editors
// list its fields in the card's own order (names, birth date, gender, comment), not by key.
class SubjectInfo : public OTSettings
{
    Q_OBJECT
public:
    // Unscoped, so that the table can write the default as plain Unspecified. It stands ahead of
    // the key macros because the declarations they produce use the type.
    enum SubjectGender { Unspecified = -1, Female = 0, Male = 1 };
    // Makes the enumerator names known to the meta-object, so that a value can be turned into its
    // name and back.
    Q_ENUM(SubjectGender)

private:
    SETTINGS_KEY_PROPERTIES(SUBJECT_KEYS)

public:
    // Part of the stored form of Tags and Categories: with another separator, a list saved earlier
    // would read back as a single item. An item must not contain a line break itself, or it reads
    // back as two.
    static const QString SUBJECT_INFO_SEPARATOR;
    static const QString SUBJECT_INFO_EXT;

    // The GUID key is empty by default and this constructor does not fill it, so whoever creates a
    // new card has to set one.
    explicit SubjectInfo(QString path = QString(), QObject* parent = nullptr);

    // Makes a random UUID of 36 characters, without braces. Being static, it leaves the GUID of
    // existing cards alone.
    static QString NewGuid();
    // Spells the LastName key of the table, so renaming that key means changing this text too.
    static QString DefaultSort();
    // The default of the DOB key. Its row repeats the date as the text "1980-01-01", so the two
    // have to be changed together.
    static QDateTime defaultDOB();

    SETTINGS_KEY_INTERFACE(SUBJECT_KEYS)

    QStringList tags() const;
    // Builds a new list at each call, as tags() does. Editing that list does not change the card;
    // toggleCategory() does.
    QStringList categories() const;
    // Returns true only after the changed list has gone through setTags().
    bool toggleTag(QString item, bool add);
    bool toggleCategory(QString item, bool add);

    QString fullName() const;
    QString shortName() const;
    // Full name and "[GUID]", made safe as one folder name below "Subjects".
    QString recommendedFolderName() const;
    // The folder name as first asked; kept while the names change, so the folder can be renamed.
    QString folderName();

    bool hasFilter(QMap<QString, QVariant> filters) const;

    // Path separators, control characters and leading dots (hidden folders, "..") become "_".
    static QString safeFolderName(QString name);

signals:
    SETTINGS_KEY_SIGNALS(SUBJECT_KEYS)

private:
    // Only the rows of the table are settings. The m_folderName beside them is plain memory and
    // starts empty in a new object.
    SETTINGS_KEY_MEMBERS(SUBJECT_KEYS)
    QString m_folderName;
};
