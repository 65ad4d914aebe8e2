/*
 * Tests the application's static helpers: version and system names, file filters, resource lookup,
 * opening files and folders, dialogs, the change log and the interface language. The outside world
 * is replaced by recorders: a process runner that only notes commands, a desktop opener that notes
 * URLs, and a prompt that replies from a prepared list. These replacements, like the environment
 * variables and the language, are shared by the whole process, so a test that changes one puts it
 * back before the next test runs. Several expectations hold only on Linux or depend on the
 * resources built into the program.
 */
#include <QtTest>

#include "core/apphelper.h"
#include "core/globalconsole.h"
#include "core/languagecontext.h"
#include "core/processrunner.h"

#include "answeringprompt.h"
#include "skips.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Notes commands instead of running them. The two lists tell which way a program was started,
// while lastArguments is shared and keeps just the latest call of either kind.
class RecordingRunner : public ProcessRunner
{
public:
    int execute(const QString& program, const QStringList& arguments) override
    {
        programs << program;
        lastArguments = arguments;
        return exitCode;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        detached << program;
        lastArguments = arguments;
        return true;
    }
    QStringList programs;
    QStringList detached;
    QStringList lastArguments;
    // The result that execute reports; a test sets it to nonzero to play a command that failed.
    int exitCode = 0;
};

// Three versions for three cases: one with sections in both languages, one with Russian alone, and
// one whose tag is neither a language nor ever closed. The text is UTF-8, so the tests decode it
// with fromUtf8.
const char* kChangeLog =
    "1.7.26 (2026-02-23)\n"
    "<en-US>\n+ [macOS] Shared folders\n* Fixed rows\n+ [Android] Phone pairing\n</en-US>\n"
    "<ru-RU>\n+ [macOS] Общие папки\n* Исправлено\n</ru-RU>\n\n"
    "1.7.25 (2025-12-01)\n"
    "<ru-RU>\n+ Только по-русски\n</ru-RU>\n\n"
    "1.7.24\n<broken>\n+ never closed\n";

} // namespace

class TestAppHelper : public QObject
{
    Q_OBJECT
private slots:
    void appVersion_data();
    void appVersion();
    void osWords_data();
    void osWords();
    void fileFilters_data();
    void fileFilters();
    void standardLists();
    void resources();
    void finderScriptEscapesThePath();
    void showInFolderOpensTheFolder();
    void launchersOfThePlatforms_data();
    void launchersOfThePlatforms();
    void withoutALauncherNothingIsPrinted();
    void savedFilesSayWhereTheyWent();
    void restartStartsTheProgram();
    void questionsGoToThePrompt();
    void checkBoxQuestions();
    void messagesGoToThePrompt();
    void withoutAPromptQuestionsAreClosed();
    void clearListDeletesAtOnce();
    void windowOrScreenSize();
    void changeLogSections_data();
    void changeLogSections();
    void changeLogHtmlAndJson();
    void changeLogFromResourcesIsCached();
    void languages();
    void autoDetectLanguage();

private:
    // URLs handed to the desktop opener in showInFolderOpensTheFolder, which empties the list
    // before its first call.
    QList<QUrl> m_opened;
};

// Each row gives the version set on the application, then the full and the short form expected
// from it.
void TestAppHelper::appVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortForm");
    QTest::newRow("three parts") << "1.8.2" << "1.8.2" << "1.8";
    QTest::newRow("two parts") << "1.8" << "1.8" << "1.8";
    QTest::newRow("four parts") << "2.3.4.5" << "2.3.4" << "2.3";
    QTest::newRow("five parts") << "1.2.3.4.5" << "1.2.3.4.5" << "1.2.3.4.5";
    // An empty version, or one still holding an unexpanded variable as in the next row, falls back
    // to 1.7.25 and its short form 1.7.
    QTest::newRow("empty") << "" << "1.7.25" << "1.7";
    QTest::newRow("placeholder") << "$(current_project_version)" << "1.7.25" << "1.7";
}

void TestAppHelper::appVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, full);
    QFETCH(QString, shortForm);
    // The version is read anew at each call, or the rows after the first would fail. The last
    // row's value stays set for the rest of the run.
    QCoreApplication::setApplicationVersion(version);
    QCOMPARE(AppHelper::appVersion(true), full);
    QCOMPARE(AppHelper::appVersion(false), shortForm);
}

// The product name is looked at first and the kernel settles the rest: Android and Ubuntu both run
// on linux, yet only Ubuntu becomes "linux".
void TestAppHelper::osWords_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("word");
    QTest::newRow("windows") << "windows" << "winnt" << "windows";
    QTest::newRow("macos") << "macos" << "darwin" << "macos";
    QTest::newRow("osx") << "osx" << "darwin" << "macos";
    QTest::newRow("ios") << "ios" << "darwin" << "ios";
    QTest::newRow("android") << "android" << "linux" << "android";
    QTest::newRow("ubuntu") << "Ubuntu" << "linux" << "linux";
    QTest::newRow("debian") << "debian" << "linux" << "linux";
    // A product and kernel that match none of the other words end up as "unix".
    QTest::newRow("freebsd") << "freebsd" << "freebsd" << "unix";
}

void TestAppHelper::osWords()
{
    QFETCH(QString, product);
    QFETCH(QString, kernel);
    QFETCH(QString, word);
    // Product and kernel are passed in, so the words for other systems can be checked on the one
    // running the test.
    QCOMPARE(AppHelper::OSWord(product, kernel), word);
}

void TestAppHelper::fileFilters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("filter");
    // The three spellings, bare, with a star and with a dot, all become the *.ext pattern.
    QTest::newRow("mixed") << "Images" << QStringList{"png", "*.jpg", ".bmp"} << "Images (*.png *.jpg *.bmp);";
    // Nothing is left of "*." once star and dot are taken off, so it is dropped and the
    // parentheses stay empty. With no extensions at all, as in the next row, the parentheses are
    // missing too and the title keeps a trailing space.
    QTest::newRow("bare star-dot") << "" << QStringList{"*."} << "();";
    QTest::newRow("no extensions") << "Images" << QStringList{} << "Images ";
}

void TestAppHelper::fileFilters()
{
    QFETCH(QString, title);
    QFETCH(QStringList, extensions);
    QFETCH(QString, filter);
    QCOMPARE(AppHelper::getFileFilterString(title, extensions), filter);
}

void TestAppHelper::standardLists()
{
    QCOMPARE(AppHelper::StandardImageFileTypes, (QList<QString>{"jpg", "png", "jpeg", "bmp"}));
    QCOMPARE(AppHelper::StandardVideoFileTypes.size(), 7);
    QCOMPARE(AppHelper::StandardAudioFileTypes.last(), QString("m4a"));
    // Ties this test to Linux; on another system the word would differ.
    QCOMPARE(AppHelper::OS(), QString("linux"));
    QVERIFY(AppHelper::OSVersion().count('.') == 2);
}

void TestAppHelper::resources()
{
    // The search ignores case but answers with the path as it is stored, with the qrc: prefix. A
    // name that is not found gives an empty string.
    QCOMPARE(AppHelper::findInResources("ChangeLog.txt"), QString("qrc:/resources/ChangeLog.txt"));
    QCOMPARE(AppHelper::findInResources("CHANGELOG.TXT"), QString("qrc:/resources/ChangeLog.txt"));
    QCOMPARE(AppHelper::findInResources("NoSuchFile.svg"), QString());
    // Here a part of the name is enough, again in any case, and every match is returned.
    const QList<QString> qm = AppHelper::findAllInResources("SIGMORA_");
    QVERIFY(qm.contains("qrc:/resources/translations/Sigmora_en-US.qm"));
    QVERIFY(qm.contains("qrc:/resources/translations/Sigmora_ru-RU.qm"));
}

void TestAppHelper::finderScriptEscapesThePath()
{
    RecordingRunner runner;
    AppHelper::setProcessRunner(&runner);
    // The path holds quotes and backslashes on purpose. Put into the script as it is, its first
    // quote would end the AppleScript string, and the text after a later one would be read as
    // commands. Escaped, \c" becomes \\c\" and the whole path stays one string.
    const QString path = QStringLiteral("/data/a \"b\" \\c\" & do shell script \"rm -rf ~");
    QVERIFY(AppHelper::showInFinder(path));
    QCOMPARE(runner.programs, QStringList{"/usr/bin/osascript"});
    // Each script line goes in its own -e argument, and the arguments are passed as a list, so no
    // shell splits or interprets them.
    const QStringList expected{
        "-e", "tell application \"Finder\"",
        "-e", "activate",
        "-e", "select POSIX file \"/data/a \\\"b\\\" \\\\c\\\" & do shell script \\\"rm -rf ~\"",
        "-e", "end tell",
        "-e", "return",
    };
    QCOMPARE(runner.lastArguments, expected);
    // A nonzero exit code of the command is the only sign of failure, and showInFinder turns it
    // into false.
    runner.exitCode = 1;
    QVERIFY(!AppHelper::showInFinder("/x"));
    // The runner is a local object, so the global pointer to it must be cleared before it goes out
    // of scope.
    AppHelper::setProcessRunner(nullptr);
}

void TestAppHelper::showInFolderOpensTheFolder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("record.edf");
    // The file has to exist, so that the helper can tell a file, whose parent folder is opened,
    // from a folder, which is opened itself.
    QFile(file).open(QIODevice::WriteOnly);
    AppHelper::setDesktopOpener([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    m_opened.clear();
    AppHelper::showInFolder(file);
    AppHelper::showInFolder(dir.path());
    // Unlike showInFolder, openExplorer passes on the path it is given: the third URL is the file,
    // not its folder.
    AppHelper::openExplorer(file);
    AppHelper::setDesktopOpener({});
    QCOMPARE(m_opened, (QList<QUrl>{QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.path()),
                                    QUrl::fromLocalFile(file)}));
}

// Local files and links go to the first launcher on the PATH, as Qt looks for one; a file manager of its own it
// never runs, and the browser the environment names only for web links.
void TestAppHelper::launchersOfThePlatforms_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("forFiles");
    QTest::addColumn<QString>("forLinks");
    // The order of the programs in the row does not matter: xdg-open is preferred to firefox
    // although it comes second.
    QTest::newRow("X11, xdg-open") << "xcb" << QStringList{"firefox", "xdg-open"} << "" << "xdg-open" << "xdg-open";
    QTest::newRow("X11, nothing") << "xcb" << QStringList{} << "" << "" << "";
    QTest::newRow("X11, a file manager only") << "xcb" << QStringList{"nautilus"} << "" << "" << "";
    QTest::newRow("Wayland, a browser") << "wayland" << QStringList{"opera", "firefox"} << "" << "firefox" << "firefox";
    // The named browser is used for links alone; files still go to firefox, found on the PATH.
    QTest::newRow("X11, the browser named") << "xcb" << QStringList{"firefox", "lynx"} << "lynx" << "firefox" << "lynx";
    QTest::newRow("X11, a browser named but missing") << "xcb" << QStringList{} << "lynx" << "" << "";
    // The offscreen and minimal platforms have no launcher, even with xdg-open on the PATH.
    QTest::newRow("offscreen, xdg-open") << "offscreen" << QStringList{"xdg-open"} << "" << "" << "";
    QTest::newRow("minimal, xdg-open") << "minimal" << QStringList{"xdg-open"} << "" << "" << "";
}

void TestAppHelper::launchersOfThePlatforms()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, programs);
    QFETCH(QString, browser);
    QFETCH(QString, forFiles);
    QFETCH(QString, forLinks);
    if (QFileInfo::exists("/.flatpak-info") || qEnvironmentVariableIsSet("SNAP"))
        SIGMORA_SKIP_HERE("inside a Flatpak or Snap the portal opens files");
    QTemporaryDir bin;
    // Empty scripts are enough, because the lookup only needs an executable file of the right name
    // and nothing here starts it. Without the execute permission it would be passed over.
    for (const QString& program : std::as_const(programs)) {
        QFile script(bin.filePath(program));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    const QByteArray named = qgetenv("BROWSER");
    const QByteArray chosen = qgetenv("DEFAULT_BROWSER");
    // The PATH is narrowed to the temporary folder, so programs installed on the test machine
    // cannot change the outcome.
    qputenv("PATH", QFile::encodeName(bin.path()));
    qputenv("BROWSER", browser.toLocal8Bit());
    qunsetenv("DEFAULT_BROWSER");
    // All answers are collected before the environment is restored, and compared after. A failing
    // QCOMPARE returns at once, and would otherwise leave the PATH pointing to a deleted folder
    // for the tests that follow.
    const bool found = AppHelper::hasDesktopLauncher(platform);
    const QString files = QFileInfo(AppHelper::desktopLauncher(platform, false)).fileName();
    const QString links = QFileInfo(AppHelper::desktopLauncher(platform, true)).fileName();
    qputenv("PATH", path);
    for (const auto& [name, value] : {std::pair{"BROWSER", named}, std::pair{"DEFAULT_BROWSER", chosen}}) {
        // qgetenv gives a null array for an unset variable, which must be unset again: putting
        // back an empty value would leave it defined.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QCOMPARE(files, forFiles);
    QCOMPARE(links, forLinks);
    // Having a launcher means having one for files; a browser that serves links does not count by
    // itself.
    QCOMPARE(found, !forFiles.isEmpty());
}

namespace {

// Kept outside the test class because a Qt message handler is a plain function and cannot capture
// anything.
QStringList s_printed;

void keepPrinted(QtMsgType, const QMessageLogContext&, const QString& text)
{
    s_printed << text;
}

} // namespace

// Where nothing can show a file (here the offscreen platform), the studio does not ask Qt, which would print the
// path, a subject's folder, on stderr: only the message names it.
void TestAppHelper::withoutALauncherNothingIsPrinted()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Subjects/Smith Anna [4f6c1a52]/2024-05-14_10-02-11");
    // The folder and the file are really created, so that a missing path cannot be the reason for
    // the messages.
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/record.edf";
    QFile(file).open(QIODevice::WriteOnly);
    AnsweringPrompt prompt;
    s_printed.clear();
    // The handler replaces normal output for these two calls alone. It is put back before the
    // checks, so that messages from the checks do not end up in the list.
    const QtMessageHandler before = qInstallMessageHandler(keepPrinted);
    AppHelper::showInFolderOrSay(file);
    AppHelper::openFileOrSay(file);
    qInstallMessageHandler(before);
    QVERIFY2(s_printed.isEmpty(), qPrintable(s_printed.join('\n')));
    // One message from each call, and each must carry the full path, since it was printed nowhere
    // else.
    QCOMPARE(prompt.messages.size(), 2);
    for (const QString& message : std::as_const(prompt.messages))
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
}

// Every written file is named in the console; where the desktop has nothing to show or open it with (no
// file manager), a message names the path instead of nothing at all.
void TestAppHelper::savedFilesSayWhereTheyWent()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    QFile(file).open(QIODevice::WriteOnly);
    const QString shown = QDir::toNativeSeparators(file);
    AnsweringPrompt prompt;
    QList<QUrl> asked;
    // The opener captures this by reference, so changing it later makes the same opener refuse.
    bool desktopTakesIt = true;
    AppHelper::setDesktopOpener([&](const QUrl& url) {
        asked << url;
        return desktopTakesIt;
    });
    // Emptied first, because the console text is shared by the process and the path is counted in
    // it below.
    GlobalConsole::ClearText();

    AppHelper::fileSaved(file, AppHelper::SavedThen::OpenFile);
    AppHelper::fileSaved(file, AppHelper::SavedThen::ShowFolder);
    AppHelper::fileSaved(file, AppHelper::SavedThen::ConsoleOnly);
    // Two requests for three saves: OpenFile asks for the file, ShowFolder for its folder, and
    // ConsoleOnly for nothing. The console still names the file each time.
    QCOMPARE(asked, (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path())}));
    QVERIFY(prompt.messages.isEmpty());
    QCOMPARE(GlobalConsole::currentText().count(shown), 3);

    desktopTakesIt = false;
    AppHelper::fileSaved(file, AppHelper::SavedThen::OpenFile);
    AppHelper::fileSaved(file, AppHelper::SavedThen::ShowFolder);
    AppHelper::showInFolderOrSay(file);
    // One message for each refused request; the last came from showInFolderOrSay, which saves
    // nothing and so must not speak of saving.
    QCOMPARE(prompt.messages.size(), 3);
    for (const QString& message : std::as_const(prompt.messages))
        QVERIFY2(message.contains(shown) && message.contains("No program"), qPrintable(message));
    // a folder the user asked to see (the program's, a record's) was not just saved there
    QVERIFY2(prompt.messages.at(1).contains("Saved to"), qPrintable(prompt.messages.at(1)));
    QVERIFY2(!prompt.messages.at(2).contains("Saved"), qPrintable(prompt.messages.at(2)));

    // Nothing to open: the message names the file alone.
    AppHelper::fileSaved(file, AppHelper::SavedThen::Say);
    QCOMPARE(prompt.messages.size(), 4);
    QVERIFY(prompt.messages.last().contains(shown) && !prompt.messages.last().contains("No program"));
    // The opener refers to local variables of this test and must not outlive them.
    AppHelper::setDesktopOpener({});
}

void TestAppHelper::restartStartsTheProgram()
{
    RecordingRunner runner;
    AppHelper::setProcessRunner(&runner);
    AppHelper::restart(QList<QString>{"--lang", "ru"});
    AppHelper::setProcessRunner(nullptr);
    // The program started again is the running one, taken from its first argument. It gets just
    // the arguments passed to restart.
    QCOMPARE(runner.detached, QStringList{QCoreApplication::arguments().first()});
    QCOMPARE(runner.lastArguments, (QStringList{"--lang", "ru"}));
}

void TestAppHelper::questionsGoToThePrompt()
{
    AnsweringPrompt prompt;
    // One reply per question, in order: the index of the button pressed, or -1 for a closed box. A
    // plain question is true only for button 0, so 0 and 1 give true and false here.
    prompt.answers = {0, 1, -1, 2, 1, 0};
    QVERIFY(AppHelper::confirmDialog("Title", "Sure?"));
    QVERIFY(!AppHelper::confirmDialog("Title", "Sure?", UserPrompt::Warning, {"Drop", "Keep"}));
    // Closed, cancelled, the second button, the first.
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), -1);
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), -1);
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), 0);
    // With a cancel button the result is not the button's index: the first button gives 1, the
    // second 0, and the third or closing the box gives -1. Other labels do not change this.
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?", UserPrompt::Question, {"Save", "Discard", "Back"}), 1);

    QCOMPARE(prompt.questions.size(), 6);
    const UserPrompt::Query& first = prompt.questions[0];
    QCOMPARE(first.title, QString("Title"));
    QCOMPARE(first.text, QString("Sure?"));
    QCOMPARE(first.icon, UserPrompt::Question);
    QCOMPARE(first.buttons, (QList<QString>{"Yes", "No"}));
    // A two-button question names no cancel button, while the three-button one below marks index
    // 2.
    QCOMPARE(first.cancelButton, -1);
    QVERIFY(first.staysOnTop);
    QVERIFY(first.checkBoxText.isEmpty());
    QCOMPARE(prompt.questions[1].buttons, (QList<QString>{"Drop", "Keep"}));
    QCOMPARE(prompt.questions[1].icon, UserPrompt::Warning);
    QCOMPARE(prompt.questions[2].buttons, (QList<QString>{"Ok", "No", "Cancel"}));
    QCOMPARE(prompt.questions[2].cancelButton, 2);
    QCOMPARE(prompt.questions[5].buttons, (QList<QString>{"Save", "Discard", "Back"}));
}

void TestAppHelper::checkBoxQuestions()
{
    AnsweringPrompt prompt;
    bool state = false;
    prompt.answers = {1};
    prompt.checks = {true};
    // The answer is "No", yet the ticked box is still stored: the state is written whatever button
    // was pressed.
    QVERIFY(!AppHelper::confirmDialogWithCheckBox("T", "Text", "Do not ask again", &state, "color: red;"));
    QVERIFY(state);
    // Refers into the list of questions, so it must not be used after the next question is added.
    const UserPrompt::Query& confirm = prompt.questions.last();
    QCOMPARE(confirm.buttons, (QList<QString>{"Ok", "No"}));
    QCOMPARE(confirm.checkBoxText, QString("Do not ask again"));
    QCOMPARE(confirm.checkBoxStyle, QString("color: red;"));
    // The box starts from the value the state had before the call, which was false here; in the
    // next question it starts ticked.
    QVERIFY(!confirm.checked);
    QVERIFY(!confirm.staysOnTop);

    prompt.answers = {0};
    prompt.checks = {false};
    QVERIFY(AppHelper::infoDialogWithCheckBox("T", "Text", "Show again", &state));
    QVERIFY(!state);
    QCOMPARE(prompt.questions.last().buttons, QList<QString>{"Ok"});
    QVERIFY(prompt.questions.last().checked);
    QCOMPARE(prompt.questions.last().icon, UserPrompt::Information);

    // Without a check box the state is left alone, and no state is needed.
    bool untouched = true;
    prompt.answers = {0, 0};
    // The prompt reports an unticked box, but as the question has no box text, that reply must not
    // reach the state.
    prompt.checks = {false, false};
    QVERIFY(AppHelper::confirmDialogWithCheckBox("T", "Text", QString(), &untouched));
    QVERIFY(untouched);
    QVERIFY(AppHelper::confirmDialogWithCheckBox("T", "Text", "Again", nullptr));
}

void TestAppHelper::messagesGoToThePrompt()
{
    AnsweringPrompt prompt;
    AppHelper::warningMessage("Disk is full", "Recording");
    AppHelper::warningMessage("Done", QString(), UserPrompt::Information);
    // The text is the first argument and the title the second. Without an icon argument a message
    // counts as a warning.
    QCOMPARE(prompt.messages, (QList<QString>{"Disk is full", "Done"}));
    QCOMPARE(prompt.titles, (QList<QString>{"Recording", QString()}));
    QCOMPARE(prompt.icons, (QList<UserPrompt::Icon>{UserPrompt::Warning, UserPrompt::Information}));
}

void TestAppHelper::withoutAPromptQuestionsAreClosed()
{
    // No one can answer: the message goes to the log, and each question gets the answer of a closed box.
    QTest::ignoreMessage(QtWarningMsg, "Recording: Disk is full");
    AppHelper::warningMessage("Disk is full", "Recording");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Sure\\?$"));
    QVERIFY(!AppHelper::confirmDialog("Title", "Sure?"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Save\\?$"));
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), -1);
    bool state = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Note$"));
    // An information box has nothing to decline, so it gives true even when no one can answer, and
    // the state keeps its value.
    QVERIFY(AppHelper::infoDialogWithCheckBox("T", "Note", "Show again", &state));
    QVERIFY(state);
}

void TestAppHelper::clearListDeletesAtOnce()
{
    // QPointer turns null when its object is deleted. No event loop runs here, so the check fails
    // if the deletion is merely scheduled.
    QPointer<QObject> a = new QObject;
    // The null entry checks that gaps in the list are tolerated. The list owns the objects, and is
    // emptied so that no dangling pointers remain.
    QList<QObject*> list{a.data(), nullptr, new QObject};
    AppHelper::clearList(list);
    QVERIFY(list.isEmpty());
    QVERIFY(a.isNull());
}

void TestAppHelper::windowOrScreenSize()
{
    // No window is active yet, so the size comes from the screen; only its validity can be
    // checked, as screens differ.
    QVERIFY(AppHelper::activeWindowOrScreenSize().isValid());
    QWindow window;
    window.resize(320, 200);
    window.show();
    window.requestActivate();
    // Activation comes through the event loop, so the size may be compared only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(AppHelper::activeWindowOrScreenSize(), QSize(320, 200));
    // A popup over the window takes the focus; the window stays the one measured.
    QWindow popup;
    popup.setTransientParent(&window);
    popup.setFlags(Qt::Popup);
    popup.resize(40, 30);
    popup.show();
    popup.requestActivate();
    // A platform may refuse to activate the popup; the check is then left out instead of failing.
    if (QTest::qWaitForWindowActive(&popup))
        QCOMPARE(AppHelper::activeWindowOrScreenSize(), QSize(320, 200));
}

void TestAppHelper::changeLogSections_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("blocks");
    // A block is the version line followed by the lines of the chosen language, without the tags.
    // The unknown, unclosed tag is kept as ordinary text in both languages.
    const QStringList russian{"1.7.26 (2026-02-23)\n+ [macOS] Общие папки\n* Исправлено",
                              "1.7.25 (2025-12-01)\n+ Только по-русски",
                              "1.7.24\n<broken>\n+ never closed"};
    // The version with Russian alone shrinks to its version line in English.
    const QStringList english{"1.7.26 (2026-02-23)\n+ [macOS] Shared folders\n* Fixed rows\n+ [Android] Phone pairing",
                              "1.7.25 (2025-12-01)",
                              "1.7.24\n<broken>\n+ never closed"};
    QTest::newRow("ru-RU") << "ru-RU" << russian;
    // A language with no section of its own gets the Russian text, not the English.
    QTest::newRow("de-DE falls to Russian") << "de-DE" << russian;
    QTest::newRow("en-US") << "en-US" << english;
    QTest::newRow("en_EN") << "en_EN" << english;
}

void TestAppHelper::changeLogSections()
{
    QFETCH(QString, language);
    QFETCH(QStringList, blocks);
    QCOMPARE(AppHelper::changeLogBlocks(QString::fromUtf8(kChangeLog), language), blocks);
}

void TestAppHelper::changeLogHtmlAndJson()
{
    const QList<QString> blocks = AppHelper::changeLogBlocks(QString::fromUtf8(kChangeLog), "en-US");
    // Two blocks go in but only one comes out: the version without entries is left out. The
    // [macOS] mark is removed, and the [Android] entry does not appear at all.
    const QString html = AppHelper::changeLogHtml(blocks.mid(0, 2));
    QCOMPARE(html, QString("<style> .bull { padding-left: 2px; padding-right: 2px; font-weight: bold; } </style>"
                           "<b>1.7.26 <span style=\"color: #999; font-weight: normal\">(2026-02-23)</span></b>"
                           "<table cellspacing=\"6\">"
                           "<tr><td class=\"bull\">+</td><td>Shared folders</td></tr>"
                           "<tr><td class=\"bull\">*</td><td>Fixed rows</td></tr>"
                           "</table><br><br><br>"));
    const QJsonArray json = AppHelper::changeLogJson(blocks);
    QCOMPARE(json.size(), 2); // the English-less 1.7.25 has its version line alone
    QCOMPARE(json.at(0).toObject().value("version").toString(), QString("1.7.26 (2026-02-23)"));
    // Unlike the HTML, the JSON keeps every entry together with its platform mark.
    QCOMPARE(json.at(0).toObject().value("changes").toArray(),
             (QJsonArray{"+ [macOS] Shared folders", "* Fixed rows", "+ [Android] Phone pairing"}));
    QCOMPARE(json.at(1).toObject().value("version").toString(), QString("1.7.24"));
    QCOMPARE(AppHelper::changeLogHtml({}),
             QString("<style> .bull { padding-left: 2px; padding-right: 2px; font-weight: bold; } </style>"));
}

void TestAppHelper::changeLogFromResourcesIsCached()
{
    QCOMPARE(AppHelper::translatedChangeLogPath(), QString("qrc:/resources/ChangeLog.txt"));
    // The language is set before the blocks are read, because they are cached afterwards.
    LanguageContext::setLanguage("en-US");
    const QList<QString> blocks = AppHelper::translatedChangeLogBlocks();
    QVERIFY(!blocks.isEmpty());
    // Tied to the newest entry of the bundled change log, so adding a version on top means
    // updating this test.
    QVERIFY(blocks.first().startsWith("0.1.0 (2026-12-15)\n+ Toolkit services"));
    QTemporaryDir dir;
    QFile other(dir.filePath("ChangeLog.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("9.9.9\n<en-US>\n+ other\n</en-US>\n");
    other.close();
    // Once the cache is filled the path argument has no effect: a different file still gives the
    // first blocks.
    QCOMPARE(AppHelper::translatedChangeLogBlocks(other.fileName()), blocks);
    const QJsonArray json = AppHelper::translatedChangeLogJson();
    QCOMPARE(json.at(0).toObject().value("version").toString(), QString("0.1.0 (2026-12-15)"));
    QVERIFY(!AppHelper::translatedChangeLog().contains(QString::fromUtf8("Файлы")));
    QVERIFY(AppHelper::translatedChangeLog().contains("<td>EDF+ and BDF+ record files with annotations</td>"));
}

void TestAppHelper::languages()
{
    const QList<QString> codes = LanguageContext::availableLanguages();
    QVERIFY(codes.contains("en-US"));
    QVERIFY(codes.contains("ru-RU"));
    // The order matters, because the first code is the last resort when a language cannot be
    // found.
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    // The code is returned as the file name spells it, here with an underscore, while the
    // registered codes use a hyphen. Lookup does not convert between them, as the next check
    // shows.
    QCOMPARE(LanguageContext::codeOfFile(":/translations/ArdenaPro_ru_RU.qm"), QString("ru_RU"));
    QVERIFY(!LanguageContext::hasLanguage("ru_ru"));

    QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US"));
    QCOMPARE(LanguageContext::currentLanguage(), QString("en-US"));
    QVERIFY(!LanguageContext::Instance()->loadExistingLanguage("xx-XX"));

    // A text can be fetched in another language without switching to it: the application is still
    // in English here.
    QCOMPARE(LanguageContext::translate("Generic", "Not now", "ru-RU"), QString::fromUtf8("Не сейчас"));
    QCOMPARE(LanguageContext::translate("Generic", "Not now", "en-US"), QString("Not now"));
    // A text or a language without a translation gives back the source text, never an empty
    // string.
    QCOMPARE(LanguageContext::translate("Generic", "Unknown text", "ru-RU"), QString("Unknown text"));
    QCOMPARE(LanguageContext::translate("Generic", "Not now", "xx-XX"), QString("Not now"));

    // The text comes before the context here, the reverse of translate. The empty key holds the
    // untranslated source.
    const QMap<QString, QString> all = LanguageContext::multilingualTranslate("Cancel", "Generic");
    QCOMPARE(all.value(""), QString("Cancel"));
    QCOMPARE(all.value("ru-RU"), QString::fromUtf8("Отмена"));
    QCOMPARE(all.value("en-US"), QString("Cancel"));

    // Installing Russian makes tr() of the application speak it.
    QCOMPARE(LanguageContext::setLanguage("ru-RU"), QString("ru-RU"));
    QCOMPARE(QCoreApplication::translate("Generic", "Yes"), QString::fromUtf8("Да"));
    // Checked only if the system language has no translation; otherwise that language would be
    // chosen before the first code.
    if (!LanguageContext::hasLanguage(LanguageContext::systemLanguage())) {
        // Neither the system language nor "en-EN" is registered: the first code is used.
        QCOMPARE(LanguageContext::setLanguage("de-DE"), codes.first());
    }
    // The language applies to the whole process, so English is put back for the tests that follow.
    LanguageContext::setLanguage("en-US");
}

void TestAppHelper::autoDetectLanguage()
{
    // The detected code has an underscore, and a system in neither language counts as English.
    const QString fromSystem = LanguageContext::systemLanguage().startsWith("ru") ? "ru_RU" : "en_US";
    QCOMPARE(LanguageContext::AutoDetectLanguage("/no/such/Settings.xml"), fromSystem);
    QTemporaryDir dir;
    // Each call overwrites the same file. The QFile is destroyed on return, which flushes and
    // closes it before the path is read.
    auto settings = [&dir](const QByteArray& body) {
        QFile f(dir.filePath("Settings.xml"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(body);
        return f.fileName();
    };
    QCOMPARE(LanguageContext::AutoDetectLanguage(settings("<Settings><Language>ru_RU</Language></Settings>")), QString("ru_RU"));
    // The first Language element decides, and no enclosing Settings element is needed.
    QCOMPARE(LanguageContext::AutoDetectLanguage(settings("<Language>en_US</Language><Language>ru_RU</Language>")), QString("en_US"));
    // A language other than the supported ones is ignored in favour of the system's, as if the
    // file were missing.
    QCOMPARE(LanguageContext::AutoDetectLanguage(settings("<Language>de_DE</Language>")), fromSystem);
}

// The full main is needed here, not the guiless one, because the tests show windows and ask for
// the screen size.
QTEST_MAIN(TestAppHelper)
#include "tst_apphelper.moc"
