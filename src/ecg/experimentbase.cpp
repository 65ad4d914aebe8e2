#include "ecg/experimentbase.h"

#include <QCoreApplication>
#include <QFile>

QString ExperimentBase::tr_PatientName = QT_TRANSLATE_NOOP("Generic", "PatientName");
QString ExperimentBase::tr_PatientComment = QT_TRANSLATE_NOOP("Generic", "PatientComment");
QString ExperimentBase::tr_ECGTemplate = QT_TRANSLATE_NOOP("Generic", "ECGTemplate");

ExperimentBase::ExperimentBase(QString path, bool autoSave, QObject* parent)
    : OTSettings(path, autoSave, parent, OTSettings::XML)
{
}

void ExperimentBase::setPatientName(QString value)
{
    store(m_PatientName, value, &ExperimentBase::changedPatientName, "PatientName");
}

void ExperimentBase::setPatientComment(QString value)
{
    store(m_PatientComment, value, &ExperimentBase::changedPatientComment, "PatientComment");
}

void ExperimentBase::setECGTemplate(TarvelleCommon::ECGProcessingTemplate value)
{
    store(m_ECGTemplate, value, &ExperimentBase::changedECGTemplate, "ECGTemplate");
}

bool ExperimentBase::saveAsExperiment()
{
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
    return file.write(bytes) == bytes.size();
}
