/*
 * Holds tree nodes by plain pointer and walks them recursively: every NTreeItem is itself such a
 * collection, so a call on the top can reach the whole tree. The JSON and text dumps go down
 * through virtual methods, which lets an item add its own fields. A tree must have no cycles, or a
 * walk may not end.
 */
#include "dormant/ntreecollection.h"

#include "dormant/ntreeitem.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

NTreeCollection::NTreeCollection(QObject* parent)
    : QObject(parent)
{
}

void NTreeCollection::addItem(NTreeItem* item)
{
    if (item)
        m_items.append(item);
}

void NTreeCollection::addItems(QList<NTreeItem*> list)
{
    m_items.append(list);
}

void NTreeCollection::remove(NTreeItem* item)
{
    m_items.removeOne(item);
}

void NTreeCollection::clear(bool deleteItems)
{
    // The list is emptied before any item is deleted, so this collection never holds a dead
    // pointer meanwhile. Grandchildren are only let go of and need another owner.
    const QList<NTreeItem*> items = std::exchange(m_items, {});
    if (!deleteItems)
        return;
    for (NTreeItem* item : items) {
        item->clear(false);
        delete item;
    }
}

NTreeItem* NTreeCollection::getItemById(const QString& id) const
{
    for (NTreeItem* item : m_items) {
        if (item->id() == id)
            return item;
    }
    for (NTreeItem* item : m_items) {
        if (item->count() == 0)
            continue;
        if (NTreeItem* found = item->getItemById(id))
            return found;
    }
    return nullptr;
}

NTreeItem* NTreeCollection::itemParent(NTreeItem* item, NTreeItem* from) const
{
    if (!item)
        return nullptr;
    // Without a start, each top item is tried. A top item itself has no parent item, so it gives
    // null just like an item that is not in the tree.
    if (!from) {
        for (NTreeItem* top : m_items) {
            if (NTreeItem* found = itemParent(item, top))
                return found;
        }
        return nullptr;
    }
    if (from->m_items.contains(item))
        return from;
    for (NTreeItem* child : std::as_const(from->m_items)) {
        if (child->count() == 0)
            continue;
        if (NTreeItem* found = itemParent(item, child))
            return found;
    }
    return nullptr;
}

void NTreeCollection::getItemTypes(QList<QString>& types, NTreeItem* item)
{
    // Null for a plain collection or a model, which have no type of their own; then only the
    // children are listed.
    NTreeItem* start = item ? item : qobject_cast<NTreeItem*>(this);
    if (start && !types.contains(start->itemType()))
        types.append(start->itemType());
    const QList<NTreeItem*> children = start ? start->m_items : m_items;
    for (NTreeItem* child : children)
        getItemTypes(types, child);
}

void NTreeCollection::reorder(NTreeItem* item, const QString& key, QList<QString> typeOrder)
{
    QList<QString> present;
    getItemTypes(present);
    // Types the caller left out follow in the order first met: {B} with A, B and C present becomes
    // {B, A, C}.
    for (const QString& type : std::as_const(present)) {
        if (!typeOrder.contains(type))
            typeOrder.append(type);
    }
    if (item) {
        regroup(item, key, typeOrder);
        return;
    }
    for (NTreeItem* top : std::as_const(m_items))
        regroup(top, key, typeOrder);
}

void NTreeCollection::regroup(NTreeItem* item, const QString& key, const QList<QString>& typeOrder)
{
    struct Sorted
    {
        QString text;
        NTreeItem* item;
    };
    QList<QList<Sorted>> groups(typeOrder.size() + 1);
    for (NTreeItem* child : std::as_const(item->m_items)) {
        if (child->count() > 0)
            regroup(child, key, typeOrder);
        const QVariant value = child->value(key);
        // A type the listing did not see (an item below another collection) goes last.
        qsizetype group = typeOrder.indexOf(child->itemType());
        if (group < 0)
            group = typeOrder.size();
        // Values are compared as text, so "10" comes before "9". A child without the key has an
        // empty text and goes to the front of its group.
        groups[group].append({value.isValid() ? value.toString() : child->id(), child});
    }
    item->m_items.clear();
    for (QList<Sorted>& group : groups) {
        // Stable, so children with equal texts keep their former order.
        std::stable_sort(group.begin(), group.end(), [](const Sorted& a, const Sorted& b) { return a.text < b.text; });
        for (const Sorted& entry : std::as_const(group))
            item->m_items.append(entry.item);
    }
}

QJsonObject NTreeCollection::toJSON()
{
    QJsonObject object;
    // A leaf gets no "items" key at all.
    if (m_items.isEmpty())
        return object;
    QJsonArray array;
    for (NTreeItem* item : std::as_const(m_items))
        array.append(item->toJSON());
    object.insert(QStringLiteral("items"), array);
    return object;
}

QString NTreeCollection::toString()
{
    return QString::fromUtf8(QJsonDocument(toJSON()).toJson(QJsonDocument::Indented));
}

QString NTreeCollection::toTreeString(int depth)
{
    // Depth 0 has neither indent nor dash; depth 2 gives four spaces and "- ".
    QString text = QStringLiteral("  ").repeated(qMax(0, depth));
    if (depth > 0)
        text += QStringLiteral("- ");
    text += toSimpleString();
    for (NTreeItem* item : std::as_const(m_items))
        text += QStringLiteral("\r\n") + item->toTreeString(depth + 1);
    return text;
}

QString NTreeCollection::toSimpleString()
{
    return QStringLiteral("Collection");
}
