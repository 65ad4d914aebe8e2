/*
 * Derives the paths of a record's neighbouring files by replacing the extension in its path, and
 * builds names for display and export. The motion and BDF lookups also check that the file exists,
 * while the index table's path is returned without that check.
 */
#include "viewer/recordpaths.h"

#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"

#include <QFileInfo>
#include <QStringList>

QString RecordPaths::motionCompanion(const QString& record)
{
    if (record.contains(QLatin1String("-acc."), Qt::CaseSensitive))
        return {};
    QString candidate = QString(record).replace(QLatin1String(".edf"), QLatin1String("-acc.bdf"));
    if (!QFileInfo::exists(candidate))
        candidate = QString(record).replace(QLatin1String(".edf"), QLatin1String("-acc.edf"));
    // A path without a lower-case ".edf" is not changed by the replacements; the comparison keeps
    // the record from being returned as its own companion.
    if (candidate == record || !QFileInfo::exists(candidate))
        return {};
    return candidate;
}

QString RecordPaths::bdfTwin(const QString& record)
{
    // Unlike the motion lookup this ignores case: Rec.EDF leads to Rec.bdf.
    const QString twin = QString(record).replace(QLatin1String(".edf"), QLatin1String(".bdf"), Qt::CaseInsensitive);
    if (twin == record || !QFileInfo::exists(twin))
        return {};
    return twin;
}

QString RecordPaths::indexTable(const QString& record)
{
    // A BDF record's table is ".ard" too; the record itself is never read as one.
    const QString table = QString(record)
                              .replace(QLatin1String(".edf"), QLatin1String(".ard"))
                              .replace(QLatin1String(".bdf"), QLatin1String(".ard"));
    return table == record ? QString() : table;
}

QString RecordPaths::shortName(const QString& path)
{
    const QFileInfo info(path);
    // Only the part after the last dot is the suffix: a.b.EDF becomes a.b.edf.
    return info.completeBaseName() + QLatin1Char('.') + info.suffix().toLower();
}

// Parts that cannot be found are left out; without an experiment the display name stands alone.
QString RecordPaths::proposedExportName(ExperimentInfo* experiment, SigmoraDatabase* database, const QString& displayName)
{
    QStringList parts;
    if (experiment) {
        const QString guid = experiment->getSubjectGuid();
        if (!guid.isEmpty() && database) {
            if (SubjectInfo* subject = database->subjectByGuid(guid))
                parts.append(subject->fullName());
        }
        parts.append(experiment->getTitle());
    }
    parts.append(displayName);
    // An empty title between subject and display name would leave two dashes: "Subject", "" and
    // "rec" give "Subject-rec".
    QString name = parts.join(QLatin1Char('-')).replace(QLatin1String("--"), QLatin1String("-"));
    // An experiment without subject and title would otherwise give a name that starts with a dash.
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}
