// The mission director's notices over a city's day, as data: 240 events of every catalogue type,
// put in the table 30 at a time, each sent the notices its play would send (interleaved across the
// 30, as play interleaves them) and then its award, on the quiet recording host. Reported as
// nanoseconds per notice; the awards and the table bookkeeping are included in the time.
//
// The fires: 140 flames on 49 burning buildings at tier 4 on the quiet host, stepped at 1/60 s and
// doused, reported per step and per douse; and the director's saved block of that city, written and
// read back (the read staged as loading does), reported per block.
//
// Event starts: TryStartEventOfType of every type and CreateInjuryMedevac over the fixture city's
// codes at tier 4, with 140 flames spread over the city and the widest search (19 placement
// failures), on a quiet host that grants every vehicle and person; reported per call.
//
// The tick: a city's day (24 minutes at 1/60 s) of Tick on the fixture city at tier 4 with every
// category weighted, on a quiet host that grants every vehicle and person, nobody answering: the day
// begins with the flame table full on the buildings that twenty fire starts set alight, and sixteen
// planes pending. Reported in microseconds per tick (mean and worst, and the mean and worst of the
// ticks that started an event), with the allocations of the ticks that started no event and posted
// no message. Allocations are counted by replacing the global operator new.

#include "Support/PerItemTiming.h"

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Cities/BurningCity.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Cities/MissionFixtureCity.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"
#include "Fixtures/Missions/RecordingMissionHost.h"
#include "Missions/Director/VertigyroMissionCatalogue.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

namespace
{
namespace Notice = EVertigyroMissionNotice;
namespace Type = EVertigyroMissionEventType;

constexpr int32 DayEvents = 240;
constexpr int32 TableBatch = 30;

struct FNoticeStep
{
    int32 Code;
    int32 Count;
    int32 Repeats;
    bool bNoReward = false;
};

// What a play of each type sends, roughly: moving people and vehicles report their tile most often.
std::vector<FNoticeStep> PlayOf(int32 TypeFlags)
{
    const FNoticeStep Follow = {Notice::SetTile, 0, 178, true};
    if ((TypeFlags & Type::BuildingFire) != 0 || TypeFlags == Type::PlaneCrash || TypeFlags == Type::Train)
    {
        return {
            {Notice::BuildingIgnited, 1, 1, true}, {Notice::FlameStarted, 1, 12, true}, {Notice::FlameStarted, 1, 30},
            {Notice::BuildingIgnited, 1, 3},       {Notice::FlameDoused, 1, 36},        {Notice::FlameBurnedOut, 1, 6},
            {Notice::DebrisAdded, 1, 20},          {Notice::DebrisDoused, 1, 18},       {Notice::AreaSaved, 1, 4},
            {Notice::SetTile, 0, 120, true}};
    }
    if ((TypeFlags & Type::CarFire) != 0)
    {
        return {{Notice::CarFireAdded, 1, 4}, {Notice::DebrisAdded, 1, 8},   {Notice::VehicleDoused, 1, 4},
                {Notice::CarUnjammed, 1, 4},  {Notice::VehicleBurned, 1, 1}, Follow};
    }
    if ((TypeFlags & Type::Rescue) != 0)
    {
        return {{Notice::VictimAdded, 1, 8},
                {Notice::PersonPickedUp, 1, 8},
                {Notice::PersonRescued, 1, 8},
                {Notice::Sos, 1, 4},
                Follow};
    }
    if ((TypeFlags & Type::Riot) != 0)
    {
        return {{Notice::RiotPersonAdded, 1, 24},
                {Notice::RioterCalmed, 1, 20},
                {Notice::RioterDispersed, 1, 20},
                {Notice::Sos, 1, 3},
                Follow};
    }
    if ((TypeFlags & Type::TrafficJam) != 0)
    {
        return {{Notice::SetState, EVertigyroMissionEventState::Pending, 1},
                {Notice::JamCarAdded, 1, 6},
                {Notice::CarsWaiting, 1, 4},
                {Notice::CarUnjammed, 1, 6},
                Follow};
    }
    if ((TypeFlags & (Type::MedEvac | Type::Transport)) != 0)
    {
        return {{Notice::PatientAdded, 1, 2},      {Notice::SetTarget, 0, 1},
                {Notice::PersonPickedUp, 1, 4},    {Notice::PersonMedevaced, 1, 2},
                {Notice::PersonTransported, 1, 2}, {Notice::PeopleWaiting, 1, 4},
                {Notice::SetPickup, 0, 1},         Follow};
    }
    if ((TypeFlags & Type::AnyCrime) != 0)
    {
        return {{Notice::AddCriminals, 1, 2},   {Notice::BurglaryCommitted, 1, 3},
                {Notice::ArsonistLoose, 1, 3},  {Notice::PersonMugged, 1, 2},
                {Notice::CriminalCaught, 1, 2}, {Notice::WaitingForPolice, 1, 6},
                {Notice::SpeederCaught, 1, 1},  Follow};
    }
    return {{Notice::UfoShotDown, 1, 1}, {Notice::CopterCrashed, 1, 1}, {Notice::MissileDamage, 1, 2}, Follow};
}

struct FScriptedNotice
{
    int32 EventSlot; // 0..29 within the batch
    FVertigyroMissionNotice Notice;
};

struct FDayScript
{
    std::vector<int32> BatchTypes;                     // per event of the day
    std::vector<std::vector<FScriptedNotice>> Batches; // notices of each batch, interleaved
    int64 NoticeCount = 0;
};

FDayScript MakeDay()
{
    FDayScript Day;
    const auto Catalogue = GetMissionCatalogue();
    for (int32 Event = 0; Event < DayEvents; ++Event)
    {
        Day.BatchTypes.push_back(Catalogue[Event % Catalogue.size()].TypeFlags);
    }
    for (int32 First = 0; First < DayEvents; First += TableBatch)
    {
        std::vector<std::vector<FScriptedNotice>> PerEvent(TableBatch);
        for (int32 Slot = 0; Slot < TableBatch; ++Slot)
        {
            for (const FNoticeStep& Step : PlayOf(Day.BatchTypes[First + Slot]))
            {
                for (int32 Repeat = 0; Repeat < Step.Repeats; ++Repeat)
                {
                    FScriptedNotice Scripted{Slot, {Step.Code, -1, Repeat & 127, Slot, Step.Count, Step.bNoReward}};
                    PerEvent[Slot].push_back(Scripted);
                }
            }
        }
        std::vector<FScriptedNotice> Interleaved;
        size_t Longest = 0;
        for (const auto& Notices : PerEvent)
        {
            Longest = std::max(Longest, Notices.size());
        }
        for (size_t Step = 0; Step < Longest; ++Step)
        {
            for (const auto& Notices : PerEvent)
            {
                if (Step < Notices.size())
                {
                    Interleaved.push_back(Notices[Step]);
                }
            }
        }
        Day.NoticeCount += static_cast<int64>(Interleaved.size());
        Day.Batches.push_back(std::move(Interleaved));
    }
    return Day;
}

void RunDay(FVertigyroMissionDirector& Director, const FDayScript& Day)
{
    int32 NextId = 0;
    for (size_t Batch = 0; Batch < Day.Batches.size(); ++Batch)
    {
        int32 Ids[TableBatch];
        for (int32 Slot = 0; Slot < TableBatch; ++Slot)
        {
            const int32 Index = Director.AllocateEvent();
            FVertigyroMissionEvent& Event = Director.Events[Index];
            Event.bActive = true;
            Event.Id = NextId++;
            Event.TypeFlags = Day.BatchTypes[Batch * TableBatch + Slot];
            ++Director.RunningEventCount;
            Ids[Slot] = Event.Id;
        }
        for (const FScriptedNotice& Scripted : Day.Batches[Batch])
        {
            FVertigyroMissionNotice Notice = Scripted.Notice;
            Notice.EventId = Ids[Scripted.EventSlot];
            Director.ApplyNotice(Notice);
        }
        for (int32 Slot = 0; Slot < TableBatch; ++Slot)
        {
            const int32 Index = Director.FindEventIndex(Ids[Slot]);
            Director.AwardEvent(Director.Events[Index]);
            Director.EndEvent(Index);
        }
    }
}

void BM_MissionDirectorDayOfNotices(benchmark::State& State)
{
    const FDayScript Day = MakeDay();
    FRecordingMissionHost Host;
    Host.bQuiet = true;
    FVertigyroMissionDirector Director;
    Host.Director = &Director;
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            RunDay(Director, Day);
            benchmark::DoNotOptimize(Director.Points);
        },
        [&]
        {
            Director.Init(&Host, 12345);
            Director.ResetScore();
        });
    State.counters["notices_per_day"] = static_cast<double>(Day.NoticeCount);
    State.counters["ns_per_notice"] = Passes.PerItem(State, static_cast<double>(Day.NoticeCount), NanosecondsPerSecond);
    State.counters["host_calls_per_day"] = static_cast<double>(Host.CallCount) / State.iterations();
}
BENCHMARK(BM_MissionDirectorDayOfNotices)->Unit(benchmark::kMillisecond);

constexpr int32 SmoothedStep = 1092; // 1/60 s
constexpr int32 StepsPerRun = 600;   // ten seconds, then the city is set alight again

// A city with every flame and building-fire record in use, ready to be copied into a run.
struct FBlazingCity
{
    FBurningCity City{4, 12345, 2, true}; // small buildings, so that 49 of them share the 140 flames
    FVertigyroMissionDirector Ablaze;

    FBlazingCity()
    {
        City.SetEveryTableAblaze(4);
        City.Director.SmoothedDeltaTime = SmoothedStep;
        Ablaze = City.Director;
    }

    int32 BurningBuildings() const
    {
        return static_cast<int32>(std::count_if(Ablaze.BuildingFires.begin(), Ablaze.BuildingFires.end(),
                                                [](const FVertigyroBuildingFire& Fire) { return Fire.bActive; }));
    }
};

template <typename StepFunction> void RunFireSteps(benchmark::State& State, const char* Counter, StepFunction&& Step)
{
    FBlazingCity Blazing;
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            for (int32 Index = 0; Index < StepsPerRun; ++Index)
            {
                Step(Blazing.City.Director, Index);
            }
            benchmark::DoNotOptimize(Blazing.City.Director.Seed);
        },
        [&Blazing] { Blazing.City.Director = Blazing.Ablaze; });
    State.counters["flames"] = Blazing.Ablaze.ActiveFlameCount;
    State.counters["buildings"] = Blazing.BurningBuildings();
    State.counters[Counter] = Passes.PerItem(State, StepsPerRun, NanosecondsPerSecond);
}

void BM_MissionFlamesTick(benchmark::State& State)
{
    RunFireSteps(State, "ns_per_tick", [](FVertigyroMissionDirector& Director, int32) { Director.TickFlames(); });
}
BENCHMARK(BM_MissionFlamesTick)->Unit(benchmark::kMicrosecond);

void BM_MissionDouseFiresAt(benchmark::State& State)
{
    RunFireSteps(State, "ns_per_douse",
                 [](FVertigyroMissionDirector& Director, int32 Index)
                 {
                     // Water walks over the burning buildings, a flame's place at a time.
                     const FVertigyroMissionFlame& Target =
                         Director.Flames[Index % FVertigyroMissionDirector::FlameTableSize];
                     benchmark::DoNotOptimize(
                         Director.DouseFiresAt(Target.TileX, Target.TileY, Target.OffsetX, Target.OffsetZ, 100));
                 });
}
BENCHMARK(BM_MissionDouseFiresAt)->Unit(benchmark::kMicrosecond);

void BM_MissionDirectorWriteBlock(benchmark::State& State)
{
    FBlazingCity Blazing;
    size_t BlockBytes = 0;
    for (auto _ : State)
    {
        std::vector<uint8> Bytes;
        FMemoryWriter Writer(Bytes);
        benchmark::DoNotOptimize(Blazing.Ablaze.Serialize(Writer));
        BlockBytes = Bytes.size();
    }
    State.counters["block_bytes"] = static_cast<double>(BlockBytes);
}
BENCHMARK(BM_MissionDirectorWriteBlock)->Unit(benchmark::kMicrosecond);

void BM_MissionDirectorReadBlock(benchmark::State& State)
{
    FBlazingCity Blazing;
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    Blazing.Ablaze.Serialize(Writer);
    FVertigyroMissionDirector Loaded = Blazing.City.Director;
    for (auto _ : State)
    {
        FMemoryReader Reader(Bytes);
        benchmark::DoNotOptimize(Loaded.Serialize(Reader));
    }
    State.counters["block_bytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(BM_MissionDirectorReadBlock)->Unit(benchmark::kMicrosecond);

constexpr int32 InjuryMedevac = -1; // stands for CreateInjuryMedevac among the types
constexpr int32 StartedTypes[] = {
    Type::BuildingFire, Type::CarFireEvent, Type::PlaneCrash,    Type::Train,      Type::Robber,      Type::Arsonist,
    Type::Mugger,       Type::Burglar,      Type::RooftopRescue, Type::BoatRescue, Type::TrainRescue, Type::Riot,
    Type::TrafficJam,   Type::MedEvac,      Type::Transport,     Type::Ufo,        InjuryMedevac};

struct FStartingCity
{
    FRecordingMissionHost Host;
    FVertigyroMissionDirector Ready;

    FStartingCity()
    {
        Host.bQuiet = true;
        ScriptGrantingFixtureCity(Host);
        Ready.Init(&Host, 12345);
        Ready.Tier = 4;
        Ready.PlacementFailures = 19;
        for (int32 Index = 0; Index < FVertigyroMissionDirector::FlameTableSize; ++Index)
        {
            FVertigyroMissionFlame& Flame = Ready.Flames[Index];
            Flame.bActive = true;
            Flame.TileX = (Index * 37) % 128;
            Flame.TileY = (Index * 53) % 128;
        }
        Ready.ActiveFlameCount = FVertigyroMissionDirector::FlameTableSize;
    }
};

void BM_MissionStartEvent(benchmark::State& State)
{
    const int32 TypeFlags = StartedTypes[State.range(0)];
    FStartingCity City;
    FVertigyroMissionDirector Director = City.Ready;
    Director.Host = &City.Host;
    City.Host.Director = &Director;
    int64 Started = 0;
    int64 Calls = 0;
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            const int32 Id = TypeFlags == InjuryMedevac ? Director.CreateInjuryMedevac(64, 60)
                                                        : Director.TryStartEventOfType(TypeFlags);
            Started += Id != -1 ? 1 : 0;
        },
        [&]
        {
            State.PauseTiming();
            Director = City.Ready;
            Director.Seed = static_cast<uint32>(++Calls) * 2654435761u; // a different search each time
            State.ResumeTiming();
        });
    State.SetLabel(TypeFlags == InjuryMedevac ? "injury medevac" : Printf("type 0x%x", TypeFlags));
    State.counters["us_per_call"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.counters["started_share"] = static_cast<double>(Started) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_MissionStartEvent)->DenseRange(0, static_cast<int32>(std::size(StartedTypes)) - 1);

constexpr int32 DayTicks = 24 * 60 * 60;

// Counts the messages, which allocate their texts, so that the ticks without one can be told apart.
struct FMessageCountingHost : FRecordingMissionHost
{
    int64 MessagesPosted = 0;

    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        ++MessagesPosted;
        FRecordingMissionHost::PostMessage(Message);
    }
};

struct FCityDay
{
    FMessageCountingHost Host;
    FVertigyroMissionDirector Morning;

    FCityDay()
    {
        Host.bQuiet = true;
        ScriptGrantingFixtureCity(Host);
        Host.Director = &Morning;
        Morning.Init(&Host, 12345);
        Morning.CareerCities = {MakeCareerCityParams(3, {1, 1, 1, 1, 1, 1, 1})};
        Morning.SelectCareerCity(0);
        Morning.ResetScore();
        for (int32 Fire = 0; Fire < 20; ++Fire)
        {
            Morning.StartRandomBuildingFire();
        }
        FillFlameTable(Morning);
        // Planes that never come down fill the table without taking a slot of the scheduler's.
        for (int32 Plane = 0; Plane < 16; ++Plane)
        {
            AddTestEvent(Morning, 1000 + Plane, Type::PlaneCrash, EVertigyroMissionEventState::Pending);
        }
    }
};

void BM_MissionDirectorTickOverADay(benchmark::State& State)
{
    FCityDay Day;
    FVertigyroMissionDirector Director;
    double TotalSeconds = 0.0;
    double WorstSeconds = 0.0;
    double WorstStartSeconds = 0.0;
    double StartSeconds = 0.0;
    int64 StartTicks = 0;
    double WorstQuietSeconds = 0.0;
    int64 QuietTicks = 0;
    int64 QuietTickAllocations = 0;
    int32 MostFlames = 0;
    int32 MostEvents = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        Director = Day.Morning;
        Day.Host.Director = &Director;
        Director.Host = &Day.Host;
        FMath::RandInit(1); // the same dispatcher closings, so that every day is the same
        State.ResumeTiming();
        for (int32 Tick = 0; Tick < DayTicks; ++Tick)
        {
            const int32 IdsBefore = Director.NextEventId;
            const int64 MessagesBefore = Day.Host.MessagesPosted;
            const int64 AllocationsBefore = GAllocationCount.load(std::memory_order_relaxed);
            const auto Start = std::chrono::steady_clock::now();
            Director.Tick(1.0f / 60.0f);
            const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
            const int64 Allocations = GAllocationCount.load(std::memory_order_relaxed) - AllocationsBefore;
            TotalSeconds += Seconds;
            WorstSeconds = std::max(WorstSeconds, Seconds);
            if (Director.NextEventId != IdsBefore)
            {
                WorstStartSeconds = std::max(WorstStartSeconds, Seconds);
                StartSeconds += Seconds;
                ++StartTicks;
            }
            else if (Day.Host.MessagesPosted == MessagesBefore)
            {
                ++QuietTicks;
                QuietTickAllocations += Allocations;
                WorstQuietSeconds = std::max(WorstQuietSeconds, Seconds);
            }
            MostFlames = std::max(MostFlames, Director.ActiveFlameCount);
            MostEvents = std::max(MostEvents, Director.RunningEventCount + Director.PendingEventCount);
        }
    }
    const double Ticks = static_cast<double>(State.iterations()) * DayTicks;
    State.counters["us_per_tick_mean"] = TotalSeconds * 1e6 / Ticks;
    State.counters["us_per_tick_worst"] = WorstSeconds * 1e6;
    State.counters["us_worst_starting_tick"] = WorstStartSeconds * 1e6;
    State.counters["us_starting_tick_mean"] =
        StartTicks > 0 ? StartSeconds * 1e6 / static_cast<double>(StartTicks) : 0.0;
    State.counters["us_worst_quiet_tick"] = WorstQuietSeconds * 1e6;
    State.counters["quiet_ticks"] = static_cast<double>(QuietTicks) / State.iterations();
    State.counters["allocations_in_quiet_ticks"] = static_cast<double>(QuietTickAllocations);
    State.counters["most_flames"] = MostFlames;
    State.counters["most_events"] = MostEvents;
}
BENCHMARK(BM_MissionDirectorTickOverADay)->Unit(benchmark::kMillisecond);
} // namespace
