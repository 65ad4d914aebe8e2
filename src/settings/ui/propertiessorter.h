#pragma once

#include <QHash>
#include <QList>
#include <QString>

class AbstractMetaDescription;
class AbstractMetaDescriptor;

// Groups the listed properties of an object by category and orders categories and properties.
class PropertiesSorter
{
public:
    explicit PropertiesSorter(AbstractMetaDescriptor* descriptor);

    // Every editable property by name, listed or not.
    static QHash<QString, AbstractMetaDescription*> listProperties(AbstractMetaDescriptor* descriptor,
                                                                  bool all = true);
    static bool isListed(const AbstractMetaDescription* description);
    // The shown title of a category: translated, without its ordering number ("1.Common" shows "Common").
    static QString categoryTitle(const QString& category);

    QHash<QString, QList<AbstractMetaDescription*>> byCategory;
    QHash<QString, AbstractMetaDescription*> byName;
    QList<QString> categories;

private:
    void parseProperties(AbstractMetaDescriptor* descriptor);
    void sortCategories();
    void sortProperties();
};
