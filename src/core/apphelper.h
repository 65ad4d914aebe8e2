#pragma once

#include "core/userprompt.h"

#include <QJsonArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class ProcessRunner;
class QObject;
class QUrl;
class QWidget;

// Application-level chores: version and platform words, restart, messages and questions (through the installed
// UserPrompt), file-dialog filters, showing files in their folder, embedded resources and the change log.
class AppHelper
{
public:
    AppHelper() = delete;

    static QList<QString> StandardImageFileTypes;
    static QList<QString> StandardVideoFileTypes;
    static QList<QString> StandardAudioFileTypes;

    static void quit();
    static void restart(QList<QString> arguments);
    static void restart();

    static QString OS();
    static QString OSName();
    static QString OSVersion();
    // The platform word for a product type as QSysInfo reports it; kernelType decides the rest.
    static QString OSWord(const QString& productType, const QString& kernelType);
    static QString appVersion(bool full = true);

    static void warningMessage(QString text, QString title = QString(),
                               UserPrompt::Icon icon = UserPrompt::Warning);
    static bool confirmDialog(QString title, QString text, UserPrompt::Icon icon = UserPrompt::Question,
                              QList<QString> buttons = QList<QString>());
    static int confirmDialogWithCancel(QString title, QString text, UserPrompt::Icon icon = UserPrompt::Question,
                                       QList<QString> buttons = QList<QString>());
    static bool confirmDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                          QString checkBoxStyle = QString(),
                                          UserPrompt::Icon icon = UserPrompt::Question, QWidget* parent = nullptr);
    static bool infoDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                       QString checkBoxStyle = QString(),
                                       UserPrompt::Icon icon = UserPrompt::Information, QWidget* parent = nullptr);

    static void clearList(QList<QObject*>& objects);
    static QString getFileFilterString(QString title, QList<QString> extensions);

    // Selects the file in its folder: the Finder on macOS, the folder in the file manager elsewhere.
    // False when the desktop has nothing to show it with.
    static bool showInFolder(const QString& path);
    // Opens the file with the desktop's program for it; false when there is none to ask.
    static bool openExplorer(QString path);
    // Tells where a written file went: a console line naming it, then its folder shown, the file opened, a
    // message naming it, or nothing more. When the desktop cannot show or open it, the message names the
    // path instead, so that nothing is saved unseen.
    enum class SavedThen { ShowFolder, OpenFile, Say, ConsoleOnly };
    static void fileSaved(const QString& path, SavedThen then);
    // The folder of a path shown, or the file opened; when the desktop cannot, a message says where it is (as
    // where it was saved to, for a file just written).
    static void showInFolderOrSay(const QString& path, bool saved = false);
    static void openFileOrSay(const QString& path);
    // The osascript arguments that select a path in the Finder; the path is an escaped string literal.
    static QStringList finderScriptArguments(const QString& path);
    static bool showInFinder(const QString& path);
    static bool openContainingFolder(const QString& path);
    // Opens a link (a web page, a mail address, a file) with the desktop's program for it; false when there is
    // none. The OrSay form says so in a message naming the link.
    static bool openLink(const QUrl& url);
    static void openLinkOrSay(const QUrl& url);
    // Whether the platform (QGuiApplication::platformName) has a program to hand local files and folders to: a
    // launcher (desktopLauncher), the portal in a Flatpak or Snap, the system itself on macOS and Windows; the
    // offscreen and minimal platforms have none.
    static bool hasDesktopLauncher(const QString& platform);
    // The program that X11 and Wayland hand files and links to, as Qt looks for it: "xdg-open", for a web link
    // the browser $DEFAULT_BROWSER or $BROWSER names, else a browser; empty where there is none (and on macOS
    // and Windows, whose systems open them). The studio starts it itself, its output kept off the studio's.
    static QString desktopLauncher(const QString& platform, bool web);
    // How a file, folder or link reaches the desktop's program for it: the launcher, or QDesktopServices where
    // the system or a portal opens it, unless a test puts a stand-in; an empty one gives the default back. It
    // answers whether the desktop took it.
    static void setDesktopOpener(std::function<bool(const QUrl&)> opener);
    static void setProcessRunner(ProcessRunner* runner);
    static ProcessRunner* processRunner();

    static QString findInResources(QString name);
    static QList<QString> findAllInResources(QString part);
    static QSize activeWindowOrScreenSize();

    static QString translatedChangeLogPath();
    static QList<QString> translatedChangeLogBlocks(QString path = QString());
    static QString translatedChangeLog(QString path = QString());
    static QJsonArray translatedChangeLogJson(QString path = QString());
    // The steps behind the cached change log: sections of one language, then HTML or JSON.
    static QList<QString> changeLogBlocks(QString text, const QString& language);
    static QString changeLogHtml(const QList<QString>& blocks);
    static QJsonArray changeLogJson(const QList<QString>& blocks);
};
