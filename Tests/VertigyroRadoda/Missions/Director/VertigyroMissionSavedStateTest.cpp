/*
 * Tests the byte block that a mission director writes and reads through one Serialize method,
 * which takes either a writer or a reader. Save and Load wrap it and check that its result agrees
 * with the archive's error state. The tests pin field offsets, compare a scripted fire with a
 * golden block, patch or cut blocks to see how reading reacts, and let a saved city run on after
 * loading. Flame ticks are driven by hand with a fixed step, so runs repeat exactly.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Cities/BurningCity.h"
#include "Fixtures/Missions/MissionDirectorBlockHash.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"
#include "Fixtures/Scopes/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32 One = 1 << 16;
constexpr size_t FixedPartSize = 224;
// Each event takes 178 bytes plus the 4-byte length of its name, and a name's characters add to
// that. The offsets hold only while all names are empty: 224 + 5460 = 5684, plus 9660 for flames
// and 686 for building fires makes 16030.
constexpr size_t EventBlocksEnd = FixedPartSize + 30 * (178 + 4); // unnamed events
constexpr size_t FlameBlocksEnd = EventBlocksEnd + 140 * 69;
constexpr size_t InitedBlockSize = FlameBlocksEnd + 49 * 14;
// In 16.16 a sixtieth of a second is 65536 / 60 = 1092.27, cut to 1092.
constexpr int32 SmoothedStep = 1092; // 1/60 s

// The director isn't const because saving can change it: a grown event table whose extra records
// are free is shrunk to its normal size.
std::vector<uint8> Save(FVertigyroMissionDirector& Director, bool* bOutResult = nullptr)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    const bool bResult = Director.Serialize(Writer);
    EXPECT_EQ(bResult, !Writer.IsError());
    if (bOutResult != nullptr)
    {
        *bOutResult = bResult;
    }
    return Bytes;
}

bool Load(FVertigyroMissionDirector& Director, const std::vector<uint8>& Bytes)
{
    FMemoryReader Reader(Bytes);
    const bool bResult = Director.Serialize(Reader);
    EXPECT_EQ(bResult, !Reader.IsError());
    return bResult;
}

int32 ReadInt32(const std::vector<uint8>& Bytes, size_t Offset)
{
    int32 Value = 0;
    // Copied bytewise because many fields lie at offsets that aren't multiples of 4, where reading
    // through an int32 pointer would be undefined. The value is taken in the machine's own byte
    // order.
    std::memcpy(&Value, Bytes.data() + Offset, sizeof(Value));
    return Value;
}

void WriteInt32(std::vector<uint8>& Bytes, size_t Offset, int32 Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(Value));
}

// A building fire of three flames at tier 2 that has burned, been doused and spread for 40 s.
void ScriptFire(FBurningCity& City)
{
    City.Director.ActiveCityIndex = 1;
    City.Director.ActiveParams = {1, 30.0f, 90.0f, 46.0f, 40.0f, 60.0f, 64.0f, 54.0f, 3, 5000, 2500};
    // ActiveParams was assigned directly, so the thresholds derived from it have to be refreshed
    // by hand or the block would hold stale ones.
    City.Director.UpdateCategoryThresholds();
    City.Director.Points = 420;
    City.Director.Money = 1337;
    // Event 1 is added by hand below, so the next id is set past it.
    City.Director.NextEventId = 2;
    City.Director.SequenceCounters[EVertigyroMissionSequence::BuildingFire] = 2;
    FVertigyroMissionEvent& Event = City.AddFireEvent(1);
    Event.Name = "Building Fire #1";
    Event.TileX = FBurningCity::FirstTile;
    Event.TileY = FBurningCity::FirstTile;
    City.IgniteBuildings(3, {1});
    for (int32 Tick = 0; Tick < 40 * 60; ++Tick)
    {
        // Only TickFlames is called, not the director's full tick, so the step it uses is supplied
        // here on every pass.
        City.Director.SmoothedDeltaTime = SmoothedStep;
        City.Director.TickFlames();
        if (Tick % 20 == 0)
        {
            City.Director.DouseFiresAt(FBurningCity::FirstTile, FBurningCity::FirstTile, 0, 0, 3000);
        }
    }
}

// A city ablaze at tier 3 under the smoothed 1/60 s step, water falling on its first burning flame
// twice a second; each second's block is hashed.
void RunBurningCity(FBurningCity& City, int32 FirstTick, int32 EndTick, std::vector<std::string>& Seconds)
{
    // Ticks are absolute, not counted from the start of the call. Watering, its sideways shift and
    // the hashes all depend on the tick number, so a run split in two continues the same schedule.
    for (int32 Tick = FirstTick; Tick < EndTick; ++Tick)
    {
        City.Director.SmoothedDeltaTime = SmoothedStep;
        City.Director.TickFlames();
        if (Tick % 30 == 29)
        {
            for (const FVertigyroMissionFlame& Flame : City.Director.Flames)
            {
                if (Flame.bActive)
                {
                    City.Director.DouseFiresAt(Flame.TileX, Flame.TileY, Flame.OffsetX + (Tick % 7) * One,
                                               Flame.OffsetZ, 4000);
                    // Leaves after one flame, which keeps the water on the first active one and
                    // also ends the walk before another record is read from a table that
                    // DouseFiresAt may just have changed.
                    break;
                }
            }
        }
        // On tick 59 the water falls first and the hash follows, so the line for second 1 already
        // includes its effect.
        if (Tick % 60 == 59)
        {
            Seconds.push_back(Printf("%d %016llx flames %d", (Tick + 1) / 60,
                                     static_cast<unsigned long long>(HashBytes(City.SaveBlock())),
                                     City.Director.ActiveFlameCount));
        }
    }
}

void SetUpBurningCity(FBurningCity& City)
{
    for (int32 Id = 0; Id < 4; ++Id)
    {
        City.AddFireEvent(Id);
    }
    City.IgniteBuildings(24, {0, 1, 2, 3});
}
} // namespace

TEST(MissionSavedState, FixedPartAndTablesAtTheirOffsets)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 0xC0FFEE);
    Director.ActiveParams.Ctrl1 = 1.5f;
    Director.ActiveParams.Ctrl10 = 777;
    Director.Tier = 3;
    Director.CategoryThresholds[6] = 98;
    Director.NextEventId = 41;
    Director.SequenceCounters[15] = 9;
    Director.SpreadAccumulator = 0x12345678;
    // Marks go into the last record of each table, so a wrong record size or count anywhere before
    // it moves the mark away from its expected offset.
    Director.Events[29].Id = 1234;
    Director.Flames[139].EventId = 4321;
    Director.BuildingFires[48].FlameCount = 5;

    const std::vector<uint8> Bytes = Save(Director);
    // Asserted before the fields are read, as the reads below don't check bounds and a shorter
    // block would send them past its end.
    ASSERT_EQ(Bytes.size(), 16030u);
    ASSERT_EQ(InitedBlockSize, 16030u);
    float Weight = 0.0f;
    // Read as a float by itself, because the table below compares int32 values and would see only
    // the bit pattern of 1.5.
    std::memcpy(&Weight, Bytes.data() + 12, sizeof(Weight));
    EXPECT_EQ(Weight, 1.5f);
    struct FField
    {
        size_t Offset;
        int32 Value;
    };
    const FField Fields[] = {
        {0, 0xC0FFEE},
        {48, 777},
        {60, 3},
        {68 + 6 * 4, 98},
        {104, 380 * One}, // ScheduleInterval
        {108, 3},         // MaxActiveEvents
        {116, 75 * One},  // NagPeriod
        {124, 1},         // bRerollCategory
        {140, 41},
        {144 + 15 * 4, 9},
        {212, -1}, // SpareIndex
        {220, 0x12345678},
        {FixedPartSize, 0},                    // the first event's empty name
        {FixedPartSize + 8, -1},               // its Id
        {EventBlocksEnd - 182 + 8, 1234},      // the last event's Id
        {EventBlocksEnd + 1 + 8 * 4, One / 2}, // the first flame's PulseTimer
        {FlameBlocksEnd - 4, 4321},            // the last flame's EventId
        {FlameBlocksEnd + 1, -1},              // the first building fire's TileX
        {InitedBlockSize - 5, 5},              // the last one's FlameCount
    };
    for (const FField& Field : Fields)
    {
        EXPECT_EQ(ReadInt32(Bytes, Field.Offset), Field.Value) << "at offset " << Field.Offset;
    }
}

TEST(MissionSavedState, AScriptedFireMatchesItsGoldenBlock)
{
    FBurningCity City(2, 12345);
    ScriptFire(City);
    // Makes sure the block holds live flames; with the fire already out, the golden file would
    // cover much less of the flame data.
    ASSERT_GT(City.Director.ActiveFlameCount, 0);
    std::string Message;
    EXPECT_TRUE(
        MatchesGoldenFile(City.SaveBlock(), "Tests/Fixtures/Missions/MissionDirector/ScriptedFireBlock.bin", Message))
        << Message;
}

TEST(MissionSavedState, ARoundTripKeepsTheStateAndTheNextDraws)
{
    FBurningCity City(2, 12345);
    ScriptFire(City);
    const std::vector<uint8> Bytes = City.SaveBlock();

    FVertigyroMissionDirector Loaded;
    Loaded.Init(&City.Host, 99);
    // Reading limits the active city to the career list, so index 1 survives only if the loading
    // director already has two cities. Both directors get the same list so that they can compare
    // equal.
    Loaded.CareerCities = City.Director.CareerCities = {{}, {}};
    Loaded.bLevelGoalReached = City.Director.bLevelGoalReached;
    // A table of 34 must come back to the saved size, or the comparison below would fail.
    Loaded.Events.resize(34);
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_TRUE(Loaded == City.Director);
    EXPECT_EQ(Loaded.Events[0].Name, "Building Fire #1");
    for (int32 Draw = 0; Draw < 5; ++Draw)
    {
        EXPECT_EQ(Loaded.DrawRandom(), City.Director.DrawRandom());
    }
    // Saved again after equal draws, so the blocks also agree on a generator state that has moved
    // since loading.
    EXPECT_EQ(Save(Loaded), Save(City.Director));
}

TEST(MissionSavedState, ReadingClampsCountsAndIndices)
{
    struct FCase
    {
        const char* Label;
        size_t Offset;
        int32 Stored;
        int32 CareerCities;
        int32 FVertigyroMissionDirector::*Field;
        int32 Loaded;
    };
    // Stored is written over a good block at Offset, and Loaded is what the field must hold
    // afterwards. City 40 of 3 becomes 2, the last index, and with no cities it becomes 0; 31
    // running events become 30, the table's size.
    const FCase Cases[] = {
        {"tier 9", 60, 9, 0, &FVertigyroMissionDirector::Tier, 4},
        {"tier 0", 60, 0, 0, &FVertigyroMissionDirector::Tier, 1},
        {"city 40 of 3", 4, 40, 3, &FVertigyroMissionDirector::ActiveCityIndex, 2},
        {"city 40 without a career file", 4, 40, 0, &FVertigyroMissionDirector::ActiveCityIndex, 0},
        {"city -3 of 3", 4, -3, 3, &FVertigyroMissionDirector::ActiveCityIndex, 0},
        {"running 31", 132, 31, 0, &FVertigyroMissionDirector::RunningEventCount, 30},
        {"pending -1", 136, -1, 0, &FVertigyroMissionDirector::PendingEventCount, 0},
        {"flames 77 with none burning", 216, 77, 0, &FVertigyroMissionDirector::ActiveFlameCount, 0},
    };
    FVertigyroMissionDirector Written;
    Written.Init(nullptr, 1);
    const std::vector<uint8> Block = Save(Written);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        std::vector<uint8> Bytes = Block;
        WriteInt32(Bytes, Case.Offset, Case.Stored);
        FVertigyroMissionDirector Director;
        Director.Init(nullptr, 1);
        Director.CareerCities.resize(Case.CareerCities);
        ASSERT_TRUE(Load(Director, Bytes));
        EXPECT_EQ(Director.*Case.Field, Case.Loaded);
    }

    // The flame count is taken from the flags, whatever was stored.
    FBurningCity City(1, 12345);
    City.AddFireEvent(1);
    City.IgniteBuildings(2, {1});
    std::vector<uint8> Bytes = City.SaveBlock();
    // Covers the opposite of the last case above: flames burn but the stored count is 0, and the
    // real number has to come back.
    WriteInt32(Bytes, 216, 0);
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    ASSERT_TRUE(Load(Director, Bytes));
    EXPECT_EQ(Director.ActiveFlameCount, City.Director.ActiveFlameCount);
}

TEST(MissionSavedState, ADamagedBlockChangesNothing)
{
    FBurningCity Source(3, 7);
    ScriptFire(Source);
    const std::vector<uint8> Block = Source.SaveBlock();

    std::vector<uint8> LongName = Block;
    // The first event's name length is the first thing after the fixed part. Claiming 1 << 30
    // characters must end in a failed read, not in a huge name.
    WriteInt32(LongName, FixedPartSize, 1 << 30);
    const std::vector<std::pair<const char*, std::vector<uint8>>> Damaged = {
        {"one byte short", std::vector<uint8>(Block.begin(), Block.end() - 1)},
        {"fixed part only", std::vector<uint8>(Block.begin(), Block.begin() + FixedPartSize)},
        {"empty", {}},
        {"a name longer than the block", LongName},
    };
    for (const auto& Case : Damaged)
    {
        SCOPED_TRACE(Case.first);
        FBurningCity Target(1, 5);
        Target.AddFireEvent(9);
        Target.IgniteBuildings(1, {9});
        // Taken once the target has a burning event of its own, so that a partial load would show
        // as a difference. Several of these blocks are good up to the point of failure, so reading
        // has to finish before the live director is changed.
        FVertigyroMissionDirector Before = Target.Director;
        EXPECT_FALSE(Load(Target.Director, Case.second));
        EXPECT_TRUE(Target.Director == Before);
    }
}

TEST(MissionSavedState, AGrownEventTableSavesOnceItsExtraRecordsAreFree)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    for (int32 Id = 0; Id < FVertigyroMissionDirector::EventTableSize; ++Id)
    {
        AddTestEvent(Director, Id, EVertigyroMissionEventType::BuildingFire);
    }
    Director.GrowEventTable();
    ASSERT_EQ(Director.Events.size(), 34u);

    FVertigyroMissionDirector StillInUse = Director;
    // Index 32 is one of the four records beyond the normal 30, so the table can't be cut without
    // losing an event. Saving must refuse and leave the table at 34.
    StillInUse.Events[32].bActive = true;
    bool bWritten = true;
    Save(StillInUse, &bWritten);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(StillInUse.Events.size(), 34u);

    // Preset to the opposite of what is expected, as for the refused save, so a result that wasn't
    // passed back would fail the check.
    bWritten = false;
    const std::vector<uint8> Bytes = Save(Director, &bWritten);
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(Bytes.size(), InitedBlockSize);
    EXPECT_EQ(Director.Events.size(), 30u); // the live table shrinks too, so both go on alike

    FVertigyroMissionDirector Loaded;
    Loaded.Init(nullptr, 1);
    ASSERT_TRUE(Load(Loaded, Bytes));
    EXPECT_TRUE(Loaded == Director);
}

TEST(MissionSavedState, ABurningCityGoesOnAsSavedAfterALoad)
{
    // 36,000 ticks are ten minutes and give 600 hashes. The halfway point falls on a full second,
    // so the two halves together produce the same list of lines.
    constexpr int32 Ticks = 10 * 60 * 60;
    FBurningCity Straight(3, 12345, 4, true);
    SetUpBurningCity(Straight);
    std::vector<std::string> Seconds;
    RunBurningCity(Straight, 0, Ticks, Seconds);

    // Saved halfway and loaded into a director that has lived a different life.
    FBurningCity Reloaded(3, 12345, 4, true);
    SetUpBurningCity(Reloaded);
    std::vector<std::string> ReloadedSeconds;
    RunBurningCity(Reloaded, 0, Ticks / 2, ReloadedSeconds);
    const std::vector<uint8> Block = Reloaded.SaveBlock();
    Reloaded.Director = FVertigyroMissionDirector();
    // The new director needs the host again, since the assignment above replaced the old one
    // whole. Another seed and an extra draw make sure that the numbers that follow can come only
    // from the loaded block.
    Reloaded.Director.Init(&Reloaded.Host, 777);
    Reloaded.Director.DrawRandom();
    ASSERT_TRUE(Load(Reloaded.Director, Block));
    RunBurningCity(Reloaded, Ticks / 2, Ticks, ReloadedSeconds);
    // Both runs are compared before the golden file, so a fault in saving or loading shows here,
    // apart from a change in how fires behave.
    EXPECT_EQ(ReloadedSeconds, Seconds);

    std::string Text;
    for (const std::string& Second : Seconds)
    {
        Text += Second + "\n";
    }
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(std::vector<uint8>(Text.begin(), Text.end()),
                                  "Tests/Fixtures/Missions/MissionDirector/BurningCitySeconds.txt", Message))
        << Message;
}
