/*
 * Checks both halves of command-line handling: BuildFromArguments drops the program name and joins
 * the rest into one string, and FParse then finds switches and values in that string without
 * regard to case.
 */
#include "Core/Misc/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ReadsSwitchesAndQuotedValues)
{
    const char* const Arguments[] = {"game", "-nullrhi", "-ExecCmds=VyrCityJobs; stat fps", "-Frames=10"};
    const std::string Line = FCommandLine::BuildFromArguments(4, Arguments);
    // The quotes go around the value alone, after the equals sign, and Value strips them again
    // below.
    EXPECT_EQ(Line, "-nullrhi -ExecCmds=\"VyrCityJobs; stat fps\" -Frames=10");

    EXPECT_TRUE(FParse::Param(Line, "NullRHI"));
    EXPECT_FALSE(FParse::Param(Line, "nosound"));
    // A value switch is not a plain switch, and a name prefix does not match.
    EXPECT_FALSE(FParse::Param(Line, "Frames"));
    EXPECT_FALSE(FParse::Param(Line, "null"));

    std::string Commands;
    ASSERT_TRUE(FParse::Value(Line, "ExecCmds=", Commands));
    EXPECT_EQ(Commands, "VyrCityJobs; stat fps");
    int Frames = 0;
    ASSERT_TRUE(FParse::Value(Line, "frames=", Frames));
    EXPECT_EQ(Frames, 10);
}

TEST(CommandLine, RefusesMalformedNumbers)
{
    int Whole = 7;
    double Seconds = 0.0;
    EXPECT_FALSE(FParse::Value("-Frames=10x", "Frames=", Whole));
    // 99999999999 does not fit in an int; both refusals leave Whole at 7.
    EXPECT_FALSE(FParse::Value("-Frames=99999999999", "Frames=", Whole));
    EXPECT_EQ(Whole, 7);
    EXPECT_TRUE(FParse::Value("-FixedDeltaSeconds=0.016", "FixedDeltaSeconds=", Seconds));
    EXPECT_DOUBLE_EQ(Seconds, 0.016);
    EXPECT_FALSE(FParse::Value("-FixedDeltaSeconds=", "FixedDeltaSeconds=", Seconds));
}
