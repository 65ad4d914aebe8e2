/*
 * Runs a studio command in two steps: the virtual internalProcessCommand, then the handler if it
 * can be called, whose answer replaces that of the first step.
 */
#include "studio/sigmoracommand.h"

#include <QMetaType>

SigmoraCommand::SigmoraCommand(QObject* parent)
    : HTWSCommand(parent, nullptr)
{
    // A static initialiser runs once, at the first construction. Registering the types by name
    // lets Qt copy such arguments when a call is queued or made by name.
    static const bool registered = [] {
        qRegisterMetaType<QMap<QString, QString>>("QMap<QString, QString>");
        qRegisterMetaType<QJsonObject>("QJsonObject");
        return true;
    }();
    Q_UNUSED(registered)
}

void SigmoraCommand::setHandler(const QObject* context, Handler handler)
{
    m_handler = {context, std::move(handler)};
}

bool SigmoraCommand::processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    const bool flag = internalProcessCommand(referrer, result, args);
    return m_handler.isCallable() ? m_handler(result, args) : flag;
}

bool SigmoraCommand::internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    Q_UNUSED(referrer)
    Q_UNUSED(result)
    Q_UNUSED(args)
    return true;
}
