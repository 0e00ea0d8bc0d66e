#pragma once

#include "Core/CoreTypes.h"

#include <array>

// The flight model's number format, kept from the original game so saved states and replays
// continue bit for bit: a signed 32-bit integer holding value x 65536 (16.16). Products are formed
// in 64 bits and shifted right by 16 (rounding towards minus infinity); quotients (a << 16) / b are
// formed in 64 bits and truncate towards zero; results are stored back in 32 bits, wrapping as the
// original's registers did. Angles are tenths of a degree in 16.16, a full turn 3600.0.

inline constexpr int32 FixedOne = 65536;
inline constexpr int32 FixedFullTurnTenths = 3600 * FixedOne;
inline constexpr int32 FixedSineTableSize = 901;

// A whole number as 16.16.
constexpr int32 FixedFromWhole(int32 Whole)
{
    return static_cast<int32>(static_cast<int64>(Whole) * FixedOne);
}

// The whole part, rounding down.
constexpr int32 FixedWhole(int32 Value)
{
    return Value >> 16;
}

// Stores a wide intermediate back in 32 bits (two's-complement wrap, never undefined).
constexpr int32 WrapToInt32(int64 Value)
{
    return static_cast<int32>(Value);
}

// 32-bit sums, differences and integer products as the original's registers gave them.
constexpr int32 WrapAdd(int32 A, int32 B)
{
    return WrapToInt32(static_cast<int64>(A) + B);
}

constexpr int32 WrapSub(int32 A, int32 B)
{
    return WrapToInt32(static_cast<int64>(A) - B);
}

constexpr int32 WrapMul(int32 A, int32 B)
{
    return WrapToInt32(static_cast<int64>(A) * B);
}

constexpr int32 WrapNeg(int32 A)
{
    return WrapToInt32(-static_cast<int64>(A));
}

constexpr int32 WrapAbs(int32 A)
{
    return A < 0 ? WrapNeg(A) : A;
}

constexpr int32 FixedMul(int32 A, int32 B)
{
    return WrapToInt32((static_cast<int64>(A) * B) >> 16);
}

// (A << 16) / B truncating; the caller guards B against 0.
constexpr int32 FixedDiv(int32 A, int32 B)
{
    return WrapToInt32((static_cast<int64>(A) * FixedOne) / B);
}

// fix(v): v x 131072 + 0.5 in single precision, rounded to nearest even, shifted right by one.
// A value that is not finite or out of range saturates; NaN gives 0.
int32 ToFixed(float Value);

constexpr float FixedToFloat(int32 Value)
{
    return static_cast<float>(Value) * (1.0f / 65536.0f);
}

// While negative add 3600.0; then while above 3600.0 subtract it. Exactly 3600.0 stays.
int32 NormalizeAngleTenths(int32 AngleTenths);

// Sine of whole tenths 0..900 (a quarter turn) in 16.16, built once on first use from any thread.
const std::array<int32, FixedSineTableSize>& GetFixedSineTable();
