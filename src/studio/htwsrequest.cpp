/*
 * Breaks a command request into its name and text arguments, whether it comes as a JSON object or
 * as a name with a query. HTTP URLs are first brought into the query form, so both ways in share
 * one parser. Nothing throws or returns a failure: a text that cannot be taken apart leaves the
 * name empty, and bad JSON also leaves the parser's message.
 */
#include "studio/htwsrequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace {

// Numbers take the shortest form that reads back the same, with a point in any locale: 5.0 gives
// "5". Null, arrays and objects give a null string, so their key stays among the arguments without
// a value.
QString argumentText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString();
    }
}

void parseJson(const QString& text, HTWSRequest& request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        request.jsonError = error.errorString();
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Keys that differ only in case fall together here, and the one iterated last wins.
        const QString key = it.key().toLower();
        if (key == QLatin1String("command"))
            request.name = it.value().isString() ? it.value().toString() : QString();
        else
            request.args.insert(key, argumentText(it.value()));
    }
}

void parseNameAndArguments(const QString& text, HTWSRequest& request)
{
    if (!text.contains(QLatin1Char('?'))) {
        request.name = text;
        return;
    }
    const QStringList parts = text.split(QLatin1Char('?'));
    // A second "?" makes the split ambiguous: "a?b?c" gives three parts, and name and arguments
    // stay empty.
    if (parts.size() != 2)
        return;
    request.name = parts.at(0);
    const QStringList pieces = parts.at(1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QStringList pair = piece.split(QLatin1Char('='));
        // "a=1&b" gives a the text "1" and b a null string; a repeated key keeps its last value.
        request.args.insert(pair.at(0), pair.size() > 1 ? pair.at(1) : QString());
    }
}

} // namespace

HTWSRequest HTWSRequest::parse(const QString& text)
{
    HTWSRequest request;
    if (text.startsWith(QLatin1Char('{')))
        parseJson(text, request);
    else
        parseNameAndArguments(text, request);
    return request;
}

QString HTWSRequest::httpRequestText(const QUrl& url)
{
    QString text = url.path(QUrl::PrettyDecoded);
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::PrettyDecoded);
    return text;
}

QString HTWSRequest::httpNameKey(const QString& requestText)
{
    QString key = httpPathPart(requestText);
    key.remove(QLatin1Char('/'));
    return key.toLower();
}

QString HTWSRequest::httpPathPart(const QString& requestText)
{
    const qsizetype mark = requestText.indexOf(QLatin1Char('?'));
    return mark < 0 ? requestText : requestText.left(mark);
}
