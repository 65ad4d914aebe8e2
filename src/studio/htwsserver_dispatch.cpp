/*
 * Turns a command name and its text arguments into a filled JSON reply. A text message is parsed,
 * its command looked up once, and the found command run by dispatch, which also emits handleClient
 * if the command asks for it. The look-up is kept apart from the run so that a caller can first
 * pick the thread by it and then pass the same Lookup on. None of these methods changes threads
 * itself: the command runs on the thread of the caller.
 */
#include "studio/htwsserver_p.h"

#include "studio/htwsrequest.h"

using namespace htwsserver;

QJsonObject HTWSServer::processAnyMessage(QString message, QByteArray body, QObject* sender)
{
    const HTWSRequest request = HTWSRequest::parse(message);
    return replyTo(request, lookup(request.name, request.args), body, sender);
}

QJsonObject HTWSServer::replyTo(HTWSRequest request, const Lookup& found, const QByteArray& body, QObject* sender)
{
    QJsonObject result;
    if (!request.jsonError.isEmpty())
        result.insert(QStringLiteral("jsonError"), request.jsonError);
    // Read before the dispatch, because the command gets the arguments by reference and may change
    // them.
    const bool less = request.args.contains(kLess);
    if (request.name.isEmpty()) {
        result.insert(RETURNS_ERROR,
                      QStringLiteral("Please specify a command (e.g. '{\"command\":\"listDevices\"}')"));
        result.insert(RETURNS_RESULT, false);
    } else {
        const bool flag = dispatch(found, Referrer::WebSocket, result, body, request.args, sender);
        // Set after the command ran, so its return value replaces whatever the command wrote under
        // that key.
        result.insert(RETURNS_RESULT, flag);
    }
    if (!less)
        result.insert(kTime, timeText());
    return result;
}

QJsonObject HTWSServer::processAnyMessage(QString message, QByteArray body)
{
    return processAnyMessage(message, body, nullptr);
}

QString HTWSServer::lookupName(const QString& action, const QMap<QString, QString>& args)
{
    // The name "A:B" with the argument action=check_user gives "saverecord"; without that argument
    // it gives "a:b".
    if (action.contains(QLatin1Char(':')) && args.contains(QStringLiteral("action"))
        && args.value(QStringLiteral("action")) == QLatin1String("check_user"))
        return QStringLiteral("saverecord");
    return action.toLower();
}

HTWSServer::Lookup HTWSServer::lookup(const QString& action, const QMap<QString, QString>& args) const
{
    Lookup found;
    found.name = lookupName(action, args);
    QMutexLocker lock(&m_referenceLock);
    found.command = m_commandReference.value(found.name);
    // An unknown name counts as serving too, since its error reply needs no command and so no wait
    // for the owner's thread. Without a thread of its own the server leaves this false.
    found.serving = m_thread && (!found.command || found.command->runsOnServerThread());
    return found;
}

HTWSCommand* HTWSServer::named(const Lookup& found, QJsonObject& result, const QMap<QString, QString>& args) const
{
    if (!args.contains(kLess))
        result.insert(kCommand, found.name);
    // Null for an unknown name and also for a command destroyed since the look-up, so both get the
    // same error.
    HTWSCommand* command = found.command.data();
    if (!command)
        result.insert(RETURNS_ERROR, QStringLiteral("Unsupported command '") + found.name
                                         + QStringLiteral("'. Please use 'help' command to see the list of supported commands"));
    return command;
}

bool HTWSServer::processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                                QMap<QString, QString>& args, QObject* sender)
{
    const Lookup found = lookup(action, args);
    action = found.name;
    return dispatch(found, referrer, result, body, args, sender);
}

bool HTWSServer::dispatch(const Lookup& found, Referrer referrer, QJsonObject& result, QByteArray body,
                          QMap<QString, QString>& args, QObject* sender)
{
    HTWSCommand* command = named(found, result, args);
    if (!command)
        return false;
    const bool flag = body.isEmpty() ? command->processCommand(referrer, result, args)
                                     : command->processCommandWithBody(referrer, result, args, body);
    if (command->handleClient())
        emit handleClient(sender, command, result, args);
    return flag;
}

bool HTWSServer::processMessage(Referrer referrer, QString& action, QJsonObject& result, QByteArray body,
                                QMap<QString, QString>& args)
{
    return processMessage(referrer, action, result, body, args, nullptr);
}

QString HTWSServer::processManualMessage(QString message)
{
    return QString::fromUtf8(jsonBytes(processAnyMessage(message, QByteArray(), nullptr), false));
}
