#pragma once

#include "settings/otsettings.h"

// One network camera of the list: a name and the address the player opens. It keeps no file of
// its own; the list stores it.
class NetworkCameraSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName RESET resetName NOTIFY changedName)
    Q_CLASSINFO("NameEditable", "true")
    Q_CLASSINFO("NameDefault", "\"\"")
    Q_CLASSINFO("NameNoDefault", "true")
    Q_CLASSINFO("NameSpecialType", "Stretch")

    Q_PROPERTY(QString Address READ getAddress WRITE setAddress RESET resetAddress NOTIFY changedAddress)
    Q_CLASSINFO("AddressEditable", "true")
    Q_CLASSINFO("AddressDefault", "\"\"")
    Q_CLASSINFO("AddressNoDefault", "true")
    Q_CLASSINFO("AddressSpecialType", "Stretch")
    Q_CLASSINFO("AddressPlaceholder", "http://, rstp://")

public:
    static QString tr_Name;
    static QString tr_Address;

    Q_INVOKABLE explicit NetworkCameraSettings(QObject* parent = nullptr);

    static void retranslate();

    QString getName() const { return m_Name; }
    void setName(QString value);
    void resetName() { setName(m_initialName); }
    QString getAddress() const { return m_Address; }
    void setAddress(QString value);
    void resetAddress() { setAddress(m_initialAddress); }

signals:
    void changedName(QString value);
    void changedAddress(QString value);

private:
    QString m_Name;
    QString m_Address;
    QString m_initialName;
    QString m_initialAddress;
};
