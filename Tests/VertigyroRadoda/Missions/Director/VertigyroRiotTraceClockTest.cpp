/*
 * Drives the riot clock through enter, find and remove with two ids, checking the entry time
 * against clock readings taken before and after it, so no fixed time is needed. Records outlive
 * the calls that make them, so both ids are removed by the end.
 */
#include "Missions/Director/VertigyroRiotTraceClock.h"

#include "Core/Time/PlatformTime.h"

#include <gtest/gtest.h>

TEST(RiotTraceClock, KeepsEachRiotFromEntryToRemoval)
{
    constexpr int32 First = 900001;
    constexpr int32 Second = 900002;
    const double Before = FPlatformTime::Seconds();
    EnterRiotTraceEvent(First);
    EnterRiotTraceEvent(Second);
    const std::optional<FVertigyroRiotTraceTimes> Entered = FindRiotTraceEvent(First);
    ASSERT_TRUE(Entered.has_value());
    EXPECT_GE(Entered->CreatedSeconds, Before);
    EXPECT_LE(Entered->CreatedSeconds, FPlatformTime::Seconds());
    EXPECT_EQ(Entered->LastCensusSeconds, Entered->CreatedSeconds);

    // An id used again starts afresh; removing one riot keeps the other.
    EnterRiotTraceEvent(First);
    EXPECT_GE(FindRiotTraceEvent(First)->CreatedSeconds, Entered->CreatedSeconds);
    RemoveRiotTraceEvent(First);
    EXPECT_FALSE(FindRiotTraceEvent(First).has_value());
    EXPECT_TRUE(FindRiotTraceEvent(Second).has_value());
    RemoveRiotTraceEvent(Second);
    // The second removal names an id already gone and must simply leave it absent.
    RemoveRiotTraceEvent(Second);
    EXPECT_FALSE(FindRiotTraceEvent(Second).has_value());
}
