/*
 * Pins down how building codes are classed and how people are drawn at random, placed and given a
 * voice, all through free functions with no object behind them. The random functions take a 16-bit
 * state by reference and advance it, so the tests check the state left behind as well as the
 * result: one step too many or too few would shift later draws from the same state. A copy of the
 * state, stepped separately, predicts what a call should return or counts the steps it took. The
 * remaining tests compare lookup results with written-out tables, including the fallbacks for
 * unknown classes and states.
 */
#include "Profile/People/VertigyroPeopleRules.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

TEST(VertigyroPeopleRules, BuildingFootprintSideByCodeRange)
{
    // Both ends are inclusive, and the rows run upwards without gaps from 0 to 255.
    struct FRange
    {
        int32 First;
        int32 Last;
        int32 Side;
    };
    const FRange Ranges[] = {
        {0, 72, 1},    {73, 80, 2},   {81, 96, 1},   {97, 107, 2},  {108, 139, 1},
        {140, 173, 2}, {174, 197, 3}, {198, 200, 1}, {201, 207, 4}, {208, 214, 3},
        {215, 218, 4}, {219, 234, 1}, {235, 247, 2}, {248, 250, 3}, {251, 255, 4},
    };
    // Guards the table itself: if the row {251, 255, 4} were lost, every remaining check would
    // still pass, but the count would be 251.
    int32 Covered = 0;
    for (const FRange& Range : Ranges)
    {
        // The counter is wider than the uint8 argument on purpose of range: a uint8 would wrap
        // from 255 to 0 and the last row would never end.
        for (int32 Code = Range.First; Code <= Range.Last; ++Code)
        {
            ASSERT_EQ(GetBuildingCodeClass(static_cast<uint8>(Code)), Range.Side) << Code;
            ++Covered;
        }
    }
    EXPECT_EQ(Covered, 256);
}

namespace
{
// How many generator steps lead from one state to another (up to Max), or -1.
int32 StepsBetween(uint16 From, uint16 To, int32 Max)
{
    // From is a copy, so the caller's state is untouched. Comparing before stepping makes equal
    // states give 0 and includes Max itself. From 1 to 5 the walk is 1, 3, 5, so the result is 2.
    for (int32 Steps = 0; Steps <= Max; ++Steps)
    {
        if (From == To)
        {
            return Steps;
        }
        StepPeopleRandom(From);
    }
    return -1;
}
} // namespace

TEST(VertigyroPeopleRules, GeneratorStepsFromSeedsOneAndHighBit)
{
    // Output is what the call returns, State is what it leaves in its argument.
    struct FStep
    {
        uint16 Output;
        uint16 State;
    };
    // In these rows the new state is the old state XOR the output: 0x1 ^ 0x2 = 0x3, then 0x3 ^ 0x6
    // = 0x5. The output is the doubled state, cut to 16 bits and XORed with 0x1BF5 when the high
    // bit was set, which is why 0x8000 has a case of its own: doubling it leaves 0, so its first
    // output is 0x1BF5 itself.
    const struct
    {
        uint16 Seed;
        std::vector<FStep> Steps;
    } Cases[] = {
        {1, {{0x2, 0x3}, {0x6, 0x5}, {0xA, 0xF}, {0x1E, 0x11}, {0x22, 0x33}, {0x66, 0x55}}},
        {0x8000, {{0x1BF5, 0x9BF5}, {0x2C1F, 0xB7EA}, {0x7421, 0xC3CB}, {0x9C63, 0x5FA8}, {0xBF50, 0xE0F8}}},
    };
    for (const auto& Case : Cases)
    {
        // The state carries over from row to row, so one wrong step also upsets the rows after it.
        uint16 State = Case.Seed;
        for (const FStep& Expected : Case.Steps)
        {
            EXPECT_EQ(StepPeopleRandom(State), Expected.Output) << Case.Seed;
            EXPECT_EQ(State, Expected.State) << Case.Seed;
        }
    }
    // Zero is a fixed point: a state of 0 yields 0 and stays 0. The seed loops in the other tests
    // therefore start at 1.
    uint16 Zero = 0;
    EXPECT_EQ(StepPeopleRandom(Zero), 0);
    EXPECT_EQ(RandomBelow(Zero, 7), 0);
    EXPECT_EQ(Zero, 0);
}

TEST(VertigyroPeopleRules, DrawsWithoutStepsAndTheWrappedModulus)
{
    // None of the calls up to the state check may use up a step. A bound of 0, a spread of 1 or
    // less, a size of 0 or less and a mode past 3 give zero without drawing.
    uint16 State = 0x1234;
    EXPECT_EQ(RandomBelow(State, 0), 0);
    EXPECT_EQ(RandomSpread(1, State), 0);
    EXPECT_EQ(RandomSpread(0, State), 0);
    EXPECT_EQ(RandomSpread(-5, State), 0);
    EXPECT_EQ(GetSpawnJitter(0, 1, State), std::make_pair(0, 0));
    EXPECT_EQ(GetSpawnJitter(-3, 0, State), std::make_pair(0, 0));
    EXPECT_EQ(GetSpawnJitter(2, 4, State), std::make_pair(0, 0));
    EXPECT_EQ(State, 0x1234);

    // 2n - 2 wraps to 0 as a 16-bit number for n = 32769; it is read as 65536.
    uint16 Copy = State;
    // Stepping the copy tells beforehand which output the call will use. From 0x1234 it is 0x2468
    // = 9320, so the spread is 32768 - 9320 = 23448. Equal states afterwards show that the call
    // took one step.
    const uint16 Output = StepPeopleRandom(Copy);
    EXPECT_EQ(RandomSpread(32769, State), 32768 - Output);
    EXPECT_EQ(State, Copy);
    // Any other wrap is kept as the original had it: n = 40000 takes 79998 mod 65536.
    const uint16 Next = StepPeopleRandom(Copy);
    // The general form is (n - 1) - output % (2n - 2) with the modulus cut to 16 bits. Here the
    // output is 0x6CB8 = 27832, the remainder 13370 and the result 26629.
    EXPECT_EQ(RandomSpread(40000, State), 39999 - Next % 14462);
}

TEST(VertigyroPeopleRules, PersonKindDrawsAndTheirStepCounts)
{
    for (uint32 Seed = 1; Seed < 3000; Seed += 7)
    {
        uint16 State = static_cast<uint16>(Seed);
        const int32 Kind = DrawPersonKindIndex(State);
        // The possible kinds have gaps: 10 and 12 to 19 must not come out of this draw.
        EXPECT_TRUE((Kind >= 0 && Kind <= 9) || Kind == 11 || Kind == 20);
        EXPECT_EQ(StepsBetween(static_cast<uint16>(Seed), State, 2), 2);

        // Bare ground suits nobody: five tries of one or three steps each.
        State = static_cast<uint16>(Seed);
        EXPECT_EQ(ChoosePersonKindForSpawn(2, State), -1);
        // The limit is five tries of three steps. A longer walk would come back as -1 and fail the
        // lower bound.
        const int32 Steps = StepsBetween(static_cast<uint16>(Seed), State, 15);
        EXPECT_GE(Steps, 5);
        EXPECT_LE(Steps, 15);

        State = static_cast<uint16>(Seed);
        const int32 OnPavement = ChoosePersonKindForSpawn(11, State);
        // A result of -1 is valid here too, since the tries can run out before a suitable kind is
        // drawn.
        EXPECT_TRUE(OnPavement == -1 || IsAllowedTileClass(OnPavement, 11)) << OnPavement;
        EXPECT_NE(OnPavement, 6);
    }
    // Seed 22 draws the office suit (class 6) first: taken on class 13, retried on class 10.
    uint16 State = 22;
    // The states run 0x16, 0x3A, 0x4E, 0xD2, so the accepted first try took three steps.
    EXPECT_EQ(ChoosePersonKindForSpawn(13, State), 6);
    EXPECT_EQ(State, 0xD2);
    State = 22;
    // The same first draw is refused here because class 6 allows tile class 13 alone; a later try
    // then settles on kind 2.
    EXPECT_EQ(ChoosePersonKindForSpawn(10, State), 2);
}

TEST(VertigyroPeopleRules, SpawnJitterByMode)
{
    for (uint32 Seed = 1; Seed < 4000; Seed += 3)
    {
        uint16 State = static_cast<uint16>(Seed);
        const auto [HalfFirst, HalfSecond] = GetSpawnJitter(1, 2, State);
        // The range is lopsided because a spread of 16 is 15 - output % 30, which runs from 15
        // down to -14.
        EXPECT_TRUE(HalfFirst >= -14 && HalfFirst <= 15 && HalfSecond >= -14 && HalfSecond <= 15);
        EXPECT_EQ(StepsBetween(static_cast<uint16>(Seed), State, 2), 2);

        // Mode 0 puts one offset on the border (+-31 for one tile), the other within it.
        State = static_cast<uint16>(Seed);
        const auto [First, Second] = GetSpawnJitter(1, 0, State);
        const bool bFirstOnBorder = First == 31 || First == -31;
        const bool bSecondOnBorder = Second == 31 || Second == -31;
        // A spread of 32 gives 31 - output % 62, so -31 can come from the border side but not from
        // the offset along it.
        const auto IsAlong = [](int32 Offset) { return Offset >= -30 && Offset <= 31; };
        // Either offset may be the one on the border, so both arrangements are accepted.
        EXPECT_TRUE((bFirstOnBorder && IsAlong(Second)) || (bSecondOnBorder && IsAlong(First)))
            << First << "," << Second;
        EXPECT_EQ(StepsBetween(static_cast<uint16>(Seed), State, 3), 3);
    }
    // Modes 1 and 3 draw the first offset first.
    uint16 State = 1;
    uint16 Copy = State;
    // The two draws are separate statements because C++ leaves the order of function arguments
    // open, and the order is what is tested. Seed 1 outputs 2 and then 6, giving 63 - 2 = 61 and
    // 63 - 6 = 57.
    const int32 First = RandomSpread(64, Copy);
    const int32 Second = RandomSpread(64, Copy);
    EXPECT_EQ(GetSpawnJitter(2, 3, State), std::make_pair(First, Second));
}

TEST(VertigyroPeopleRules, VoiceGroupsByClass)
{
    for (uint32 Seed = 1; Seed < 2000; ++Seed)
    {
        for (const int32 Special : {16, 20})
        {
            uint16 State = static_cast<uint16>(Seed);
            const int32 Voice = PickPersonVoiceGroup(Special, State);
            EXPECT_GE(Voice, 47);
            EXPECT_LE(Voice, 54);
            const int32 Steps = StepsBetween(static_cast<uint16>(Seed), State, 3);
            // StepsBetween returns -1 when the state is not reached within three steps, so that
            // fails here as well.
            EXPECT_TRUE(Steps == 2 || Steps == 3) << Steps;
        }
    }
    // Seed 1's second output (6) is not a multiple of 65000: the default voice, two steps for the
    // dog (whose first output 2 is no multiple of 200), one for a woman.
    uint16 State = 1;
    EXPECT_EQ(PickPersonVoiceGroup(1, State), 40);
    EXPECT_EQ(State, 0x3);
    State = 1;
    EXPECT_EQ(PickPersonVoiceGroup(10, State), 14);
    // 0x3 and 0x5 are seed 1's states after one and two steps in the generator table, so the state
    // alone shows how many rolls were made.
    EXPECT_EQ(State, 0x5);
    State = 1;
    // Class 16: first output 2 gives 47 + 2, then the 65000 roll.
    EXPECT_EQ(PickPersonVoiceGroup(16, State), 49);
}

TEST(VertigyroPeopleRules, ClassAndStateTablesWithFallbacks)
{
    for (const int32 Unknown : {-1, 22, 1000})
    {
        EXPECT_STREQ(GetPersonFigureName(Unknown), "5man");
        EXPECT_EQ(GetPersonHeadValue(Unknown), 5);
        EXPECT_EQ(GetPersonVoiceFrequencyOffsetHz(Unknown), 0);
        EXPECT_EQ(GetPersonDefaultVoiceGroup(Unknown), 14);
        // The begin and end iterators come from two separate calls, which works only while both
        // spans view the same storage.
        EXPECT_EQ(std::vector<int32>(GetAllowedTileClasses(Unknown).begin(), GetAllowedTileClasses(Unknown).end()),
                  (std::vector<int32>{12, 13, 11, 10}));
    }
    EXPECT_STREQ(GetPersonFigureName(20), "Crooner");
    EXPECT_EQ(GetPersonVoiceFrequencyOffsetHz(20), -8000);
    EXPECT_EQ(GetPersonHeadValue(19), 0);
    // std::span has no equality operator, so the contents are copied into a vector. The comparison
    // includes the order of the classes.
    const auto List = [](std::span<const int32> Span) { return std::vector<int32>(Span.begin(), Span.end()); };
    EXPECT_EQ(List(GetAllowedTileClasses(6)), (std::vector<int32>{13}));
    EXPECT_EQ(List(GetAllowedTileClasses(17)), (std::vector<int32>{5, 4, 3}));
    EXPECT_EQ(List(GetAllowedTileClasses(16)), (std::vector<int32>{4}));
    EXPECT_EQ(List(GetExtraWalkableTileClasses(15)), (std::vector<int32>{2}));
    EXPECT_EQ(List(GetExtraWalkableTileClasses(2)), (std::vector<int32>{13, 11, 10, 12}));
    EXPECT_EQ(List(GetExtraWalkableTileClasses(3)), (std::vector<int32>{7}));
    EXPECT_EQ(List(GetExtraWalkableTileClasses(-1)), (std::vector<int32>{13, 11, 10, 12, 7}));

    for (const int32 Unknown : {-1, 21})
    {
        EXPECT_EQ(GetInitialProgramForState(Unknown), 600);
        EXPECT_EQ(GetPersonStateGroup(Unknown), -2);
    }
    // Entries 0 to 20 exist, which makes 21 the first unknown state in the loop above.
    EXPECT_EQ(GetInitialProgramTable().size(), 21u);
    EXPECT_EQ(GetInitialProgramForState(17), 443);
    // Known states can also have group -2, so that value does not tell an unknown state from a
    // known one.
    const int32 Groups[] = {-2, -2, -2, 0, -2, -2, -2, 1, 1, -2, 0, 0, 0, 0, -2, -2, -2, -2, -2, -2, -2};
    for (int32 State = 0; State < 21; ++State)
    {
        EXPECT_EQ(GetPersonStateGroup(State), Groups[State]) << State;
    }
}

TEST(VertigyroPeopleRules, TileClassesOfBuildingCodes)
{
    const struct
    {
        int32 Code;
        int32 Class;
        int32 Footprint;
    } Cases[] = {{255, 10, 4}, {5, 1, 1}, {0, 2, 1}, {13, 5, 1}, {218, 5, 4}, {130, 13, 1}, {131, 11, 1}, {246, 1, 2}};
    for (const auto& Case : Cases)
    {
        // The names are easy to mix up: GetTileCodeCategory gives the tile class,
        // GetBuildingCodeClass the footprint side. They vary independently: codes 13 and 218 share
        // class 5 but have sides 1 and 4.
        EXPECT_EQ(GetTileCodeCategory(static_cast<uint8>(Case.Code)), Case.Class) << Case.Code;
        EXPECT_EQ(GetBuildingCodeClass(static_cast<uint8>(Case.Code)), Case.Footprint) << Case.Code;
    }
    for (int32 Code = 0; Code < 256; ++Code)
    {
        const int32 Class = GetTileCodeCategory(static_cast<uint8>(Code));
        EXPECT_TRUE(Class >= 1 && Class <= 13) << Code;
    }
    EXPECT_FALSE(IsPeopleSpawnSiteTileClass(1));
    EXPECT_FALSE(IsPeopleSpawnSiteTileClass(-1));
    EXPECT_TRUE(IsPeopleSpawnSiteTileClass(3));
    for (int32 Class = -1; Class <= 13; ++Class)
    {
        // These five classes use mode 1; the others, including -1 for no class, fall to mode 0,
        // which puts people on the border.
        const bool bAnywhere = Class == 2 || Class == 3 || Class == 4 || Class == 5 || Class == 7;
        EXPECT_EQ(GetSpawnJitterMode(Class), bAnywhere ? 1 : 0) << Class;
    }
}
