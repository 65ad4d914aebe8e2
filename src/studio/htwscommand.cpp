/*
 * Gives remote commands their shared lookups and default answers; a subclass supplies
 * processCommand and overrides what differs. A request comes in as an argument map, and the
 * command writes its reply into the result object.
 */
#include "studio/htwscommand.h"

#include <QMetaObject>

const QString HTWSCommand::RETURNS_RESULT = QStringLiteral("result");
const QString HTWSCommand::RETURNS_ERROR = QStringLiteral("error");

HTWSCommandCategory::HTWSCommandCategory(QObject* parent)
    : QObject(parent)
{
}

HTWSCommand::HTWSCommand(QObject* parent, HTWSCommandCategory* category)
    : QObject(parent)
    , m_category(category)
{
}

void HTWSCommand::addAlias(QString alias)
{
    alias = alias.toLower().trimmed();
    if (!alias.isEmpty())
        m_aliases.append(alias);
}

QString HTWSCommand::argumentCaseInsensitive(QMap<QString, QString>& args, QString& name, QString defaultValue)
{
    // The map's own lookup is case-sensitive, hence the walk. If keys differ only in case, the
    // first in key order wins, "File" before "file".
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return defaultValue;
}

QVariant HTWSCommand::getAnyArgumentOrErrorIfNeeded(QList<QString> names, QString& foundName, QJsonObject& result,
                                                    QMap<QString, QString>& args)
{
    // The order of names sets the priority, and foundName gets the spelling from that list, not
    // the client's. An argument present but empty still gives a valid QVariant; an invalid one
    // means that none was found and the error was written.
    for (const QString& wanted : names) {
        for (auto it = args.cbegin(); it != args.cend(); ++it) {
            if (it.key().compare(wanted, Qt::CaseInsensitive) == 0) {
                foundName = wanted;
                return QVariant(it.value());
            }
        }
    }
    QStringList quoted;
    for (const QString& wanted : names)
        quoted.append(QLatin1Char('\'') + wanted + QLatin1Char('\''));
    result.insert(RETURNS_ERROR, QStringLiteral("Please specify any of ") + quoted.join(QStringLiteral(" or "))
                                     + QStringLiteral(" as an argument"));
    return QVariant();
}

QMap<QString, QString> HTWSCommand::createArgs(QList<ArgumentInfo>&& list)
{
    QMap<QString, QString> map;
    // A name given twice keeps its last description.
    for (const ArgumentInfo& info : list)
        map.insert(info.name, info.description);
    return map;
}

QString HTWSCommand::name()
{
    // The meta object is the subclass's only if that class declares Q_OBJECT; otherwise this
    // yields the name of its nearest base that does.
    return QString::fromLatin1(metaObject()->className()).toLower();
}

bool HTWSCommand::isSecret()
{
    return false;
}

bool HTWSCommand::handleClient()
{
    return false;
}

bool HTWSCommand::canSubscribe()
{
    return false;
}

bool HTWSCommand::processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                         QByteArray& body)
{
    Q_UNUSED(body)
    return processCommand(referrer, result, args);
}

QString HTWSCommand::getDescription()
{
    return QString();
}

QMap<QString, QString> HTWSCommand::getArgumentDescriptions()
{
    return {};
}

QMap<QString, QString> HTWSCommand::getReturnsDescriptions()
{
    return {};
}
