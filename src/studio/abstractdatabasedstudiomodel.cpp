#include "studio/abstractdatabasedstudiomodel.h"

#include "core/fileutilities.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/interruptedexperiments.h"
#include "studio/sigmoradatabase.h"

#include <QCoreApplication>
#include <QDir>


AbstractDatabasedStudioModel::AbstractDatabasedStudioModel(QObject* parent)
    : AbstractGridStudioModel(parent)
{
    m_subjectsFolder = FileUtilities::FolderSlash(m_appFolder + QStringLiteral("Subjects"));
    FileUtilities::createIfNotExists(m_subjectsFolder);
}

AbstractDatabasedStudioModel* AbstractDatabasedStudioModel::Instance()
{
    return qobject_cast<AbstractDatabasedStudioModel*>(AbstractStudioModel::Instance());
}

AbstractDatabasedStudioSettings* AbstractDatabasedStudioModel::databasedSettings() const
{
    return qobject_cast<AbstractDatabasedStudioSettings*>(m_settings);
}

void AbstractDatabasedStudioModel::loadDatabase()
{
    // Without a parent and never deleted: the database lives as long as the process.
    m_database = new SigmoraDatabase(m_subjectsFolder);
    m_database->addFolder(m_recordsFolder, true);
    // what a killed studio left unfinished, finished before anyone lists it
    if (InterruptedExperiments::finishAll(m_database->experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true)) > 0)
        m_database->rebuild(false, true);
    if (AbstractDatabasedStudioSettings* s = databasedSettings()) {
        SigmoraDatabase* database = m_database;
        connect(s, &AbstractDatabasedStudioSettings::changedSelectedSubject, s,
                [database](const QString& guid) { database->setCurrentSubjectByGuid(guid); });
        m_database->setCurrentSubjectByGuid(s->getSelectedSubject());
    }
}

ExperimentInfo* AbstractDatabasedStudioModel::genericExperiment(bool withCurrentSubject, QString* error)
{
    const auto refuse = [error](const QString& why) -> ExperimentInfo* {
        if (error)
            *error = why;
        return nullptr;
    };
    const QString folder = AbstractGridStudioModel::Instance()->genericExperimentFolder();
    // the folder comes back also when it could not be made: asked again, the system says why
    if (const QString why = FileUtilities::makeFolder(folder); !why.isEmpty())
        return refuse(why);
    auto* card = new ExperimentInfo(folder + QStringLiteral("Experiment.") + ExperimentInfo::EXPERIMENT_INFO_EXT,
                                    nullptr, clock());
    card->setAutoSave(false);
    if (withCurrentSubject && m_database)
        card->setSubjectGuid(m_database->currentSubjectGuid());
    card->setAutoSave(true);
    // written at once: a disk that takes no card refuses the experiment before anything is recorded into it
    if (!card->save()) {
        const QString why = card->lastSaveError();
        delete card;
        QDir().rmdir(folder);
        return refuse(why.isEmpty() ? QCoreApplication::translate("Generic", "the card file could not be written") : why);
    }
    if (error)
        error->clear();
    return card;
}
