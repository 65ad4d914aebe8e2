#pragma once

#include "studio/abstractgridstudiomodel.h"

#include <QString>

class AbstractDatabasedStudioSettings;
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

protected:
    QString m_subjectsFolder;
    SigmoraDatabase* m_database = nullptr;
};
