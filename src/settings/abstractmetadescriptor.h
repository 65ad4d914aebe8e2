#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class AbstractMetaDescription;
class MetaDescription;
class QXmlStreamReader;
class QXmlStreamWriter;

// The ordered property descriptions of one object and its XML, JSON and name-to-value forms.
class AbstractMetaDescriptor : public QObject
{
    Q_OBJECT
public:
    explicit AbstractMetaDescriptor(QObject* parent = nullptr);
    ~AbstractMetaDescriptor() override;

    QList<AbstractMetaDescription*> descriptions;
    QMap<QString, AbstractMetaDescription*> descriptionsByName;

public slots:
    virtual void set(QObject* object) = 0;
    void clear();

public:
    virtual QString getClassName() = 0;

    int count() const;
    AbstractMetaDescription* at(int index) const;
    QList<AbstractMetaDescription*> getProperties() const;
    QMap<QString, QString> getPropertiesNameAndType() const;
    MetaDescription* propertyByName(QString name) const;

    bool setValue(QString name, QVariant value);
    bool setTextValue(QString name, QString value);
    QVariantMap getQVariantMap() const;

    Q_INVOKABLE QString saveAsXmlString();
    Q_INVOKABLE bool save(QString file);
    Q_INVOKABLE bool load(QString file);
    bool loadFromXmlString(QString text);
    // Applies an XML form like loadFromXmlString; the result says whether the whole text was well formed.
    bool readXmlString(const QString& text);

    Q_INVOKABLE QJsonObject saveToJson() const;
    Q_INVOKABLE QByteArray saveToJsonByteArray(QJsonDocument::JsonFormat format = QJsonDocument::Compact) const;
    Q_INVOKABLE QString saveToJsonString(QJsonDocument::JsonFormat format = QJsonDocument::Compact) const;
    bool saveToJsonFile(QString file);
    bool loadFromJson(QString text);
    bool loadFromJson(QByteArray bytes);
    bool loadFromJson(QJsonDocument document);
    bool loadFromJson(QJsonObject object);
    bool loadFromJsonFile(QString file);
    bool loadFromQVariantMap(QVariantMap map);

    void defaults();

    void saveXmlContent(QXmlStreamWriter& writer);
    void loadXmlContent(QString className, QXmlStreamReader& reader);

private:
    AbstractMetaDescription* editableByExactName(const QString& name) const;
};

// Writes the text as UTF-8 through a temporary file that replaces the target only when every
// byte is on disk; false (and the old file untouched) when anything fails. Permissions, when given,
// are the file's from its first byte on; *error, when given, says why it failed.
bool saveFileContent(QString path, QString text, QFileDevice::Permissions permissions = {}, QString* error = nullptr);
void ReadDouble(QString text, double& x, double& y, QString separator);
