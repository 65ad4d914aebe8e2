#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Where a request came from: the HTTP side, or a WebSocket client (and requests run in-process).
enum class Referrer { Http = 0, WebSocket = 1 };

// Documentation of one command argument.
struct ArgumentInfo
{
    QString name;
    QString description;
};

// The body of one request, taken as it comes by a command that keeps it elsewhere than in memory.
// Dropped before finish, it leaves nothing behind.
class HTWSBodySink
{
public:
    virtual ~HTWSBodySink() = default;
    virtual void write(const char* data, qint64 size) = 0;
    // The body is whole: fills the reply and answers the command's result.
    virtual bool finish(QJsonObject& result) = 0;
};

// A group of commands for documentation; the server reads none.
class HTWSCommandCategory : public QObject
{
    Q_OBJECT
public:
    explicit HTWSCommandCategory(QObject* parent = nullptr);

    QString name;
    QString description;
    QList<QString> items;
};

// Base of every remote command: its wire name is its class name in lower case, and it fills the
// reply object that the server sends back.
class HTWSCommand : public QObject
{
    Q_OBJECT
public:
    static const QString RETURNS_RESULT;
    static const QString RETURNS_ERROR;

    explicit HTWSCommand(QObject* parent = nullptr, HTWSCommandCategory* category = nullptr);

    void setCategory(HTWSCommandCategory* value) { m_category = value; }
    HTWSCommandCategory* category() const { return m_category; }

    // Lower-cased and trimmed; blank aliases are not stored.
    void addAlias(QString alias);
    QList<QString> aliases() const { return m_aliases; }
    bool hasAliases() const { return !m_aliases.isEmpty(); }

    static QString argumentCaseInsensitive(QMap<QString, QString>& args, QString& name, QString defaultValue);
    static QVariant getAnyArgumentOrErrorIfNeeded(QList<QString> names, QString& foundName, QJsonObject& result,
                                                  QMap<QString, QString>& args);
    static QMap<QString, QString> createArgs(QList<ArgumentInfo>&& list);

    // The largest request body this command takes, where that is not the server's limit (-1).
    void setBodyLimit(std::function<qint64()> limit) { m_bodyLimit = std::move(limit); }
    qint64 bodyLimit() const { return m_bodyLimit ? m_bodyLimit() : -1; }
    // Bodies this command takes as they come over HTTP, rather than whole: the sink for a request's body.
    using BodySinkFactory = std::function<std::unique_ptr<HTWSBodySink>(const QMap<QString, QString>& args)>;
    void setBodySink(BodySinkFactory factory) { m_bodySink = std::move(factory); }
    bool takesBodySink() const { return bool(m_bodySink); }
    std::unique_ptr<HTWSBodySink> openBodySink(const QMap<QString, QString>& args) const { return m_bodySink(args); }
    // A command whose handler touches nothing of its owner's thread (fixed facts of the program) may be answered
    // on the thread that serves the sockets, and is not held up by what that thread is busy with.
    void setRunsOnServerThread(bool on) { m_onServerThread = on; }
    bool runsOnServerThread() const { return m_onServerThread; }

public slots:
    virtual QString name();
    virtual bool isSecret();
    virtual bool handleClient();
    virtual bool canSubscribe();
    virtual bool processCommand(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args) = 0;
    virtual bool processCommandWithBody(Referrer referrer, QJsonObject& result, QMap<QString, QString>& args,
                                        QByteArray& body);
    virtual QString getDescription();
    virtual QMap<QString, QString> getArgumentDescriptions();
    virtual QMap<QString, QString> getReturnsDescriptions();

private:
    HTWSCommandCategory* m_category = nullptr;
    QList<QString> m_aliases;
    std::function<qint64()> m_bodyLimit;
    BodySinkFactory m_bodySink;
    bool m_onServerThread = false;
};
