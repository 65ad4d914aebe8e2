#pragma once

#include "pipeline/visualdeviceitem.h"
#include "settings/otsettingscollection.h"

#include <QColor>
#include <QMetaObject>

// clang-format off
#define VISUAL_SETUP_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                           \
    KEY(QString, Title, "")                                                                                            \
        INFO(Title, NotVisible, "true")                                                                                \
    KEY(QString, BackgroundImage, "")                                                                                  \
        INFO(BackgroundImage, SpecialType, "PickFile:*.png *.jpg")                                                     \
        LABEL(BackgroundImage)                                                                                         \
    KEY(QString, AspectRatio, "auto")                                                                                  \
        LABEL(AspectRatio)                                                                                             \
    KEY_TEXT(QColor, SubtitleColor, QColor(0x00, 0xAA, 0xCC), "QColor(0x00AACC)")                                      \
        LABEL(SubtitleColor)
// clang-format on

// The device scene of a live page or of a recorded experiment: a background picture, its aspect ratio, the
// colour of captions over it and one placement item per device. Every change, of the scene or of any of
// its items, rewrites its file.
class VisualSetup : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VISUAL_SETUP_KEYS)

    Q_PROPERTY(QString DeviceItems READ getDeviceItems WRITE setDeviceItemsXML)
    Q_CLASSINFO("DeviceItemsEditable", "true")
    Q_CLASSINFO("DeviceItemsNotVisible", "true")

public:
    // The object does not read its file; the owner reloads it. Its items are bound from the start, so a
    // scene that was never loaded keeps its placements too.
    explicit VisualSetup(QString filePath = QString(), QObject* parent = nullptr);
    ~VisualSetup() override;

    SETTINGS_KEY_INTERFACE(VISUAL_SETUP_KEYS)
    // The items as an item-list document.
    QString getDeviceItems() const;

    // Replaces every item by those of the document and binds the new list.
    void setDeviceItemsXML(QString xml);

    void initDeviceItems();
    // The first item whose title is the name, exactly; null when none.
    VisualDeviceItem* deviceItemByName(const QString& name) const;
    VisualDeviceItem* deviceItemByTitle(QString title) const;

    OTSettingsCollection<VisualDeviceItem>* deviceItems = nullptr;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(VISUAL_SETUP_KEYS)

private:
    SETTINGS_KEY_MEMBERS(VISUAL_SETUP_KEYS)
    QMetaObject::Connection m_itemsChanged;
    QMetaObject::Connection m_collectionChanged;
};
