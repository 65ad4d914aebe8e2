#pragma once

#include <QList>

class EDFReader;

// The samples of one window of a record, one list per channel, on the record's one time axis: every signal at
// the highest rate of them, each data record at its onset, and NaN where no record covers the time.
class RecordWindow
{
public:
    RecordWindow() = delete;

    // `start` and `length` in seconds; an open reader is expected. The record's last sample is never
    // part of a window that reaches the end, and a window that starts past it is empty.
    static QList<QList<float>> fetch(EDFReader* reader, double start, double length);
};
