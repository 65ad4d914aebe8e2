/*
 * Runs a studio command by way of two entry points, one for requests with a body and one for those
 * without. Both call the virtual internalProcessCommand first and then the handler set for that
 * entry point, whose answer replaces the first one.
 */
#include "studio/sigmorabodycommand.h"

SigmoraBodyCommand::SigmoraBodyCommand(QObject* parent)
    : HTWSCommand(parent, nullptr)
{
}

void SigmoraBodyCommand::setHandler(const QObject* context, Handler handler)
{
    m_handler = {context, std::move(handler)};
}

void SigmoraBodyCommand::setBodyHandler(const QObject* context, BodyHandler handler)
{
    m_bodyHandler = {context, std::move(handler)};
}

bool SigmoraBodyCommand::processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    // The result of this step counts only when no handler can be called, but what an override
    // writes into the reply is there for the handler to see.
    const bool flag = internalProcessCommand(referrer, result, args);
    return m_handler.isCallable() ? m_handler(result, args) : flag;
}

bool SigmoraBodyCommand::processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                                QByteArray& body)
{
    const bool flag = internalProcessCommand(referrer, result, args);
    // The plain handler is no fallback here.
    return m_bodyHandler.isCallable() ? m_bodyHandler(result, args, body) : flag;
}

bool SigmoraBodyCommand::internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    Q_UNUSED(referrer)
    Q_UNUSED(result)
    Q_UNUSED(args)
    return true;
}
