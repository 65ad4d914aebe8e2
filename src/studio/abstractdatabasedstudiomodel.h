#pragma once

#include "studio/abstractgridstudiomodel.h"

#include <QString>

class AbstractDatabasedStudioSettings;
class ExperimentInfo;
class SigmoraDatabase;

// The model level that keeps subjects: the subjects folder and the card database.
class AbstractDatabasedStudioModel : public AbstractGridStudioModel
{
    Q_OBJECT
public:
    explicit AbstractDatabasedStudioModel(QObject* parent = nullptr);

    static AbstractDatabasedStudioModel* Instance();

    QString subjectsFolder() const { return m_subjectsFolder; }
    SigmoraDatabase* database() const { return m_database; }
    AbstractDatabasedStudioSettings* databasedSettings() const;

    // Creates the database on the subjects folder, scans it with the records folder, and follows
    // "SelectedSubject" from then on.
    void loadDatabase();
    // A new experiment card, saved in a new experiment folder and owned by the caller; null when the folder
    // cannot be made or the card not saved in it, *error then saying why and no new folder left behind.
    ExperimentInfo* genericExperiment(bool withCurrentSubject, QString* error = nullptr);

protected:
    QString m_subjectsFolder;
    SigmoraDatabase* m_database = nullptr;
};
