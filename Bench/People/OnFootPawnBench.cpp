// The pilot on foot walking the fixture city, from the beach into the sea and back, with his
// figure, the wading and the walking loop: 1,200 frames of the pawn's own tick beside the
// character's movement (ticked outside the timing). Reported as microseconds per frame (mean and
// worst) after the first two, and the allocations of those frames: while walking, and in the few
// frames after the turn.

#include "Support/CountingAllocator.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace
{
constexpr int32 FramesPerLeg = 600;
constexpr int32 LegCount = 2;
constexpr float FrameSeconds = 1.0f / 60.0f;
// The standing frame and the first step, where the walk clip and the walking loop are first made.
constexpr int32 WarmUpFrames = 2;
// After a turn the pilot slows through a stand and steps off again: the walking loop stops and a
// new one starts (the audio subsystem makes its component anew).
constexpr int32 TurnFrames = 6;
constexpr double TileCm = 400.0;
// A beach column: the town's shore, some rows above the coast.
constexpr int32 StartColumn = 40;
constexpr int32 StartRow = FixtureCity::CoastRow - 4;

FVector TileCentre(int32 X, int32 Y)
{
    return FVector((X + 0.5) * TileCm - 64.0 * TileCm, 64.0 * TileCm - (Y + 0.5) * TileCm, 0.0);
}

// The install (the city, the pilot's figure and his boots' sound) beside a project folder, found
// as the game finds it.
class FOnFootCity
{
public:
    FOnFootCity()
    {
        Folder.MakeFolder("Work/Game/Content");
        ProjectDir.emplace("VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game"));
        const std::string Root = Folder.File("Work/Vertigyro");
        const std::string CityPath = WriteFixtureCity(Root);
        FWaveFileWriter Boots;
        Boots.Silence(22050);
        Folder.WriteBytes("Work/Vertigyro/sound/people/xFtBoots.wav", Boots.ToBytes());
        World.emplace(false);
        City = SpawnRebuiltCityActor(*World->World, CityPath, Root);
        // The craft parked out of reach: every tick still measures the gap to it.
        (*World)->SpawnActor<AVertigyroHelicopterPawn>(TileCentre(StartColumn + 6, StartRow) + FVector(0, 0, 300),
                                                       FRotator());
        APlayerController* const Player = (*World)->SpawnActor<APlayerController>();
        float Ground = 0.0f;
        uint8 Class = 0;
        const FVector Start = TileCentre(StartColumn, StartRow);
        City->SampleGroundAtLocation(Start, Ground, Class);
        Pilot = (*World)->SpawnActorDeferred<AVertigyroOnFootPawn>(AVertigyroOnFootPawn::StaticClass(),
                                                                   FTransform(Start + FVector(0, 0, Ground + 60.0)));
        Pilot->OriginalGameRoot = Root;
        Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
        Pilot->FinishSpawning(FTransform(Start + FVector(0, 0, Ground + 60.0)));
        Player->Possess(Pilot);
        (*World)->BeginPlay();
    }

    bool IsReady() const { return City && City->LastLoadError.empty() && Pilot && Pilot->bFigureBuilt; }

    // The character's movement and the camera's boom, outside the timing.
    void Move()
    {
        Pilot->MoveForward(1.0f);
        Pilot->GetCharacterMovement()->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
    }

    FTemporaryFolder Folder;
    std::optional<FScopedEnvironmentVariable> ProjectDir;
    std::optional<FTestWorld> World;
    AUrbanexCityActor* City = nullptr;
    AVertigyroOnFootPawn* Pilot = nullptr;
};

void BM_OnFootPawnTick(benchmark::State& State)
{
    for (auto _ : State)
    {
        FOnFootCity Scene;
        if (!Scene.IsReady())
        {
            State.SkipWithError("the fixture city or the pilot's figure did not build");
            return;
        }
        // Facing the sea.
        Scene.Pilot->SetActorRotation(FRotator(0.0, -90.0, 0.0));
        double Seconds = 0.0;
        double WorstSeconds = 0.0;
        int64 Allocations = 0;
        int64 TurnAllocations = 0;
        int32 WaterFrames = 0;
        int32 VoiceFrames = 0;
        int32 Frames = 0;
        for (int32 Leg = 0; Leg < LegCount; ++Leg)
        {
            for (int32 Frame = 0; Frame < FramesPerLeg; ++Frame, ++Frames)
            {
                Scene.Move();
                const int64 Before = GAllocationCount.load();
                const auto Start = std::chrono::steady_clock::now();
                Scene.Pilot->Tick(FrameSeconds);
                const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
                if (Frames >= WarmUpFrames)
                {
                    const int64 Made = GAllocationCount.load() - Before;
                    (Frame < TurnFrames ? TurnAllocations : Allocations) += Made;
                    Seconds += Took;
                    WorstSeconds = std::max(WorstSeconds, Took);
                }
                WaterFrames += Scene.Pilot->SubmergeAlpha > 0.0f ? 1 : 0;
                VoiceFrames += Scene.Pilot->WalkVoiceLoop.IsValid() ? 1 : 0;
            }
            // Back up the beach.
            Scene.Pilot->SetActorRotation(FRotator(0.0, 90.0, 0.0));
        }
        State.counters["us_per_frame"] = Seconds * 1e6 / (Frames - WarmUpFrames);
        State.counters["worst_us"] = WorstSeconds * 1e6;
        State.counters["allocations_walking"] = static_cast<double>(Allocations);
        State.counters["allocations_turning"] = static_cast<double>(TurnAllocations);
        State.counters["frames_in_water"] = WaterFrames;
        State.counters["frames_with_voice"] = VoiceFrames;
    }
}
} // namespace

BENCHMARK(BM_OnFootPawnTick)->Unit(benchmark::kMillisecond)->Iterations(1);
