/*
 * Checks how a language setting picks its first value, keeps a stored one and reacts to a later
 * change, with real files in a temporary folder. Setting answers with a locale the test chose, and
 * KeptMessages stands in for the user prompt, so a test controls what goes in and reads what the
 * user would be told. The language tests take a file name from freshPath() and call reload()
 * before they look at the language.
 */
#include "dormant/settingswithlanguage.h"

#include "core/languagecontext.h"
#include "core/userprompt.h"
#include "settings/abstractmetadescriptor.h"
#include "settings/metadescription.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the user was told.
class KeptMessages : public UserPrompt
{
public:
    void message(const QString& text, const QString&, Icon) override { told.append(text); }
    QStringList told;
};

// The language setting on a system whose locale the test names.
class Setting : public SettingsWithLanguage
{
public:
    Setting(const QString& path, QList<QString> languages, QString system)
        : SettingsWithLanguage(path, true, std::move(languages))
        , m_system(std::move(system))
    {
    }

protected:
    // m_system is set after the base constructor has run, and a virtual call from that constructor
    // would not reach this override, so the locale counts only for calls made after construction.
    QString systemLanguage() const override { return m_system; }

private:
    QString m_system;
};

// A file that cannot be opened reads as empty, so a contains() check on it fails.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLanguageSetting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One test object serves all test functions, so the number keeps growing and no two calls
    // share a file: language1.xml, then language2.xml.
    int m_files = 0;
    KeptMessages m_prompt;

    QString freshPath() { return m_dir.filePath(QStringLiteral("language%1.xml").arg(++m_files)); }

private slots:
    void init()
    {
        m_prompt.told.clear();
        UserPrompt::install(&m_prompt);
    }
    void cleanup() { UserPrompt::install(nullptr); }

    void systemLanguageWhenListed()
    {
        Setting setting(freshPath(), {"en_US", "ru_RU"}, "ru_RU");
        setting.reload();
        QCOMPARE(setting.getLanguage(), QStringLiteral("ru_RU"));
        QVERIFY(m_prompt.told.isEmpty());
        MetaDescription* description = setting.metaDescriptor()->propertyByName("language");
        QVERIFY(description);
        QCOMPARE(description->enums, (QList<QString>{"en_US", "ru_RU"}));
        QCOMPARE(description->defaultText, QStringLiteral("ru_RU"));
        // No save is asked for: the value must be in the file after reload() alone.
        QVERIFY(read(setting.getFilepath()).contains("ru_RU"));
    }

    void firstOfTheListOtherwise()
    {
        Setting setting(freshPath(), {"en_US", "ru_RU"}, "de_DE");
        setting.reload();
        QCOMPARE(setting.getLanguage(), QStringLiteral("en_US"));

        // With nothing to choose from, the language is an empty string.
        Setting none(freshPath(), {}, "de_DE");
        none.reload();
        QCOMPARE(none.getLanguage(), QString());
    }

    void storedLanguageStays()
    {
        const QString path = freshPath();
        {
            Setting first(path, {"en_US", "ru_RU"}, "de_DE");
            first.reload();
        }
        // On a new file the locale ru_RU would be picked, so en_US here can only come from what
        // the first object stored.
        Setting setting(path, {"en_US", "ru_RU"}, "ru_RU");
        setting.reload();
        QCOMPARE(setting.getLanguage(), QStringLiteral("en_US"));
    }

    // A language with translations is installed at once and the user told, in it, that the rest follows on
    // the next start; one without is only stored.
    void laterChoice()
    {
        QVERIFY(LanguageContext::hasLanguage("ru-RU"));
        Setting setting(freshPath(), {"en-US", "ru-RU"}, "en_US");
        setting.reload();
        QCOMPARE(setting.getLanguage(), QStringLiteral("en-US"));
        // Set up once: a second reading adds no second reaction.
        setting.reload();

        // The spy starts after both readings, so it counts only what setLanguage() causes.
        QSignalSpy changed(&setting, &SettingsWithLanguage::changedLanguage);
        setting.setLanguage("ru-RU");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(LanguageContext::currentLanguage(), QStringLiteral("ru-RU"));
        QCOMPARE(m_prompt.told, QStringList{QStringLiteral("Язык будет изменён после перезапуска программы")});
        QVERIFY(read(setting.getFilepath()).contains("ru-RU"));

        // Setting the same language again neither signals nor tells the user anything.
        setting.setLanguage("ru-RU");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_prompt.told.size(), 1);

        // A language outside the list is accepted too.
        setting.setLanguage("xx-XX");
        QCOMPARE(setting.getLanguage(), QStringLiteral("xx-XX"));
        QCOMPARE(m_prompt.told.size(), 1);

        setting.resetLanguage();
        QCOMPARE(setting.getLanguage(), QStringLiteral("en-US"));
        QCOMPARE(m_prompt.told.size(), 2);
        // The current language belongs to the whole process and outlives the setting.
        LanguageContext::setLanguage("en-US");
    }

    void notifyingString()
    {
        NotifyString text("a");
        QSignalSpy changed(&text, &NotifyString::changedValue);
        // Unlike the language setting, this signals on each call, even when the value stays "b".
        text.setValue("b");
        text.setValue("b");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(text.getValue(), QStringLiteral("b"));
        QVERIFY(QMetaObject::invokeMethod(&text, "setValue", Q_ARG(QString, "c")));
        QCOMPARE(text.property("Value").toString(), QStringLiteral("c"));
    }
};

QTEST_MAIN(TestLanguageSetting)
#include "tst_languagesetting.moc"
