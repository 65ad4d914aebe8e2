#pragma once

#include "pipeline/visualdeviceitem.h"
#include "settings/otsettingscollection.h"

#include <QColor>
#include <QMetaObject>

// The device scene of a live page or of a recorded experiment: a background picture, its aspect ratio, the
// colour of captions over it and one placement item per device. Every change, of the scene or of any of
// its items, rewrites its file.
class VisualSetup : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleNotVisible", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")

    Q_PROPERTY(QString BackgroundImage READ getBackgroundImage WRITE setBackgroundImage RESET resetBackgroundImage
                   NOTIFY changedBackgroundImage)
    Q_CLASSINFO("BackgroundImageEditable", "true")
    Q_CLASSINFO("BackgroundImageDefault", "\"\"")
    Q_CLASSINFO("BackgroundImageSpecialType", "PickFile:*.png *.jpg")

    Q_PROPERTY(QString AspectRatio READ getAspectRatio WRITE setAspectRatio RESET resetAspectRatio NOTIFY
                   changedAspectRatio)
    Q_CLASSINFO("AspectRatioEditable", "true")
    Q_CLASSINFO("AspectRatioDefault", "\"auto\"")

    Q_PROPERTY(QColor SubtitleColor READ getSubtitleColor WRITE setSubtitleColor RESET resetSubtitleColor NOTIFY
                   changedSubtitleColor)
    Q_CLASSINFO("SubtitleColorEditable", "true")
    Q_CLASSINFO("SubtitleColorDefault", "QColor(0x00AACC)")

    Q_PROPERTY(QString DeviceItems READ getDeviceItems WRITE setDeviceItemsXML)
    Q_CLASSINFO("DeviceItemsEditable", "true")
    Q_CLASSINFO("DeviceItemsNotVisible", "true")

public:
    // The object does not read its file; the owner reloads it. Its items are bound from the start, so a
    // scene that was never loaded keeps its placements too.
    explicit VisualSetup(QString filePath = QString(), QObject* parent = nullptr);
    ~VisualSetup() override;

    QString getTitle() const { return m_Title; }
    QString getBackgroundImage() const { return m_BackgroundImage; }
    QString getAspectRatio() const { return m_AspectRatio; }
    QColor getSubtitleColor() const { return m_SubtitleColor; }
    // The items as an item-list document.
    QString getDeviceItems() const;

    void setTitle(QString value);
    void setBackgroundImage(QString value);
    void setAspectRatio(QString value);
    void setSubtitleColor(QColor value);
    // Replaces every item by those of the document and binds the new list.
    void setDeviceItemsXML(QString xml);

    void resetTitle() { setTitle(QString()); }
    void resetBackgroundImage() { setBackgroundImage(QString()); }
    void resetAspectRatio() { setAspectRatio(QStringLiteral("auto")); }
    void resetSubtitleColor() { setSubtitleColor(QColor(0x00, 0xAA, 0xCC)); }

    void initDeviceItems();
    // The first item whose title is the name, exactly; null when none.
    VisualDeviceItem* deviceItemByName(const QString& name) const;
    VisualDeviceItem* deviceItemByTitle(QString title) const;

    OTSettingsCollection<VisualDeviceItem>* deviceItems = nullptr;

    static void retranslate();
    static QString tr_BackgroundImage;
    static QString tr_AspectRatio;
    static QString tr_SubtitleColor;

signals:
    void changedTitle(QString value);
    void changedBackgroundImage(QString value);
    void changedAspectRatio(QString value);
    void changedSubtitleColor(QColor value);

private:
    QString m_Title;
    QString m_BackgroundImage;
    QString m_AspectRatio = QStringLiteral("auto");
    QColor m_SubtitleColor = QColor(0x00, 0xAA, 0xCC);
    QMetaObject::Connection m_itemsChanged;
    QMetaObject::Connection m_collectionChanged;
};
