/*
 * Checks how LanguageContext finds translation files, picks a language and answers texts from it.
 * Before the tests, initTestCase compiles small .qm files into a folder beside the test program,
 * and cleanupTestCase deletes that folder again. The tests first look up codes and texts in those
 * files and in the embedded ones, then install languages, which changes state shared by the whole
 * process, so their order matters. Some results depend on the system locale, so systemLocales
 * starts the same program again under other locales and repeats part of the tests there.
 */
#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "skips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Program-variant translation files beside the test program, compiled by lrelease like the real ones.
// ArdenaPro sorts before Tarvelle, so it is the first file of "ru_RU".
struct VariantFile
{
    const char* name;
    // Pairs of source text and translation; writeTs puts them all into the context "Generic".
    QList<QPair<QString, QString> > generic;
};

// The entries overlap: both ru_RU files translate "Cancel", but differently, while "Not now" in
// ru_RU exists just in Tarvelle, so a result shows which file answered. The codes here use
// underscores, which keeps them apart from the embedded en-US and ru-RU.
static const QList<VariantFile> variantFiles = {
    {"ArdenaPro_ru_RU", {{"Cancel", QString::fromUtf8("Отменить")}}},
    {"Tarvelle_ru_RU", {{"Cancel", QString::fromUtf8("Отказ")}, {"Not now", QString::fromUtf8("Позже")}}},
    {"Tarvelle_en_US", {{"Not now", "Later"}}},
    {"Tarvelle_uk_UA", {{"Not now", QString::fromUtf8("Не зараз")}}},
};

// QtTest runs the private slots in the order they are declared, and LanguageContext keeps its
// current language between them. A new slot that installs a language must come after
// installingALanguage, which expects none to be set when it starts.
class TestLanguageContext : public QObject
{
    Q_OBJECT

private:
    // Ends with a slash, so file names are appended directly. It stays empty until initTestCase is
    // past its first check, and cleanupTestCase relies on that.
    QString m_probeDir;
    QTemporaryDir m_temp;

    static QString lrelease()
    {
        // The lrelease of the Qt installation in use is preferred, and PATH is searched if that
        // one is not executable. An empty result means neither was found, which initTestCase
        // reports as a failure.
        const QString bundled = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lrelease";
        if (QFileInfo(bundled).isExecutable())
            return bundled;
        return QStandardPaths::findExecutable("lrelease");
    }

    static bool writeTs(const QString& path, const VariantFile& file)
    {
        // The texts go into the XML unescaped, so entries of variantFiles must not contain
        // characters such as & or <.
        QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n"
                      "<context>\n<name>Generic</name>\n";
        for (const auto& message : file.generic)
            xml += "<message><source>" + message.first + "</source><translation>" + message.second
                + "</translation></message>\n";
        xml += "</context>\n</TS>\n";
        // The file is closed when this object goes out of scope, so the content is on disk before
        // lrelease is started on it.
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(xml.toUtf8()) > 0;
    }

    static QString systemBasedGuess()
    {
        // Gives the expected fallback for settings that name no usable language: a locale name
        // starting with "ru" leads to ru_RU, and any other, such as de_DE, to en_US.
        return QLocale::system().name().startsWith("ru") ? "ru_RU" : "en_US";
    }

    QString settingsFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_temp.filePath(name);
        QFile file(path);
        // A short write counts as a failure too. The caller sees it as an empty path and must
        // check for that before using the result.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // The registry scans the program's folder once, on first use: the variants must be there before.
        m_probeDir = QCoreApplication::applicationDirPath() + "/langprobe-"
            + QString::number(QCoreApplication::applicationPid()) + "/";
        // The process id in the folder name matters because systemLocales runs child processes
        // while the parent's folder is still in use: each process fills and removes its own.
        QVERIFY(QDir().mkpath(m_probeDir));
        const QString tool = lrelease();
        QVERIFY2(!tool.isEmpty(), "lrelease not found");
        for (const VariantFile& file : variantFiles) {
            const QString ts = m_probeDir + file.name + ".ts";
            QVERIFY(writeTs(ts, file));
            QProcess process;
            process.start(tool, {"-silent", ts, "-qm", m_probeDir + file.name + ".qm"});
            QVERIFY(process.waitForFinished(60000));
            QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
            QFile::remove(ts);
        }
        // Registered under its code, but it does not load.
        QFile broken(m_probeDir + "Broken_zz_ZZ.qm");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a translation file");
    }

    void cleanupTestCase()
    {
        // An empty path would make QDir stand for the working directory, and that would be deleted
        // instead. This happens if initTestCase stops before the path is set.
        if (!m_probeDir.isEmpty())
            QDir(m_probeDir).removeRecursively();
    }

    void shippedTranslationsAreEmbedded()
    {
        QVERIFY(QFile::exists(":/resources/translations/Sigmora_en-US.qm"));
        QVERIFY(QFile::exists(":/resources/translations/Sigmora_ru-RU.qm"));
        const QStringList found = FileUtilities::getFilesOfType(":", "qm", true, true);
        QVERIFY(found.contains(":/resources/translations/Sigmora_ru-RU.qm"));
    }

    void codesComeFromFileNames()
    {
        // The list is sorted and free of duplicates: ru_RU comes from two files but appears once.
        // "en-US" precedes "en_US" because '-' has a lower character code than '_'.
        QCOMPARE(LanguageContext::availableLanguages(),
                 QList<QString>({"en-US", "en_US", "ru-RU", "ru_RU", "uk_UA", "zz_ZZ"}));
        QVERIFY(LanguageContext::hasLanguage("ru-RU"));
        QVERIFY(LanguageContext::hasLanguage("ru_RU"));
        // Codes are matched whole and with their case, so neither a lower-case region nor the bare
        // language finds ru-RU.
        QVERIFY(!LanguageContext::hasLanguage("ru-ru"));
        QVERIFY(!LanguageContext::hasLanguage("ru"));
        QVERIFY(!LanguageContext::hasLanguage("en-EN"));
        QVERIFY(!LanguageContext::systemLanguage().contains('-'));
    }

    void translateIntoNamedLanguage_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own russian") << "Generic" << "Not now" << "ru-RU" << QString::fromUtf8("Не сейчас");
        QTest::newRow("own russian cancel") << "Generic" << "Cancel" << "ru-RU" << QString::fromUtf8("Отмена");
        QTest::newRow("own russian ok") << "Generic" << "OK" << "ru-RU" << QString::fromUtf8("ОК");
        QTest::newRow("file size unit") << "Filesize" << "KB" << "ru-RU" << QString::fromUtf8("КБ");
        QTest::newRow("own english") << "Generic" << "Cancel" << "en-US" << "Cancel";
        // ArdenaPro is asked first but has no "Not now", so the search goes on to Tarvelle.
        QTest::newRow("variant files asked") << "Generic" << "Not now" << "ru_RU" << QString::fromUtf8("Позже");
        QTest::newRow("first variant answers") << "Generic" << "Cancel" << "ru_RU" << QString::fromUtf8("Отменить");
        // uk-UA is not registered, so uk_UA is tried in its place. In the ru-RU rows the exact
        // code exists, and the answer comes from the embedded file rather than from the ru_RU
        // variants.
        QTest::newRow("dash falls back to underscore") << "Generic" << "Not now" << "uk-UA"
                                                       << QString::fromUtf8("Не зараз");
        // From here on nothing can answer, and the source text comes back unchanged instead of an
        // empty string.
        QTest::newRow("wrong context") << "Studio" << "Cancel" << "ru-RU" << "Cancel";
        QTest::newRow("unknown text") << "Generic" << "No such text" << "ru-RU" << "No such text";
        QTest::newRow("unregistered in both forms") << "Generic" << "Not now" << "en-GB" << "Not now";
        QTest::newRow("empty language") << "Generic" << "Not now" << "" << "Not now";
        QTest::newRow("file that does not load") << "Generic" << "Not now" << "zz_ZZ" << "Not now";
    }

    void translateIntoNamedLanguage()
    {
        QFETCH(QString, context);
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(LanguageContext::translate(context, text, language), expected);
    }

    void multilingualHoldsEveryAnsweringLanguage()
    {
        // The empty key holds the source text itself. The whole map is compared, so uk_UA and
        // en_US, which lack "Cancel", and zz_ZZ, which does not load, must have no entry at all.
        QMap<QString, QString> expected;
        expected.insert("", "Cancel");
        expected.insert("en-US", "Cancel");
        expected.insert("ru-RU", QString::fromUtf8("Отмена"));
        // Both variant files know it: the last one wins here, unlike translate.
        expected.insert("ru_RU", QString::fromUtf8("Отказ"));
        QCOMPARE(LanguageContext::multilingualTranslate("Cancel", "Generic"), expected);

        const QMap<QString, QString> unknown = LanguageContext::multilingualTranslate("No such text", "Generic");
        QCOMPARE(unknown.size(), 1);
        QCOMPARE(unknown.value(""), QString("No such text"));
    }

    void installingALanguage()
    {
        // Holds as long as no earlier slot has installed a language. The failed load of de_DE
        // below must leave this state untouched.
        QCOMPARE(LanguageContext::currentLanguage(), QString());
        QVERIFY(!LanguageContext::Instance()->loadExistingLanguage("de_DE"));
        QCOMPARE(LanguageContext::currentLanguage(), QString());

        QCOMPARE(LanguageContext::setLanguage("ru-RU"), QString("ru-RU"));
        QCOMPARE(LanguageContext::currentLanguage(), QString("ru-RU"));
        QCOMPARE(QCoreApplication::translate("Generic", "Cancel"), QString::fromUtf8("Отмена"));
        QCOMPARE(QCoreApplication::translate("Generic", "Not now"), QString::fromUtf8("Не сейчас"));
        // The size is 3145728 bytes, exactly 3 MB with no decimals. The Russian unit shows that
        // the installed translator also reaches texts produced inside FileUtilities.
        QCOMPARE(FileUtilities::filesizeNice(3 * 1024 * 1024, 0), QString::fromUtf8("3 МБ"));

        // The most recently installed translator answers first; the earlier one stays installed.
        QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US"));
        QCOMPARE(QCoreApplication::translate("Generic", "Cancel"), QString("Cancel"));
        // Russian is still installed underneath, so a text missing from the English file would
        // come out in Russian. These checks need the English file to contain entries equal to
        // their source texts.
        QCOMPARE(QCoreApplication::translate("Generic", "Not now"), QString("Not now"));
        QCOMPARE(QCoreApplication::translate("Generic", "Close"), QString("Close"));
        QCOMPARE(QCoreApplication::translate("Generic", "Yes"), QString("Yes"));

        // A code whose only file does not load still becomes the current language.
        QVERIFY(LanguageContext::Instance()->loadExistingLanguage("zz_ZZ"));
        QCOMPARE(LanguageContext::currentLanguage(), QString("zz_ZZ"));
        // zz_ZZ adds no texts, so the English translator installed before it still answers.
        QCOMPARE(QCoreApplication::translate("Generic", "Cancel"), QString("Cancel"));
        QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US"));
    }

    // Runs again in child processes with a Russian and a German system locale (systemLocales).
    void unregisteredCodeFallsBack()
    {
        const bool russian = LanguageContext::systemLanguage() == "ru_RU";
        // The two fallbacks differ in form: a Russian system gets the variant code ru_RU, any
        // other the embedded en-US. That is why the text below is Tarvelle's "Позже" and not the
        // embedded "Не сейчас".
        QCOMPARE(LanguageContext::setLanguage("xx-XX"), russian ? QString("ru_RU") : QString("en-US"));
        if (russian)
            QCOMPARE(QCoreApplication::translate("Generic", "Not now"), QString::fromUtf8("Позже"));
    }

    void autoDetect_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString guess = systemBasedGuess();
        QTest::newRow("english saved") << QByteArray("<Settings>\n  <Language>en_US</Language>\n</Settings>\n")
                                       << "en_US";
        QTest::newRow("russian saved") << QByteArray("<Settings><Language>ru_RU</Language></Settings>") << "ru_RU";
        // Russian stands first in the content and still loses, so the position in the file does
        // not decide.
        QTest::newRow("english wins over russian")
            << QByteArray("<Language>ru_RU</Language><Language>en_US</Language>") << "en_US";
        QTest::newRow("other language") << QByteArray("<Language>de_DE</Language>") << guess;
        QTest::newRow("dash form is not read") << QByteArray("<Language>ru-RU</Language>") << guess;
        QTest::newRow("case respected") << QByteArray("<language>ru_RU</language>") << guess;
        QTest::newRow("empty file") << QByteArray() << guess;
    }

    void autoDetect()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // The row's tag becomes part of the file name, so each row reads a file of its own.
        const QString path = settingsFile(QString("Settings-%1.xml").arg(QTest::currentDataTag()), content);
        QVERIFY(!path.isEmpty());
        QCOMPARE(LanguageContext::AutoDetectLanguage(path), expected);
    }

    void autoDetectWithoutFile()
    {
        QCOMPARE(LanguageContext::AutoDetectLanguage(m_temp.filePath("missing.xml")), systemBasedGuess());
        QCOMPARE(LanguageContext::AutoDetectLanguage(QString()), systemBasedGuess());
        // The start-up code turns the result into the application's own code.
        QVERIFY(LanguageContext::hasLanguage(LanguageContext::AutoDetectLanguage(QString()).replace('_', '-')));
    }

    void systemLocales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expectedGuess");
        QTest::newRow("russian") << "ru_RU.UTF-8" << "ru_RU";
        QTest::newRow("german") << "de_DE.UTF-8" << "en_US";
    }

    void systemLocales()
    {
        // Keeps a child from starting children of its own if this slot is ever run there.
        if (qEnvironmentVariableIsSet("SIGMORA_LANG_CHILD"))
            SIGMORA_SKIP_HERE("runs in the parent only");
        QFETCH(QString, locale);
        QFETCH(QString, expectedGuess);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LANG and the other LC_ variables, so the child's locale does not depend
        // on the machine's settings.
        env.insert("LC_ALL", locale);
        env.insert("SIGMORA_LANG_CHILD", "1");
        env.insert("SIGMORA_EXPECTED_GUESS", expectedGuess);
        QProcess child;
        child.setProcessEnvironment(env);
        // The names limit the child to these slots, but QtTest still runs initTestCase and
        // cleanupTestCase around them, so the child compiles its own variant files.
        child.start(QCoreApplication::applicationFilePath(),
                    {"unregisteredCodeFallsBack", "autoDetect", "autoDetectWithoutFile", "childSeesLocale"});
        QVERIFY(child.waitForFinished(120000));
        // The exit code of a QtTest program is its number of failures, and a crash shows in the
        // exit status. The child's log becomes the failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardOutput().constData());
    }

    void childSeesLocale()
    {
        if (!qEnvironmentVariableIsSet("SIGMORA_LANG_CHILD"))
            SIGMORA_SKIP_HERE("runs in the child processes only");
        // The autoDetect tests take their expectation from the same guess, so they would pass even
        // if the requested locale had no effect. This comparison with the parent's value catches
        // that.
        QCOMPARE(systemBasedGuess(), qEnvironmentVariable("SIGMORA_EXPECTED_GUESS"));
    }
};

QTEST_GUILESS_MAIN(TestLanguageContext)
#include "tst_languagecontext.moc"
