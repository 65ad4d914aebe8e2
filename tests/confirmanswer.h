#pragma once

// The confirmation questions are modal: the answer is given once the question's own event loop runs.

#include "widgets/confirmdialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

// Accepts or declines the next question; its text, when asked for, goes into text.
inline void answerNextQuestion(bool accept, QString* text = nullptr)
{
    QTimer::singleShot(0, [accept, text] {
        auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (text) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    *text = label->text().trimmed();
            }
        }
        (accept ? dialog->acceptButton() : dialog->cancelButton())->click();
    });
}
