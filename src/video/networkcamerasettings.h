/*
 * Declares a settings object whose two text keys, Name and Address, come from one macro list. The
 * properties, interface, signals and members are each generated from that same list, so a key is
 * added or removed there and the parts stay in step.
 */
#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define NETWORK_CAMERA_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                         \
    KEY(QString, Name, "")                                                                                             \
        INFO(Name, NoDefault, "true")                                                                                  \
        INFO(Name, SpecialType, "Stretch")                                                                             \
        LABEL(Name)                                                                                                    \
    KEY(QString, Address, "")                                                                                          \
        INFO(Address, NoDefault, "true")                                                                               \
        INFO(Address, SpecialType, "Stretch")                                                                          \
        INFO(Address, Placeholder, "http://, rstp://")                                                                 \
        LABEL(Address)
// clang-format on

// One network camera of the list: a name and the address the player opens. It keeps no file of
// its own; the list stores it.
class NetworkCameraSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(NETWORK_CAMERA_KEYS)

public:
    SETTINGS_KEY_INTERFACE(NETWORK_CAMERA_KEYS)

    Q_INVOKABLE explicit NetworkCameraSettings(QObject* parent = nullptr);

    // Static, as it works on no single camera; the constructor calls it too.
    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(NETWORK_CAMERA_KEYS)

private:
    // Yields m_Name and m_Address, whose values the constructor reads.
    SETTINGS_KEY_MEMBERS(NETWORK_CAMERA_KEYS)
    QString m_initialName;
    // Like m_initialName, filled once in the constructor; later edits of the key leave it as it
    // was.
    QString m_initialAddress;
};
