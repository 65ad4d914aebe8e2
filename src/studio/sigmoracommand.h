#pragma once

#include "studio/htwscommand.h"

// A studio command whose work is done by the handler connected to its action signal.
class SigmoraCommand : public HTWSCommand
{
    Q_OBJECT
public:
    explicit SigmoraCommand(QObject* parent = nullptr);

    bool processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args) override;

public slots:
    virtual bool internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args);

signals:
    void action(QJsonObject& result, QMap<QString, QString>& args, bool& returnResult);
};
