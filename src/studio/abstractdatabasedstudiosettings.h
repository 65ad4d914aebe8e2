#pragma once

#include "studio/abstractgridstudiosettings.h"

#include <QString>

// The key of this level.
// clang-format off
#define STUDIO_DATABASE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                       \
    KEY(QString, SelectedSubject, "")                                                                                 \
        INFO(SelectedSubject, NotVisible, "true")
// clang-format on

// The studio settings with the subject chosen for recording, which the card database follows.
class AbstractDatabasedStudioSettings : public AbstractGridStudioSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(STUDIO_DATABASE_KEYS)

public:
    explicit AbstractDatabasedStudioSettings(QString path, QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(STUDIO_DATABASE_KEYS)

signals:
    SETTINGS_KEY_SIGNALS(STUDIO_DATABASE_KEYS)

private:
    SETTINGS_KEY_MEMBERS(STUDIO_DATABASE_KEYS)
};
