#pragma once

#include <QString>

// A record file whose writer never closed it (the studio was killed): its header still says -1 records.
// Finishing it writes the count its whole records on disk make and cuts a record left half written, so
// that every reader opens it with all the seconds it holds.
class InterruptedRecord
{
public:
    struct Result
    {
        bool interrupted = false;
        bool finished = false;
        qint64 records = 0;
        double seconds = 0;
        QString error;
    };

    // Reads the header only.
    static Result inspect(const QString& path);
    // Finishes the file when it is interrupted; a finished file is left as it is.
    static Result finish(const QString& path);
};
