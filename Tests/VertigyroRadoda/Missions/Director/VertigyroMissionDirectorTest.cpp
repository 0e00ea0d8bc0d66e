/*
 * Tests the mission director's basic parts one at a time, mostly without a host: random draws,
 * start-up values, career city settings, score and the event table. Random results are checked by
 * exact value or by comparing generator seeds, so an extra or missing draw shows up. Many expected
 * numbers are in 16.16 fixed point, where 65536 stands for 1. City settings are followed from a
 * tweak file or a built record through to the tier and category thresholds derived from them.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Advances the director's generator by Count steps, so it serves both to read a sequence and to
// move a reference director to the same point.
std::vector<int32> Draws(FVertigyroMissionDirector& Director, int32 Count)
{
    std::vector<int32> Result;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Result.push_back(Director.DrawRandom());
    }
    return Result;
}
} // namespace

TEST(MissionDirector, GeneratorFollowsTheOriginalSequences)
{
    FVertigyroMissionDirector Director;
    // These match what rand of the Microsoft C runtime gives for seed 1, so the sequence is fixed
    // by a known generator rather than by this class alone.
    EXPECT_EQ(Draws(Director, 4), (std::vector<int32>{41, 18467, 6334, 26500})); // constructed with seed 1

    Director.Init(nullptr, 12345);
    EXPECT_EQ(Draws(Director, 5), (std::vector<int32>{7584, 19164, 25795, 22125, 5828}));

    // Seeded again because the five draws above moved the generator on. The period must use the
    // first draw, 7584: 100 * 65536 + 7584 = 6561184.
    Director.Init(nullptr, 12345);
    EXPECT_EQ(Director.NextRandomPeriod(), 6561184); // 100.0 + 7584 / 65536 in 16.16
}

TEST(MissionDirector, HostDebrisDrawsFromTheDirectorsGenerator)
{
    TMissionDirectorOnHost<> OnHost;
    OnHost.Host.SetBuilding(10, 20, 150, 4);

    OnHost.Host.DemolishBuilding(10, 20, 4);
    OnHost.Host.DemolishBuilding(10, 20, 4); // already gone: no draws
    // 41 mod 4 = 1: four pieces, each taking three draws after the count's one.
    EXPECT_EQ(OnHost.Host.DebrisPiecesShed, (std::vector<int32>{4}));
    FVertigyroMissionDirector Reference;
    Reference.Init(nullptr, 1);
    Draws(Reference, 1 + 4 * 3);
    // Equal seeds prove that exactly 13 draws were made, 1 for the count and 12 for the pieces. A
    // draw made for the building that was already gone would leave the two generators apart.
    EXPECT_EQ(OnHost.Director.Seed, Reference.Seed);
}

TEST(MissionDirector, InitSizesTheArraysAndKeepsTheirRecords)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    // Marks are set after the first Init, because the arrays get their size there. The second call
    // must cut 40 events back to 30 and reset counters and timers, yet leave the contents of
    // records within the size untouched.
    Director.Events[3].Name = "kept";
    Director.Flames[139].Strength = 77;
    Director.Events.resize(40);
    Director.Points = 500;
    Director.ScheduleTimer = -5;
    Director.SequenceCounters[EVertigyroMissionSequence::Riot] = 9;

    Director.Init(nullptr, 7);
    EXPECT_EQ(Director.Events.size(), 30u);
    EXPECT_EQ(Director.Flames.size(), 140u);
    EXPECT_EQ(Director.BuildingFires.size(), 49u);
    EXPECT_EQ(Director.Events[3].Name, "kept");
    EXPECT_EQ(Director.Flames[139].Strength, 77);
    EXPECT_EQ(Director.Points, 0);
    EXPECT_EQ(Director.ScheduleTimer, 180 << 16);
    EXPECT_EQ(Director.SequenceCounters[EVertigyroMissionSequence::Riot], 0);
    EXPECT_EQ(Director.MaxActiveEvents, 3);
    EXPECT_EQ(Director.NagPeriod, 75 << 16);
    EXPECT_EQ(Director.Seed, 7u);

    // An untouched slot shows the values of a free record. Ids and tiles are -1 because 0 is a
    // usable id and tile, and the flame's 32768 below is half a unit in 16.16.
    const FVertigyroMissionEvent Free = Director.Events[29];
    EXPECT_TRUE(Free.Name.empty());
    EXPECT_EQ(Free.Id, -1);
    EXPECT_EQ(Free.TileX, -1);
    EXPECT_EQ(Free.PickupY, -1);
    EXPECT_EQ(Free.TypeSerial, 0);
    EXPECT_EQ(Director.Flames[0].PulseTimer, 32768);
    EXPECT_EQ(Director.Flames[0].EventId, -1);
    EXPECT_EQ(Director.BuildingFires[0].TileX, -1);
}

TEST(MissionDirector, TuningTableHoldsTheRawValues)
{
    const FVertigyroMissionTuning Tuning;
    // Raw values are the 16.16 form with the fraction cut off: 0.2 * 65536 = 13107.2 becomes
    // 13107, and 190.3 seconds becomes 12471500. Rounding or floating point in their place would
    // shift timings by small amounts.
    EXPECT_EQ(Tuning.FreeSlotSpeedupSeconds, 13107);
    EXPECT_EQ(Tuning.FlameBurnSeconds, 12471500);
    EXPECT_EQ(Tuning.SpreadIntervalSeconds, 2274099);
    EXPECT_EQ(Tuning.DouseRadiusUnits, 2877030);
    EXPECT_EQ(Tuning.ScheduleIntervalSeconds, 24903680);
    EXPECT_EQ(Tuning.RescueTimeSeconds, 39321600);
}

TEST(MissionDirector, CategoryThresholdsAndTier)
{
    struct FCase
    {
        const char* Label;
        int32 Ctrl0;
        std::array<float, 7> Weights;
        std::array<int32, 7> Thresholds;
        int32 Tier;
    };
    constexpr float Big = 2.0e9f;
    // Thresholds are running sums of whole percentages, each cut down before adding. The user
    // weights sum to 384, so 30 gives 7.8 and counts 7, and 90 gives 23.4 and counts 23, making
    // 30; the last threshold ends at 96, not 100. The tier is the difficulty plus one, held to 1
    // to 4. In the absurd case the largest int32 plus the smallest is -1, and the final share of
    // 100 makes it 99.
    const FCase Cases[] = {
        {"sum 0.5", 0, {0.5f, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 1},
        {"seven ones", 3, {1, 1, 1, 1, 1, 1, 1}, {14, 28, 42, 56, 70, 84, 98}, 4},
        {"user weights", 0, {30, 90, 46, 40, 60, 64, 54}, {7, 30, 41, 51, 66, 82, 96}, 1},
        {"61 alone, single precision", 1, {61, 0, 0, 0, 0, 0, 0}, {99, 99, 99, 99, 99, 99, 99}, 2},
        {"difficulty -1", -1, {1, 1, 1, 1, 1, 1, 1}, {14, 28, 42, 56, 70, 84, 98}, 1},
        {"difficulty 6", 6, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 100}, 4},
        {"lowest difficulty", std::numeric_limits<int32>::min(), {}, {}, 1},
        {"highest difficulty", std::numeric_limits<int32>::max(), {}, {}, 4},
        // Huge weights cancelling to a sum of 1: the shares saturate and the sums hold, no overflow.
        {"absurd weights",
         0,
         {Big, -Big, 0, 0, 0, 0, 1},
         {std::numeric_limits<int32>::max(), -1, -1, -1, -1, -1, 99},
         1},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroMissionDirector Director;
        Director.SetActiveCityRecord(MakeCareerCityParams(Case.Ctrl0, Case.Weights));
        EXPECT_EQ(Director.CategoryThresholds, Case.Thresholds) << Case.Label;
        EXPECT_EQ(Director.Tier, Case.Tier) << Case.Label;
        EXPECT_EQ(Director.ActiveParams.Ctrl0, Case.Ctrl0) << Case.Label; // kept as stored
    }
}

TEST(MissionDirector, LoadsCareerCitiesFromTheTweakFile)
{
    const FTemporaryFolder Folder;
    FTweakFileWriter Writer;
    // City0 has a single nonzero weight, so its share is the full 100 in the last threshold, and
    // its difficulty 2 gives tier 3. City5 becomes index 1, since the list holds the cities found
    // and leaves no gaps for absent sections.
    Writer.Section("City0").Value("Ctrl0_Value", 2).Value("Ctrl1_Value", 30).Value("Ctrl9_Value", 5000);
    Writer.Section("City5").Value("Ctrl1_Value", 1).Value("Ctrl2_Value", 3).Value("Ctrl7_Value", "lots");
    Writer.Value("Ctrl10_Value", 750);
    Writer.Section("City30").Value("Ctrl1_Value", 9); // past the ladder: ignored
    ASSERT_TRUE(Writer.SaveToFile(Folder.File("tweak/career.twk")));

    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 12345);
    ASSERT_TRUE(Director.LoadCareerTweak(Folder.File("tweak/career.twk")));
    ASSERT_EQ(Director.CareerCities.size(), 2u);
    EXPECT_EQ(Director.ActiveCityIndex, 0);
    EXPECT_EQ(Director.ActiveParams, Director.CareerCities[0]);
    EXPECT_EQ(Director.Tier, 3);
    EXPECT_EQ(Director.CategoryThresholds[6], 100);
    EXPECT_EQ(Director.CareerCities[0].Ctrl9, 5000);
    EXPECT_EQ(Director.CareerCities[0].Ctrl2, 0.0f); // missing key

    Director.Points = 40;
    Director.bLevelGoalReached = true;
    // Choosing a city starts its score afresh, so the points and goal flag set just above must be
    // gone. A refused index, as tried below, leaves the active city as it was.
    ASSERT_TRUE(Director.SelectCareerCity(1));
    const FVertigyroCareerCityParams& City5 = Director.ActiveParams;
    EXPECT_EQ(City5.Ctrl1, 1.0f);
    EXPECT_EQ(City5.Ctrl2, 3.0f);
    EXPECT_EQ(City5.Ctrl7, 0.0f); // not a number
    EXPECT_EQ(City5.Ctrl10, 750);
    EXPECT_EQ(Director.Points, 0);
    EXPECT_FALSE(Director.bLevelGoalReached);
    EXPECT_FALSE(Director.SelectCareerCity(2));
    EXPECT_EQ(Director.ActiveCityIndex, 1);
    EXPECT_EQ(Director.GetCareerCityParams(2), nullptr);
    EXPECT_EQ(Director.GetCareerCityParams(-1), nullptr);

    // A missing file keeps everything; a file without cities empties the list.
    EXPECT_FALSE(Director.LoadCareerTweak(Folder.File("tweak/missing.twk")));
    EXPECT_EQ(Director.CareerCities.size(), 2u);
    Folder.WriteFile("tweak/empty.twk", "[Heli]\r\nSpeed = 3\r\n");
    // The result is false in both failing cases, so a caller can't tell from it whether the old
    // list survived. Here the file was read and held no cities, so the list is emptied.
    EXPECT_FALSE(Director.LoadCareerTweak(Folder.File("tweak/empty.twk")));
    EXPECT_TRUE(Director.CareerCities.empty());
    EXPECT_EQ(Director.ActiveParams, City5);
}

TEST(MissionDirector, UserCityParamsKeepGoalAndBonus)
{
    FVertigyroCareerCityParams Record = MakeCareerCityParams(3, {1, 2, 3, 4, 5, 6, 7});
    Record.Ctrl8 = 4;
    Record.Ctrl9 = 1234;
    Record.Ctrl10 = 99;
    const FVertigyroCareerCityParams User = FVertigyroMissionDirector::MakeUserCityParams(Record);
    // The difficulty and Ctrl8 become 0 and the seven weights are replaced by fixed ones, whatever
    // the record held. Ctrl9 and Ctrl10 come through unchanged.
    EXPECT_EQ(User, (FVertigyroCareerCityParams{0, 30, 90, 46, 40, 60, 64, 54, 0, 1234, 99}));
}

TEST(MissionDirector, MoneyNeverFallsBelowZero)
{
    FVertigyroMissionDirector Director;
    Director.ResetScore();
    EXPECT_EQ(Director.Money, 1000);
    Director.AddMoney(-5000);
    EXPECT_EQ(Director.Money, 0);
    Director.AddMoney(std::numeric_limits<int32>::max());
    // The second addition would pass the int32 range, so the sum has to stop at the maximum
    // instead of wrapping to a negative amount.
    Director.AddMoney(std::numeric_limits<int32>::max());
    EXPECT_EQ(Director.Money, std::numeric_limits<int32>::max());
    Director.ResetScoreWithMoney(-3);
    EXPECT_EQ(Director.Money, 0);
    Director.SetActiveCityRecordWithScore(-10, -20, MakeCareerCityParams(1, {}));
    EXPECT_EQ(Director.Points, 0);
    EXPECT_EQ(Director.Money, 0);
    EXPECT_EQ(Director.Tier, 2);
}

TEST(MissionDirector, EventTableLookupsAndBookkeeping)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    EXPECT_EQ(Director.FindEvent(-1), nullptr); // free records carry id -1

    // The reference points into the Events vector, so it may be used only until the table grows
    // further down.
    FVertigyroMissionEvent& Fire = AddTestEvent(Director, 4, EVertigyroMissionEventType::BuildingFire);
    AddTestEvent(Director, 5, EVertigyroMissionEventType::PlaneCrash, EVertigyroMissionEventState::Pending);
    EXPECT_EQ(Director.FindEvent(4), &Fire);
    EXPECT_EQ(Director.FindEventIndex(5), 1);

    Director.AddEventFlags(4, EVertigyroMissionEventType::Debris);
    // Id -1 must not be looked up like a normal id, or the flags would land on a free record.
    Director.AddEventFlags(-1, EVertigyroMissionEventType::Riot);
    EXPECT_EQ(Fire.TypeFlags, 0x9);

    Director.AdjustPickedUp(4, 2);
    Director.AdjustPickedUp(4, -5);
    EXPECT_EQ(Fire.PickedUp, 0);

    // Takes a table index, not an id: index 1 holds event 5. Ending it twice or passing an index
    // beyond the table changes nothing more, so the pending count can't go below 0.
    Director.EndEvent(1);
    Director.EndEvent(1); // counts stay at 0
    Director.EndEvent(99);
    EXPECT_EQ(Director.PendingEventCount, 0);
    EXPECT_EQ(Director.RunningEventCount, 1);
    EXPECT_EQ(Director.FindEvent(5), nullptr);
    EXPECT_EQ(Director.AllocateEvent(), 1);

    Director.GrowEventTable(); // free records left: no growth
    EXPECT_EQ(Director.Events.size(), 30u);
    for (FVertigyroMissionEvent& Event : Director.Events)
    {
        Event.bActive = true;
    }
    EXPECT_EQ(Director.AllocateEvent(), -1);
    Director.GrowEventTable();
    // A full table grows by 4 records, and the first of them, index 30, is the next one handed
    // out. Before that, AllocateEvent gave -1 instead of growing the table itself.
    EXPECT_EQ(Director.Events.size(), 34u);
    EXPECT_EQ(Director.AllocateEvent(), 30);
}

TEST(MissionDirector, DirectorIsAPlainCopyableValue)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 12345);
    AddTestEvent(Director, 3, EVertigyroMissionEventType::Riot);
    FVertigyroMissionDirector Copy = Director;
    // Both draw from the same state but advance separately. If they shared a generator, the second
    // draw would give the next number and differ.
    EXPECT_EQ(Copy.DrawRandom(), Director.DrawRandom());
    EXPECT_EQ(Copy.Events, Director.Events);
}
