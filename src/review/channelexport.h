#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Writes record files as one ";"-separated table at a common rate: the time in ms, a column for every
// channel of every file, and the first file's annotations in the row they fall on. Files are read a
// second at a time and the table is written as it is made, so an hour of many channels needs no more
// memory than a second of it. Each annotation is written at the onset the file holds; those that fall into
// one row share its annotation cells. A file whose signals run at several rates, or whose records have gaps
// between them, is read on its time axis: each signal interpolated at the rows' times, and the rows of a
// gap left empty.
class ChannelExport
{
public:
    enum Interpolation { Bicubic = 0, Bilinear = 1 };

    struct File
    {
        QString path;
        // The column prefix: the file name without its suffix.
        QString name;
        QStringList channels;
        double duration = 0;
    };

    struct Result
    {
        bool written = false;
        qint64 rows = 0;
    };

    ChannelExport() = delete;

    // The target is replaced only once the whole table is written; on failure it stays as it was.
    static Result write(const QList<File>& files, int rate, Interpolation interpolation, const QString& target);
    // The ";"-table's number text: six significant digits, the system's decimal separator.
    static QByteArray numberText(double value);
    static QStringList headers(const QList<File>& files);
    // Joins the annotations of one row in its "ANN" cell, and their onsets when they differ.
    static QString markSeparator();
    // Row r of a table at `rate` rows per second starts at trunc(r * 1000 / rate) ms.
    static qint64 rowTime(qint64 row, int rate);
};
