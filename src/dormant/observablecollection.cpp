/*
 * Wraps a list of object pointers whose changes are announced through changeCollectionEvents once
 * the list is updated, so directly connected receivers already see the new state.
 */
#include "dormant/observablecollection.h"

#include <algorithm>

ObservableCollection::ObservableCollection(QObject* parent)
    : QObject(parent)
{
}

QObject* ObservableCollection::at(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void ObservableCollection::add(QObject* item)
{
    if (!item)
        return;
    m_items.append(item);
    changeCollectionEvents({item}, {});
}

void ObservableCollection::add(QList<QObject*> items)
{
    m_items.append(items);
    changeCollectionEvents(items, {});
}

void ObservableCollection::add(NList<QObject*> items)
{
    // The cast picks the QList overload; without it this method would call itself.
    add(static_cast<QList<QObject*>>(items));
}

void ObservableCollection::insertAt(QObject* item, int index)
{
    if (!item)
        return;
    // Outside the list the object goes to the nearer end.
    m_items.insert(std::clamp(index, 0, count()), item);
    changeCollectionEvents({item}, {});
}

void ObservableCollection::removeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    QObject* item = m_items.takeAt(index);
    changeCollectionEvents({}, {item});
}

void ObservableCollection::remove(QObject* item)
{
    // Only the first occurrence goes when an object was added twice.
    const int index = indexOf(item);
    if (index >= 0)
        removeAt(index);
}

void ObservableCollection::clear()
{
    // No removed objects are named, so a receiver must take two empty lists as a possible reset.
    m_items.clear();
    changeCollectionEvents({}, {});
}

void ObservableCollection::changeCollectionEvents(QList<QObject*> newItems, QList<QObject*> oldItems)
{
    emit collectionChanged(newItems, oldItems);
    // Read after the first signal, so a change made directly by one of its receivers is already
    // counted.
    emit countChanged(count());
}
