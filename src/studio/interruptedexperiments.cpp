/*
 * Repairs the record files of experiments that were cut short and reports in the console what was
 * done. Control runs from finishAll through finish for each card: the folder's record files are
 * inspected, the folder's lock is taken, the interrupted files are finished, and a card without a
 * duration gets one from recordedSeconds. The lock spans all of this and is released last, so two
 * studios cannot repair the same folder at once.
 */
#include "studio/interruptedexperiments.h"

#include "studio/experimentinfo.h"

#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "records/interruptedrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Stands in for QObject::tr, as the class is no QObject. With n left at -1 the %n in a text is not
// replaced; a count of 0 or more fills it and picks the plural form.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("InterruptedExperiments", text, disambiguation, n);
}

QStringList recordFiles(const QString& folder)
{
    // Gives bare names, so callers put the folder in front. QDir matches name filters without
    // regard to letter case, so "A.EDF" is found too; subfolders are not searched.
    return QDir(folder).entryList({QStringLiteral("*.edf"), QStringLiteral("*.bdf")}, QDir::Files);
}

} // namespace

QString InterruptedExperiments::lockPath(const QString& experimentFolder)
{
    return FileUtilities::FolderSlash(experimentFolder) + QStringLiteral("Experiment.lock");
}

int InterruptedExperiments::finishAll(const QList<ExperimentInfo*>& cards)
{
    int finished = 0;
    for (ExperimentInfo* card : cards) {
        // True means the experiment was interrupted, not that each of its files could be finished,
        // so the count includes experiments with reported problems.
        if (finish(card))
            ++finished;
    }
    return finished;
}

double InterruptedExperiments::recordedSeconds(const QString& experimentFolder)
{
    const QString folder = FileUtilities::FolderSlash(experimentFolder);
    double seconds = 0;
    // The longest file counts, not the sum: files of 118 s and 120 s give 120. A folder without
    // record files gives 0.
    for (const QString& file : recordFiles(folder))
        seconds = qMax(seconds, InterruptedRecord::inspect(folder + file).seconds);
    return seconds;
}

bool InterruptedExperiments::finish(ExperimentInfo* card)
{
    if (!card)
        return false;
    const QString folder = FileUtilities::FolderSlash(QFileInfo(card->getFilepath()).absolutePath());
    const QStringList files = recordFiles(folder);
    QStringList interrupted;
    for (const QString& file : files) {
        if (InterruptedRecord::inspect(folder + file).interrupted)
            interrupted.append(file);
    }
    // the files are finished before the card gets its duration and the lock goes: a lock left behind, or a
    // card without a duration, means the last of that did not happen
    const bool locked = QFileInfo::exists(lockPath(folder));
    // Tested before the lock is tried, because taking it would create a lock file in the folder of
    // each intact experiment.
    if (interrupted.isEmpty() && !locked)
        return false;
    // held by a studio that is recording into it now; a lock of a process that is gone is stale
    QLockFile lock(lockPath(folder));
    // Zero switches off the age test, which by default calls a lock stale after 30 seconds and
    // could take it from a long recording. A lock whose process has ended is still recognised by
    // its process ID.
    lock.setStaleLockTime(0);
    // Does not wait. It also fails where no lock file can be created, and the experiment is then
    // left as it is. Once the lock is held, any return gives it up, since the QLockFile destructor
    // unlocks and removes the file.
    if (!lock.tryLock(0))
        return false;
    // killed after the card was finished, before the lock went: nothing is missing
    if (interrupted.isEmpty() && card->getDuration() > 0)
        return false;

    const QString name = QDir(folder).dirName();
    QStringList problems;
    for (const QString& file : std::as_const(interrupted)) {
        const InterruptedRecord::Result result = InterruptedRecord::finish(folder + file);
        // Both names go into one arg call, so a "%2" inside a file name stays plain text instead
        // of being filled in by a second call.
        if (result.copyUsed)
            GlobalConsole::writeItem(tr("%1 of %2 was taken from the copy its close had made whole").arg(file, name),
                                     QStringLiteral("Records"));
        if (result.copyDropped)
            GlobalConsole::writeItem(tr("The copy of %1 of %2 that its close had not finished was removed").arg(file, name),
                                     QStringLiteral("Records"));
        if (result.secondAdded)
            GlobalConsole::writeItem(tr("%1 of %2 lacked the second it was killed in: it was added without signal, "
                                        "for the annotations made in it")
                                         .arg(file, name),
                                     QStringLiteral("Records"));
        if (result.placed > 0)
            GlobalConsole::writeItem(tr("%n annotation(s) kept in the journal of %1 of %2 were placed in it", nullptr,
                                        result.placed)
                                         .arg(file, name),
                                     QStringLiteral("Records"));
        for (const QString& line : result.notes)
            GlobalConsole::writeItem(QStringLiteral("%1 (%2): %3").arg(file, name, line), QStringLiteral("Records"));
        if (result.notesLeftOut > 0)
            GlobalConsole::writeItem(tr("%n more line(s) of the journal of %1 of %2 were changed or left out", nullptr,
                                        result.notesLeftOut)
                                         .arg(file, name),
                                     QStringLiteral("Records"));
        // One failed file does not stop the others; the failures are gathered for a single message
        // at the end.
        if (!result.finished)
            problems.append(file + QStringLiteral(": ") + result.error);
    }
    // Measured after the loop so that seconds added while finishing count, and over all record
    // files of the folder, not just the interrupted ones.
    const double seconds = recordedSeconds(folder);
    bool saved = true;
    // A duration the card already has is kept, even if it differs from the measured seconds.
    if (card->getDuration() <= 0) {
        card->setDuration(seconds);
        saved = card->save();
    }

    GlobalConsole::writeItem(tr("The experiment %1 was interrupted: its record files were finished with %2 s "
                                "of signal")
                                 .arg(name, QString::number(seconds, 'f', 0)),
                             QStringLiteral("Records"));
    if (!problems.isEmpty())
        GlobalConsole::writeItem(tr("Not every record file of %1 could be finished: %2").arg(name, problems.join(QStringLiteral("; "))),
                                 QStringLiteral("Records"));
    if (!saved)
        GlobalConsole::writeItem(tr("The card of %1 could not be written").arg(name), QStringLiteral("Records"));
    lock.unlock();
    return true;
}
