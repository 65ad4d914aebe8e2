#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class AbstractMetaDescriptor;

// The smallest contract for reading, writing and watching a settings object by property name.
class AbstractSettings : public QObject
{
    Q_OBJECT
public:
    explicit AbstractSettings(QObject* parent = nullptr);
    ~AbstractSettings() override;

    virtual AbstractMetaDescriptor* metaDescriptor() = 0;
    virtual QVariant getValue(QString name, QVariant defaultValue = QVariant());
    virtual bool setValue(QString name, QVariant value) = 0;

signals:
    void propertyChanged(QString name);
};
