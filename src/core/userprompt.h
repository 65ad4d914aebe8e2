#pragma once

#include <QList>
#include <QString>

class QWidget;

// A message or a question for the user. Logic that must ask goes through the installed prompt: the program
// installs one that shows message boxes, tests install one that answers. With none installed a message goes
// to the log and a question gets the answer of a closed box (its cancel button, else its last one).
class UserPrompt
{
public:
    // The values of QMessageBox::Icon.
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };

    struct Query
    {
        QString title;
        QString text;
        Icon icon = Question;
        // The first is the default button and the one that says yes.
        QList<QString> buttons;
        // The button that Escape and the window's close button press; -1 leaves it to the box.
        int cancelButton = -1;
        // A check box is shown when its text is not empty.
        QString checkBoxText;
        QString checkBoxStyle;
        bool checked = false;
        QWidget* parent = nullptr;
        bool staysOnTop = true;
    };

    struct Answer
    {
        // The index of the button pressed; -1 when none was.
        int button = -1;
        bool checked = false;
    };

    virtual ~UserPrompt();

    // Returns once the user has seen it.
    virtual void message(const QString& text, const QString& title, Icon icon);
    virtual Answer ask(const Query& question);

    static UserPrompt* instance();
    // Not owned; null goes back to the headless answers.
    static void install(UserPrompt* prompt);
};
