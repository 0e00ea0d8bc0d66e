#pragma once

#include "Core/CoreTypes.h"

#include <limits>

// The director's sums run in 64 bits and are held to int32, so that absurd counts from a player's
// tweak file or a runaway notice give odd scores, never undefined arithmetic.
inline int32 HoldToInt32(int64 Value)
{
    constexpr int64 Lowest = std::numeric_limits<int32>::min();
    constexpr int64 Highest = std::numeric_limits<int32>::max();
    return static_cast<int32>(Value < Lowest ? Lowest : (Value > Highest ? Highest : Value));
}

inline void AddHeld(int32& Counter, int64 Amount)
{
    Counter = HoldToInt32(static_cast<int64>(Counter) + Amount);
}

// Adds Amount and keeps the result at 0 or above (points and money).
inline void AddNotBelowZero(int32& Counter, int64 Amount)
{
    const int32 Sum = HoldToInt32(static_cast<int64>(Counter) + Amount);
    Counter = Sum < 0 ? 0 : Sum;
}
