/*
 * Turns the flat property list of a descriptor into ordered groups for display. Parsing fills the
 * category list and the two lookup tables, and the two sorting steps then order what parsing
 * collected, so parsing has to come first. A null descriptor leaves everything empty.
 */
#include "settings/ui/propertiessorter.h"

#include "settings/abstractmetadescription.h"
#include "settings/abstractmetadescriptor.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

PropertiesSorter::PropertiesSorter(AbstractMetaDescriptor* descriptor)
{
    parseProperties(descriptor);
    sortCategories();
    sortProperties();
}

bool PropertiesSorter::isListed(const AbstractMetaDescription* description)
{
    return description && description->editable && description->visible;
}

QHash<QString, AbstractMetaDescription*> PropertiesSorter::listProperties(AbstractMetaDescriptor* descriptor, bool)
{
    QHash<QString, AbstractMetaDescription*> result;
    if (!descriptor)
        return result;
    // Properties that are not visible are included here, unlike in isListed(). If a name occurs
    // twice, the later property replaces the earlier one.
    for (AbstractMetaDescription* d : descriptor->descriptions)
        if (d && d->editable)
            result.insert(d->name, d);
    return result;
}

QString PropertiesSorter::categoryTitle(const QString& category)
{
    // The dot must be followed by something other than a digit, so "1.Common" loses its number
    // while "1.5 mm" stays whole.
    static const QRegularExpression orderingNumber("^\\d+\\.(?=\\D)");
    // Translated with its number still on, because the whole category name is the translation key;
    // the number is removed from the result.
    const QString title = QCoreApplication::translate(
        "Generic", category.isEmpty() ? "Other" : category.toUtf8().constData());
    return QString(title).remove(orderingNumber);
}

void PropertiesSorter::parseProperties(AbstractMetaDescriptor* descriptor)
{
    if (!descriptor)
        return;
    for (AbstractMetaDescription* d : descriptor->descriptions) {
        if (!isListed(d))
            continue;
        // Tested before the append below creates the entry, so each category enters the list once.
        if (!byCategory.contains(d->category))
            categories.append(d->category);
        byCategory[d->category].append(d);
        byName.insert(d->name, d);
    }
}

void PropertiesSorter::sortCategories()
{
    // Numeric prefixes ("1.Common", "2.Devices") fix the order; properties without a category come last.
    std::stable_sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) {
        // Without this test the empty name would sort before all the others.
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        return a.compare(b, Qt::CaseSensitive) < 0;
    });
}

void PropertiesSorter::sortProperties()
{
    for (auto it = byCategory.begin(); it != byCategory.end(); ++it) {
        std::stable_sort(it->begin(), it->end(), [](AbstractMetaDescription* a, AbstractMetaDescription* b) {
            // Lower priority numbers come first and equal ones are ordered by display name; if
            // both are equal, the descriptor's order remains.
            if (a->priority != b->priority)
                return a->priority < b->priority;
            return a->displayName.compare(b->displayName, Qt::CaseSensitive) < 0;
        });
    }
}
