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
    // A new experiment card in a new experiment folder, owned by the caller.
    ExperimentInfo* genericExperiment(bool withCurrentSubject);

protected:
    QString m_subjectsFolder;
    SigmoraDatabase* m_database = nullptr;
};
