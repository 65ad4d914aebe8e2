#pragma once

#include "core/connectionhelper.h"
#include "studio/subjectinfo.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// The form of the subject card dialog: the card's visible properties, and the rule that a card
// needs at least one name.
class SubjectEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SubjectEditor(SubjectInfo* card, QWidget* parent = nullptr);
    ~SubjectEditor() override;

    SubjectInfo* card() const { return m_card; }
    bool valid();
    QStringList validationErrors() const { return m_errors; }

signals:
    void validationChanged(bool valid);

private:
    QPointer<SubjectInfo> m_card;
    QStringList m_errors;
    ConnectionHelper m_connections;
};
