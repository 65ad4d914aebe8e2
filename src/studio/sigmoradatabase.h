#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class AbstractSettings;
class QFileInfo;
class ExperimentInfo;
class SubjectInfo;

// The studio's database: the subject and experiment cards found below its folders, looked for again
// on every rebuild. Card objects are made by the scan and stay valid after later scans; a card file
// that has not changed since the last scan keeps its object, so rescans neither reread it nor pile
// up copies of it.
class SigmoraDatabase : public QObject
{
    Q_OBJECT
public:
    explicit SigmoraDatabase(QString baseFolder, QObject* parent = nullptr);

    void addFolder(QString folder, bool rebuild);
    void setFolders(QStringList folders);
    void clear();
    void rebuild(bool subjects, bool experiments);
    void rebuildExperiments();

    QStringList folders() const { return m_folders; }
    QString baseFolder() const { return m_baseFolder; }

    SubjectInfo* currentSubject() const { return m_currentSubject; }
    QString currentSubjectGuid() const { return m_currentGuid; }
    void setCurrentSubject(SubjectInfo* card);
    void setCurrentSubjectByGuid(QString guid);
    SubjectInfo* subjectByGuid(QString guid) const;

    QList<SubjectInfo*> subjects(QMap<QString, QVariant> filters, QString sortKey, bool ascending) const;
    QList<ExperimentInfo*> experiments(QString subject, QMap<QString, QVariant> filters, QString sortKey,
                                       bool ascending) const;

    // Where the experiment is afterwards: the new folder (no "/" at the end) when it moved, its old
    // folder (with "/") when it did not; nothing is left half-copied at the target.
    QString moveExperimentToFolder(ExperimentInfo* card, QString folder);
    // The subject's folder (with "/") when the experiment moved into it, empty text otherwise.
    QString moveExperimentToSubject(ExperimentInfo* card, SubjectInfo* subject);
    QString moveExperimentToSubject(ExperimentInfo* card, QString guid);
    QString moveExperimentToCurrentSubject(ExperimentInfo* card);

    // The studio settings that keep "LastUserGuid"; the model's unless one is given here. Until a
    // subject is current, the stored GUID is read from them again.
    void setSettings(AbstractSettings* settings);

signals:
    void onRebuild();
    void currentSubjectChanged();

private:
    template<typename Card>
    struct Known
    {
        Card* card = nullptr;
        qint64 size = -1;
        QDateTime modified;
    };

    AbstractSettings* settings() const;
    template<typename Card>
    static Card* cardFor(const QFileInfo& info, const QHash<QString, Known<Card>>& previous, QHash<QString, Known<Card>>& next);

    QString m_baseFolder;
    QStringList m_folders;
    QList<SubjectInfo*> m_subjects;
    QList<ExperimentInfo*> m_experiments;
    QStringList m_knownGuids;
    SubjectInfo* m_currentSubject = nullptr;
    QString m_currentGuid;
    AbstractSettings* m_settings = nullptr;
    QHash<QString, Known<SubjectInfo>> m_knownSubjects;
    QHash<QString, Known<ExperimentInfo>> m_knownExperiments;
};
