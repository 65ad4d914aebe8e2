#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The modal questions and messages of the shell. The studio runs them as dialogs; tests put
// answers of their own in their place.
class StudioPrompts
{
public:
    virtual ~StudioPrompts();

    virtual void warning(const QString& text, const QString& title);
    virtual bool confirm(const QString& text, const QString& acceptText, const QString& acceptObjectName);
    virtual bool warn(const QString& text, const QString& objectName);
    // Runs a prepared dialog modally and answers its result.
    virtual int run(QDialog* dialog);
    // Starts in the records folder, else the documents folder.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    // The same, starting in the given folder.
    virtual QString openFileNameIn(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

    // A save target and the filter it was chosen with; an empty path when the user cancelled.
    struct SaveTarget
    {
        QString path;
        QString filter;
    };
    // Every save dialog of the studio: a name without an extension gets the chosen filter's.
    SaveTarget saveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                            const QString& selectedFilter = QString());
    // A line of text; nothing when the user cancelled.
    virtual std::optional<QString> text(QWidget* parent, const QString& title, const QString& proposed);

    static StudioPrompts* instance();
    // Takes ownership; null goes back to the real dialogs.
    static void setInstance(StudioPrompts* prompts);

protected:
    // The dialog itself, and what the user answered in it.
    virtual SaveTarget askSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                       const QString& filter, const QString& selectedFilter);
};
