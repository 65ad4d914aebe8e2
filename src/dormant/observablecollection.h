#pragma once

#include "core/otmath.h"

#include <QList>
#include <QObject>

// A list of object pointers that announces every change with the objects that came and went. It does not own
// the objects.
class ObservableCollection : public QObject
{
    Q_OBJECT
public:
    explicit ObservableCollection(QObject* parent = nullptr);

    int count() const { return int(m_items.size()); }
    QObject* at(int index) const;
    int indexOf(QObject* item) const { return int(m_items.indexOf(item)); }
    bool contains(QObject* item) const { return m_items.contains(item); }
    QList<QObject*> items() const { return m_items; }

    void add(QObject* item);
    void add(QList<QObject*> items);
    void add(NList<QObject*> items);
    void insertAt(QObject* item, int index);
    void removeAt(int index);
    void remove(QObject* item);
    void clear();
    void changeCollectionEvents(QList<QObject*> newItems, QList<QObject*> oldItems);

signals:
    void collectionChanged(QList<QObject*> newItems, QList<QObject*> oldItems);
    void countChanged(int count);

private:
    QList<QObject*> m_items;
};
