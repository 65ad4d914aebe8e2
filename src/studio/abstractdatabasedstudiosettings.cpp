#include "studio/abstractdatabasedstudiosettings.h"

// The tail of every setter: an equal value changes nothing, anything else is stored, announced and saved.
#define STUDIO_STORE(X)                                                                                                \
    if (m_##X.value == value)                                                                                          \
        return;                                                                                                        \
    m_##X.value = value;                                                                                               \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

AbstractDatabasedStudioSettings::AbstractDatabasedStudioSettings(QString path, QObject* parent)
    : AbstractGridStudioSettings(path, parent)
{
}

void AbstractDatabasedStudioSettings::setSelectedSubject(const QString& value)
{
    STUDIO_STORE(SelectedSubject)
}
