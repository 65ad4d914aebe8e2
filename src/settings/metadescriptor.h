/*
 * Declares the descriptor that set() fills for one target object at a time, a new target replacing
 * the previous one.
 */
#pragma once

#include "settings/abstractmetadescriptor.h"

#include <QMetaProperty>

// The descriptor of one object, built from its meta-object.
class MetaDescriptor : public AbstractMetaDescriptor
{
    Q_OBJECT
    Q_PROPERTY(QMetaProperty* item READ getItem WRITE setItem NOTIFY itemChanged)
public:
    explicit MetaDescriptor(QObject* parent = nullptr);
    ~MetaDescriptor() override;

    QObject* object = nullptr;
    // Not deleted by this class; setItem() sends itemChanged() even for the same pointer.
    QMetaProperty* item = nullptr;

    QString getClassName() override;

    QMetaProperty* getItem() const;
    void setItem(QMetaProperty* value);

public slots:
    void set(QObject* target) override;

signals:
    void itemChanged(QMetaProperty* value);
};
