#pragma once

#include "studio/abstractdatabasedstudiomodel.h"

class SigmoraSettings;

// The studio's model: its settings object is SigmoraSettings.
class SigmoraModel : public AbstractDatabasedStudioModel
{
    Q_OBJECT
public:
    explicit SigmoraModel(QObject* parent = nullptr);

    static SigmoraModel* Instance();

    SigmoraSettings* sets() const { return m_sets; }

public slots:
    // Creates and reloads "Settings.xml" and binds it to the driver options and the processing defaults.
    void setSettings() override;
    void setServer() override;

private:
    SigmoraSettings* m_sets = nullptr;
};
