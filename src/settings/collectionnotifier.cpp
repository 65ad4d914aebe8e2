/*
 * Passes any item's property change on as one signal for the collection.
 */
#include "settings/collectionnotifier.h"

CollectionNotifier::CollectionNotifier(QObject* parent)
    : QObject(parent)
{
}

CollectionNotifier::~CollectionNotifier() = default;

void CollectionNotifier::onItemChangedProperty()
{
    emit itemAnyPropertyChanged();
}
