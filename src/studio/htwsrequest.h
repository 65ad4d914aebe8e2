#pragma once

#include <QMap>
#include <QString>

class QUrl;

// One request text taken apart: the command name, its text arguments and, for JSON that does not
// parse, the parser's error text.
struct HTWSRequest
{
    QString name;
    QMap<QString, QString> args;
    QString jsonError;

    // A text beginning with "{" is a JSON object; anything else is "name?key=value&key".
    static HTWSRequest parse(const QString& text);

    // The HTTP request as the command side sees it: path without its leading "/", then "?" and the
    // query when there is one. Taken from the parsed URL, so nothing in the query is rewritten.
    static QString httpRequestText(const QUrl& url);
    // The request text without "/", lower-cased, cut before the first "?".
    static QString httpNameKey(const QString& requestText);
    // The request text cut before the first "?".
    static QString httpPathPart(const QString& requestText);
};
