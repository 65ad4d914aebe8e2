#pragma once

// Stands in for the user: keeps every message and question and answers with the buttons it is given.

#include "core/userprompt.h"

#include <QList>
#include <QString>

class AnsweringPrompt : public UserPrompt
{
public:
    AnsweringPrompt() { UserPrompt::install(this); }
    ~AnsweringPrompt() override { UserPrompt::install(nullptr); }

    void message(const QString& text, const QString& title, Icon icon) override
    {
        messages.append(text);
        titles.append(title);
        icons.append(icon);
    }
    Answer ask(const Query& question) override
    {
        questions.append(question);
        Answer answer;
        answer.button = answers.isEmpty() ? question.cancelButton : answers.takeFirst();
        answer.checked = checks.isEmpty() ? question.checked : checks.takeFirst();
        return answer;
    }

    QList<QString> messages;
    QList<QString> titles;
    QList<Icon> icons;
    QList<Query> questions;
    // The buttons to press and check-box states to leave, in the order of the questions.
    QList<int> answers;
    QList<bool> checks;
};
