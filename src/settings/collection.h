#pragma once

#include "settings/collectionnotifier.h"

#include <QList>
#include <QObject>

// An owned list of settings items that tells its notifier's listeners about every change.
// T is a settings class (it has the signal propertyChanged(QString)).
template<typename T>
class Collection
{
public:
    Collection()
        : notifier(new CollectionNotifier())
    {
    }

    virtual ~Collection()
    {
        sign(false, true);
        qDeleteAll(items);
        items.clear();
        delete notifier;
        notifier = nullptr;
    }

    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    QList<T*> items;
    CollectionNotifier* notifier = nullptr;

    void addItem(T* item)
    {
        items.append(item);
        sign(true, false);
        if (notifier) {
            emit notifier->itemAdded(int(items.size()) - 1);
            emit notifier->collectionChanged();
        }
    }

    // Takes the item out without deleting it: the caller decides its fate.
    bool removeAt(int index)
    {
        if (index < 0 || index >= items.size())
            return false;
        items.removeAt(index);
        sign(true, false);
        if (notifier) {
            emit notifier->itemRemoved(index);
            emit notifier->collectionChanged();
        }
        return true;
    }

    // Item changes reach the notifier queued, so a burst of setters ends in the event loop first.
    void sign(bool emitChanged, bool disconnectOnly)
    {
        if (!notifier)
            return;
        for (T* item : items) {
            if (!item)
                continue;
            QObject::disconnect(item, &T::propertyChanged, notifier, &CollectionNotifier::onItemChangedProperty);
            if (!disconnectOnly)
                QObject::connect(item, &T::propertyChanged, notifier, &CollectionNotifier::onItemChangedProperty,
                                 Qt::QueuedConnection);
        }
        if (emitChanged)
            emit notifier->collectionChanged();
    }
};
