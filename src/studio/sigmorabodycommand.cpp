#include "studio/sigmorabodycommand.h"

SigmoraBodyCommand::SigmoraBodyCommand(QObject* parent)
    : HTWSCommand(parent, nullptr)
{
}

bool SigmoraBodyCommand::processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    bool flag = internalProcessCommand(referrer, result, args);
    emit action(result, args, flag);
    return flag;
}

bool SigmoraBodyCommand::processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                                QByteArray& body)
{
    bool flag = internalProcessCommand(referrer, result, args);
    emit bodyAction(result, args, body, flag);
    return flag;
}

bool SigmoraBodyCommand::internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    Q_UNUSED(referrer)
    Q_UNUSED(result)
    Q_UNUSED(args)
    return true;
}
