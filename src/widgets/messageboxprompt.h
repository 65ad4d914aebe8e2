#pragma once

#include "core/userprompt.h"

// The studio's messages and questions as modal message boxes; the program installs it.
class MessageBoxPrompt : public UserPrompt
{
public:
    void message(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const Query& question) override;
};
