/*
 * Bundles application-wide services: quitting and restarting, naming the system and the version,
 * asking the user, opening files and links, and searching the built-in resources. Dialogs go
 * through UserPrompt::instance(). openExplorer, openLink and openContainingFolder all end in
 * openOnTheDesktop, which tries a replacement opener, then Qt, then a launcher program. The
 * methods ending in OrSay add a message with the location when opening fails. The opener and the
 * process runner are static state shared by all callers and set without a lock, so they should be
 * in place before other threads use them.
 */
#include "core/apphelper.h"

#include "core/corelog.h"
#include "core/globalconsole.h"
#include "core/processrunner.h"
#include "core/texthelper.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QWindow>

// Lower-case endings without a dot, here and in the two lists below. getFileFilterString takes
// them as they are and puts the "*." in front.
QList<QString> AppHelper::StandardImageFileTypes{"jpg", "png", "jpeg", "bmp"};
QList<QString> AppHelper::StandardVideoFileTypes{"avi", "mpg", "mpeg", "mp4", "mov", "mkv", "webm"};
QList<QString> AppHelper::StandardAudioFileTypes{"mp3", "aac", "wav", "flac", "ogg", "opus", "wma", "m4a"};

namespace {

// Not owned. Null selects the built-in runner, and a runner set here must outlive its use or be
// reset to null first.
ProcessRunner* s_runner = nullptr;

const QList<QString>& resourcePaths()
{
    // The resource tree is walked once, on the first call; resources registered after that are not
    // found.
    static const QList<QString> paths = [] {
        QList<QString> list;
        QDirIterator it(QStringLiteral(":"), QDirIterator::Subdirectories);
        while (it.hasNext())
            list.append(it.next());
        return list;
    }();
    return paths;
}

QString asResourceUrl(const QString& path)
{
    // ":/images/a.png" becomes "qrc:/images/a.png", the URL form of the same resource. Other paths
    // pass unchanged.
    return path.startsWith(QLatin1Char(':')) ? QStringLiteral("qrc") + path : path;
}

QString generic(const char* text)
{
    // Looked up on each call, so a translator installed later takes effect.
    return QCoreApplication::translate("Generic", text);
}

} // namespace

void AppHelper::quit()
{
    QCoreApplication::quit();
}

void AppHelper::restart(QList<QString> arguments)
{
    // quit only asks the event loop to end and returns, so the lines below still run and start the
    // new process while this one is closing.
    QCoreApplication::quit();
    const QStringList all = QCoreApplication::arguments();
    const QString program = all.isEmpty() ? QCoreApplication::applicationFilePath() : all.first();
    qCDebug(lcCore) << "Restart" << program;
    processRunner()->startDetached(program, arguments);
}

void AppHelper::restart()
{
    // The first argument is the program itself, which the other overload puts in front again.
    restart(QCoreApplication::arguments().mid(1));
}

// Reduces the names Qt reports to one word per system family. The product type is searched first;
// the kernel type decides only when no word matches. "debian" on "linux" gives "linux", "freebsd"
// on "freebsd" gives "unix".
QString AppHelper::OSWord(const QString& productType, const QString& kernelType)
{
    const QString type = productType.toLower();
    auto has = [&type](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (type.contains(QLatin1String(word)))
                return true;
        }
        return false;
    };
    if (has({"windows", "winrt"}))
        return QStringLiteral("windows");
    // Android runs on a Linux kernel too, so it must be recognised before the kernel type is
    // looked at.
    if (has({"android"}))
        return QStringLiteral("android");
    if (has({"osx", "mac"}))
        return QStringLiteral("macos");
    if (has({"ios"}))
        return QStringLiteral("ios");
    if (has({"tvos"}))
        return QStringLiteral("tvos");
    if (has({"watchos"}))
        return QStringLiteral("watchos");
    if (has({"ubuntu", "linux", "manjaro", "centos", "fedora", "raspberry"}))
        return QStringLiteral("linux");
    // Debian, Arch, openSUSE and the rest report their own names on a Linux kernel.
    if (kernelType.compare(QLatin1String("linux"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("linux");
    return QStringLiteral("unix");
}

QString AppHelper::OS()
{
    // Worked out once, as the system cannot change while the program runs.
    static const QString word = OSWord(QSysInfo::productType(), QSysInfo::kernelType());
    return word;
}

QString AppHelper::OSName()
{
    return QOperatingSystemVersion::current().name();
}

QString AppHelper::OSVersion()
{
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString AppHelper::appVersion(bool full)
{
    QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty() || v.contains(QLatin1String("CURRENT_PROJECT"), Qt::CaseInsensitive))
        v = QStringLiteral("1.7.25");
    if (v.count(QLatin1Char('.')) == 3)
        v = v.left(v.lastIndexOf(QLatin1Char('.')));
    if (!full && v.count(QLatin1Char('.')) == 2)
        v = v.left(v.lastIndexOf(QLatin1Char('.')));
    return v;
}

void AppHelper::warningMessage(QString text, QString title, UserPrompt::Icon icon)
{
    UserPrompt::instance()->message(text, title, icon);
}

bool AppHelper::confirmDialog(QString title, QString text, UserPrompt::Icon icon, QList<QString> buttons)
{
    UserPrompt::Query question;
    question.title = title;
    question.text = text;
    question.icon = icon;
    // Captions the caller leaves out fall back to the translated defaults, so a list with one
    // entry renames only the first button.
    question.buttons = {buttons.value(0, generic("Yes")), buttons.value(1, generic("No"))};
    // Only the first button means yes; any other answer counts as no.
    return UserPrompt::instance()->ask(question).button == 0;
}

int AppHelper::confirmDialogWithCancel(QString title, QString text, UserPrompt::Icon icon, QList<QString> buttons)
{
    UserPrompt::Query question;
    question.title = title;
    question.text = text;
    question.icon = icon;
    question.buttons = {buttons.value(0, generic("Ok")), buttons.value(1, generic("No")),
                        buttons.value(2, generic("Cancel"))};
    question.cancelButton = 2;
    // Gives 1 for the first button, 0 for the second and -1 for anything else. Callers must
    // compare with these values, since -1 is true as a condition as well.
    switch (UserPrompt::instance()->ask(question).button) {
    case 0:
        return 1;
    case 1:
        return 0;
    default:
        return -1;
    }
}

namespace {

// Common body of the two dialogs with a check box; withNo decides whether there is a second
// button. state may be null: the box then starts unchecked and its final value is dropped.
bool checkBoxDialog(QString title, QString text, QString checkBoxText, bool* state, QString style,
                    UserPrompt::Icon icon, QWidget* parent, bool withNo)
{
    UserPrompt::Query question;
    question.title = title;
    question.text = text;
    question.icon = icon;
    question.buttons = {generic("Ok")};
    if (withNo)
        question.buttons.append(generic("No"));
    question.checkBoxText = checkBoxText;
    question.checkBoxStyle = style;
    question.checked = state && *state;
    question.parent = parent;
    question.staysOnTop = false;
    const UserPrompt::Answer answer = UserPrompt::instance()->ask(question);
    // The box is read back whichever button was pressed, so *state can change although the method
    // returns false.
    if (state && !checkBoxText.isEmpty())
        *state = answer.checked;
    return answer.button == 0;
}

} // namespace

bool AppHelper::confirmDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                          QString checkBoxStyle, UserPrompt::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, state, checkBoxStyle, icon, parent, true);
}

bool AppHelper::infoDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                       QString checkBoxStyle, UserPrompt::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, state, checkBoxStyle, icon, parent, false);
}

void AppHelper::clearList(QList<QObject*>& objects)
{
    // The list owns its objects here. None may appear twice or be the child of an earlier one,
    // because it would be deleted a second time; null entries do no harm.
    for (QObject* object : std::as_const(objects))
        delete object;
    objects.clear();
}

QString AppHelper::getFileFilterString(QString title, QList<QString> extensions)
{
    QString result = title.isEmpty() ? QString() : title + QLatin1Char(' ');
    if (extensions.isEmpty())
        return result;
    QStringList patterns;
    // Works on a copy of each entry, so the caller's list stays unchanged. "png", ".png" and
    // "*.png" all become "*.png", and an entry with nothing left is dropped.
    for (QString extension : extensions) {
        if (extension.startsWith(QLatin1String("*.")))
            extension.remove(0, 2);
        else if (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            patterns.append(QStringLiteral("*.") + extension);
    }
    return result + QLatin1Char('(') + TextHelper::join(patterns, QStringLiteral(" ")) + QStringLiteral(");");
}

namespace {

std::function<bool(const QUrl&)>& desktopOpener()
{
    // Returned by reference so that setDesktopOpener can replace it. An empty function means there
    // is no replacement.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// Where the system opens files (macOS, Windows) or the desktop portal does (inside a Flatpak or a Snap), Qt is
// asked; elsewhere the studio starts the launcher.
bool qtOpensIt()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Flatpak places this file in its sandboxes, and Snap sets the variable for the programs it
    // starts.
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
#else
    return true;
#endif
}

// A platform without a desktop (tests, a server) opens nothing.
bool noDesktop(const QString& platform)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
#else
    Q_UNUSED(platform)
    return false;
#endif
}

bool openOnTheDesktop(const QUrl& url)
{
    // Asked before the platform is looked at, so a replacement also works where there is no
    // desktop.
    if (desktopOpener())
        return desktopOpener()(url);
    const QString platform = QGuiApplication::platformName();
    if (qtOpensIt())
        return !noDesktop(platform) && QDesktopServices::openUrl(url);
    // Started by Qt, a launcher prints on the studio's stderr ("no method available for opening '<path>'", a
    // subject's folder as like as not), and without one Qt says so there itself: the studio starts the one it
    // found, its output going nowhere.
    const QString launcher = AppHelper::desktopLauncher(platform, !url.isLocalFile() && url.scheme() != u"mailto");
    if (launcher.isEmpty())
        return false;
    QProcess process;
    process.setProgram(launcher);
    process.setArguments({QString::fromLatin1(url.toEncoded())});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // True means that the launcher started, not that it managed to open the URL. The launcher
    // keeps running after the QProcess object is gone.
    return process.startDetached();
}

} // namespace

QString AppHelper::desktopLauncher(const QString& platform, bool web)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (noDesktop(platform))
        return QString();
    // The order is the preference: the desktop's own launcher, then the user's browser for web
    // links, then some common browsers. The first one found as an executable wins.
    QStringList candidates{QStringLiteral("xdg-open")};
    if (web) {
        // BROWSER is read only when DEFAULT_BROWSER is not set at all; one that is set but empty
        // hides it, and no browser is added.
        const QString chosen = qEnvironmentVariable("DEFAULT_BROWSER", qEnvironmentVariable("BROWSER"));
        if (!chosen.isEmpty())
            candidates << chosen;
    }
    candidates << QStringLiteral("google-chrome") << QStringLiteral("firefox") << QStringLiteral("mozilla")
               << QStringLiteral("opera");
    for (const QString& candidate : std::as_const(candidates)) {
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
#else
    Q_UNUSED(platform)
    Q_UNUSED(web)
#endif
    return QString();
}

bool AppHelper::hasDesktopLauncher(const QString& platform)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (noDesktop(platform))
        return false;
    // Asks as for a local file, so a browser named only in the environment does not count.
    return qtOpensIt() || !desktopLauncher(platform, false).isEmpty();
#else
    Q_UNUSED(platform)
    return true;
#endif
}

void AppHelper::setDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    // Passing an empty function brings back the normal way of opening.
    desktopOpener() = std::move(opener);
}

bool AppHelper::openExplorer(QString path)
{
    return openOnTheDesktop(QUrl::fromLocalFile(path));
}

bool AppHelper::openLink(const QUrl& url)
{
    return url.isValid() && !url.isEmpty() && openOnTheDesktop(url);
}

void AppHelper::openLinkOrSay(const QUrl& url)
{
    // An invalid or empty link is dropped without a message; the user is told only when opening a
    // usable one failed.
    if (!url.isValid() || url.isEmpty() || openOnTheDesktop(url))
        return;
    // A local file is shown with the separators of the system. For other links toDisplayString
    // leaves out a password.
    const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
    UserPrompt::instance()->message(generic("No program to open it was found on this computer.")
                                        + QStringLiteral("\n") + where,
                                    generic("Open link"), UserPrompt::Information);
}

namespace {

void sayWhereItIs(const QString& path, bool nothingToShowIt)
{
    QString text = generic("Saved to:") + QStringLiteral("\n") + QDir::toNativeSeparators(path);
    if (nothingToShowIt)
        text += QStringLiteral("\n\n") + generic("No program to show it was found on this computer.");
    UserPrompt::instance()->message(text, generic("Saved"), UserPrompt::Information);
}

// A folder or record asked for by the user, not one just written
void sayWhereItStands(const QString& path)
{
    UserPrompt::instance()->message(generic("No program to show it was found on this computer.") + QStringLiteral("\n")
                                        + QDir::toNativeSeparators(path),
                                    generic("Show in folder"), UserPrompt::Information);
}

} // namespace

void AppHelper::fileSaved(const QString& path, SavedThen then)
{
    // The console entry is written whatever follows, so the location stays on record even if no
    // dialog or folder appears.
    GlobalConsole::writeItem(generic("Saved to:") + QLatin1Char(' ') + QDir::toNativeSeparators(path),
                             QStringLiteral("FILE"));
    if (then == SavedThen::ShowFolder)
        showInFolderOrSay(path, true);
    else if (then == SavedThen::OpenFile)
        openFileOrSay(path);
    else if (then == SavedThen::Say)
        sayWhereItIs(path, false);
}

void AppHelper::showInFolderOrSay(const QString& path, bool saved)
{
    if (showInFolder(path))
        return;
    // saved only chooses the wording: a file just written is reported as saved, anything else as
    // something that could not be shown.
    if (saved)
        sayWhereItIs(path, true);
    else
        sayWhereItStands(path);
}

void AppHelper::openFileOrSay(const QString& path)
{
    // The message speaks of a saved file, so this method suits files that have just been written.
    if (!openExplorer(path))
        sayWhereItIs(path, true);
}

QStringList AppHelper::finderScriptArguments(const QString& path)
{
    // Escaped so that no path can end the string literal and add script of its own.
    QString literal = path;
    // Backslashes come first. In the reverse order the backslash put before a quote would itself
    // be doubled, and the quote would end the literal: a"b has to become a\"b, not a\\"b.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QStringList lines{
        QStringLiteral("tell application \"Finder\""),
        QStringLiteral("activate"),
        QStringLiteral("select POSIX file \"%1\"").arg(literal),
        QStringLiteral("end tell"),
        QStringLiteral("return"),
    };
    QStringList arguments;
    // osascript takes each -e as one line of the same script, so the order of the lines must be
    // kept.
    for (const QString& line : lines)
        arguments << QStringLiteral("-e") << line;
    return arguments;
}

bool AppHelper::showInFinder(const QString& path)
{
    // Counts as shown only when the script ends with exit code 0.
    return processRunner()->execute(QStringLiteral("/usr/bin/osascript"), finderScriptArguments(path)) == 0;
}

bool AppHelper::openContainingFolder(const QString& path)
{
    const QFileInfo info(path);
    // A folder is opened itself, a file through its parent: "/data/a/x.txt" opens "/data/a". A
    // path that does not exist is treated like a file.
    return openOnTheDesktop(QUrl::fromLocalFile(info.isDir() ? path : info.path()));
}

void AppHelper::setProcessRunner(ProcessRunner* runner)
{
    s_runner = runner;
}

ProcessRunner* AppHelper::processRunner()
{
    static ProcessRunner system;
    // The built-in runner lives until the program ends; callers must not delete the pointer they
    // get.
    return s_runner ? s_runner : &system;
}

QString AppHelper::findInResources(QString name)
{
    const QList<QString>& paths = resourcePaths();
    // A match in exact case anywhere in the list beats one that differs in case, hence two passes.
    // Only the end of the path is compared: "icon.png" also finds ":/images/bigicon.png", while
    // "/icon.png" does not.
    for (const QString& path : paths) {
        if (path.endsWith(name, Qt::CaseSensitive))
            return asResourceUrl(path);
    }
    for (const QString& path : paths) {
        if (path.endsWith(name, Qt::CaseInsensitive))
            return asResourceUrl(path);
    }
    qCDebug(lcCore) << "Not found" << name;
    return QString();
}

QList<QString> AppHelper::findAllInResources(QString part)
{
    QList<QString> result;
    for (const QString& path : resourcePaths()) {
        // Matches anywhere in the path, folder names included, and ignores case; an empty part
        // returns every resource.
        if (path.contains(part, Qt::CaseInsensitive))
            result.append(asResourceUrl(path));
    }
    return result;
}

QSize AppHelper::activeWindowOrScreenSize()
{
    // The active window as the widgets see it: a popup over it takes the focus but is not the window.
    QWindow* window = QGuiApplication::focusWindow();
    while (window && (window->type() == Qt::Popup || window->type() == Qt::ToolTip) && window->transientParent())
        window = window->transientParent();
    // A popup without a transient parent ends the loop above and is measured itself.
    if (window)
        return window->size();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        return screens.first()->availableSize();
    // With neither a window nor a screen the size is invalid, which callers can test with
    // isValid().
    return QSize(-1, -1);
}
