/*
 * Builds the list of an object's settings from its meta-object: set() empties the descriptor, then
 * adds one MetaDescription for each writable property, in a list and under its name.
 */
#include "settings/metadescriptor.h"

#include "settings/metadescription.h"

MetaDescriptor::MetaDescriptor(QObject* parent)
    : AbstractMetaDescriptor(parent)
{
}

MetaDescriptor::~MetaDescriptor() = default;

QString MetaDescriptor::getClassName()
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

QMetaProperty* MetaDescriptor::getItem() const
{
    return item;
}

void MetaDescriptor::setItem(QMetaProperty* value)
{
    item = value;
    emit itemChanged(value);
}

void MetaDescriptor::set(QObject* target)
{
    // Done before the null test, so a null target leaves an emptied descriptor.
    clear();
    object = target;
    if (!target)
        return;
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty mp = meta->property(i);
        if (QString::fromLatin1(mp.name()).compare(QLatin1String("objectName"), Qt::CaseInsensitive) == 0)
            continue;
        if (!mp.isWritable())
            continue;
        auto* d = new MetaDescription(this);
        // Fills in the name, which the insert below uses as its key.
        d->set(i, target);
        descriptions.append(d);
        descriptionsByName.insert(d->name, d);
    }
}
