#pragma once

#include "core/contextcall.h"
#include "studio/htwscommand.h"

// A studio command whose work is done by the handler that the page or panel owning it sets.
class SigmoraCommand : public HTWSCommand
{
    Q_OBJECT
public:
    // Fills the reply and answers whether the command succeeded.
    using Handler = std::function<bool(QJsonObject& result, QMap<QString, QString>& args)>;

    explicit SigmoraCommand(QObject* parent = nullptr);

    // The handler runs while its context object lives; without one the command succeeds and leaves the
    // reply as it is.
    void setHandler(const QObject* context, Handler handler);

    bool processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args) override;

public slots:
    virtual bool internalProcessCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args);

private:
    ContextCall<bool(QJsonObject&, QMap<QString, QString>&)> m_handler;
};
