#pragma once

#include "Core/CoreTypes.h"
#include "Core/Time/Timespan.h"

#include <string>

enum class EDayOfWeek : uint8
{
    Monday = 0,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    Sunday
};

// A date and time in the proleptic Gregorian calendar: ticks of 100 ns since 0001-01-01 00:00:00.
struct FDateTime
{
public:
    constexpr FDateTime() = default;
    explicit constexpr FDateTime(int64 InTicks) : Ticks(InTicks) {}
    // The fields are not checked; use Validate first for values from outside.
    FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0,
              int32 Millisecond = 0);

    static FDateTime UtcNow();
    // Local time of this machine.
    static FDateTime Now();
    static FDateTime Today() { return Now().GetDate(); }
    static constexpr FDateTime MinValue() { return FDateTime(0); }
    static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }

    static bool IsLeapYear(int32 Year);
    static int32 DaysInMonth(int32 Year, int32 Month);
    static int32 DaysInYear(int32 Year) { return IsLeapYear(Year) ? 366 : 365; }
    static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

    constexpr int64 GetTicks() const { return Ticks; }
    FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan::TicksPerDay); }
    void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
    int32 GetYear() const;
    int32 GetMonth() const;
    int32 GetDay() const;
    EDayOfWeek GetDayOfWeek() const;
    int32 GetDayOfYear() const;
    int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
    // 1 to 12.
    int32 GetHour12() const;
    int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
    int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
    int32 GetMillisecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
    bool IsAfternoon() const { return GetHour() >= 12; }
    FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
    // Seconds since 1970-01-01 00:00:00.
    int64 ToUnixTimestamp() const;
    static FDateTime FromUnixTimestamp(int64 UnixTime);

    // "YYYY.MM.DD-HH.MM.SS"
    std::string ToString() const;
    // %Y year, %y two-digit year, %m month, %d day, %D day of year, %H hour, %h 12-hour hour,
    // %M minute, %S second, %s millisecond, %a/%A am/AM, %% percent. Others are copied as they are.
    std::string ToString(const char* Format) const;
    // "YYYY-MM-DDTHH:MM:SS.sssZ"
    std::string ToIso8601() const;

    constexpr FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
    constexpr FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
    constexpr FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
    FDateTime& operator+=(const FTimespan& Other)
    {
        Ticks += Other.GetTicks();
        return *this;
    }
    FDateTime& operator-=(const FTimespan& Other)
    {
        Ticks -= Other.GetTicks();
        return *this;
    }
    constexpr auto operator<=>(const FDateTime&) const = default;

private:
    int64 Ticks = 0;
};
