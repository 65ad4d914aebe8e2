/*
 * Holds the one prompt the program asks through, and the fallback that logs and answers when none
 * is installed.
 */
#include "core/userprompt.h"

#include "core/corelog.h"

namespace {
UserPrompt* s_installed = nullptr;
} // namespace

UserPrompt::~UserPrompt() = default;

void UserPrompt::message(const QString& text, const QString& title, Icon)
{
    if (title.isEmpty())
        qCWarning(lcCore).noquote() << text;
    else
        qCWarning(lcCore).noquote() << title + QLatin1String(": ") + text;
}

UserPrompt::Answer UserPrompt::ask(const Query& question)
{
    qCWarning(lcCore).noquote() << "No one to ask:" << question.text;
    Answer answer;
    // With three buttons and no cancel button the answer is 2; without buttons it is -1, the value
    // for none pressed.
    answer.button = question.cancelButton >= 0 ? question.cancelButton : int(question.buttons.size()) - 1;
    answer.checked = question.checked;
    return answer;
}

UserPrompt* UserPrompt::instance()
{
    // Made on the first call, so the result is not null even before install.
    static UserPrompt headless;
    return s_installed ? s_installed : &headless;
}

void UserPrompt::install(UserPrompt* prompt)
{
    s_installed = prompt;
}
