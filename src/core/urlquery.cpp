/*
 * Cuts the query out of a request text and returns its arguments as a map of decoded names and
 * values.
 */
#include "core/urlquery.h"

#include <QByteArray>
#include <QStringList>

namespace {
QString percentDecoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8(), '%'));
}
} // namespace

QMap<QString, QString> UrlQuery::parse(const QString& url)
{
    QMap<QString, QString> arguments;
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return arguments;
    // Splitting comes before decoding, so an encoded separator stays in its value: "?a=1%262"
    // gives a the value "1&2".
    const QStringList pieces = url.mid(mark + 1).split(QLatin1Char('&'), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        QStringList parts = piece.split(QLatin1Char('='), Qt::KeepEmptyParts);
        const QString name = percentDecoded(parts.takeFirst().trimmed());
        if (name.isEmpty())
            continue;
        // Puts back every "=" after the first: "a=b=c" gives a the value "b=c".
        arguments.insert(name, percentDecoded(parts.join(QLatin1Char('='))));
    }
    return arguments;
}
