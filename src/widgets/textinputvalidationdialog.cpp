/*
 * Asks for one line of text in a `QLineEdit` and runs `validation()` on each change; both getters
 * read the edit directly.
 */
#include "widgets/textinputvalidationdialog.h"

#include <QLineEdit>

TextInputValidationDialog::TextInputValidationDialog(QWidget* parent, QString text, QString description,
                                                     QString acceptText, QString cancelText)
    : InputValidationDialog(parent, description, acceptText, cancelText)
{
    m_edit = new QLineEdit(text);
    setEditor(m_edit);
    // Connected after the initial text is set, so that text triggers no call from here.
    connect(m_edit, &QLineEdit::textChanged, this, [this]() { validation(); });
}

QString TextInputValidationDialog::text() const
{
    return m_edit->text();
}

QVariant TextInputValidationDialog::getValue()
{
    return m_edit->text();
}
