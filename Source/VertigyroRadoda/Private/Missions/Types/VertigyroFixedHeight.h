#pragma once

#include "Core/CoreTypes.h"

#include <cmath>
#include <limits>

// World centimetres to 16.16 original units (65536 per 6.25 cm), held to int32 so that a point
// far out of the city gives the largest height rather than undefined arithmetic; NaN gives 0.
inline constexpr double FixedUnitsPerCentimetre = 65536.0 / 6.25;

inline int32 HoldFixedToInt32(double Fixed)
{
    if (std::isnan(Fixed))
    {
        return 0;
    }
    constexpr double Lowest = static_cast<double>(std::numeric_limits<int32>::min());
    constexpr double Highest = static_cast<double>(std::numeric_limits<int32>::max());
    return static_cast<int32>(Fixed < Lowest ? Lowest : (Fixed > Highest ? Highest : Fixed));
}

inline int32 CentimetresToFixedTruncated(double Centimetres)
{
    return HoldFixedToInt32(std::trunc(Centimetres * FixedUnitsPerCentimetre));
}

inline int32 CentimetresToFixedRounded(double Centimetres)
{
    return HoldFixedToInt32(std::round(Centimetres * FixedUnitsPerCentimetre));
}
