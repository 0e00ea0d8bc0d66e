// The traffic of the fixture city at 1/60 s frames with 160 vehicles and 280 pedestrians standing
// and the far population on, while player 0's pawn flies round the town. Once the town is full,
// 30 s of frames: the traffic actor's own Tick (mean, 99th percentile, worst, in microseconds), on
// the wall clock and on the thread's own CPU clock (which leaves out the time a busy machine took
// the core away, so a slow frame that is the Tick's own shows apart from one the machine made), and
// apart from it the ground agents' ticks of the same frames, and the two summed frame by frame as
// the city's simulation per frame. The Tick's frames are also told apart by whether the spawn think
// ran in them (every 0.1 s; it spawns the people a move of the player's tile uncovers, and the
// whole-map step of every 0.2 s lands on its frames too): the percentile of each kind, and the share
// of think frames. Targets: the traffic's mean and 99th percentile under 1 ms on one
// core; the city's simulation under 2 ms mean and 3 ms at the 99th percentile. Three vehicles
// are claimed by a jam and twenty people riot from then on; after each timed Tick the speed rules
// run once more at no time step, timed one by one for their share of the Tick, and must not
// allocate; the contact step alone must stay under 0.15 ms. The WithUnits run also has five station
// units of each kind out from the start, driving, chasing and on scene. The WithPursuit run sends
// the units and five robber cars into the full town beside the speeder, and after each frame
// updates every shown marker once more: its mean in microseconds, and its allocations after the
// first frame, which must be none.

#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroDispatchMarkerComponent.h"

#include "Support/CountingAllocator.h"

#include "Fixtures/Traffic/TrafficSmokeRun.h"
#include "Support/StationUnitsOut.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 MaxFillFrames = 60 * 60;
constexpr int32 MeasuredFrames = 30 * 60;

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double ThreadCpuSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + 1e-9 * static_cast<double>(Now.tv_nsec);
}

void ReportFigures(benchmark::State& State, const char* Prefix, std::vector<double> Microseconds)
{
    std::sort(Microseconds.begin(), Microseconds.end());
    const double Mean = std::accumulate(Microseconds.begin(), Microseconds.end(), 0.0) / Microseconds.size();
    const size_t P99 = std::min(Microseconds.size() - 1, static_cast<size_t>(0.99 * Microseconds.size()));
    State.counters[std::string(Prefix) + "_mean_us"] = Mean;
    State.counters[std::string(Prefix) + "_p99_us"] = Microseconds[P99];
    State.counters[std::string(Prefix) + "_worst_us"] = Microseconds.back();
}

constexpr int32 ClaimedVehicles = 3;
constexpr int32 Rioters = 20;
constexpr int32 BenchEventId = 1;

void ClaimVehiclesAndRaiseRioters(AVertigyroTrafficSystemActor& Traffic)
{
    int32 Claimed = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Vehicle : Traffic.VehicleAgents)
    {
        if (Vehicle.IsValid() && Claimed < ClaimedVehicles)
        {
            FVertigyroVehicleTrafficState& Jam = Traffic.FindOrAddVehicleState(Vehicle.Get());
            Jam.bJamClaimed = 1;
            Jam.ClaimEventId = BenchEventId;
            ++Claimed;
        }
    }
    int32 Raised = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Person : Traffic.PedestrianAgents)
    {
        if (AVertigyroGroundAgent* const Live = Person.Get(); Live && Raised < Rioters)
        {
            Live->MissionEventId = BenchEventId;
            Live->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = EVertigyroPersonState::Rioter;
            ++Raised;
        }
    }
}

// The speed rules the Tick ran, in its order, each again at no time step so nothing moves on.
std::vector<std::pair<const char*, std::function<void()>>> SpeedRules(AVertigyroTrafficSystemActor& Traffic,
                                                                      EVertigyroTrafficAiMode Mode)
{
    const bool bFull =
        Mode == EVertigyroTrafficAiMode::Modernized && Traffic.TrafficFlowMode == EVertigyroTrafficFlowMode::Normal;
    std::vector<std::pair<const char*, std::function<void()>>> Rules;
    Rules.emplace_back("jams", [&Traffic] { Traffic.ApplyTrafficJamQueues(0.0f); });
    Rules.emplace_back("following",
                       [&Traffic, bFull]
                       {
                           if (bFull)
                           {
                               Traffic.ApplyVehicleFollowing(Traffic.NormalVehicleFollowLookAheadCm,
                                                             Traffic.NormalVehicleStopDistanceCm,
                                                             Traffic.NormalVehicleSlowDistanceCm, true, 0.0f);
                           }
                           else
                           {
                               Traffic.ApplyVehicleFollowing(Traffic.VehicleFollowLookAheadCm,
                                                             Traffic.VehicleStopDistanceCm,
                                                             Traffic.VehicleSlowDistanceCm, false, 0.0f);
                           }
                       });
    if (Mode == EVertigyroTrafficAiMode::Original)
    {
        Rules.emplace_back("road_block", [&Traffic] { Traffic.ApplyPlayerRoadBlock(); });
    }
    Rules.emplace_back("junctions", [&Traffic] { Traffic.ApplyIntersectionSlowDown(0.0f); });
    Rules.emplace_back("contacts", [&Traffic] { Traffic.ResolveVehicleOverlaps(); });
    if (bFull)
    {
        Rules.emplace_back("recovery", [&Traffic] { Traffic.UpdateBlockedVehicleRecovery(); });
    }
    Rules.emplace_back("rioters", [&Traffic] { Traffic.ApplyRioterAvoidance(0.0f); });
    Rules.emplace_back("side_steps", [&Traffic] { Traffic.ApplyPedestrianCarEscape(); });
    // The tick's own frame time: the people it reached are already down, so nobody new is.
    Rules.emplace_back("knockdowns", [&Traffic] { Traffic.KnockDownPedestriansHitByVehicles(FrameSeconds); });
    Rules.emplace_back("horns", [&Traffic] { Traffic.PlayTrafficJamHorns(); });
    return Rules;
}

constexpr int32 RobberCars = 5;
constexpr int32 RobberHideSeconds16 = 10 << 16;

// Five robber cars over the road graph, hiding for 10 s.
int32 SpawnRobberCars(AVertigyroTrafficSystemActor& Traffic)
{
    const int32 NodeCount = static_cast<int32>(Traffic.RoadNodes.size());
    int32 Spawned = 0;
    for (int32 Car = 0; Car < RobberCars && NodeCount > 0; ++Car)
    {
        const FVertigyroTrafficNode& Node =
            Traffic.RoadNodes[(Car * NodeCount / RobberCars + NodeCount / 7) % NodeCount];
        Spawned += Traffic.SpawnRobberCar(BenchEventId + 1 + Car, Node.TileX, Node.TileY, RobberHideSeconds16) ? 1 : 0;
    }
    return Spawned;
}

// Every shown marker updated once more; how many were shown.
int32 UpdateShownMarkers(AVertigyroTrafficSystemActor& Traffic)
{
    int32 Shown = 0;
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        for (FVertigyroStationUnit& Unit : Traffic.StationUnits[Kind])
        {
            const UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get();
            if (Marker && Marker->IsVisible())
            {
                Traffic.UpdateUnitMarker(static_cast<EVertigyroStationKind>(Kind), Unit);
                ++Shown;
            }
        }
    }
    return Shown;
}

void RunTraffic(benchmark::State& State, EVertigyroTrafficAiMode Mode, bool bUnitsOut = false, bool bPursuit = false)
{
    for (auto _ : State)
    {
        FMath::RandInit(7);
        FTrafficSmokeRunOptions Options;
        Options.AiMode = Mode;
        Options.AmbientPedestrianCap = Options.MaxPedestrianAgents;
        Options.AmbientScanCap = Options.MaxPedestrianAgents;
        Options.bSimulateWholeMap = true;
        FTrafficSmokeRun Run(Options);
        if (!Run.GetSetupError().empty())
        {
            State.SkipWithError(Run.GetSetupError().c_str());
            return;
        }
        AVertigyroTrafficSystemActor& Traffic = *Run.Traffic;
        // Ticked by hand so its time is its own.
        Traffic.SetActorTickEnabled(false);
        if (bUnitsOut && !bPursuit)
        {
            State.counters["units_sent"] = SendStationUnitsOut(Traffic, StationUnitSlotsPerKind);
        }
        double TrafficCpuSeconds = 0.0;
        bool bThinkRan = false;
        const auto Frame = [&](double& TrafficSeconds, double& AgentSeconds)
        {
            Run.Prepare(FrameSeconds);
            const double TrafficCpuStart = ThreadCpuSeconds();
            const auto TrafficStart = std::chrono::steady_clock::now();
            Traffic.Tick(FrameSeconds);
            TrafficSeconds = SecondsSince(TrafficStart);
            TrafficCpuSeconds = ThreadCpuSeconds() - TrafficCpuStart;
            // The think sets its clock back to 0 when it runs.
            bThinkRan = Traffic.SpawnThinkSeconds == 0.0f;
            const auto AgentStart = std::chrono::steady_clock::now();
            Run.World->Tick(FrameSeconds);
            AgentSeconds = SecondsSince(AgentStart);
        };
        double TrafficSeconds = 0.0;
        double AgentSeconds = 0.0;
        for (int32 Fill = 0; Fill < MaxFillFrames &&
                             (Run.CountVehicles() < Options.MaxVehicleAgents ||
                              static_cast<int32>(Traffic.PedestrianAgents.size()) < Options.MaxPedestrianAgents);
             ++Fill)
        {
            Frame(TrafficSeconds, AgentSeconds);
        }
        ClaimVehiclesAndRaiseRioters(Traffic);
        // Sent into the full town, so the measured frames see the markers shown and the robbers at work.
        if (bPursuit)
        {
            State.counters["units_sent"] = SendStationUnitsOut(Traffic, StationUnitSlotsPerKind);
            State.counters["robber_cars_sent"] = SpawnRobberCars(Traffic);
        }
        const auto Rules = SpeedRules(Traffic, Mode);
        std::vector<double> RuleSeconds(Rules.size(), 0.0);
        int64 RuleAllocations = 0;
        std::vector<double> TrafficMicroseconds;
        std::vector<double> TrafficCpuMicroseconds;
        std::vector<double> ThinkMicroseconds;
        std::vector<double> BetweenThinksMicroseconds;
        std::vector<double> AgentMicroseconds;
        std::vector<double> CityMicroseconds;
        int64 Vehicles = 0;
        int64 Pedestrians = 0;
        double MarkerSeconds = 0.0;
        int64 MarkerUpdates = 0;
        int64 MarkerAllocations = 0;
        int64 PursuitFrames = 0;
        for (int32 Measured = 0; Measured < MeasuredFrames; ++Measured)
        {
            Frame(TrafficSeconds, AgentSeconds);
            if (bPursuit)
            {
                const int64 MarkerAllocationsBefore = GAllocationCount.load();
                const auto MarkerStart = std::chrono::steady_clock::now();
                MarkerUpdates += UpdateShownMarkers(Traffic);
                MarkerSeconds += SecondsSince(MarkerStart);
                MarkerAllocations += Measured > 0 ? GAllocationCount.load() - MarkerAllocationsBefore : 0;
                const AVertigyroGroundAgent* const Speeder = Traffic.PursuitVehicle.Get();
                PursuitFrames += Speeder && Speeder->bPursuitVehicle ? 1 : 0;
            }
            const int64 AllocationsBefore = GAllocationCount.load();
            for (size_t Rule = 0; Rule < Rules.size(); ++Rule)
            {
                const auto RuleStart = std::chrono::steady_clock::now();
                Rules[Rule].second();
                RuleSeconds[Rule] += SecondsSince(RuleStart);
            }
            // The first frame sizes the rules' scratch.
            RuleAllocations += Measured > 0 ? GAllocationCount.load() - AllocationsBefore : 0;
            TrafficMicroseconds.push_back(TrafficSeconds * 1e6);
            TrafficCpuMicroseconds.push_back(TrafficCpuSeconds * 1e6);
            (bThinkRan ? ThinkMicroseconds : BetweenThinksMicroseconds).push_back(TrafficSeconds * 1e6);
            AgentMicroseconds.push_back(AgentSeconds * 1e6);
            CityMicroseconds.push_back((TrafficSeconds + AgentSeconds) * 1e6);
            Vehicles += Run.CountVehicles();
            Pedestrians += static_cast<int64>(Traffic.PedestrianAgents.size());
        }
        const double TickSeconds = std::accumulate(TrafficMicroseconds.begin(), TrafficMicroseconds.end(), 0.0) / 1e6;
        ReportFigures(State, "traffic_tick", TrafficMicroseconds);
        ReportFigures(State, "traffic_tick_cpu", TrafficCpuMicroseconds);
        if (!ThinkMicroseconds.empty() && !BetweenThinksMicroseconds.empty())
        {
            ReportFigures(State, "think_frames", ThinkMicroseconds);
            ReportFigures(State, "other_frames", BetweenThinksMicroseconds);
            State.counters["think_frames_pct"] = 100.0 * ThinkMicroseconds.size() / MeasuredFrames;
        }
        for (size_t Rule = 0; Rule < Rules.size(); ++Rule)
        {
            State.counters[std::string("share_") + Rules[Rule].first + "_pct"] =
                TickSeconds > 0.0 ? 100.0 * RuleSeconds[Rule] / TickSeconds : 0.0;
            if (std::string(Rules[Rule].first) == "contacts")
            {
                // Target: under 150 us for 160 vehicles.
                State.counters["contacts_mean_us"] = 1e6 * RuleSeconds[Rule] / MeasuredFrames;
            }
        }
        State.counters["rule_allocations"] = static_cast<double>(RuleAllocations);
        ReportFigures(State, "agent_ticks", AgentMicroseconds);
        ReportFigures(State, "city_sim", CityMicroseconds);
        State.counters["vehicles_mean"] = static_cast<double>(Vehicles) / MeasuredFrames;
        State.counters["pedestrians_mean"] = static_cast<double>(Pedestrians) / MeasuredFrames;
        if (bPursuit)
        {
            State.counters["marker_update_mean_us"] = MarkerUpdates > 0 ? MarkerSeconds * 1e6 / MarkerUpdates : 0.0;
            State.counters["marker_updates_per_frame"] = static_cast<double>(MarkerUpdates) / MeasuredFrames;
            State.counters["marker_allocations"] = static_cast<double>(MarkerAllocations);
            State.counters["speeder_frames_pct"] = 100.0 * PursuitFrames / MeasuredFrames;
            State.counters["robber_cars_at_end"] = static_cast<double>(Traffic.RobberCars.size());
        }
        if (bUnitsOut)
        {
            int32 StillOut = 0;
            for (const std::vector<FVertigyroStationUnit>& Units : Traffic.StationUnits)
            {
                for (const FVertigyroStationUnit& Unit : Units)
                {
                    StillOut += Unit.State != EVertigyroDispatchUnitState::Free ? 1 : 0;
                }
            }
            State.counters["units_out_at_end"] = StillOut;
        }
    }
}

void BM_TrafficTickOriginal(benchmark::State& State)
{
    RunTraffic(State, EVertigyroTrafficAiMode::Original);
}

void BM_TrafficTickModernized(benchmark::State& State)
{
    RunTraffic(State, EVertigyroTrafficAiMode::Modernized);
}

void BM_TrafficTickOriginalWithUnits(benchmark::State& State)
{
    RunTraffic(State, EVertigyroTrafficAiMode::Original, true);
}

void BM_TrafficTickOriginalWithPursuit(benchmark::State& State)
{
    RunTraffic(State, EVertigyroTrafficAiMode::Original, true, true);
}
} // namespace

BENCHMARK(BM_TrafficTickOriginal)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrafficTickModernized)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrafficTickOriginalWithUnits)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrafficTickOriginalWithPursuit)->Unit(benchmark::kMillisecond)->Iterations(1);
