#pragma once

#include "settings/otsettings.h"

#include <QtGlobal>

#include <type_traits>

// One studio key: its current value with the default and the limits that its setter and reset use. The
// key's class-info attributes give the editors the same numbers. Only numbers are clamped.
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
        else
            return qBound(Minimum, candidate, Maximum);
    }
};
