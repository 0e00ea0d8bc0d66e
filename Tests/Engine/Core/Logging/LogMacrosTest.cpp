/*
 * Exercises the log, ensure and check macros by what they print and what they evaluate. A helper
 * sends one message per verbosity through a category and returns the lines caught by a capture
 * object, so the tests can compare whole lines. Two file-local categories differ in their
 * compile-time cap, and their run-time verbosity is state that outlives a single test. Macros that
 * abort run as death tests.
 */
#include "Core/Logging/LogMacros.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroLogTest, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroCappedTest, Log, Warning);

namespace
{
// Logs one message at each verbosity below Fatal and returns the printed lines.
template <typename CategoryType> std::vector<std::string> LogEveryVerbosity(CategoryType& Category)
{
    // The capture must exist before the first message, and its lines are copied out as strings
    // because it is destroyed on return.
    FLogCapture Capture(/*bMuteStderr=*/true);
    UE_LOG(Category, Error, "e%d", 1);
    UE_LOG(Category, Warning, "w");
    UE_LOG(Category, Display, "d");
    UE_LOG(Category, Log, "l");
    UE_LOG(Category, Verbose, "v");
    UE_LOG(Category, VeryVerbose, "vv");
    std::vector<std::string> Lines;
    for (const FCapturedLogLine& Line : Capture.GetLines())
    {
        Lines.push_back(Line.Line);
    }
    return Lines;
}
} // namespace

TEST(LogMacros, RunTimeVerbosityFiltersAndLinesNameTheCategory)
{
    EXPECT_EQ(LogEveryVerbosity(LogVertigyroLogTest),
              (std::vector<std::string>{"LogVertigyroLogTest: Error: e1", "LogVertigyroLogTest: Warning: w",
                                        "LogVertigyroLogTest: Display: d", "LogVertigyroLogTest: l"}));

    LogVertigyroLogTest.SetVerbosity(ELogVerbosity::VeryVerbose);
    // Error, Warning, Display, Log, Verbose and VeryVerbose make the six lines.
    EXPECT_EQ(LogEveryVerbosity(LogVertigyroLogTest).size(), 6u);
    LogVertigyroLogTest.SetVerbosity(ELogVerbosity::Error);
    EXPECT_EQ(LogEveryVerbosity(LogVertigyroLogTest), (std::vector<std::string>{"LogVertigyroLogTest: Error: e1"}));
    // The category outlives this test, so its default level is put back for later ones.
    LogVertigyroLogTest.ResetVerbosity();

    // The compile-time verbosity caps what the run-time setting can open up.
    LogVertigyroCappedTest.SetVerbosity(ELogVerbosity::VeryVerbose);
    // Asking for VeryVerbose still yields Error and Warning alone, and GetVerbosity reports the
    // capped level rather than the requested one.
    EXPECT_EQ(LogEveryVerbosity(LogVertigyroCappedTest).size(), 2u);
    EXPECT_EQ(LogVertigyroCappedTest.GetVerbosity(), ELogVerbosity::Warning);

    EXPECT_EQ(FLogCategoryBase::Find("logvertigyrologtest"), &LogVertigyroLogTest);
}

TEST(LogMacros, SuppressedMessagesDoNotEvaluateArguments)
{
    int32 Evaluations = 0;
    UE_LOG(LogVertigyroLogTest, Verbose, "%d", ++Evaluations);
    EXPECT_EQ(Evaluations, 0);
}

TEST(AssertionMacros, EnsureReportsOncePerCallSiteAndReturnsTheCondition)
{
    FLogCapture Capture(/*bMuteStderr=*/true);
    int32 Failures = 0;
    for (int32 Value : {1, 0, 0, 2})
    {
        // Value is 0 on two passes. This call site reports the first of them, while ensureAlways
        // reports both, giving 1 + 2 = 3 lines below. The return value is false both times, so
        // Failures reaches 2.
        if (!ensureMsgf(Value != 0, "value %d", Value))
        {
            ++Failures;
        }
        (void)ensureAlways(Value != 0);
    }
    EXPECT_EQ(Failures, 2);
    EXPECT_EQ(Capture.CountContaining("LogOutputDevice: Error: Ensure condition failed: Value != 0"), 3);
    EXPECT_EQ(Capture.CountContaining("value 0"), 1);
}

TEST(AssertionMacrosDeathTest, CheckAndFatalAbortWithTheMessage)
{
    // The threadsafe style re-runs the test binary for the child process instead of continuing
    // straight from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int32 Zero = 0;
    EXPECT_DEATH(check(Zero == 1), "Assertion failed: Zero == 1");
    EXPECT_DEATH(checkf(Zero == 1, "rotor %d", 7), "rotor 7");
    EXPECT_DEATH(verify(Zero == 1), "Assertion failed");
    EXPECT_DEATH(UE_LOG(LogVertigyroLogTest, Fatal, "gone %s", "down"), "LogVertigyroLogTest: Fatal: gone down");
}
