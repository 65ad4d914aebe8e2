#pragma once

#include "studio/abstractdatabasedstudiosettings.h"

// The studio's one settings object, "Settings.xml" in the current directory, which the model has made the
// application folder.
class SigmoraSettings : public AbstractDatabasedStudioSettings
{
    Q_OBJECT
public:
    explicit SigmoraSettings(QObject* parent = nullptr);
};
