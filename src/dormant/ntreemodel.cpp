#include "dormant/ntreemodel.h"

#include "dormant/ntreeitem.h"

NTreeModel::NTreeModel(QObject* parent)
    : NTreeCollection(parent)
{
}

// The columns and the actions the model made are its own; actions handed in stay with their owners.
NTreeModel::~NTreeModel()
{
    qDeleteAll(m_columns);
    qDeleteAll(m_ownActions);
}

void NTreeModel::addColumn(QString key, QString title, int flags)
{
    m_columns.append(new NTreeColumn{std::move(key), std::move(title), flags});
}

QList<QString> NTreeModel::headerLabels() const
{
    QList<QString> labels;
    for (const NTreeColumn* column : m_columns)
        labels.append(column->title);
    if (m_selectionColumn)
        labels.append(QString());
    return labels;
}

QList<QString> NTreeModel::headerKeys() const
{
    QList<QString> keys;
    for (const NTreeColumn* column : m_columns)
        keys.append(column->key);
    if (m_selectionColumn)
        keys.append(QString());
    return keys;
}

QList<int> NTreeModel::headerOptions() const
{
    QList<int> options;
    for (const NTreeColumn* column : m_columns)
        options.append(column->flags);
    if (m_selectionColumn)
        options.append(0);
    return options;
}

void NTreeModel::setItemTypeIcon(QString type, QString iconPath)
{
    m_typeIcons.insert(type, iconPath);
}

QString NTreeModel::iconPathForType(const QString& type) const
{
    return m_typeIcons.value(type);
}

void NTreeModel::addItemTypeAction(QString type, NTreeItemAction* action)
{
    m_typeActions[type].append(action);
}

void NTreeModel::addItemTypeAction(QString type, QString id, QString title, QString iconPath, int value)
{
    auto* action = new NTreeItemAction(std::move(id), std::move(title), std::move(iconPath), value);
    m_ownActions.append(action);
    addItemTypeAction(type, action);
}

QList<NTreeItemAction*> NTreeModel::actionsForType(const QString& type)
{
    return m_typeActions.value(type);
}

void NTreeModel::rebuild()
{
}
