/*
 * Keeps the base settings as XML and can save them with the name ExperimentBase in the file's text
 * changed to Experiment.
 */
#include "ecg/experimentbase.h"

#include <QCoreApplication>
#include <QFile>

#define SETTINGS_KEY_CLASS ExperimentBase
SETTINGS_KEY_DEFINITIONS(EXPERIMENT_BASE_KEYS)

ExperimentBase::ExperimentBase(QString path, bool autoSave, QObject* parent)
    : OTSettings(path, autoSave, parent, OTSettings::XML)
{
}

bool ExperimentBase::saveAsExperiment()
{
    // The replacement below edits the file's text, so current values must reach the disk first.
    if (!save())
        return false;
    QFile file(getFilepath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QStringLiteral("ExperimentBase"), QStringLiteral("Experiment"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A partial write, or -1 on error, returns false.
    return file.write(bytes) == bytes.size();
}

#undef SETTINGS_KEY_CLASS
