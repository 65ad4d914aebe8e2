/*
 * Shows messages and questions in blocking QMessageBox windows. ask() builds the box from the
 * query, runs it and returns the clicked button as its index in question.buttons, whatever order
 * the platform displays them in.
 */
#include "widgets/messageboxprompt.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

void MessageBoxPrompt::message(const QString& text, const QString& title, Icon icon)
{
    // The icon is converted by number, so the values of Icon have to match those of
    // QMessageBox::Icon.
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Set before exec(), since changing window flags hides a window already shown.
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

UserPrompt::Answer MessageBoxPrompt::ask(const Query& question)
{
    QMessageBox box(question.parent);
    box.setText(question.text);
    box.setWindowTitle(question.title);
    box.setIcon(QMessageBox::Icon(question.icon));
    if (question.staysOnTop)
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < question.buttons.size(); ++i) {
        // Three buttons with cancelButton 2 get the roles Yes, No and Reject. The first is Yes
        // even if it is also the cancel button.
        const QMessageBox::ButtonRole role = i == 0                        ? QMessageBox::YesRole
                                             : i == question.cancelButton ? QMessageBox::RejectRole
                                                                          : QMessageBox::NoRole;
        buttons.append(box.addButton(question.buttons[i], role));
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // An index out of range leaves the choice of escape button to Qt.
    if (question.cancelButton >= 0 && question.cancelButton < buttons.size())
        box.setEscapeButton(buttons[question.cancelButton]);
    QCheckBox* check = nullptr;
    if (!question.checkBoxText.isEmpty()) {
        check = new QCheckBox(question.checkBoxText, &box);
        if (!question.checkBoxStyle.isEmpty())
            check->setStyleSheet(question.checkBoxStyle);
        check->setChecked(question.checked);
        box.setCheckBox(check);
    }
    box.exec();
    Answer answer;
    // Gives -1 for a button not in the list, such as the OK button Qt adds when the query has
    // none.
    answer.button = int(buttons.indexOf(box.clickedButton()));
    // Without a check box the query's own value is handed back.
    answer.checked = check ? check->isChecked() : question.checked;
    return answer;
}
