/*
 * Stands in for the studio's prompts in tests: the overrides note the text they are given, except
 * for the file-open prompt, and return at once with a value the test set beforehand, so nothing
 * waits for a user. The lists only grow, so one object used over several steps holds the texts of
 * all of them.
 */
#pragma once

#include "shell/ui/studioprompts.h"

#include <QDialog>
#include <QStringList>

#include <functional>

// Answers the viewer's questions in place of a user and keeps what it was told.
class ViewerPrompts : public StudioPrompts
{
public:
    QStringList warnings;
    QStringList questions;
    QStringList dialogs;
    bool confirmAnswer = true;
    SaveTarget saveAnswer;
    QString lastProposed;
    std::optional<QString> textAnswer;
    // answers taken one by one before textAnswer, and every text proposed
    QList<std::optional<QString>> textAnswers;
    QStringList proposals;
    QString openAnswer;
    std::function<int(QDialog*)> onDialog;

    void warning(const QString& text, const QString&) override { warnings << text; }
    bool confirm(const QString& text, const QString&, const QString&) override
    {
        questions << text;
        return confirmAnswer;
    }
    bool warn(const QString& text, const QString&) override
    {
        warnings << text;
        return true;
    }
    // Without a handler the dialog is never shown and the result is 0, the value of
    // QDialog::Rejected.
    int run(QDialog* dialog) override
    {
        dialogs << dialog->windowTitle();
        return onDialog ? onDialog(dialog) : 0;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openAnswer; }
    SaveTarget askSaveFileName(QWidget*, const QString&, const QString& proposed, const QString&,
                               const QString&) override
    {
        lastProposed = proposed;
        return saveAnswer;
    }
    std::optional<QString> text(QWidget*, const QString&, const QString& proposed) override
    {
        lastProposed = proposed;
        proposals << proposed;
        // Queued answers go first: with two queued, the third call gets textAnswer, which is
        // nullopt until a test sets it.
        return textAnswers.isEmpty() ? textAnswer : textAnswers.takeFirst();
    }
};
