#pragma once

#include <QString>

// Where the ECG review writes beside a record: never onto the record itself.
class EcgReviewPaths
{
public:
    EcgReviewPaths() = delete;

    // The record path without its file suffix (in any letter case), then the ending: "rec.EDF" with
    // "-signal.pdf" gives "rec-signal.pdf".
    static QString beside(const QString& recordPath, const QString& ending);
    // The name `beside` makes, in the folder the record's exports are proposed in (ExportFolders).
    static QString proposed(const QString& recordPath, const QString& ending);
    // The chosen name with the suffix added unless it ends so (in any letter case).
    static QString withSuffix(const QString& path, const QString& suffix);
    // True when both name the same file, also through another spelling of its path.
    static bool sameFile(const QString& a, const QString& b);
};
