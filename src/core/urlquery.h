#pragma once

#include <QMap>
#include <QString>

// The query of a request text, as the command server and the HTTP client read it.
class UrlQuery
{
public:
    UrlQuery() = delete;

    // Empty without a "?"; otherwise the part after the first "?" split at every "&" (empty pieces skipped),
    // each piece at its first "=": the name trimmed and percent-decoded as UTF-8 (pieces without a name are
    // skipped), the value percent-decoded and not trimmed. A later piece of the same name wins.
    static QMap<QString, QString> parse(const QString& url);
};
