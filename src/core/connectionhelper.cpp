/*
 * Stores connections and lets go of those tied to an object when it is destroyed. append() first
 * puts a watch on its non-null ends; the destroyed signal then leads to removeObjectConnections(),
 * which can also be called directly for a living object. The handler holds a bare pointer to the
 * helper, so the watches must be disconnected before the helper dies.
 */
#include "core/connectionhelper.h"

#include <QObject>

ConnectionHelper::ConnectionHelper(const QString& name)
    : m_name(name)
{
}

ConnectionHelper::~ConnectionHelper()
{
    clear();
}

void ConnectionHelper::setName(QString name)
{
    m_name = std::move(name);
}

void ConnectionHelper::operator<<(QMetaObject::Connection connection)
{
    m_connections.append(connection);
}

void ConnectionHelper::watch(QObject* object)
{
    if (!object)
        return;
    for (const Watch& w : std::as_const(m_watched))
        if (w.object == object)
            return;
    // The watch runs before Qt drops the object's own connections.
    auto c = QObject::connect(object, &QObject::destroyed, object,
                              [this, object]() { removeObjectConnections(object); },
                              Qt::DirectConnection);
    m_watched.append({object, c});
}

void ConnectionHelper::append(QMetaObject::Connection connection, QObject* first, QObject* second)
{
    watch(first);
    watch(second);
    m_objectConnections.append({first, second, connection});
}

void ConnectionHelper::removeObjectConnections(QObject* object)
{
    // Backwards, so that a removal does not shift entries still to be visited.
    for (qsizetype i = m_objectConnections.size() - 1; i >= 0; --i) {
        const ConnInfo& info = m_objectConnections.at(i);
        if (info.first == object || info.second == object) {
            // This comes before removeAt(), after which info no longer refers to a valid entry.
            QObject::disconnect(info.connection);
            m_objectConnections.removeAt(i);
        }
    }
    for (qsizetype i = 0; i < m_watched.size(); ++i) {
        if (m_watched.at(i).object == object) {
            // For a living object this keeps the handler from running later, when the object is
            // destroyed.
            QObject::disconnect(m_watched.at(i).connection);
            m_watched.removeAt(i);
            break;
        }
    }
}

void ConnectionHelper::clear()
{
    clear(m_connections);
    m_objectConnections.clear();
    for (const Watch& w : std::as_const(m_watched))
        QObject::disconnect(w.connection);
    m_watched.clear();
}

void ConnectionHelper::clear(QList<QMetaObject::Connection>& list)
{
    const QList<QMetaObject::Connection> copy = list;
    for (const QMetaObject::Connection& c : copy)
        QObject::disconnect(c);
    list.clear();
}

ConnectionHelper* ConnectionHelper::Global()
{
    // Never deleted, so its destructor does not disconnect anything at exit.
    static ConnectionHelper* global = new ConnectionHelper(QStringLiteral("Global"));
    return global;
}
