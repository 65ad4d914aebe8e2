#pragma once

#include <QString>
#include <QStringList>

// Starting the studio again: the executable itself on Linux, the application bundle through "open"
// on macOS, so that the system sees a proper launch.
class StudioRestart
{
public:
    StudioRestart() = delete;

    // Quits the event loop and starts the program again, detached, with the arguments.
    static void restart(const QStringList& arguments);
    // What macOS is asked to run: "open" with these arguments.
    static QStringList openArguments(const QString& bundle, const QStringList& arguments);
    // The ".app" folder that holds the executable, or empty when it lies in none.
    static QString bundlePath(const QString& executable);
};
