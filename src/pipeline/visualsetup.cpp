/*
 * Holds a scene's settings and its list of placement items. The collection's notifier reports
 * edits of items and of the list itself, and both end in changedProperty for DeviceItems, as a
 * change of the scene's own. Loading a new list goes through setDeviceItemsXML, which binds the
 * notifier again.
 */
#include "pipeline/visualsetup.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS VisualSetup
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VISUAL_SETUP_KEYS)

VisualSetup::VisualSetup(QString filePath, QObject* parent)
    : OTSettings(filePath, true, parent, OTSettings::XML)
    , deviceItems(new OTSettingsCollection<VisualDeviceItem>())
{
    retranslate();
    initDeviceItems();
}

VisualSetup::~VisualSetup()
{
    // Cut first, so that nothing the collection reports while it is deleted can call into a scene
    // being destroyed.
    disconnect(m_itemsChanged);
    disconnect(m_collectionChanged);
    delete deviceItems;
}

void VisualSetup::retranslate()
{
    SETTINGS_KEY_TRANSLATE(VISUAL_SETUP_KEYS)
}

QString VisualSetup::getDeviceItems() const
{
    return OTSettings::saveListToXmlString(deviceItems->items);
}

void VisualSetup::setDeviceItemsXML(QString xml)
{
    // Copied before the load, which replaces the list and would leave no way to reach the old
    // items.
    const QList<VisualDeviceItem*> replaced = deviceItems->items;
    deviceItems->loadFromXMLString(xml);
    // the list let go of its old items; nobody else owns them
    for (VisualDeviceItem* item : replaced)
        item->deleteLater();
    initDeviceItems();
}

void VisualSetup::initDeviceItems()
{
    // Dropping the earlier connections keeps repeated calls from reporting one change several
    // times.
    disconnect(m_itemsChanged);
    disconnect(m_collectionChanged);
    const auto changed = [this] { changedProperty(QStringLiteral("DeviceItems")); };
    m_itemsChanged = connect(deviceItems->notifier, &CollectionNotifier::itemAnyPropertyChanged, this, changed,
                             Qt::DirectConnection);
    m_collectionChanged = connect(deviceItems->notifier, &CollectionNotifier::collectionChanged, this, changed,
                                  Qt::DirectConnection);
}

VisualDeviceItem* VisualSetup::deviceItemByName(const QString& name) const
{
    for (VisualDeviceItem* item : deviceItems->items) {
        if (item && item->getTitle() == name)
            return item;
    }
    return nullptr;
}

VisualDeviceItem* VisualSetup::deviceItemByTitle(QString title) const
{
    return deviceItemByName(title);
}

#undef SETTINGS_KEY_CLASS
