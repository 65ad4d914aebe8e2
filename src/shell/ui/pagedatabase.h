#pragma once

#include "core/connectionhelper.h"
#include "shell/ui/abstractpage.h"

#include <QList>
#include <QPointer>
#include <QString>

class ExperimentInfo;
class NScrollViewer;
class QPushButton;
class SigmoraDatabase;
class SubjectInfo;

// The database browser: subjects on the left, the experiments of the chosen subject on the right.
// Everything shown is read again from the database after each rebuild; the card operations are the
// view's.
class PageDatabase : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageDatabase(QWidget* parent = nullptr);
    ~PageDatabase() override;

    static QString SUBJECT_EXPERIMENT_TEXT;
    static QString SUBJECT_EXPERIMENT_TOOLTIP;
    static QString SUBJECT_EXPERIMENT_PAGE;
    static QString SUBJECT_EXPERIMENT_ICON;
    static QString SUBJECT_EXPERIMENT_BTN_CLASS;

    void refill();
    void selectSubject();
    void refillExperiments(QList<ExperimentInfo*> cards);
    QPushButton* subjectButton(SubjectInfo* card);

    QList<QPushButton*> subjectButtons() const { return m_subjectButtons; }
    QList<QWidget*> experimentRows() const { return m_experimentRows; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* newRecordButton() const { return m_newRecordButton; }
    // The menus of a subject and of an experiment as they would be shown; the caller owns them.
    QMenu* subjectMenu(SubjectInfo* card);
    QMenu* experimentMenu(ExperimentInfo* card);

    // The pseudo cards standing for unknown subjects and for the experiments of several subjects.
    static SubjectInfo* incognitoCard();
    static SubjectInfo* groupCard();

public slots:
    QString pageType() const override;
    void load() override;
    bool populateMenu(QMenu* menu) override;
    void internalFinish() override;

private:
    void applyListStyle();
    void openExperiment(ExperimentInfo* card);
    void startNewRecord();

    QPointer<SigmoraDatabase> m_database;
    NScrollViewer* m_subjects = nullptr;
    NScrollViewer* m_experiments = nullptr;
    QList<QPushButton*> m_subjectButtons;
    QList<QWidget*> m_experimentRows;
    QString m_listStyle;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_newRecordButton = nullptr;
    ConnectionHelper m_buttonConnections;
};
