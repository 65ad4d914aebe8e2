#pragma once

#include <QString>

// Reads back what a writer produced before it takes the place of the user's file.
class RecordCheck
{
public:
    RecordCheck() = delete;

    // True when the file opens as a record of exactly that many data records, all of them on disk.
    static bool holds(const QString& path, qint64 records);
};
