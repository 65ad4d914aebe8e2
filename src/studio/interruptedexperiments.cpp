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

QString tr(const char* text)
{
    return QCoreApplication::translate("InterruptedExperiments", text);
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
        if (finish(card))
            ++finished;
    }
    return finished;
}

bool InterruptedExperiments::finish(ExperimentInfo* card)
{
    // a finished experiment has its duration; only one without may still be open
    if (!card || card->getDuration() > 0)
        return false;
    const QString folder = FileUtilities::FolderSlash(QFileInfo(card->getFilepath()).absolutePath());
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.edf"), QStringLiteral("*.bdf")}, QDir::Files);
    QStringList interrupted;
    for (const QString& file : files) {
        if (InterruptedRecord::inspect(folder + file).interrupted)
            interrupted.append(file);
    }
    if (interrupted.isEmpty())
        return false;
    // held by a studio that is recording into it now; a lock of a process that is gone is stale
    QLockFile lock(lockPath(folder));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;

    QStringList problems;
    for (const QString& file : std::as_const(interrupted)) {
        const InterruptedRecord::Result result = InterruptedRecord::finish(folder + file);
        if (!result.finished)
            problems.append(file + QStringLiteral(": ") + result.error);
    }
    double seconds = 0;
    for (const QString& file : files)
        seconds = qMax(seconds, InterruptedRecord::inspect(folder + file).seconds);
    card->setDuration(seconds);
    const bool saved = card->save();

    const QString name = QDir(folder).dirName();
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
