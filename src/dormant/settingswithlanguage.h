#pragma once

#include "settings/otsettings.h"

#include <QList>
#include <QString>

// A settings object with one property, the language: it offers the given codes, picks the system's or the
// first one once the file has been read, installs that language's translations, and tells the user that a
// later change takes effect on the next start.
class SettingsWithLanguage : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageSpecialType", "StringList")
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "\"\"")

public:
    SettingsWithLanguage(QString filePath, bool autoSave, QList<QString> languages, QObject* parent = nullptr,
                         OTSettings::OTSettingsFormat format = OTSettings::XML);

    QString getLanguage() const { return m_Language; }
    void setLanguage(QString value);
    void resetLanguage() { setLanguage(m_defaultLanguage); }

signals:
    void changedLanguage(QString value);

protected:
    // The locale name of the system, such as "ru_RU".
    virtual QString systemLanguage() const;

private:
    void setUp(const QList<QString>& languages);
    void languageChosen(const QString& value);

    QString m_defaultLanguage;
    QString m_Language;
    bool m_setUp = false;
};

// A text that announces every assignment, also of the same text.
class NotifyString : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ getValue WRITE setValue NOTIFY changedValue)
    Q_CLASSINFO("ValueEditable", "true")

public:
    explicit NotifyString(QString value = QString(), QObject* parent = nullptr);

    Q_INVOKABLE QString getValue() const { return m_value; }
    Q_INVOKABLE void setValue(QString value);

signals:
    void changedValue(QString value);

private:
    QString m_value;
};
