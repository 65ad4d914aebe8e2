#pragma once

#include "core/abstractsettings.h"

#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <type_traits>

class AbstractMetaDescription;
class MetaDescription;
class QIODevice;

// Base of every persistent object: Qt properties described by class-info attributes, bound to
// one XML or JSON file and saved after every effective change.
class OTSettings : public AbstractSettings
{
    Q_OBJECT
public:
    enum OTSettingsFormat { XML = 0, JSON = 1 };
    Q_ENUM(OTSettingsFormat)

    explicit OTSettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr,
                        OTSettingsFormat format = XML);
    ~OTSettings() override;

    AbstractMetaDescriptor* metaDescriptor() override;
    QVariant getValue(QString name, QVariant defaultValue = QVariant()) override;
    bool setValue(QString name, QVariant value) override;

public slots:
    // False without a path, and false when the file exists but is damaged (it is then moved aside and
    // nothing of it is applied).
    virtual bool reload();

public:
    virtual bool containsProperty(QString name);
    virtual QString getTextValue(QString name);

    void setFilepath(QString path);
    QString getFilepath() const;
    void setAutoSave(bool value);
    bool getAutoSave() const;
    void setFormat(OTSettingsFormat value);
    OTSettingsFormat getFormat() const;
    // For a file that holds a secret: written, and at a reload tightened, readable by its owner only.
    void setOwnerOnly(bool value) { ownerOnly = value; }

    void updateMetaDescriptor();

    // Writes the object to its file; saved() follows only a complete write (or when there is no file).
    Q_INVOKABLE bool save();
    // The same, written on the settings' own thread while the caller goes on, for values the studio learns as it
    // runs, where the caller must not wait for the disk. The files are written in the order asked for; save(),
    // reload() and the object's end wait for what is still to be written, and saved() follows the write.
    void saveInBackground();
    Q_INVOKABLE bool saveAs(QString path);
    // Why the last save failed, for the user; empty after one that went through.
    QString lastSaveError() const { return saveError; }

    void loadDefaults();
    bool loadFromXMLString(QString text);
    bool loadFromJson(QJsonObject object);
    bool loadFromJson(QJsonDocument document);
    bool loadFromJson(QString text);
    bool loadFromJson(QByteArray bytes);
    bool loadFromQVariantMap(QVariantMap map);
    QVariantMap getQVariantMap();

    QString saveToString();
    QJsonObject saveToJson();
    QString saveToJsonString(QJsonDocument::JsonFormat format = QJsonDocument::Compact);
    QString saveToJsonByteArray();

    bool setTextValue(QString name, QString text);
    QString getClassName() const;
    QStringList getPropertiesNames();
    MetaDescription* getPropertyByName(QString name);

    static bool toogleItemInStringList(QList<QString>& list, QString item, bool on);

    // Number setters clamp with this: a NaN gives the minimum.
    static double bounded(double minimum, double value, double maximum);

    static QString getPropertyCapabilitiesString(AbstractMetaDescription* description);
    QList<QMap<QString, QString>> getAllCapabilities();
    QMap<QString, QString> getPropertyCapabilities(QString name);
    static QJsonObject getPropertyCapabilities(AbstractMetaDescription* description);
    QJsonArray getAllCapabilitiesJson(bool all);

    static QString writeComponentsToString(QList<OTSettings*>& list);
    static bool writeComponentsToFile(QIODevice& device, QList<OTSettings*>& list);
    static bool saveListFromString(QList<OTSettings*>& list, QString path);

    template<typename T>
    static bool saveList(QList<T*>& list, QString path)
    {
        QList<OTSettings*> items = nonNull(list);
        return saveListFromString(items, path);
    }

    template<typename T>
    static QString saveListToXmlString(QList<T*>& list)
    {
        QList<OTSettings*> items = nonNull(list);
        return writeComponentsToString(items);
    }

    template<typename T>
    static QList<T*> loadListFromXMLString(QString text)
    {
        QList<T*> result;
        readComponents(text, [&result]() -> OTSettings* {
            T* item = new T();
            result.append(item);
            return item;
        });
        return result;
    }

signals:
    void reloaded();
    void saved();
    void filePathChanged();

protected slots:
    void changedProperty(QString name);

protected:
    // The tail of every setter: an equal value changes nothing; anything else is stored, announced with the
    // property's change signal and saved. False when nothing changed.
    template<typename T, typename Owner, typename Arg>
    bool store(T& member, const std::type_identity_t<T>& value, void (Owner::*changed)(Arg), const char* name)
    {
        if (member == value)
            return false;
        member = value;
        Q_EMIT(static_cast<Owner*>(this)->*changed)(member);
        changedProperty(QString::fromLatin1(name));
        return true;
    }

    QString filepath;
    bool autoSave = false;
    bool reloading = false;
    OTSettingsFormat format = XML;
    AbstractMetaDescriptor* descriptor = nullptr;

private:
    enum class FileState { Absent, Read, Damaged };

    FileState readFile();
    void setAsideDamagedFile();
    QString fileText();

    template<typename T>
    static QList<OTSettings*> nonNull(QList<T*>& list)
    {
        QList<OTSettings*> items;
        for (T* item : list) {
            if (item)
                items.append(item);
        }
        return items;
    }

    // Reads a "Component" document; makeItem gives a new, caller-owned item for every item element.
    static void readComponents(const QString& text, const std::function<OTSettings*()>& makeItem);

    // Set while the file at filepath could not be read and could not be moved aside: saving then
    // refuses to overwrite it.
    bool damagedFileInPlace = false;
    QFileDevice::Permissions ownerOnlyPermissions() const;
    // The file whose leftover temporaries this object has already looked for.
    QString sweptPath;
    bool ownerOnly = false;
    QString saveError;
    // the last write of saveInBackground() not yet waited for, 0 for none
    quint64 backgroundSave = 0;
};
