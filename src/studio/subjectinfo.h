#pragma once

#include "settings/otsettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The card of one recorded person: "Subject.sxml" in the subject's own folder below "Subjects". The editors
// list its fields in the card's own order (names, birth date, gender, comment), not by key.
class SubjectInfo : public OTSettings
{
    Q_OBJECT
public:
    enum SubjectGender { Unspecified = -1, Female = 0, Male = 1 };
    Q_ENUM(SubjectGender)

private:
    Q_PROPERTY(QString GUID READ getGUID WRITE setGUID RESET resetGUID NOTIFY changedGUID)
    Q_CLASSINFO("GUIDEditable", "true")
    Q_CLASSINFO("GUIDDefault", "\"\"")
    Q_CLASSINFO("GUIDNotVisible", "true")

    Q_PROPERTY(QString LastName READ getLastName WRITE setLastName RESET resetLastName NOTIFY changedLastName)
    Q_CLASSINFO("LastNameEditable", "true")
    Q_CLASSINFO("LastNameDefault", "\"\"")
    Q_CLASSINFO("LastNameNoDefault", "true")
    Q_CLASSINFO("LastNamePriority", "1")

    Q_PROPERTY(QString FirstName READ getFirstName WRITE setFirstName RESET resetFirstName NOTIFY changedFirstName)
    Q_CLASSINFO("FirstNameEditable", "true")
    Q_CLASSINFO("FirstNameDefault", "\"\"")
    Q_CLASSINFO("FirstNameNoDefault", "true")
    Q_CLASSINFO("FirstNamePriority", "2")

    Q_PROPERTY(QString MiddleName READ getMiddleName WRITE setMiddleName RESET resetMiddleName NOTIFY changedMiddleName)
    Q_CLASSINFO("MiddleNameEditable", "true")
    Q_CLASSINFO("MiddleNameDefault", "\"\"")
    Q_CLASSINFO("MiddleNameNoDefault", "true")
    Q_CLASSINFO("MiddleNamePriority", "3")

    Q_PROPERTY(QDateTime DOB READ getDOB WRITE setDOB RESET resetDOB NOTIFY changedDOB)
    Q_CLASSINFO("DOBEditable", "true")
    Q_CLASSINFO("DOBDefault", "1980-01-01")
    Q_CLASSINFO("DOBNoDefault", "true")
    Q_CLASSINFO("DOBPriority", "4")

    Q_PROPERTY(SubjectGender Gender READ getGender WRITE setGender RESET resetGender NOTIFY changedGender)
    Q_CLASSINFO("GenderEditable", "true")
    Q_CLASSINFO("GenderDefault", "SubjectInfo::SubjectGender::Unspecified")
    Q_CLASSINFO("GenderNoDefault", "true")
    Q_CLASSINFO("GenderPriority", "5")

    Q_PROPERTY(QString Comment READ getComment WRITE setComment RESET resetComment NOTIFY changedComment)
    Q_CLASSINFO("CommentEditable", "true")
    Q_CLASSINFO("CommentDefault", "\"\"")
    Q_CLASSINFO("CommentNoDefault", "true")
    Q_CLASSINFO("CommentPriority", "6")

    Q_PROPERTY(QString Tags READ getTags WRITE setTags RESET resetTags NOTIFY changedTags)
    Q_CLASSINFO("TagsEditable", "true")
    Q_CLASSINFO("TagsDefault", "\"\"")
    Q_CLASSINFO("TagsNotVisible", "true")

    Q_PROPERTY(QString Categories READ getCategories WRITE setCategories RESET resetCategories NOTIFY changedCategories)
    Q_CLASSINFO("CategoriesEditable", "true")
    Q_CLASSINFO("CategoriesDefault", "\"\"")
    Q_CLASSINFO("CategoriesNotVisible", "true")

    Q_PROPERTY(QString CustomFields READ getCustomFields WRITE setCustomFields RESET resetCustomFields NOTIFY
                   changedCustomFields)
    Q_CLASSINFO("CustomFieldsEditable", "true")
    Q_CLASSINFO("CustomFieldsDefault", "\"\"")
    Q_CLASSINFO("CustomFieldsNotVisible", "true")

public:
    static const QString SUBJECT_INFO_SEPARATOR;
    static const QString SUBJECT_INFO_EXT;

    explicit SubjectInfo(QString path = QString(), QObject* parent = nullptr);

    static QString NewGuid();
    static QString DefaultSort();
    static QDateTime defaultDOB();

    QString getGUID() const { return m_GUID; }
    QString getLastName() const { return m_LastName; }
    QString getFirstName() const { return m_FirstName; }
    QString getMiddleName() const { return m_MiddleName; }
    QDateTime getDOB() const { return m_DOB; }
    SubjectGender getGender() const { return m_Gender; }
    QString getComment() const { return m_Comment; }
    QString getTags() const { return m_Tags; }
    QString getCategories() const { return m_Categories; }
    QString getCustomFields() const { return m_CustomFields; }

    void setGUID(QString value);
    void setLastName(QString value);
    void setFirstName(QString value);
    void setMiddleName(QString value);
    void setDOB(QDateTime value);
    void setGender(SubjectGender value);
    void setComment(QString value);
    void setTags(QString value);
    void setCategories(QString value);
    void setCustomFields(QString value);

    void resetGUID() { setGUID(QString()); }
    void resetLastName() { setLastName(QString()); }
    void resetFirstName() { setFirstName(QString()); }
    void resetMiddleName() { setMiddleName(QString()); }
    void resetDOB() { setDOB(defaultDOB()); }
    void resetGender() { setGender(Unspecified); }
    void resetComment() { setComment(QString()); }
    void resetTags() { setTags(QString()); }
    void resetCategories() { setCategories(QString()); }
    void resetCustomFields() { setCustomFields(QString()); }

    QStringList tags() const;
    QStringList categories() const;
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
    void changedGUID(QString value);
    void changedLastName(QString value);
    void changedFirstName(QString value);
    void changedMiddleName(QString value);
    void changedDOB(QDateTime value);
    void changedGender(SubjectInfo::SubjectGender value);
    void changedComment(QString value);
    void changedTags(QString value);
    void changedCategories(QString value);
    void changedCustomFields(QString value);

private:
    QString m_GUID;
    QString m_LastName;
    QString m_FirstName;
    QString m_MiddleName;
    QDateTime m_DOB;
    SubjectGender m_Gender = Unspecified;
    QString m_Comment;
    QString m_Tags;
    QString m_Categories;
    QString m_CustomFields;
    QString m_folderName;
};
