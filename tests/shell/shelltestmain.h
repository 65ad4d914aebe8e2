/*
 * Supplies the shell tests with a main() and with replacements for user prompts and the trash. The
 * macro sets the environment before the application and the test object exist, and leaves for the
 * system's temporary folder at the end, before the temporary home is removed. RecordingPrompts
 * answers from public fields that a test fills in beforehand, and logs the calls for it to read
 * afterwards. FolderTrash really moves files, so a test can look at both the folder and the list
 * of moved paths.
 */
#pragma once

#include "shell/trashcan.h"
#include "shell/ui/studioprompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <functional>

// Runs a test class with the application-data location in a temporary HOME, so the model makes its
// folders there and never in the user's own. One model per process.
#define SIGMORA_SHELL_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!home.isValid()) {                                                                                         \
            std::fprintf(stderr, "No temporary home: %s\n", qPrintable(home.errorString()));                           \
            return 1;                                                                                                  \
        }                                                                                                              \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toLocal8Bit());                              \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setOrganizationName(QStringLiteral("SigmoraTest"));                                             \
        QApplication::setApplicationName(QStringLiteral(#TestClass));                                                  \
        TestClass test;                                                                                                \
        const int result = QTest::qExec(&test, argc, argv);                                                            \
        QDir::setCurrent(QDir::tempPath());                                                                            \
        return result;                                                                                                 \
    }

// Answers the shell's questions instead of a user and keeps what it was told.
class RecordingPrompts : public StudioPrompts
{
public:
    // One logged call. The title is filled by warning() alone; for a dialog, the window title is
    // kept as the text.
    struct Said
    {
        QString kind;
        QString text;
        QString title;
    };

    void warning(const QString& text, const QString& title) override { said.append({QStringLiteral("warning"), text, title}); }
    bool confirm(const QString& text, const QString&, const QString&) override
    {
        said.append({QStringLiteral("confirm"), text, QString()});
        return confirmAnswer;
    }
    // Agrees whatever confirmAnswer says; that field steers confirm() alone.
    bool warn(const QString& text, const QString&) override
    {
        said.append({QStringLiteral("warn"), text, QString()});
        return true;
    }
    // The dialog is not executed here. dialogAnswer receives it and can fill in fields or click
    // buttons, and what it returns becomes the result. Without a dialogAnswer the result is 0, the
    // value of QDialog::Rejected.
    int run(QDialog* dialog) override
    {
        said.append({QStringLiteral("dialog"), dialog->windowTitle(), QString()});
        return dialogAnswer ? dialogAnswer(dialog) : 0;
    }
    // Leaves no entry in said; the filter of the latest call is kept in lastFilter instead.
    QString openFileName(QWidget*, const QString&, const QString& filter) override
    {
        lastFilter = filter;
        return fileAnswer;
    }

    // The texts of one kind in the order of the calls, such as "warning" or "dialog"; an empty
    // list means that no such call was made.
    QStringList texts(const QString& kind) const
    {
        QStringList list;
        for (const Said& s : said)
            if (s.kind == kind)
                list.append(s.text);
        return list;
    }

    QList<Said> said;
    bool confirmAnswer = true;
    std::function<int(QDialog*)> dialogAnswer;
    QString fileAnswer;
    QString lastFilter;
};

// A trash of the test's own: moved entries land in its folder under unique names.
class FolderTrash : public TrashCan
{
public:
    explicit FolderTrash(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    bool moveToTrash(const QString& path) override
    {
        const QFileInfo info(path);
        // Empty, missing and refused paths fail before anything is touched, so neither the folder
        // nor the moved list changes.
        if (path.isEmpty() || !info.exists() || refuse.contains(info.absoluteFilePath()))
            return false;
        // The name gets a dot and eight hex digits, as in "Subject.sxml.1a2b3c4d". Without them a
        // second entry of the same name would meet the first, and QDir::rename() does not replace
        // an existing target.
        const QString target = m_folder + QLatin1Char('/') + info.fileName() + QLatin1Char('.')
                               + QUuid::createUuid().toString(QUuid::Id128).left(8);
        if (!QDir().rename(info.absoluteFilePath(), target))
            return false;
        // Noted after the rename has succeeded. QFileInfo still holds the path it was made with,
        // so this is the old place, not the one in the trash folder.
        moved.append(info.absoluteFilePath());
        return true;
    }

    // Gives the names inside the trash, with their added suffix; compare with moved for the
    // original paths. Hidden entries are not listed, since the filter does not ask for them.
    QStringList entries() const { return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QStringList moved;
    // Paths the trash will not take, as a full disk or a locked folder would.
    QStringList refuse;

private:
    QString m_folder;
};
