#pragma once

#include "settings/otsettings.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <type_traits>

// One studio key: its current value with the default and the limits that its setter and reset use. The
// key's class-info attributes give the editors the same numbers. Only numbers are clamped; the HRV bands
// (points) are stored as given.
template<typename T>
struct StudioKey
{
    T value;
    T Default;
    T Minimum{};
    T Maximum{};
    T Step{};

    T bounded(T candidate) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return OTSettings::bounded(Minimum, candidate, Maximum);
        else if constexpr (std::is_integral_v<T>)
            return qBound(Minimum, candidate, Maximum);
        else
            return candidate;
    }
};

// The setter's argument: texts and points by reference, numbers, flags and enumerations by value.
template<typename T>
using StudioKeyArg = std::conditional_t<std::is_class_v<T>, const T&, T>;

// A level of the studio settings declares its keys once, in a table macro taking five row macros:
//   KEY(type, name, default)                              the default's class-info text is its code
//   KEY_TEXT(type, name, default, "text")                 the class-info text given, where the code differs
//   RANGE(type, name, default, minimum, maximum, step)    a number (or a band) with its limits
//   INFO(name, attribute, "text")                         a further class-info attribute of the key above
//   LABEL(name)                                           the key's label text, collected for translation
// The rows give the Q_PROPERTY with "Editable" and "Default" (and the limits) first, then the attributes in
// their order. The level hands its table to each of the expansions below; a moc run sees them expanded.

#define STUDIO_KEY_NOTHING(...)

// In the class body, before any access specifier.
#define STUDIO_KEY_PROPERTIES(TABLE)                                                                              \
    TABLE(STUDIO_KEY_PROPERTY, STUDIO_KEY_PROPERTY_TEXT, STUDIO_KEY_PROPERTY_RANGE, STUDIO_KEY_PROPERTY_INFO,     \
          STUDIO_KEY_NOTHING)
// Public: getter, setter and reset of every key, and the label statics.
#define STUDIO_KEY_INTERFACE(TABLE)                                                                               \
    TABLE(STUDIO_KEY_ACCESSORS, STUDIO_KEY_ACCESSORS, STUDIO_KEY_ACCESSORS, STUDIO_KEY_NOTHING, STUDIO_KEY_LABEL)
// In the signals section: "changed" and the key's name, carrying the new value.
#define STUDIO_KEY_SIGNALS(TABLE)                                                                                 \
    TABLE(STUDIO_KEY_SIGNAL, STUDIO_KEY_SIGNAL, STUDIO_KEY_SIGNAL, STUDIO_KEY_NOTHING, STUDIO_KEY_NOTHING)
// Private: the values with their defaults and limits.
#define STUDIO_KEY_MEMBERS(TABLE)                                                                                 \
    TABLE(STUDIO_KEY_MEMBER, STUDIO_KEY_MEMBER, STUDIO_KEY_MEMBER_RANGE, STUDIO_KEY_NOTHING, STUDIO_KEY_NOTHING)
// In the level's source, with STUDIO_KEY_CLASS defined as the level's class: setters and labels.
#define STUDIO_KEY_DEFINITIONS(TABLE)                                                                             \
    TABLE(STUDIO_KEY_SETTER, STUDIO_KEY_SETTER, STUDIO_KEY_SETTER_RANGE, STUDIO_KEY_NOTHING,                     \
          STUDIO_KEY_LABEL_DEFINITION)

#define STUDIO_KEY_PROPERTY_TEXT(type, name, def, text)                                                           \
    Q_PROPERTY(type name READ get##name WRITE set##name RESET reset##name NOTIFY changed##name)                   \
    Q_CLASSINFO(#name "Editable", "true")                                                                          \
    Q_CLASSINFO(#name "Default", text)
#define STUDIO_KEY_PROPERTY(type, name, def) STUDIO_KEY_PROPERTY_TEXT(type, name, def, #def)
#define STUDIO_KEY_PROPERTY_RANGE(type, name, def, minimum, maximum, step)                                        \
    STUDIO_KEY_PROPERTY_TEXT(type, name, def, #def)                                                               \
    Q_CLASSINFO(#name "Minimum", #minimum)                                                                         \
    Q_CLASSINFO(#name "Maximum", #maximum)                                                                         \
    Q_CLASSINFO(#name "Step", #step)
#define STUDIO_KEY_PROPERTY_INFO(name, attribute, text) Q_CLASSINFO(#name #attribute, text)

#define STUDIO_KEY_ACCESSORS(type, name, ...)                                                                     \
    type get##name() const { return m_##name.value; }                                                             \
    void set##name(StudioKeyArg<type> value);                                                                     \
    void reset##name() { set##name(m_##name.Default); }
#define STUDIO_KEY_LABEL(name) static const QString tr_##name;
#define STUDIO_KEY_SIGNAL(type, name, ...) void changed##name(type value);
#define STUDIO_KEY_MEMBER(type, name, def, ...) StudioKey<type> m_##name{def, def};
#define STUDIO_KEY_MEMBER_RANGE(type, name, def, minimum, maximum, step)                                          \
    StudioKey<type> m_##name{def, def, minimum, maximum, step};

#define STUDIO_KEY_SETTER(type, name, ...)                                                                        \
    void STUDIO_KEY_CLASS::set##name(StudioKeyArg<type> value)                                                    \
    {                                                                                                              \
        store(m_##name.value, value, &STUDIO_KEY_CLASS::changed##name, #name);                                   \
    }
#define STUDIO_KEY_SETTER_RANGE(type, name, ...)                                                                  \
    void STUDIO_KEY_CLASS::set##name(StudioKeyArg<type> value)                                                    \
    {                                                                                                              \
        store(m_##name.value, m_##name.bounded(value), &STUDIO_KEY_CLASS::changed##name, #name);                 \
    }
#define STUDIO_KEY_LABEL_DEFINITION(name)                                                                         \
    const QString STUDIO_KEY_CLASS::tr_##name = QCoreApplication::translate("Generic", #name);
