#pragma once

#include "core/contextcall.h"
#include "studio/htwscommand.h"

// A studio command that also takes a request body: with a body only the body handler runs, without one only
// the plain handler.
class SigmoraBodyCommand : public HTWSCommand
{
    Q_OBJECT
public:
    // Fill the reply and answer whether the command succeeded.
    using Handler = std::function<bool(QJsonObject& result, QMap<QString, QString>& args)>;
    using BodyHandler = std::function<bool(QJsonObject& result, QMap<QString, QString>& args, QByteArray& body)>;

    explicit SigmoraBodyCommand(QObject* parent = nullptr);

    // Each handler runs while its context object lives; without one the command succeeds and leaves the
    // reply as it is.
    void setHandler(const QObject* context, Handler handler);
    void setBodyHandler(const QObject* context, BodyHandler handler);

    bool processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args) override;
    bool processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                QByteArray& body) override;

public slots:
    virtual bool internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args);

private:
    ContextCall<bool(QJsonObject&, QMap<QString, QString>&)> m_handler;
    ContextCall<bool(QJsonObject&, QMap<QString, QString>&, QByteArray&)> m_bodyHandler;
};
