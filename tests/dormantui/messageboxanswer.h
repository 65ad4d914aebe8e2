#pragma once

// Message boxes are modal: the answer is given once the box's own event loop runs.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

// Closes the next message box with its default button; its title and text go into the strings given.
inline void answerNextMessageBox(QString* title = nullptr, QString* text = nullptr)
{
    QTimer::singleShot(0, [title, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        box->accept();
    });
}
