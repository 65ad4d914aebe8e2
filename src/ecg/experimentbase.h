#pragma once

#include "ecg/tarvellecommon.h"
#include "settings/otsettings.h"

#include <QString>

// The settings level of an HRV experiment that names its subject and species template.
class ExperimentBase : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString PatientName READ getPatientName WRITE setPatientName RESET resetPatientName NOTIFY
                   changedPatientName)
    Q_CLASSINFO("PatientNameEditable", "true")
    Q_CLASSINFO("PatientNameDefault", "\"\"")
    Q_CLASSINFO("PatientNameMaximum", "50")
    Q_CLASSINFO("PatientNameMaxWidth", "200")
    Q_CLASSINFO("PatientNameNoDefault", "true")

    Q_PROPERTY(QString PatientComment READ getPatientComment WRITE setPatientComment RESET resetPatientComment NOTIFY
                   changedPatientComment)
    Q_CLASSINFO("PatientCommentEditable", "true")
    Q_CLASSINFO("PatientCommentDefault", "\"\"")
    Q_CLASSINFO("PatientCommentMaximum", "50")
    Q_CLASSINFO("PatientCommentMaxWidth", "200")
    Q_CLASSINFO("PatientCommentNoDefault", "true")

    Q_PROPERTY(TarvelleCommon::ECGProcessingTemplate ECGTemplate READ getECGTemplate WRITE setECGTemplate RESET
                   resetECGTemplate NOTIFY changedECGTemplate)
    Q_CLASSINFO("ECGTemplateEditable", "true")
    Q_CLASSINFO("ECGTemplateDefault", "TarvelleCommon::ECGProcessingTemplate::Human")
    Q_CLASSINFO("ECGTemplateNoDefault", "true")
    Q_CLASSINFO("ECGTemplateIconHuman", ":/icons/human.svg")
    Q_CLASSINFO("ECGTemplateIconRodent", ":/icons/rodent.svg")

public:
    ExperimentBase(QString path, bool autoSave, QObject* parent = nullptr);

    static QString tr_PatientName;
    static QString tr_PatientComment;
    static QString tr_ECGTemplate;

    QString getPatientName() const { return m_PatientName; }
    QString getPatientComment() const { return m_PatientComment; }
    TarvelleCommon::ECGProcessingTemplate getECGTemplate() const { return m_ECGTemplate; }

    void setPatientName(QString value);
    void setPatientComment(QString value);
    void setECGTemplate(TarvelleCommon::ECGProcessingTemplate value);

    void resetPatientName() { setPatientName(QString()); }
    void resetPatientComment() { setPatientComment(QString()); }
    void resetECGTemplate() { setECGTemplate(TarvelleCommon::Human); }

    // Saves, then writes the file again with the root element of a full experiment.
    bool saveAsExperiment();

signals:
    void changedPatientName(QString value);
    void changedPatientComment(QString value);
    void changedECGTemplate(TarvelleCommon::ECGProcessingTemplate value);

private:
    QString m_PatientName;
    QString m_PatientComment;
    TarvelleCommon::ECGProcessingTemplate m_ECGTemplate = TarvelleCommon::Human;
};
