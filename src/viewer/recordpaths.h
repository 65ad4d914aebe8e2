#pragma once

#include <QString>

class ExperimentInfo;
class SigmoraDatabase;

// Where the files that belong to a record lie, and the names the viewer proposes for what it saves.
class RecordPaths
{
public:
    RecordPaths() = delete;

    // The motion file written beside an EDF record ("-acc.bdf", else "-acc.edf"); empty when there is
    // none, for a motion file itself and for a BDF record.
    static QString motionCompanion(const QString& record);
    // The raw BDF written beside a filtered EDF record; empty when there is none.
    static QString bdfTwin(const QString& record);
    // The index table beside an EEG record, from ".edf" or ".bdf"; empty when the path holds neither.
    static QString indexTable(const QString& record);
    // Complete base name, ".", suffix in lower case: Rec.EDF reads Rec.edf.
    static QString shortName(const QString& path);
    // Subject, experiment title and display name joined by "-".
    static QString proposedExportName(ExperimentInfo* experiment, SigmoraDatabase* database, const QString& displayName);
};
