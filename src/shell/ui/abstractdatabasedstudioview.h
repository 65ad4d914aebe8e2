#pragma once

#include "shell/ui/abstractgridstudioview.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class QPushButton;
class SubjectInfo;

// The registry level that knows the subject database: the subject card dialog with the rename of
// the subject's folder, removal of subjects and records to the trash after their pages are closed,
// and the icon and button that stand for a subject everywhere.
class AbstractDatabasedStudioView : public AbstractGridStudioView
{
    Q_OBJECT
public:
    explicit AbstractDatabasedStudioView(QObject* parent = nullptr);

    static AbstractDatabasedStudioView* Instance();

    bool newSubjectDialog(QWidget* parent, QString* guid);
    bool subjectEditDialog(SubjectInfo* card, QWidget* parent);
    bool removeSubjectDialog(SubjectInfo* card, QWidget* parent);
    bool removeRecordDialog(QString path, QWidget* parent);
    bool removeRecordsDialog(QList<QString> paths, QWidget* parent);

    static QString subjectIconPath(SubjectInfo* card, bool* monochrome);
    static QIcon subjectIcon(SubjectInfo* card);
    static QPushButton* subjectButton(SubjectInfo* card);

private:
    // Files the card in its folder; why it could not, for the user, or empty when it was saved.
    QString acceptCard(SubjectInfo* card, bool isNew);
    // The database folders below which experiment folders may be removed.
    QStringList databaseRoots() const;
};
