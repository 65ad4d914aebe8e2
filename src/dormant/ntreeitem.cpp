/*
 * Gives a collection node its identity: an id, a type, named values, option bits and actions, on
 * top of the children kept by the base class. The id is set once at construction, while type,
 * values and options may change later. Items are made without a QObject parent, so someone must
 * delete them.
 */
#include "dormant/ntreeitem.h"

#include <QJsonValue>

NTreeItemAction::NTreeItemAction(QString id, QString title, QString iconPath, int value)
    : id(std::move(id))
    , title(std::move(title))
    , iconPath(std::move(iconPath))
    , value(value)
{
}

NTreeItem::NTreeItem(QString id, QString itemType)
    : m_id(std::move(id))
    , m_itemType(std::move(itemType))
{
}

NTreeItem::~NTreeItem()
{
    // customActions() hands out these same pointers, so none may be used after the item is gone.
    qDeleteAll(m_customActions);
}

void NTreeItem::setValue(QString key, QVariant value)
{
    m_values.insert(key, value);
}

QVariant NTreeItem::value(QString key) const
{
    const auto it = m_values.constFind(key);
    return it != m_values.constEnd() ? *it : QVariant(QString());
}

QList<QVariant> NTreeItem::valuesOrdered(const QList<QString>& keys) const
{
    QList<QVariant> values;
    values.reserve(keys.size());
    // A missing key still takes its place, so entry i belongs to key i.
    for (const QString& key : keys)
        values.append(value(key));
    return values;
}

QList<QString> NTreeItem::valuesOrderedStr(const QList<QString>& keys) const
{
    QList<QString> values;
    values.reserve(keys.size());
    for (const QString& key : keys)
        values.append(value(key).toString());
    return values;
}

void NTreeItem::setOption(TreeItemOptions options, bool on)
{
    if (on)
        m_options |= options;
    else
        m_options &= ~options;
}

bool NTreeItem::optionEnabled(TreeItemOptions options) const
{
    return (m_options & options).toInt() != 0;
}

void NTreeItem::addCustomAction(QString id, QString title, QString iconPath, int value)
{
    m_customActions.append(new NTreeItemAction(std::move(id), std::move(title), std::move(iconPath), value));
}

QJsonObject NTreeItem::toJSON()
{
    // The base puts in "items" first and the values come last, so a value stored as "id", "type"
    // or "items" replaces that entry.
    QJsonObject object = NTreeCollection::toJSON();
    object.insert(QStringLiteral("id"), m_id);
    object.insert(QStringLiteral("type"), m_itemType);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return object;
}

QString NTreeItem::toSimpleString()
{
    return QLatin1Char('[') + m_itemType + QStringLiteral("] ") + m_id;
}
