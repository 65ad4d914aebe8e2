#pragma once

#include "studio/abstractgridstudiosettings.h"

#include <QString>

// The studio settings with the subject chosen for recording, which the card database follows.
class AbstractDatabasedStudioSettings : public AbstractGridStudioSettings
{
    Q_OBJECT

    Q_PROPERTY(QString SelectedSubject READ getSelectedSubject WRITE setSelectedSubject RESET resetSelectedSubject
                   NOTIFY changedSelectedSubject)
    Q_CLASSINFO("SelectedSubjectEditable", "true")
    Q_CLASSINFO("SelectedSubjectDefault", "\"\"")
    Q_CLASSINFO("SelectedSubjectNotVisible", "true")

public:
    explicit AbstractDatabasedStudioSettings(QString path, QObject* parent = nullptr);

    QString getSelectedSubject() const { return m_SelectedSubject.value; }

    void setSelectedSubject(const QString& value);

    void resetSelectedSubject() { setSelectedSubject(m_SelectedSubject.Default); }

signals:
    void changedSelectedSubject(QString value);

private:
    StudioKey<QString> m_SelectedSubject{QString(), QString()};
};
