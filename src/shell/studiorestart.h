#pragma once

#include <QString>
#include <QStringList>

// Starting the studio again: the executable itself on Linux, the application bundle through "open"
// on macOS, so that the system sees a proper launch.
class StudioRestart
{
public:
    StudioRestart() = delete;

    // Lets the command server's ports go, quits the event loop and starts the program again, detached, with
    // the arguments.
    static void restart(const QStringList& arguments);
    // Closes the command server's listeners: the new process opens the same ports as soon as it starts.
    static void releasePorts();
    // What macOS is asked to run: "open" with these arguments.
    static QStringList openArguments(const QString& bundle, const QStringList& arguments);
    // The ".app" folder that holds the executable, or empty when it lies in none.
    static QString bundlePath(const QString& executable);
};
