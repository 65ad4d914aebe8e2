#pragma once

#include <QString>

#include <utility>

// One HRV index row as the index table and the exports show it.
struct Stat
{
    Stat() = default;
    Stat(QString name, QString description, float value, QString unit, bool isInteger)
        : name(std::move(name))
        , description(std::move(description))
        , unit(std::move(unit))
        , value(value)
        , isInteger(isInteger)
    {
    }

    // "-" for a value that is no number, infinite, negative or too large for a whole number.
    QString textValue(int precision) const;

    QString name;
    QString description;
    QString unit;
    float value = 0.0f;
    bool isInteger = false;
};
