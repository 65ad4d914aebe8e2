#pragma once

#include "settings/otsettings.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <type_traits>

// One key of a settings class: its current value with the default and the limits that its setter and reset
// use. The key's class-info attributes give the editors the same numbers. Only numbers are clamped; texts,
// colours and points are stored as given.
template<typename T>
struct SettingsKey
{
    T value;
    T Default;
    T Minimum{};
    T Maximum{};
    T Step{};

    T bounded(T candidate) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(OTSettings::bounded(Minimum, candidate, Maximum));
        else if constexpr (std::is_integral_v<T>)
            return qBound(Minimum, candidate, Maximum);
        else
            return candidate;
    }
};

// The setter's argument: texts, colours and points by reference, numbers, flags and enumerations by value.
template<typename T>
using SettingsKeyArg = std::conditional_t<std::is_class_v<T>, const T&, T>;

// A settings class declares its keys once, in a table macro taking five row macros:
//   KEY(type, name, default)                              the default's class-info text is its code
//   KEY_TEXT(type, name, default, "text")                 the class-info text given, where the code differs
//   RANGE(type, name, default, minimum, maximum, step)    a number (or a band) with its limits; an empty step
//                                                         leaves the editors' own
//   INFO(name, attribute, "text")                         a further class-info attribute of the key above
//   LABEL(name)                                           the label tr_<name>, the translation of "<name>"
//   LABEL(name, "text")                                   the label tr_<name>, the translation of "text"
// The rows give the Q_PROPERTY with "Editable" and "Default" (and the limits) first, then the attributes in
// their order. The class hands its table to each of the expansions below; a moc run sees them expanded, but
// reads an included file only once, so each class keeps its table macro in its own header.

#define SETTINGS_KEY_NOTHING(...)

// In the class body, before any access specifier.
#define SETTINGS_KEY_PROPERTIES(TABLE)                                                                            \
    TABLE(SETTINGS_KEY_PROPERTY, SETTINGS_KEY_PROPERTY_TEXT, SETTINGS_KEY_PROPERTY_RANGE, SETTINGS_KEY_PROPERTY_INFO, \
          SETTINGS_KEY_NOTHING)
// Public: getter, setter and reset of every key, and the labels.
#define SETTINGS_KEY_INTERFACE(TABLE)                                                                             \
    TABLE(SETTINGS_KEY_ACCESSORS, SETTINGS_KEY_ACCESSORS, SETTINGS_KEY_ACCESSORS, SETTINGS_KEY_NOTHING,          \
          SETTINGS_KEY_LABEL)
// In the signals section: "changed" and the key's name, carrying the new value.
#define SETTINGS_KEY_SIGNALS(TABLE)                                                                               \
    TABLE(SETTINGS_KEY_SIGNAL, SETTINGS_KEY_SIGNAL, SETTINGS_KEY_SIGNAL, SETTINGS_KEY_NOTHING, SETTINGS_KEY_NOTHING)
// Private: the values with their defaults and limits.
#define SETTINGS_KEY_MEMBERS(TABLE)                                                                               \
    TABLE(SETTINGS_KEY_MEMBER, SETTINGS_KEY_MEMBER, SETTINGS_KEY_MEMBER_RANGE, SETTINGS_KEY_NOTHING,             \
          SETTINGS_KEY_NOTHING)
// In the class's source, with SETTINGS_KEY_CLASS defined as the class: the setters, and the labels made once
// when the program starts.
#define SETTINGS_KEY_DEFINITIONS(TABLE)                                                                           \
    TABLE(SETTINGS_KEY_SETTER, SETTINGS_KEY_SETTER, SETTINGS_KEY_SETTER_RANGE, SETTINGS_KEY_NOTHING,             \
          SETTINGS_KEY_LABEL_DEFINITION)
// The same for a class whose labels follow the language: they stay empty until SETTINGS_KEY_TRANSLATE, in the
// class's own retranslate(), fills them.
#define SETTINGS_KEY_TRANSLATED_DEFINITIONS(TABLE)                                                                \
    TABLE(SETTINGS_KEY_SETTER, SETTINGS_KEY_SETTER, SETTINGS_KEY_SETTER_RANGE, SETTINGS_KEY_NOTHING,             \
          SETTINGS_KEY_LABEL_STORAGE)
#define SETTINGS_KEY_TRANSLATE(TABLE)                                                                             \
    TABLE(SETTINGS_KEY_NOTHING, SETTINGS_KEY_NOTHING, SETTINGS_KEY_NOTHING, SETTINGS_KEY_NOTHING,                \
          SETTINGS_KEY_LABEL_TRANSLATION)

#define SETTINGS_KEY_PROPERTY_TEXT(type, name, def, text)                                                         \
    Q_PROPERTY(type name READ get##name WRITE set##name RESET reset##name NOTIFY changed##name)                   \
    Q_CLASSINFO(#name "Editable", "true")                                                                          \
    Q_CLASSINFO(#name "Default", text)
#define SETTINGS_KEY_PROPERTY(type, name, def) SETTINGS_KEY_PROPERTY_TEXT(type, name, def, #def)
#define SETTINGS_KEY_PROPERTY_RANGE(type, name, def, minimum, maximum, step)                                      \
    SETTINGS_KEY_PROPERTY_TEXT(type, name, def, #def)                                                             \
    Q_CLASSINFO(#name "Minimum", #minimum)                                                                         \
    Q_CLASSINFO(#name "Maximum", #maximum)                                                                         \
    SETTINGS_KEY_CAT(SETTINGS_KEY_STEP_, SETTINGS_KEY_IS_EMPTY(step))(name, step)
// No step attribute for an empty step. moc knows no __VA_OPT__, so the test is one it can expand.
#define SETTINGS_KEY_STEP_0(name, step) Q_CLASSINFO(#name "Step", #step)
#define SETTINGS_KEY_STEP_1(name, step)
#define SETTINGS_KEY_PROBE() ~, 1
#define SETTINGS_KEY_SECOND(first, second, ...) second
#define SETTINGS_KEY_CHECK(...) SETTINGS_KEY_SECOND(__VA_ARGS__, 0, )
#define SETTINGS_KEY_IS_EMPTY(x) SETTINGS_KEY_CHECK(SETTINGS_KEY_PROBE x ())
#define SETTINGS_KEY_CAT(a, b) SETTINGS_KEY_CAT_(a, b)
#define SETTINGS_KEY_CAT_(a, b) a##b
#define SETTINGS_KEY_PROPERTY_INFO(name, attribute, text) Q_CLASSINFO(#name #attribute, text)

#define SETTINGS_KEY_ACCESSORS(type, name, ...)                                                                   \
    type get##name() const { return m_##name.value; }                                                             \
    void set##name(SettingsKeyArg<type> value);                                                                   \
    void reset##name() { set##name(m_##name.Default); }
#define SETTINGS_KEY_LABEL(name, ...) static QString tr_##name;
#define SETTINGS_KEY_SIGNAL(type, name, ...) void changed##name(type value);
#define SETTINGS_KEY_MEMBER(type, name, def, ...) SettingsKey<type> m_##name{def, def};
#define SETTINGS_KEY_MEMBER_RANGE(type, name, def, minimum, maximum, step)                                        \
    SettingsKey<type> m_##name{def, def, minimum, maximum, step};

#define SETTINGS_KEY_SETTER(type, name, ...)                                                                      \
    void SETTINGS_KEY_CLASS::set##name(SettingsKeyArg<type> value)                                                \
    {                                                                                                              \
        store(m_##name.value, value, &SETTINGS_KEY_CLASS::changed##name, #name);                                 \
    }
#define SETTINGS_KEY_SETTER_RANGE(type, name, ...)                                                                \
    void SETTINGS_KEY_CLASS::set##name(SettingsKeyArg<type> value)                                                \
    {                                                                                                              \
        store(m_##name.value, m_##name.bounded(value), &SETTINGS_KEY_CLASS::changed##name, #name);               \
    }
// The label's source text: the one given, or else the name.
#define SETTINGS_KEY_LABEL_TEXT(name, ...) SETTINGS_KEY_FIRST(__VA_ARGS__ __VA_OPT__(, ) #name)
#define SETTINGS_KEY_FIRST(first, ...) first
#define SETTINGS_KEY_LABEL_DEFINITION(name, ...)                                                                  \
    QString SETTINGS_KEY_CLASS::tr_##name =                                                                        \
        QCoreApplication::translate("Generic", SETTINGS_KEY_LABEL_TEXT(name __VA_OPT__(, ) __VA_ARGS__));
#define SETTINGS_KEY_LABEL_STORAGE(name, ...) QString SETTINGS_KEY_CLASS::tr_##name;
#define SETTINGS_KEY_LABEL_TRANSLATION(name, ...)                                                                 \
    SETTINGS_KEY_CLASS::tr_##name =                                                                                \
        QCoreApplication::translate("Generic", SETTINGS_KEY_LABEL_TEXT(name __VA_OPT__(, ) __VA_ARGS__));
