// UpdateFireCards for a city's worth of fires (the mission system's full flame table is 140) of a
// twelve-point flame at 60 frames a second, crowded 10 to 75 m ahead of a player camera or spread
// over 400 m of city round it (most then too far to draw); the camera either flies and swings as
// the helicopter's does or hovers still. Reports the call's mean and 99th
// percentile in microseconds ("mean_us", "p99_us"), the quads drawn in the last frame and the
// allocations per frame once the cards have been drawn for a second. Target: 140 fires under
// 0.4 ms a frame, without allocating. Allocations are counted by replacing the global operator new.
#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int32 WarmUpFrames = 60;

using FClock = std::chrono::steady_clock;

void WriteFlameInstall(const FTemporaryFolder& Folder)
{
    using FWriter = FQuorlMeshFileWriter;
    std::vector<FWriter> Writers(3);
    FWriter::FObject& Flame = Writers[0].AddObject("FIREPTS", 288);
    for (int32 Point = 0; Point < 12; ++Point)
    {
        Flame.Vertices.emplace_back(Point * FWriter::RawOne / 4, Point * FWriter::RawOne / 2, 0);
        Flame.AddFace({static_cast<uint16>(Point)}, static_cast<uint8>(Point % 4), 26);
    }
    const char* Names[] = {"VYR3D1.QRL", "VYR3D2.QRL", "VYR3D3.QRL"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Folder.WriteBytes(std::string("Install/geo/") + Names[Index], Writers[Index].Build());
    }
}

// Args: the number of fires; 1 when the camera moves; 1 when the fires spread over the city.
void BM_FireCards(benchmark::State& State)
{
    const int32 FireCount = static_cast<int32>(State.range(0));
    const bool bCameraMoves = State.range(1) != 0;
    const bool bSpread = State.range(2) != 0;
    FTestWorld World(false);
    World->BeginPlay();
    APlayerController* const Player = World->SpawnActor<APlayerController>();
    AActor* const Camera = World->SpawnActor<AActor>();
    USceneComponent* const CameraRoot = NewObject<USceneComponent>(Camera);
    Camera->SetRootComponent(CameraRoot);
    CameraRoot->RegisterComponent();
    Player->SetViewTarget(Camera);
    AActor* const Owner = World->SpawnActor<AActor>();
    UVertigyroFireRenderComponent* const Fire = NewObject<UVertigyroFireRenderComponent>(Owner);
    Owner->SetRootComponent(Fire);
    Fire->RegisterComponent();

    FTemporaryFolder Folder;
    WriteFlameInstall(Folder);
    std::string Error;
    if (!Fire->BuildFromOriginalGame(Folder.File("Install"), nullptr, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    // A grid 14 fires across, 5 m apart ahead of the camera or 30 m apart round it.
    const double Spacing = bSpread ? 3000.0 : 500.0;
    const double Ahead = bSpread ? -5.0 * Spacing : 1000.0;
    std::vector<FVertigyroFireCardRequest> Fires(static_cast<std::size_t>(FireCount));
    for (int32 Index = 0; Index < FireCount; ++Index)
    {
        FVertigyroFireCardRequest& Request = Fires[static_cast<std::size_t>(Index)];
        Request.Id = Index;
        Request.Location = FVector(Ahead + (Index / 14) * Spacing, (Index % 14 - 6.5) * Spacing, 0.0);
        Request.Scale = Index % 7 == 0 ? 0.8f : 1.0f;
        Request.Phase = static_cast<float>(Index & 0xFFFF) * 0.013f;
    }

    int64 Frame = 0;
    const auto DrawFrame = [&]
    {
        ++Frame;
        const double Swing = bCameraMoves ? static_cast<double>(Frame) * 0.008 : 0.0;
        Camera->SetActorLocationAndRotation(FVector(-1000.0 + 500.0 * std::sin(Swing), 0.0, 1500.0),
                                            FRotator(-20.0, 20.0 * std::sin(Swing * 0.5), 0.0));
        Player->PlayerCameraManager->UpdateCamera(static_cast<float>(FrameSeconds));
        const FVector View = Player->PlayerCameraManager->GetCameraLocation();
        const FClock::time_point Start = FClock::now();
        Fire->UpdateFireCards(Fires, static_cast<double>(Frame) * FrameSeconds, View);
        return std::chrono::duration<double, std::micro>(FClock::now() - Start).count();
    };
    for (int32 Warm = 0; Warm < WarmUpFrames; ++Warm)
    {
        DrawFrame();
    }
    std::vector<double> Samples;
    Samples.reserve(1 << 16);
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        const double Microseconds = DrawFrame();
        Allocations += GAllocationCount.load() - Before;
        if (Samples.size() < Samples.capacity())
        {
            Samples.push_back(Microseconds);
        }
    }
    if (Samples.empty())
    {
        return;
    }
    double Sum = 0.0;
    for (const double Sample : Samples)
    {
        Sum += Sample;
    }
    std::sort(Samples.begin(), Samples.end());
    State.counters["mean_us"] = Sum / static_cast<double>(Samples.size());
    State.counters["p99_us"] = Samples[static_cast<std::size_t>(static_cast<double>(Samples.size() - 1) * 0.99)];
    State.counters["allocs_per_frame"] =
        static_cast<double>(Allocations) / static_cast<double>(std::max<int64>(State.iterations(), 1));
    const FProcMeshSection* const Section = Fire->MeshComponent->GetProcMeshSection(0);
    State.counters["quads"] = Section ? static_cast<double>(Section->ProcVertexBuffer.size() / 4) : 0.0;
}
BENCHMARK(BM_FireCards)
    ->ArgNames({"fires", "moving", "spread"})
    ->Args({20, 1, 0})
    ->Args({140, 1, 0})
    ->Args({140, 0, 0})
    ->Args({140, 1, 1})
    ->Args({140, 0, 1})
    ->Unit(benchmark::kMicrosecond);
} // namespace
