/*
 * Checks FDateTime, which counts ticks from the first day of year 1, by turning dates into fields,
 * text and ticks and back again, and checks that the platform clocks do not run backwards.
 */
#include "Core/Time/DateTime.h"
#include "Core/Time/PlatformTime.h"

#include <gtest/gtest.h>

TEST(FDateTime, FieldsTicksAndFormats)
{
    const FDateTime Moment(2024, 2, 29, 13, 5, 9, 42);
    EXPECT_EQ(Moment.GetYear(), 2024);
    EXPECT_EQ(Moment.GetMonth(), 2);
    EXPECT_EQ(Moment.GetDay(), 29);
    EXPECT_EQ(Moment.GetHour(), 13);
    EXPECT_EQ(Moment.GetHour12(), 1);
    EXPECT_EQ(Moment.GetMinute(), 5);
    EXPECT_EQ(Moment.GetSecond(), 9);
    EXPECT_EQ(Moment.GetMillisecond(), 42);
    // 31 days of January and 29 of February.
    EXPECT_EQ(Moment.GetDayOfYear(), 60);
    EXPECT_EQ(Moment.GetDayOfWeek(), EDayOfWeek::Thursday);
    EXPECT_EQ(Moment.ToString(), "2024.02.29-13.05.09");
    // %s is milliseconds, %h with %A the 12-hour clock, and %D the day of the year; an unknown %q
    // stays as written.
    EXPECT_EQ(Moment.ToString("%Y-%m-%d %H:%M:%S.%s %h%A %y %D %% %q"), "2024-02-29 13:05:09.042 01PM 24 060 % %q");

    // Ticks are 100 ns from 0001-01-01.
    EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
    // 719162 days of 864000000000 ticks each.
    EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000LL);
    EXPECT_EQ(FDateTime(1970, 1, 1).GetDayOfWeek(), EDayOfWeek::Thursday);
    EXPECT_EQ(FDateTime(1970, 1, 2).ToUnixTimestamp(), 86400);

    // Both ends of the range, and dates next to the end of February, where leap years shift the
    // count.
    for (const FDateTime& Date : {FDateTime(1, 1, 1), FDateTime(1600, 3, 1), FDateTime(1900, 2, 28, 23, 59, 59),
                                  FDateTime(9999, 12, 31, 23, 59, 59, 999)})
    {
        int32 Year = 0;
        int32 Month = 0;
        int32 Day = 0;
        Date.GetDate(Year, Month, Day);
        EXPECT_EQ(
            FDateTime(Year, Month, Day, Date.GetHour(), Date.GetMinute(), Date.GetSecond(), Date.GetMillisecond()),
            Date)
            << Date.ToString();
    }
    EXPECT_EQ((FDateTime(2000, 3, 1) - FDateTime(2000, 2, 28)).GetDays(), 2);
    // A century year is a leap year only when 400 divides it.
    EXPECT_TRUE(FDateTime::Validate(2000, 2, 29, 0, 0, 0, 0));
    EXPECT_FALSE(FDateTime::Validate(1900, 2, 29, 0, 0, 0, 0));
}

TEST(FDateTime, ClocksAdvance)
{
    EXPECT_GE(FDateTime::UtcNow().GetYear(), 2024);
    const double Start = FPlatformTime::Seconds();
    const uint64 StartCycles = FPlatformTime::Cycles64();
    // Two readings may fall on the same clock step, so equality is allowed.
    EXPECT_GE(FPlatformTime::Seconds(), Start);
    EXPECT_GE(FPlatformTime::Cycles64(), StartCycles);
}
