// What ground agents look like, on a fixture install: 500 builds once the root has been read
// (350 figures, 100 vehicles, 50 sprite cards), in milliseconds per build of each kind; then 2,000
// agents (walking and idle figures, moving vehicles and sprite cards) animated for 1,000 frames, in
// microseconds per agent-frame, with the allocations and mesh rebuilds of those frames.

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Support/CountingAllocator.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace
{
constexpr int32 TimedFigures = 350;
constexpr int32 TimedVehicles = 100;
constexpr int32 TimedCards = 50;
constexpr int32 AnimatedAgents = 2000;
constexpr int32 FrameCount = 1000;
constexpr float FrameSeconds = 1.0f / 60.0f;

enum class ELook
{
    WalkingFigure,
    IdleFigure,
    Vehicle,
    Card,
};

using FClock = std::chrono::steady_clock;

double MillisecondsSince(FClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(FClock::now() - Start).count();
}

struct FBenchWorld
{
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;

    FBenchWorld()
    {
        GameInstance = NewObject<UGameInstance>(nullptr, "BenchGameInstance");
        GameInstance->Init();
        World = UWorld::CreateWorld(GameInstance, "BenchMap");
        GameInstance->SetWorld(World);
        World->BeginPlay();
    }
    ~FBenchWorld()
    {
        World->DestroyWorld();
        GameInstance->SetWorld(nullptr);
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
};

// A vehicle without a mesh builds nothing when play begins, so the look is built (and timed) alone.
AVertigyroGroundAgent* SpawnBareAgent(UWorld* World, int32 Index)
{
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                           FTransform(FVector(Index * 100.0, 0.0, 0.0)), Parameters);
    Agent->AgentKind = EVertigyroGroundAgentKind::Vehicle;
    Agent->bUseOriginalBehaviors = false;
    Agent->FinishSpawning(FTransform(FVector(Index * 100.0, 0.0, 0.0)));
    return Agent;
}

bool BuildLook(AVertigyroGroundAgent* Agent, ELook Look, const std::string& Root, int32 Index)
{
    static const std::array<const char*, 5> Vehicles = {"CAR1", "CAR2", "VAN", "TRUCK", "BUS"};
    switch (Look)
    {
    case ELook::Vehicle:
        Agent->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle,
                              Vehicles[static_cast<size_t>(Index) % Vehicles.size()], Root, 900.0f);
        return Agent->bUsingOriginalMesh;
    case ELook::Card:
        Agent->AgentKind = EVertigyroGroundAgentKind::Pedestrian;
        Agent->MeshTableName = "PEOPLE1";
        Agent->OriginalGameRoot = Root;
        return Agent->LoadOriginalMeshFromOriginalGameRoot();
    default:
        Agent->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", Root, 300.0f);
        return Agent->bFigureBuilt;
    }
}

// Of every 40 agents: 14 walk, 14 stand, 8 drive, 4 are cards (7 : 2 : 1 figures to vehicles and
// cards, as traffic spawns them).
ELook LookOf(int32 Index)
{
    const int32 Slot = Index % 40;
    if (Slot < 14)
    {
        return ELook::WalkingFigure;
    }
    if (Slot < 28)
    {
        return ELook::IdleFigure;
    }
    return Slot < 36 ? ELook::Vehicle : ELook::Card;
}

std::vector<AVertigyroGroundAgent*> ReportBuilds(benchmark::State& State, const std::string& Counter, UWorld* World,
                                                 ELook Look, int32 Count, const std::string& Root)
{
    std::vector<AVertigyroGroundAgent*> Agents;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Agents.push_back(SpawnBareAgent(World, Index));
    }
    const int64 AllocationsBefore = GAllocationCount.load();
    const FClock::time_point Start = FClock::now();
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (!BuildLook(Agents[static_cast<size_t>(Index)], Look, Root, Index))
        {
            State.SkipWithError(Agents[static_cast<size_t>(Index)]->LastMeshLoadError.c_str());
            return {};
        }
    }
    State.counters[Counter + "_ms_per_build"] = MillisecondsSince(Start) / Count;
    State.counters[Counter + "_allocations_per_build"] =
        static_cast<double>(GAllocationCount.load() - AllocationsBefore) / Count;
    return Agents;
}

void BM_GroundAgentFigures(benchmark::State& State)
{
    FTemporaryFolder Install;
    FPeopleInstallWriter().Write(Install);
    const std::string Root = Install.Path();
    for (auto _ : State)
    {
        FBenchWorld Bench;
        // The root's first build reads the figures, the GEO library and the art.
        for (const ELook Look : {ELook::IdleFigure, ELook::Vehicle, ELook::Card})
        {
            AVertigyroGroundAgent* First = SpawnBareAgent(Bench.World, 0);
            if (!BuildLook(First, Look, Root, 0))
            {
                State.SkipWithError(First->LastMeshLoadError.c_str());
                return;
            }
        }
        // A figure, clip and colours not yet on screen builds about a megabyte of frames; agents
        // showing one already share it. Built on a heap that has to grow, the fresh pages cost as
        // much as the building; traffic replaces the people it lets go, as after these.
        for (AVertigyroGroundAgent* Agent :
             ReportBuilds(State, "figure_growing_heap", Bench.World, ELook::IdleFigure, TimedFigures, Root))
        {
            Agent->Destroy();
        }
        Bench.World->Tick(FrameSeconds);
        ReportBuilds(State, "figure", Bench.World, ELook::IdleFigure, TimedFigures, Root);
        ReportBuilds(State, "vehicle", Bench.World, ELook::Vehicle, TimedVehicles, Root);
        ReportBuilds(State, "card", Bench.World, ELook::Card, TimedCards, Root);

        std::vector<AVertigyroGroundAgent*> Agents;
        for (int32 Index = 0; Index < AnimatedAgents; ++Index)
        {
            AVertigyroGroundAgent* Agent = SpawnBareAgent(Bench.World, Index);
            const ELook Look = LookOf(Index);
            BuildLook(Agent, Look, Root, Index);
            Agent->Velocity =
                Look == ELook::IdleFigure ? FVector::ZeroVector : FVector(Agent->MovementSpeedCmPerSec * 0.8, 0.0, 0.0);
            Agents.push_back(Agent);
        }
        // A second of settling: walkers change to their walk clip, cards step through their frames once.
        for (int32 Frame = 0; Frame < 60; ++Frame)
        {
            for (AVertigyroGroundAgent* Agent : Agents)
            {
                Agent->StepProceduralAnimation(FrameSeconds);
            }
        }

        const int64 AllocationsBefore = GAllocationCount.load();
        const FClock::time_point Start = FClock::now();
        for (int32 Frame = 0; Frame < FrameCount; ++Frame)
        {
            for (AVertigyroGroundAgent* Agent : Agents)
            {
                Agent->StepProceduralAnimation(FrameSeconds);
            }
        }
        const double Milliseconds = MillisecondsSince(Start);
        const int64 Allocations = GAllocationCount.load() - AllocationsBefore;

        // Untimed: a clip change rebuilds a figure, a sprite frame change rebuilds a card.
        int64 ClipChanges = 0;
        int64 SpriteFrameChanges = 0;
        for (int32 Frame = 0; Frame < 100; ++Frame)
        {
            for (AVertigyroGroundAgent* Agent : Agents)
            {
                const std::string Clip = Agent->CurrentClip;
                const int32 SpriteFrame = Agent->SpriteFrame;
                Agent->StepProceduralAnimation(FrameSeconds);
                ClipChanges += Agent->CurrentClip != Clip ? 1 : 0;
                SpriteFrameChanges += Agent->SpriteFrame != SpriteFrame ? 1 : 0;
            }
        }
        State.counters["us_per_agent_frame"] =
            Milliseconds * 1000.0 / (static_cast<double>(AnimatedAgents) * FrameCount);
        State.counters["animation_allocations"] = static_cast<double>(Allocations);
        State.counters["clip_changes_per_100_frames"] = static_cast<double>(ClipChanges);
        State.counters["sprite_frame_changes_per_100_frames"] = static_cast<double>(SpriteFrameChanges);
    }
}
} // namespace

BENCHMARK(BM_GroundAgentFigures)->Unit(benchmark::kMillisecond)->Iterations(1);
