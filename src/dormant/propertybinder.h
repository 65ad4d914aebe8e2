#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

// Keeps a property of one object equal to a property of another, or to what a method of the first answers,
// through the properties' notify signals. One binding at a time; binding again replaces it.
class PropertyBinder : public QObject
{
    Q_OBJECT
public:
    enum BindingMode { TwoWay = 0, OneWay = 1, OneTime = 2 };
    Q_ENUM(BindingMode)

    explicit PropertyBinder(QObject* parent = nullptr);
    ~PropertyBinder() override;

    bool bind(QObject* source, QObject* target, const QString& sourceProperty, const QString& targetProperty,
              BindingMode mode = TwoWay);
    bool bind(QObject* source, QObject* target, QList<QString> sourceProperties, QString method,
              const QString& targetProperty);

private slots:
    void onValueChanged1();
    void onValueChanged2();
    void onValueChangedForMethod();
    void destroyBinding();

private:
    void writeProperty(QObject* from, QObject* to, const QMetaProperty& fromProperty, const QMetaProperty& toProperty);
    void connectSlot(QObject* sender, const QMetaMethod& signal, const char* slot);

    ConnectionHelper m_connections;
    QPointer<QObject> m_source;
    QPointer<QObject> m_target;
    QMetaProperty m_sourceProperty;
    QMetaProperty m_targetProperty;
    QMetaMethod m_method;
};
