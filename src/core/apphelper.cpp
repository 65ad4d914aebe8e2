#include "core/apphelper.h"

#include "core/processrunner.h"
#include "core/texthelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

QList<QString> AppHelper::StandardImageFileTypes{"jpg", "png", "jpeg", "bmp"};
QList<QString> AppHelper::StandardVideoFileTypes{"avi", "mpg", "mpeg", "mp4", "mov", "mkv", "webm"};
QList<QString> AppHelper::StandardAudioFileTypes{"mp3", "aac", "wav", "flac", "ogg", "opus", "wma", "m4a"};

namespace {

ProcessRunner* s_runner = nullptr;

const QList<QString>& resourcePaths()
{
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
    return path.startsWith(QLatin1Char(':')) ? QStringLiteral("qrc") + path : path;
}

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

void AppHelper::quit()
{
    QCoreApplication::quit();
}

void AppHelper::restart(QList<QString> arguments)
{
    QCoreApplication::quit();
    const QStringList all = QCoreApplication::arguments();
    const QString program = all.isEmpty() ? QCoreApplication::applicationFilePath() : all.first();
    qDebug() << "Restart" << program;
    processRunner()->startDetached(program, arguments);
}

void AppHelper::restart()
{
    restart(QCoreApplication::arguments().mid(1));
}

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

void AppHelper::warningMessage(QString text, QString title, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

bool AppHelper::confirmDialog(QString title, QString text, QMessageBox::Icon icon, QList<QString> buttons)
{
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(title);
    box.setIcon(icon);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QPushButton* yes = box.addButton(buttons.value(0, generic("Yes")), QMessageBox::YesRole);
    box.addButton(buttons.value(1, generic("No")), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

int AppHelper::confirmDialogWithCancel(QString title, QString text, QMessageBox::Icon icon, QList<QString> buttons)
{
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(title);
    box.setIcon(icon);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QPushButton* first = box.addButton(buttons.value(0, generic("Ok")), QMessageBox::YesRole);
    QPushButton* second = box.addButton(buttons.value(1, generic("No")), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(buttons.value(2, generic("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == first)
        return 1;
    if (box.clickedButton() == second)
        return 0;
    return -1;
}

namespace {

bool checkBoxDialog(QString title, QString text, QString checkBoxText, bool* state, QString style,
                    QMessageBox::Icon icon, QWidget* parent, bool withNo)
{
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(title);
    box.setIcon(icon);
    QPushButton* ok = box.addButton(generic("Ok"), QMessageBox::YesRole);
    if (withNo)
        box.addButton(generic("No"), QMessageBox::NoRole);
    box.setDefaultButton(ok);
    if (!checkBoxText.isEmpty()) {
        auto* check = new QCheckBox(checkBoxText, &box);
        if (!style.isEmpty())
            check->setStyleSheet(style);
        if (state)
            check->setChecked(*state);
        QObject::connect(check, &QCheckBox::toggled, &box, [state](bool on) {
            if (state)
                *state = on;
        });
        box.setCheckBox(check);
    }
    box.exec();
    return box.clickedButton() == ok;
}

} // namespace

bool AppHelper::confirmDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                          QString checkBoxStyle, QMessageBox::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, state, checkBoxStyle, icon, parent, true);
}

bool AppHelper::infoDialogWithCheckBox(QString title, QString text, QString checkBoxText, bool* state,
                                       QString checkBoxStyle, QMessageBox::Icon icon, QWidget* parent)
{
    return checkBoxDialog(title, text, checkBoxText, state, checkBoxStyle, icon, parent, false);
}

void AppHelper::clearList(QList<QObject*>& objects)
{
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

void AppHelper::openExplorer(QString path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList AppHelper::finderScriptArguments(const QString& path)
{
    // Escaped so that no path can end the string literal and add script of its own.
    QString literal = path;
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
    for (const QString& line : lines)
        arguments << QStringLiteral("-e") << line;
    return arguments;
}

bool AppHelper::showInFinder(const QString& path)
{
    return processRunner()->execute(QStringLiteral("/usr/bin/osascript"), finderScriptArguments(path)) == 0;
}

void AppHelper::openContainingFolder(const QString& path)
{
    const QFileInfo info(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? path : info.path()));
}

void AppHelper::setProcessRunner(ProcessRunner* runner)
{
    s_runner = runner;
}

ProcessRunner* AppHelper::processRunner()
{
    static ProcessRunner system;
    return s_runner ? s_runner : &system;
}

QString AppHelper::findInResources(QString name)
{
    const QList<QString>& paths = resourcePaths();
    for (const QString& path : paths) {
        if (path.endsWith(name, Qt::CaseSensitive))
            return asResourceUrl(path);
    }
    for (const QString& path : paths) {
        if (path.endsWith(name, Qt::CaseInsensitive))
            return asResourceUrl(path);
    }
    qDebug() << "Not found" << name;
    return QString();
}

QList<QString> AppHelper::findAllInResources(QString part)
{
    QList<QString> result;
    for (const QString& path : resourcePaths()) {
        if (path.contains(part, Qt::CaseInsensitive))
            result.append(asResourceUrl(path));
    }
    return result;
}

QSize AppHelper::activeWindowOrScreenSize()
{
    if (QWidget* window = QApplication::activeWindow())
        return window->size();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        return screens.first()->availableSize();
    return QSize(-1, -1);
}
