#pragma once

#include <QString>
#include <QStringList>

// Runs external programs for the application helpers; tests replace it to see what would be run.
class ProcessRunner
{
public:
    virtual ~ProcessRunner();

    // Runs the program, waits for it and returns its exit code (negative when it could not start).
    virtual int execute(const QString& program, const QStringList& arguments);
    virtual bool startDetached(const QString& program, const QStringList& arguments);
};
