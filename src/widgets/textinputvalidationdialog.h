/*
 * Asks for one line of text through a single line edit; the answer is read as a QString, or as a
 * QVariant through the base class's virtual getValue.
 */
#pragma once

#include "widgets/inputvalidationdialog.h"

class QLineEdit;

// The validation dialog for one line of text.
class TextInputValidationDialog : public InputValidationDialog
{
    Q_OBJECT
public:
    TextInputValidationDialog(QWidget* parent, QString text, QString description = QString(),
                              QString acceptText = QString(), QString cancelText = QString());

    QString text() const;
    QVariant getValue() override;
    QLineEdit* lineEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
