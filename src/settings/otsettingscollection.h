/*
 * Adds a file of its own to a collection that owns its items: the notifier's signals, for a
 * changed item or a changed collection, lead to save() when autoSave is on. Loading swaps in a new
 * list and sends collectionChanged() itself.
 */
#pragma once

#include "settings/collection.h"
#include "settings/otsettings.h"

// A collection that can also keep its own "Component" file.
template<typename T>
class OTSettingsCollection : public Collection<T>
{
public:
    OTSettingsCollection()
    {
        loadNotifier();
    }

    ~OTSettingsCollection() override
    {
        this->sign(false, true);
        qDeleteAll(this->items);
        this->items.clear();
    }

    bool autoSave = false;
    QString filepath;

    void loadNotifier()
    {
        if (!this->notifier)
            this->notifier = new CollectionNotifier();
        auto reaction = [this]() {
            if (autoSave)
                save();
        };
        QObject::connect(this->notifier, &CollectionNotifier::itemAnyPropertyChanged, this->notifier, reaction);
        QObject::connect(this->notifier, &CollectionNotifier::collectionChanged, this->notifier, reaction);
    }

    bool save()
    {
        // Without a path this fails, whereas OTSettings::save() then succeeds.
        if (filepath.isEmpty())
            return false;
        return OTSettings::saveList(this->items, filepath);
    }

    // The previous items are taken out, not deleted.
    bool loadFromXMLString(QString text)
    {
        this->sign(false, true);
        this->items = OTSettings::loadListFromXMLString<T>(text);
        this->sign(true, false);
        // With autoSave on, this also writes the items just loaded to filepath.
        if (this->notifier)
            emit this->notifier->collectionChanged();
        return true;
    }
};
