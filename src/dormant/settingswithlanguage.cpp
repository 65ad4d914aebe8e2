/*
 * The constructor only waits for the base class to report that the file was read; setUp() then
 * settles the language, installs it and starts listening for changes. From there on a change of
 * the property reaches languageChosen(), which switches the translations and shows the restart
 * message.
 */
#include "dormant/settingswithlanguage.h"

#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "settings/abstractmetadescriptor.h"
#include "settings/metadescription.h"

#include <QCoreApplication>

SettingsWithLanguage::SettingsWithLanguage(QString filePath, bool autoSave, QList<QString> languages, QObject* parent,
                                           OTSettings::OTSettingsFormat format)
    : OTSettings(filePath, autoSave, parent, format)
{
    connect(this, &OTSettings::reloaded, this, [this, languages] { setUp(languages); });
}

QString SettingsWithLanguage::systemLanguage() const
{
    return LanguageContext::systemLanguage();
}

void SettingsWithLanguage::setLanguage(QString value)
{
    store(m_Language, value, &SettingsWithLanguage::changedLanguage, "Language");
}

void SettingsWithLanguage::setUp(const QList<QString>& languages)
{
    // A reload can happen again, but the choice and the connection below are made only the first
    // time.
    if (m_setUp)
        return;
    m_setUp = true;
    MetaDescription* description = metaDescriptor() ? metaDescriptor()->propertyByName(QStringLiteral("Language"))
                                                    : nullptr;
    const QString system = systemLanguage();
    // With "en_US" and "ru_RU" offered on a "de_DE" system the default is "en_US"; an empty list
    // gives an empty default.
    m_defaultLanguage = languages.contains(system) ? system : languages.value(0);
    if (description) {
        description->enums = languages;
        description->defaultText = m_defaultLanguage;
    }
    if (m_Language.isEmpty()) {
        if (description)
            description->setValue(m_defaultLanguage);
        else
            setLanguage(m_defaultLanguage);
    }
    LanguageContext::setLanguage(m_Language);
    // Connected last, so that settling the language at startup does not bring up the restart
    // message.
    connect(this, &SettingsWithLanguage::changedLanguage, this, &SettingsWithLanguage::languageChosen);
}

void SettingsWithLanguage::languageChosen(const QString& value)
{
    if (!LanguageContext::hasLanguage(value))
        return;
    LanguageContext::setLanguage(value);
    // Translated after the installation: the user reads it in the language just chosen.
    AppHelper::warningMessage(
        QCoreApplication::translate("SettingsWithLanguage", "Language will be changed on program restart"), QString(),
        UserPrompt::Warning);
}

NotifyString::NotifyString(QString value, QObject* parent)
    : QObject(parent)
    , m_value(std::move(value))
{
}

void NotifyString::setValue(QString value)
{
    // The signal goes out after the assignment, so a listener calling getValue() already gets the
    // new text.
    m_value = std::move(value);
    emit changedValue(m_value);
}
