/*
 * Keeps plain connections from operator<< apart from those that append() ties to a pair of
 * objects, with one watch for each distinct object so that the second list follows the objects'
 * lifetimes.
 */
#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

class QObject;

// A bag of signal connections that its owner undoes in one call when it finishes.
class ConnectionHelper
{
public:
    struct ConnInfo
    {
        QObject* first = nullptr;
        QObject* second = nullptr;
        QMetaObject::Connection connection;
    };

    explicit ConnectionHelper(const QString& name = QString());
    ~ConnectionHelper();
    // A copy would hold the same connections and cut them in its destructor while the first helper
    // still counted on them; the destroyed handlers also point at one particular helper.
    ConnectionHelper(const ConnectionHelper&) = delete;
    ConnectionHelper& operator=(const ConnectionHelper&) = delete;

    QString name() const { return m_name; }
    void setName(QString name);

    void operator<<(QMetaObject::Connection connection);
    // Kept until either object is destroyed, then disconnected and forgotten.
    void append(QMetaObject::Connection connection, QObject* first, QObject* second);
    void removeObjectConnections(QObject* object);
    void clear();

    static void clear(QList<QMetaObject::Connection>& list);
    static ConnectionHelper* Global();

    // Counts only what operator<< added; connections from append() are counted by
    // objectConnectionCount().
    int count() const { return int(m_connections.size()); }
    int objectConnectionCount() const { return int(m_objectConnections.size()); }
    int watchedCount() const { return int(m_watched.size()); }

private:
    struct Watch
    {
        QObject* object = nullptr;
        QMetaObject::Connection connection;
    };

    void watch(QObject* object);

    QString m_name;
    QList<QMetaObject::Connection> m_connections;
    QList<ConnInfo> m_objectConnections;
    QList<Watch> m_watched;
};
