#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class NScrollViewer;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The quick annotations of a live page: one button per line of "Annotations.txt", edited in place.
class AnnotationsWidget : public QWidget
{
    Q_OBJECT
public:
    // Without a folder: the file lies in the current directory, the application folder.
    static inline const QString FileName = QStringLiteral("Annotations.txt");

    explicit AnnotationsWidget(QWidget* parent = nullptr);

    void rebuild();
    void setEditingMode(bool on);
    void enableUsage(bool on);
    bool isEditing() const { return m_editing; }

    QList<QPushButton*> buttons() const { return m_buttons; }
    QPlainTextEdit* editor() const { return m_editor; }
    NScrollViewer* list() const { return m_list; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    // Why the list could not be read or saved; empty when all went well.
    QString errorText() const { return m_error; }
    static QString defaultText();

signals:
    void callAnnotation(QString ann);

private:
    void save();
    void showError(const QString& text);

    QList<QPushButton*> m_buttons;
    QPlainTextEdit* m_editor = nullptr;
    NScrollViewer* m_list = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_errorLabel = nullptr;
    QString m_error;
    bool m_editing = false;
};
