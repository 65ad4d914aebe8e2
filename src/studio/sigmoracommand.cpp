#include "studio/sigmoracommand.h"

#include <QMetaType>

SigmoraCommand::SigmoraCommand(QObject* parent)
    : HTWSCommand(parent, nullptr)
{
    static const bool registered = [] {
        qRegisterMetaType<QMap<QString, QString>>("QMap<QString, QString>");
        qRegisterMetaType<QJsonObject>("QJsonObject");
        return true;
    }();
    Q_UNUSED(registered)
}

bool SigmoraCommand::processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    bool flag = internalProcessCommand(referrer, result, args);
    emit action(result, args, flag);
    return flag;
}

bool SigmoraCommand::internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args)
{
    Q_UNUSED(referrer)
    Q_UNUSED(result)
    Q_UNUSED(args)
    return true;
}
