/*
 * Ties one Qt property of one object to the generic description: an object and a property index
 * pick the property, and its value passes through as a QVariant or as text. MetaDescriptor calls
 * set() on each new instance before it reads the name to list it by, so set() has to come first.
 */
#pragma once

#include "settings/abstractmetadescription.h"

#include <QMetaProperty>

// The description of one property of one object, filled from the object's meta-object.
class MetaDescription : public AbstractMetaDescription
{
    Q_OBJECT
public:
    explicit MetaDescription(QObject* parent = nullptr);
    ~MetaDescription() override;

    // Meta-object indexes start at 0, so -1 matches no property.
    int propertyIndex = -1;
    QObject* object = nullptr;

    QMetaEnum enumerator() override;
    bool isEnumType() override;

    QMetaProperty metaprop() const;
    QString clinfo(QString attribute) const;
    int clindex(QString attribute) const;
    QString stringForAlias(QString attribute) const;
    QString getClassInfo(QString attribute) const;

    static bool assignDouble(double& out, QString& text);
    static bool assignInt(int& out, QString& text);
    static bool parsePointOrSize(QString text, double& x, double& y);

public slots:
    void set(int metapropertyindex, QObject* object);
    bool setValue(QVariant value) override;
    QVariant getValue() override;
    void setDefault() override;
    void valueChangedSlot() override;
    bool setTextValue(QString value) override;

private:
    void readDefault();
    void readVisibleBound(const QString& text);
    bool hasAttribute(const QString& attribute) const;
};
