#pragma once

#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QVariant>

// Plain data describing one property of a settings object, read from its class-info attributes.
// Editors read the fields directly; value access goes through the virtual operations.
class AbstractMetaDescription : public QObject
{
    Q_OBJECT
public:
    explicit AbstractMetaDescription(QObject* parent = nullptr);
    ~AbstractMetaDescription() override;

    QString name;
    QString typeName;
    int metaTypeId = 0;
    QString displayName;
    QString defaultText;

    // Meaningful only when the matching has-flag is set.
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    bool hasMinimum = false;
    bool hasMaximum = false;
    bool hasStep = false;

    int maxWidth = -1;
    int minWidth = -1;
    bool hasMaxWidth = false;
    bool hasMinWidth = false;

    QString category;
    int priority = 2147483647;

    QString specialType;
    QString pickOption;
    QString pickExtensions;
    bool hasSpecialType = false;

    QString suffix;
    QString prefix;
    QString icon;

    QMap<QString, QString> visibleBound;
    QMap<QString, QString> extras;
    QList<QString> enums;

    bool allowDefault = true;
    bool readOnly = false;
    bool editable = false;
    bool visible = true;
    bool shown = true;
    bool hasDefault = false;

    virtual QMetaEnum enumerator() = 0;
    virtual bool isEnumType() = 0;

public slots:
    virtual bool setValue(QVariant value) = 0;
    virtual QVariant getValue() = 0;
    virtual void setDefault() = 0;
    virtual void valueChangedSlot() = 0;
    virtual bool setTextValue(QString value) = 0;

signals:
    void valueChanged(QVariant value);
};
