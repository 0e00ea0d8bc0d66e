// The mission system actor's frame on the fixture city in city jobs at tier 4: 160 vehicle and 280
// pedestrian agents in the traffic's lists (spawned here, not by the traffic), 30 events (building
// fires on the city's houses, shops and works), the flame table full (140), 30 pending ignitions, and
// six flame-height samples a frame as the helicopter takes them. A minute at 1/60 s; the actor's
// Tick is timed alone and reported in microseconds (mean, 99th percentile, worst), the six samples
// per frame beside it, with the allocations of the frames that started no event and posted no
// message. The message log is drawn into a game viewport and kept at six lines; every 10 s one more
// message is posted outside the tick and timed with its refresh. Allocations are counted by
// replacing the global operator new.

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Cities/BurningCity.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Counts the messages, so frames that post one can be told apart.
class AVertigyroCountingMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AVertigyroCountingMissionSystem, AVertigyroMissionSystemActor)

public:
    int64 MessageCount = 0;
    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        ++MessageCount;
        AVertigyroMissionSystemActor::PostMessage(Message);
    }
};
IMPLEMENT_CLASS(AVertigyroCountingMissionSystem);

namespace
{
constexpr int32 Vehicles = 160;
constexpr int32 Pedestrians = 280;
constexpr int32 Frames = 60 * 60;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 SamplesPerFrame = 6;
constexpr int32 FramesPerPost = 600;
constexpr int32 SteadyLogLines = 6;

using FClock = std::chrono::steady_clock;

double Microseconds(FClock::duration Duration)
{
    return std::chrono::duration<double, std::micro>(Duration).count();
}

void SetEveryBuildingAlight(FMissionSystemCity& City, AVertigyroMissionSystemActor& Missions)
{
    FVertigyroMissionDirector& Director = Missions.Director;
    for (int32 Y = 0; Y < 128 && Director.RunningEventCount + Director.PendingEventCount < 30; Y += 3)
    {
        for (int32 X = 0; X < 128 && Director.RunningEventCount + Director.PendingEventCount < 30; X += 3)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(City.Traffic->GetTileBuildingCode(X, Y)))
            {
                Missions.CreateEvent(X, Y, 0x1);
            }
        }
    }
    FillFlameTable(Director);
}

void BM_MissionSystemActorTick(benchmark::State& State)
{
    // The log's overlay is built and refreshed in a viewport.
    const FGameViewportScope Viewport;
    for (auto _ : State)
    {
        FMissionSystemCity City(AVertigyroCountingMissionSystem::StaticClass());
        auto* const Missions = static_cast<AVertigyroCountingMissionSystem*>(City.Missions);
        City.BeginPlay();
        for (int32 Index = 0; Index < Vehicles + Pedestrians; ++Index)
        {
            AVertigyroGroundAgent* const Agent = City.World->SpawnActor<AVertigyroGroundAgent>();
            (Index < Vehicles ? City.Traffic->VehicleAgents : City.Traffic->PedestrianAgents).push_back(Agent);
        }
        Missions->StartCityJobs(1, false);
        Missions->Director.Tier = 4;
        SetEveryBuildingAlight(City, *Missions);
        const int32 EventsAtStart = Missions->CountEventsWithFlags(0x1);
        const FIntPoint House = City.FindTileWithCode(113);
        for (int32 Index = 0; Index < AVertigyroMissionSystemActor::MaxPendingIgnitions; ++Index)
        {
            Missions->AddPendingIgnition(City.TileCentre(House.X + Index % 5, House.Y), House.X, House.Y, -1);
        }
        std::vector<FVector> Samples;
        for (const FVertigyroMissionFlame& Flame : Missions->Director.Flames)
        {
            FVector Point;
            if (Flame.bActive && Missions->GetFlameWorldPoint(Flame, Point) && Samples.size() < SamplesPerFrame)
            {
                Samples.push_back(Point + FVector(40.0, -30.0, 500.0));
            }
        }

        for (int32 Line = 0; Line < SteadyLogLines; ++Line)
        {
            Missions->AddMessageLogEntry("Standing line " + std::to_string(Line), FLinearColor::White, false);
        }
        FVertigyroMissionMessage Posted;
        Posted.Kind = EVertigyroMissionMessageKind::Points;
        Posted.Code = 931;
        Posted.Value = 25;
        Posted.EventFlags = 0x1;
        std::vector<double> PostTimes;

        std::vector<double> TickTimes;
        TickTimes.reserve(Frames);
        double SampleTime = 0.0;
        int64 QuietAllocations = 0;
        int32 QuietFrames = 0;
        int64 Heights = 0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const int32 NextId = Missions->Director.NextEventId;
            const int64 Messages = Missions->MessageCount;
            const int64 AllocationsBefore = GAllocationCount.load();
            const FClock::time_point Start = FClock::now();
            Missions->Tick(FrameSeconds);
            const FClock::time_point Ticked = FClock::now();
            for (const FVector& Sample : Samples)
            {
                Heights += Missions->GetHeightAboveNearestFlame(Sample);
            }
            SampleTime += Microseconds(FClock::now() - Ticked);
            TickTimes.push_back(Microseconds(Ticked - Start));
            if (Frame % FramesPerPost == FramesPerPost - 1)
            {
                Posted.EventName = "Bench Fire " + std::to_string(Frame / FramesPerPost);
                const FClock::time_point PostStart = FClock::now();
                Missions->PostMessage(Posted);
                PostTimes.push_back(Microseconds(FClock::now() - PostStart));
            }
            if (Missions->Director.NextEventId == NextId && Missions->MessageCount == Messages)
            {
                QuietAllocations += GAllocationCount.load() - AllocationsBefore;
                ++QuietFrames;
            }
        }
        benchmark::DoNotOptimize(Heights);

        double Sum = 0.0;
        for (const double Time : TickTimes)
        {
            Sum += Time;
        }
        std::vector<double> Sorted = TickTimes;
        std::sort(Sorted.begin(), Sorted.end());
        State.counters["tick_mean_us"] = Sum / Frames;
        State.counters["tick_p99_us"] = Sorted[static_cast<size_t>(Frames * 0.99)];
        State.counters["tick_worst_us"] = Sorted.back();
        State.counters["samples_per_frame_us"] = SampleTime / Frames;
        State.counters["quiet_frames"] = QuietFrames;
        State.counters["quiet_frame_allocations"] = static_cast<double>(QuietAllocations);
        double PostSum = 0.0;
        for (const double Time : PostTimes)
        {
            PostSum += Time;
        }
        State.counters["post_mean_us"] = PostSum / static_cast<double>(PostTimes.size());
        State.counters["post_worst_us"] = *std::max_element(PostTimes.begin(), PostTimes.end());
        State.counters["tick_worst_frame"] =
            static_cast<double>(std::max_element(TickTimes.begin(), TickTimes.end()) - TickTimes.begin());
        State.counters["log_lines_at_end"] = static_cast<double>(Missions->MessageLogEntries.size());
        State.counters["events_at_start"] = EventsAtStart;
        State.counters["flames_at_end"] = Missions->Director.ActiveFlameCount;
    }
}
BENCHMARK(BM_MissionSystemActorTick)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
