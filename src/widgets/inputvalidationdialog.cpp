/*
 * Builds the dialog's description, editor place and error label, and lets the error text decide
 * whether accepting is possible. validation() passes getValue() to the validator and its answer to
 * setErrorText(). No signal of the editor is connected here, so whoever supplies the editor must
 * call validation() when the value changes.
 */
#include "widgets/inputvalidationdialog.h"

#include <QLabel>
#include <QVBoxLayout>

InputValidationDialog::InputValidationDialog(QWidget* parent, QString description, QString acceptText,
                                             QString cancelText)
    : ConfirmDialog(parent, acceptText, cancelText, QString())
{
    if (!description.isEmpty()) {
        m_descriptionLabel = new QLabel(description);
        addToLayout(m_descriptionLabel);
    }
    // Added while still empty, to hold the place that setEditor() fills later.
    m_editorLayout = new QVBoxLayout();
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    body()->addLayout(m_editorLayout);
    m_errorLabel = new QLabel();
    m_errorLabel->setStyleSheet(QStringLiteral("color: #C30"));
    addToLayout(m_errorLabel);
}

void InputValidationDialog::setEditor(QWidget* editor)
{
    m_editor = editor;
    if (!editor)
        return;
    m_editorLayout->addWidget(editor);
    editor->setFocus(Qt::OtherFocusReason);
}

void InputValidationDialog::setErrorText(QString text)
{
    m_errorLabel->setText(text);
    setAcceptEnabled(text.isEmpty());
}

void InputValidationDialog::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

void InputValidationDialog::validation()
{
    setErrorText(m_validator ? m_validator(getValue()) : QString());
}
