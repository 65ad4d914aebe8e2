#pragma once

#include "studio/htwscommand.h"

// A studio command that also takes a request body: with a body only bodyAction is emitted,
// without one only action.
class SigmoraBodyCommand : public HTWSCommand
{
    Q_OBJECT
public:
    explicit SigmoraBodyCommand(QObject* parent = nullptr);

    bool processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args) override;
    bool processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                QByteArray& body) override;

public slots:
    virtual bool internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args);

signals:
    void action(QJsonObject& result, QMap<QString, QString>& args, bool& returnResult);
    void bodyAction(QJsonObject& result, QMap<QString, QString>& args, QByteArray& body, bool& returnResult);
};
