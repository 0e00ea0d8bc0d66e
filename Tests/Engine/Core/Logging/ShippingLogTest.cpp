// Compiled as a shipping translation unit, to show what the macros leave behind there.
#undef VERTIGYRO_SHIPPING
#define VERTIGYRO_SHIPPING 1

#include "Core/Logging/LogCapture.h"
#include "Core/Logging/LogMacros.h"

#include <gtest/gtest.h>

// The category lets every level through, so an empty capture cannot be the result of verbosity
// filtering.
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroShippingTest, VeryVerbose, All);

TEST(ShippingLogMacros, LogsAndChecksCompileOutWithoutEvaluating)
{
    FLogCapture Capture(/*bMuteStderr=*/true);
    int32 Evaluations = 0;
    UE_LOG(LogVertigyroShippingTest, Error, "%d", ++Evaluations);
    // The increments act as probes: one evaluated argument or condition would leave the counter
    // above zero.
    check(++Evaluations == 100);
    checkf(++Evaluations == 100, "%d", ++Evaluations);
    EXPECT_EQ(Evaluations, 0);

    // Unlike check, verify keeps evaluating its expression, so side effects may live there.
    verify(++Evaluations == 1);
    EXPECT_EQ(Evaluations, 1);
    // ensure still hands back its condition (1 == 2 is false) but logs nothing.
    EXPECT_FALSE(ensure(Evaluations == 2));
    EXPECT_TRUE(Capture.GetLines().empty());
}

TEST(ShippingLogMacrosDeathTest, FatalStillAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(UE_LOG(LogVertigyroShippingTest, Fatal, "still fatal"), "still fatal");
}
