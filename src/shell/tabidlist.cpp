/*
 * Builds and takes apart tab ids, and writes lists of them as one text. join() chooses between two
 * forms, and split() tells them apart by a leading "[".
 */
#include "shell/tabidlist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

QString TabIdList::tabId(const QString& type, const QString& argument)
{
    if (argument.isEmpty())
        return type;
    return type + QLatin1Char('(') + argument + QLatin1Char(')');
}

void TabIdList::parse(const QString& tabId, QString* type, QString* argument)
{
    // The first "(" ends the type, so parentheses in the argument survive:
    // "PageViewRecord(/r/a(1).exml)" gives /r/a(1).exml.
    const qsizetype open = tabId.indexOf(QLatin1Char('('));
    QString t = open < 0 ? tabId : tabId.left(open);
    QString a;
    if (open >= 0) {
        a = tabId.mid(open + 1);
        if (a.endsWith(QLatin1Char(')')))
            a.chop(1);
    }
    if (type)
        *type = t;
    if (argument)
        *argument = a;
}

QString TabIdList::join(const QStringList& ids)
{
    // A plain list starting with "[" would be taken for JSON by split(), so such a list is written
    // as JSON too.
    bool plain = ids.isEmpty() || !ids.first().startsWith(QLatin1Char('['));
    for (const QString& id : ids) {
        if (id.contains(QLatin1Char(';')))
            plain = false;
    }
    if (plain)
        return ids.join(QLatin1Char(';'));
    // The ids "A(x;y)" and "B" become ["A(x;y)","B"].
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

QStringList TabIdList::split(const QString& text)
{
    if (text.startsWith(QLatin1Char('['))) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isArray()) {
            QStringList ids;
            for (const QJsonValue& value : doc.array()) {
                if (value.isString() && !value.toString().isEmpty())
                    ids.append(value.toString());
            }
            return ids;
        }
    }
    // Text that starts with "[" but is no valid JSON array ends up here as well.
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
