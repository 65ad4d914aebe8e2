#pragma once

#include "widgets/confirmdialog.h"

#include <QVariant>

#include <functional>

class QLabel;
class QVBoxLayout;

// A confirmation around one editor whose value the caller validates through a validator;
// accepting is possible only while the last validation reported no error.
class InputValidationDialog : public ConfirmDialog
{
    Q_OBJECT
public:
    InputValidationDialog(QWidget* parent, QString description, QString acceptText = QString(),
                          QString cancelText = QString());

    void setEditor(QWidget* editor);
    void setErrorText(QString text);
    QWidget* editor() const { return m_editor; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    virtual QVariant getValue() = 0;
    // Answers the error for a value, empty when the value is good; without one every value is.
    using Validator = std::function<QString(const QVariant& value)>;
    void setValidator(Validator validator);

public slots:
    void validation();

private:
    Validator m_validator;
    QLabel* m_descriptionLabel = nullptr;
    QVBoxLayout* m_editorLayout;
    QLabel* m_errorLabel;
    QWidget* m_editor = nullptr;
};
