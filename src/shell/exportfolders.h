#pragma once

#include <QString>
#include <QStringList>

// Where the save and open dialogs start. An export of a record is proposed beside it only where the record lies
// in one of the studio's folders; any other record (a clinic's file, a stick's) gets its exports in the documents
// folder, never a folder that an earlier export went to, which often held another subject's experiment.
class ExportFolders
{
public:
    ExportFolders() = delete;

    // The folder, with a trailing "/", for the exports of `record`: its own folder when it lies inside one of
    // `studioFolders`, else `documents`, or the home folder when there is no documents folder.
    static QString forRecord(const QString& record, const QStringList& studioFolders, const QString& documents);
    // The same with the studio's folders and the user's documents folder.
    static QString forRecord(const QString& record);
    // Where files are opened from: the records folder, else the documents folder (or the home folder).
    static QString forOpening(const QString& records, const QString& documents);
    static QString forOpening();
    // The studio's records and subjects folders and the database's folders; none without a studio model.
    static QStringList studioFolders();
};
