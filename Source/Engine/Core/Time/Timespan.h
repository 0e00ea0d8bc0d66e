/*
 * Represents a length of time as one signed 64-bit tick count, with the unit sizes that the date
 * code shares. Constructors and factories turn units into ticks, and arithmetic and comparison
 * then work on the count alone. Two families of getters read it back: GetDays to GetFractionMilli
 * split the span into clock-like fields, while the GetTotal ones express the whole span in one
 * unit.
 */
#pragma once

#include "Core/CoreTypes.h"

#include <cmath>
#include <string>

namespace ETimespan
{
// One tick is the finest step, so anything below 100 ns is lost to rounding.
inline constexpr int64 TicksPerMicrosecond = 10;
inline constexpr int64 TicksPerMillisecond = 10000;
inline constexpr int64 TicksPerSecond = 10000000;
inline constexpr int64 TicksPerMinute = 600000000;
// From here on the values no longer fit 32 bits, so products with them must stay in int64.
inline constexpr int64 TicksPerHour = 36000000000;
inline constexpr int64 TicksPerDay = 864000000000;
inline constexpr int64 TicksPerWeek = 6048000000000;
} // namespace ETimespan

// A signed duration in ticks of 100 ns.
struct FTimespan
{
public:
    constexpr FTimespan() = default;
    // Explicit, so a bare number never turns into a duration without its unit being considered.
    explicit constexpr FTimespan(int64 InTicks) : Ticks(InTicks) {}
    // Three numbers start at hours, four start at days. Fields are summed without range checks: 0,
    // 90, 0 is an hour and a half.
    constexpr FTimespan(int32 Hours, int32 Minutes, int32 Seconds)
        : Ticks(ETimespan::TicksPerHour * Hours + ETimespan::TicksPerMinute * Minutes +
                ETimespan::TicksPerSecond * Seconds)
    {
    }
    constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
        : Ticks(ETimespan::TicksPerDay * Days + ETimespan::TicksPerHour * Hours + ETimespan::TicksPerMinute * Minutes +
                ETimespan::TicksPerSecond * Seconds)
    {
    }

    // Rounded to the nearest tick.
    static FTimespan FromSeconds(double Seconds) { return FromUnits(Seconds, ETimespan::TicksPerSecond); }
    static FTimespan FromMilliseconds(double Milliseconds)
    {
        return FromUnits(Milliseconds, ETimespan::TicksPerMillisecond);
    }
    static FTimespan FromMinutes(double Minutes) { return FromUnits(Minutes, ETimespan::TicksPerMinute); }
    static FTimespan FromHours(double Hours) { return FromUnits(Hours, ETimespan::TicksPerHour); }
    static FTimespan FromDays(double Days) { return FromUnits(Days, ETimespan::TicksPerDay); }
    static constexpr FTimespan Zero() { return FTimespan(0); }

    constexpr int64 GetTicks() const { return Ticks; }
    // Days have no upper wrap, while the smaller fields are remainders: 90061 seconds reads as 1
    // day, 1 hour, 1 minute, 1 second. Division truncates toward zero, so a negative span has
    // negative fields: -90 seconds gives -1 minute and -30 seconds.
    constexpr int32 GetDays() const { return static_cast<int32>(Ticks / ETimespan::TicksPerDay); }
    constexpr int32 GetHours() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
    constexpr int32 GetMinutes() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
    constexpr int32 GetSeconds() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
    constexpr int32 GetFractionMilli() const
    {
        // The remainder drops whole seconds first: 1.25 s is 12500000 ticks, leaving 2500000,
        // which is 250 ms.
        return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond);
    }
    // The whole span including its fraction, not a field: 90 minutes is 1.5 total hours, though
    // GetHours gives 1.
    constexpr double GetTotalDays() const { return double(Ticks) / ETimespan::TicksPerDay; }
    constexpr double GetTotalHours() const { return double(Ticks) / ETimespan::TicksPerHour; }
    constexpr double GetTotalMinutes() const { return double(Ticks) / ETimespan::TicksPerMinute; }
    constexpr double GetTotalSeconds() const { return double(Ticks) / ETimespan::TicksPerSecond; }
    constexpr double GetTotalMilliseconds() const { return double(Ticks) / ETimespan::TicksPerMillisecond; }
    constexpr bool IsZero() const { return Ticks == 0; }
    constexpr FTimespan GetDuration() const { return FTimespan(Ticks >= 0 ? Ticks : -Ticks); }

    constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
    constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
    constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
    // The product is computed in double, so counts above 2^53 ticks (about 28 years) can lose
    // their lowest digits.
    FTimespan operator*(double Scalar) const { return FTimespan(static_cast<int64>(std::llround(Ticks * Scalar))); }
    FTimespan& operator+=(const FTimespan& Other)
    {
        Ticks += Other.Ticks;
        return *this;
    }
    FTimespan& operator-=(const FTimespan& Other)
    {
        Ticks -= Other.Ticks;
        return *this;
    }
    // Compares the signed counts, so -2 hours is less than 1 hour; use GetDuration to compare
    // lengths.
    constexpr auto operator<=>(const FTimespan&) const = default;

private:
    static FTimespan FromUnits(double Value, int64 TicksPerUnit)
    {
        // Many decimal fractions have no exact binary form and can land just under a whole tick;
        // rounding recovers that tick where a cast would drop it.
        return FTimespan(static_cast<int64>(std::llround(Value * static_cast<double>(TicksPerUnit))));
    }

    int64 Ticks = 0;
};
