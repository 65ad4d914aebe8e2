/*
 * Adds to the collection what a view needs to show it: columns, and icons and actions looked up by
 * item type. The three header lists are built by one template, so they agree in length and order.
 * Column pointers handed out are valid no longer than the model.
 */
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

template<typename T>
QList<T> NTreeModel::header(T NTreeColumn::*field, const T& selection) const
{
    // With two columns and the selection column on, the list has three entries, the last being the
    // given value.
    QList<T> list;
    list.reserve(m_columns.size() + 1);
    for (const NTreeColumn* column : m_columns)
        list.append(column->*field);
    if (m_selectionColumn)
        list.append(selection);
    return list;
}

QList<QString> NTreeModel::headerLabels() const
{
    return header(&NTreeColumn::title, QString());
}

QList<QString> NTreeModel::headerKeys() const
{
    return header(&NTreeColumn::key, QString());
}

QList<int> NTreeModel::headerOptions() const
{
    return header(&NTreeColumn::flags, 0);
}

void NTreeModel::setItemTypeIcon(QString type, QString iconPath)
{
    m_typeIcons.insert(type, iconPath);
}

QString NTreeModel::iconPathForType(const QString& type) const
{
    // An unknown type gives an empty path.
    return m_typeIcons.value(type);
}

void NTreeModel::addItemTypeAction(QString type, NTreeItemAction* action)
{
    m_typeActions[type].append(action);
}

void NTreeModel::addItemTypeAction(QString type, QString id, QString title, QString iconPath, int value)
{
    auto* action = new NTreeItemAction(std::move(id), std::move(title), std::move(iconPath), value);
    // Noted apart because the lists by type also hold actions from callers, which the destructor
    // must not delete.
    m_ownActions.append(action);
    addItemTypeAction(type, action);
}

QList<NTreeItemAction*> NTreeModel::actionsForType(const QString& type)
{
    // value() adds no entry for an unknown type, as operator[] would.
    return m_typeActions.value(type);
}

void NTreeModel::rebuild()
{
}
