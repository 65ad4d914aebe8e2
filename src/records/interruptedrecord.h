#pragma once

#include <QString>
#include <QStringList>

// A record file whose writer never finished it: the studio was killed while it recorded (the header still
// says -1 records) or while it closed (a copy "<file>.tmp" lies beside it), or the close could not store every
// annotation (its journal lies beside it). Finishing it takes the close's copy when that is whole, writes the
// count its whole records on disk make and cuts a record left half written, and places every annotation of the
// journal that the file lacks, so that every reader opens it with all the seconds and annotations it holds.
// Annotations made after the last whole second of a recording get that second, without signal, as a stop
// completes the second it ends in; the journal's onsets and durations are kept within the record.
class InterruptedRecord
{
public:
    struct Result
    {
        bool interrupted = false;
        bool finished = false;
        // the header still said -1 records: killed while it recorded
        bool recording = false;
        qint64 records = 0;
        double recordSeconds = 0;
        double seconds = 0;
        // a second without signal was added for the annotations made after the last whole one
        bool secondAdded = false;
        // the close's copy was whole and took the file's place
        bool copyUsed = false;
        // the close's copy was cut short and removed
        bool copyDropped = false;
        // annotations of the journal put into the file
        int placed = 0;
        // annotations of the journal still missing from the file (error says why)
        int unplaced = 0;
        // lines of the journal that were changed to fit the file or left out, each with why; those past the
        // first twenty are only counted
        QStringList notes;
        int notesLeftOut = 0;
        QString error;
    };

    // The copy a close with wider annotation signals writes before it takes the file's place.
    static QString copyPath(const QString& path);

    // Reads the header and looks for the copy and the journal only.
    static Result inspect(const QString& path);
    // Finishes the file when it is interrupted; a finished file is left as it is.
    static Result finish(const QString& path);
};
