/*
 * Converts between a single tick count and calendar fields, clock time, Unix seconds and text. Two
 * helpers do the calendar work on day numbers counted from 1970, and DaysToUnixEpoch shifts these
 * to the struct's own start in year 1. The constructor goes from fields to ticks, GetDate goes
 * back, and the single-field getters and the formatter build on GetDate. No time zone is stored,
 * so a caller has to know whether a value is UTC or local.
 */
#include "Core/Time/DateTime.h"

#include "Core/Strings/Printf.h"

#include <chrono>
#include <ctime>

namespace
{
// Days from 0001-01-01 to 1970-01-01.
constexpr int64 DaysToUnixEpoch = 719162;

// Days since 1970-01-01 of a civil date (any year, proleptic Gregorian).
int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end.
    Year -= Month <= 2 ? 1 : 0;
    // Rounds down for negative years too: -1 gives (-1 - 399) / 400 = -1, which keeps YearOfEra
    // within 0 to 399.
    const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
    const int64 YearOfEra = Year - Era * 400;
    // Months run from March = 0, and (153 * m + 2) / 5 gives the days before month m: 0 for March,
    // 31 for April, 61 for May.
    const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // An era of 400 years has 146097 days. 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01, so that date returns 0.
    return Era * 146097 + DayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. Day 0 becomes 719468: era 4, day
// 135080 of it, year 369, day 306 of that year, month 10 from March, which comes out as
// 1970-01-01.
void CivilFromDays(int64 Days, int32& OutYear, int32& OutMonth, int32& OutDay)
{
    Days += 719468;
    const int64 Era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const int64 DayOfEra = Days - Era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on day 146096,
    // the era's final leap day, which would otherwise give year 400 instead of 399.
    const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const int64 MonthPrime = (5 * DayOfYear + 2) / 153;
    const int64 Day = DayOfYear - (153 * MonthPrime + 2) / 5 + 1;
    const int64 Month = MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9;
    // January and February were counted with the previous year, so the year is put back here.
    OutYear = static_cast<int32>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
    OutMonth = static_cast<int32>(Month);
    OutDay = static_cast<int32>(Day);
}
} // namespace

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    // DaysFromCivil gives -719162 for 0001-01-01, so the sum is 0 there and ticks start at zero.
    const int64 Days = DaysFromCivil(Year, Month, Day) + DaysToUnixEpoch;
    // The clock fields are simply added, so an hour of 24 lands on the next midnight. The 64-bit
    // constants keep each product out of 32-bit arithmetic.
    Ticks = Days * ETimespan::TicksPerDay + Hour * ETimespan::TicksPerHour + Minute * ETimespan::TicksPerMinute +
            Second * ETimespan::TicksPerSecond + Millisecond * ETimespan::TicksPerMillisecond;
}

FDateTime FDateTime::UtcNow()
{
    const auto SinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64 Micro = std::chrono::duration_cast<std::chrono::microseconds>(SinceEpoch).count();
    return FDateTime(DaysToUnixEpoch * ETimespan::TicksPerDay + Micro * ETimespan::TicksPerMicrosecond);
}

// Adds the UTC offset that applies at this very instant, daylight saving included. The result
// holds shifted ticks, so ToUnixTimestamp on it is off by that offset; use UtcNow for timestamps.
FDateTime FDateTime::Now()
{
    const FDateTime Utc = UtcNow();
    const std::time_t UnixNow = static_cast<std::time_t>(Utc.ToUnixTimestamp());
    std::tm Local = {};
    if (localtime_r(&UnixNow, &Local) == nullptr)
    {
        // Without a local conversion the time is returned as UTC, an offset of zero.
        return Utc;
    }
    return Utc + FTimespan(static_cast<int64>(Local.tm_gmtoff) * ETimespan::TicksPerSecond);
}

bool FDateTime::IsLeapYear(int32 Year)
{
    // Century years need to divide by 400: 2000 is a leap year, 1900 is not.
    return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0));
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
    // The zero in front lets the month number 1 to 12 index the table directly.
    constexpr int32 DaysPerMonth[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
    {
        return 0;
    }
    return (Month == 2 && IsLeapYear(Year)) ? 29 : DaysPerMonth[Month];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    // The month is checked before DaysInMonth is asked. Second 60 is refused, so leap seconds do
    // not pass.
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) &&
           Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 && Millisecond >= 0 &&
           Millisecond <= 999;
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
    CivilFromDays(Ticks / ETimespan::TicksPerDay - DaysToUnixEpoch, OutYear, OutMonth, OutDay);
}

// Each of the single-field getters repeats the whole calendar conversion; call GetDate once when
// several fields are needed.
int32 FDateTime::GetYear() const
{
    int32 Year = 0;
    int32 Month = 0;
    int32 Day = 0;
    GetDate(Year, Month, Day);
    return Year;
}

int32 FDateTime::GetMonth() const
{
    int32 Year = 0;
    int32 Month = 0;
    int32 Day = 0;
    GetDate(Year, Month, Day);
    return Month;
}

int32 FDateTime::GetDay() const
{
    int32 Year = 0;
    int32 Month = 0;
    int32 Day = 0;
    GetDate(Year, Month, Day);
    return Day;
}

EDayOfWeek FDateTime::GetDayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<EDayOfWeek>((Ticks / ETimespan::TicksPerDay) % 7);
}

// Counts from 1: 1 March 2024 is 1 + 31 + 29 = 61.
int32 FDateTime::GetDayOfYear() const
{
    int32 Year = 0;
    int32 Month = 0;
    int32 Day = 0;
    GetDate(Year, Month, Day);
    int32 DayOfYear = Day;
    for (int32 PriorMonth = 1; PriorMonth < Month; ++PriorMonth)
    {
        DayOfYear += DaysInMonth(Year, PriorMonth);
    }
    return DayOfYear;
}

// Midnight (0) and noon (12) both give 12, and 13 gives 1, so IsAfternoon is needed to tell the
// halves of the day apart.
int32 FDateTime::GetHour12() const
{
    const int32 Hour = GetHour();
    if (Hour < 1)
    {
        return 12;
    }
    return Hour > 12 ? Hour - 12 : Hour;
}

int64 FDateTime::ToUnixTimestamp() const
{
    // One tick before 1970 gives -((1 + 9999999) / 10000000) = -1, where plain division would give
    // 0.
    const int64 UnixTicks = Ticks - DaysToUnixEpoch * ETimespan::TicksPerDay;
    // Floor division so instants before 1970 round down like the time they name.
    return UnixTicks >= 0 ? UnixTicks / ETimespan::TicksPerSecond
                          : -((-UnixTicks + ETimespan::TicksPerSecond - 1) / ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
    return FDateTime(DaysToUnixEpoch * ETimespan::TicksPerDay + UnixTime * ETimespan::TicksPerSecond);
}

std::string FDateTime::ToString() const
{
    // Zero-padded fields from largest to smallest, so for four-digit years the text sorts in time
    // order.
    return ToString("%Y.%m.%d-%H.%M.%S");
}

// A null format gives an empty string.
std::string FDateTime::ToString(const char* Format) const
{
    std::string Result;
    if (Format == nullptr)
    {
        return Result;
    }
    int32 Year = 0;
    int32 Month = 0;
    int32 Day = 0;
    GetDate(Year, Month, Day);
    for (const char* Cursor = Format; *Cursor != '\0'; ++Cursor)
    {
        // A lone percent sign at the end is copied as text; this test also keeps the step below
        // from landing on the terminator and running past it.
        if (*Cursor != '%' || Cursor[1] == '\0')
        {
            Result += *Cursor;
            continue;
        }
        ++Cursor;
        switch (*Cursor)
        {
        case 'a':
            Result += IsAfternoon() ? "pm" : "am";
            break;
        case 'A':
            Result += IsAfternoon() ? "PM" : "AM";
            break;
        case 'd':
            Result += Printf("%02d", Day);
            break;
        case 'D':
            Result += Printf("%03d", GetDayOfYear());
            break;
        case 'm':
            Result += Printf("%02d", Month);
            break;
        case 'y':
            Result += Printf("%02d", Year % 100);
            break;
        case 'Y':
            Result += Printf("%04d", Year);
            break;
        case 'h':
            Result += Printf("%02d", GetHour12());
            break;
        case 'H':
            Result += Printf("%02d", GetHour());
            break;
        case 'M':
            Result += Printf("%02d", GetMinute());
            break;
        case 'S':
            Result += Printf("%02d", GetSecond());
            break;
        case 's':
            Result += Printf("%03d", GetMillisecond());
            break;
        case '%':
            Result += '%';
            break;
        default:
            Result += '%';
            Result += *Cursor;
            break;
        }
    }
    return Result;
}

std::string FDateTime::ToIso8601() const
{
    // The Z is fixed text and nothing is converted, so the value has to be in UTC already.
    return ToString("%Y-%m-%dT%H:%M:%S.%sZ");
}
