/*
 * Shows a subject card's properties in a form and repeats the name check whenever one of them
 * changes, passing the result on through validationChanged. Each check rebuilds the error list, so
 * the list stays empty until valid() has run.
 */
#include "shell/ui/subjecteditor.h"

#include "settings/ui/propertylistcontrol.h"
#include "studio/subjectinfo.h"

#include <QCoreApplication>
#include <QGridLayout>

SubjectEditor::SubjectEditor(SubjectInfo* card, QWidget* parent)
    : QWidget(parent)
    , m_card(card)
    , m_connections(QString())
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    if (!card)
        return;
    auto* list = new PropertyListControl(card, QString(), PropertyListControl::ViewAll, this);
    list->setMinimumEditorWidth(200);
    list->setStyleSheet(QStringLiteral("QLineEdit, QTextEdit { min-width: 200px }"));
    layout->addWidget(list, 0, 0);
    m_connections << connect(card, &AbstractSettings::propertyChanged, this, [this](QString) {
        emit validationChanged(valid());
    });
}

SubjectEditor::~SubjectEditor()
{
    m_connections.clear();
}

bool SubjectEditor::valid()
{
    m_errors.clear();
    // The card is held by a guarded pointer, so one deleted while the form is open is reported
    // here and not dereferenced.
    if (!m_card) {
        m_errors.append(QCoreApplication::translate("Generic", "No subject specified"));
    } else if (m_card->getLastName().trimmed().isEmpty() && m_card->getFirstName().trimmed().isEmpty()
               && m_card->getMiddleName().trimmed().isEmpty()) {
        m_errors.append(QCoreApplication::translate("Generic", "No name specified"));
    }
    return m_errors.isEmpty();
}
