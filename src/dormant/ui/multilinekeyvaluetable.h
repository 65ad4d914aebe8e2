#pragma once

#include "core/connectionhelper.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTableWidget>

// A two-column table of single-line keys and multi-line values, kept in memory; a key cannot be renamed to one
// that exists.
class MultilineKeyValueTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit MultilineKeyValueTable(QWidget* parent = nullptr);

    void insertMultilineRow(int row, QString key, QString value);
    void addPair(QString key, QString value);
    void removeMultilineRow(int row);
    QString valueByKey(QString key) const;
    QList<QString> getKeys() const { return m_keys; }

signals:
    void changed();

private:
    void checkRename(QWidget* keyEdit);
    int rowOf(QWidget* cellWidget) const;

    QList<QString> m_keys;
    QHash<QString, QString> m_values;
    // Released before the table's cells: a cell losing the focus while it goes must not reach the table.
    ConnectionHelper m_connections;
};
