#pragma once

#include <QString>
#include <QStringList>

// Tab ids and the saved list of them. A tab id is the page type, or the type with its argument in
// parentheses; the argument is usually a file path and may hold any character, so the list is kept
// in a form from which every id comes back unchanged.
class TabIdList
{
public:
    TabIdList() = delete;

    static QString tabId(const QString& type, const QString& argument);
    // The type is the text before the first "("; the argument is the rest less one closing ")".
    static void parse(const QString& tabId, QString* type, QString* argument);

    // Plain ids joined with ";" as before; when an id holds ";" (or the first one begins with "["),
    // the list is written as a JSON array of texts instead.
    static QString join(const QStringList& ids);
    // Reads both forms; empty pieces are dropped.
    static QStringList split(const QString& text);
};
