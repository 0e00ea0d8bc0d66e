// The city's per-frame light and smoke work while the camera moves: 2,000 flashing lights,
// 600 street lamps and 400 smoke markers spread over a 2 km city at a steady night (the fire
// cards have FireCardsBench.cpp). Each reports microseconds per frame in "us"; the street lamps
// and smoke lights also count the frames that touched a light in "LightChanges" (0 expected once
// the night is steady).
#include "Support/PerItemTiming.h"

#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Lights/VertigyroStreetLightsComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"

#include "VertigyroRadoda/City/Environment/DayNightTestWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Each benchmark builds its own FBenchCity, adds the one component it measures and fills it with
// items laid out by Spread. The timed lambda calls Step before the component's update, so the
// component meets a camera that has already moved, and the cost of moving the camera is part of
// the figure. One frame counter drives both the camera path and the clock, so the motion depends
// on the number of calls and not on real time.
constexpr double FrameSeconds = 1.0 / 60.0;
constexpr double CitySpanCm = 200000.0;

// A night city with a player camera that flies along x.
struct FBenchCity
{
    // The night is set before anything is spawned. The camera and the owner are plain actors, so
    // each is given a root component: the camera's carries the transform that Step changes, the
    // owner's is what Add attaches to.
    FBenchCity()
    {
        Test.SetNightAlpha(1.0f);
        Player = Test.World->SpawnActor<APlayerController>();
        Camera = Test.World->SpawnActor<AActor>();
        USceneComponent* const Root = NewObject<USceneComponent>(Camera);
        Camera->SetRootComponent(Root);
        Root->RegisterComponent();
        Player->SetViewTarget(Camera);
        Owner = Test.World->SpawnActor<AActor>();
        USceneComponent* const OwnerRoot = NewObject<USceneComponent>(Owner);
        Owner->SetRootComponent(OwnerRoot);
        OwnerRoot->RegisterComponent();
    }

    // T has to be a scene component, since it is attached to the owner's root. Attaching comes
    // before registering, so the component already has its parent when it is registered.
    template <typename T> T* Add()
    {
        T* const Component = NewObject<T>(Owner);
        Component->AttachToComponent(Owner->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
        Component->RegisterComponent();
        return Component;
    }

    // The next frame's camera: up to 10 m/s back and forth along x, looking ahead and swinging.
    double Step()
    {
        ++Frame;
        // The speed along x peaks at 2000 * 0.008 = 16 cm a frame, or 9.6 m/s at 60 frames a
        // second, and a sweep there and back takes about 785 frames. The yaw swings at half that
        // rate, so position and heading repeat together only after about 1,571 frames.
        const double Phase = static_cast<double>(Frame) * 0.008;
        Camera->SetActorLocationAndRotation(FVector(2000.0 * std::sin(Phase), 0.0, 3000.0),
                                            FRotator(-20.0, 30.0 * std::sin(Phase * 0.5), 0.0));
        // This has to follow the move, or the view would be one frame behind the camera actor.
        Player->PlayerCameraManager->UpdateCamera(static_cast<float>(FrameSeconds));
        return Frame * FrameSeconds;
    }

    static FVector Spread(int32 Index, int32 Count, double Z)
    {
        // Rounding the root down and adding one makes Side * Side larger than Count, so each index
        // gets a cell of its own: 2,000 gives 45, and 400 gives 21 although its root is exactly
        // 20.
        const int32 Side = static_cast<int32>(std::sqrt(static_cast<double>(Count))) + 1;
        // The integer division picks the row. Index 46 of 2,000 is column 1, row 1, about -95,556
        // cm on both axes. The grid starts at -100,000 and stops one spacing short of +100,000.
        return FVector((Index % Side) * CitySpanCm / Side - CitySpanCm / 2,
                       (Index / Side) * CitySpanCm / Side - CitySpanCm / 2, Z);
    }

    FDayNightTestWorld Test;
    APlayerController* Player = nullptr;
    AActor* Camera = nullptr;
    AActor* Owner = nullptr;
    // Raised before it is used, so the first Step returns 1/60 s and not 0.
    int64 Frame = 0;
};

void BM_FlashingLights(benchmark::State& State)
{
    FBenchCity City;
    UVertigyroFlashingLightsComponent* const Lights = City.Add<UVertigyroFlashingLightsComponent>();
    Lights->PointLightAttenuationRadiusCm = 2000.0f;
    Lights->PointLightIntensity = 20.0f;
    const uint8 Indices[] = {246, 249, 250, 251, 252, 7};
    std::vector<FVertigyroFlashingLight> All(2000);
    for (int32 Index = 0; Index < 2000; ++Index)
    {
        All[Index].Location = FBenchCity::Spread(Index, 2000, 2000.0);
        All[Index].PaletteIndex = Indices[Index % 6];
        All[Index].bCastPointLight = true;
    }
    Lights->SetLights(std::move(All));
    TimeCalls(State, "us", MicrosecondsPerSecond, [&] { Lights->TickLights(City.Step()); });
}
BENCHMARK(BM_FlashingLights)->Unit(benchmark::kMicrosecond);

void BM_StreetLights(benchmark::State& State)
{
    FBenchCity City;
    UVertigyroStreetLightsComponent* const Lights = City.Add<UVertigyroStreetLightsComponent>();
    std::vector<FCityStreetLightSpot> Spots(600);
    for (int32 Index = 0; Index < 600; ++Index)
    {
        Spots[Index].Location = FBenchCity::Spread(Index, 600, 600.0);
        Spots[Index].ConeHeight = 600.0f;
        Spots[Index].ConeAngleDegrees = 40.0f;
    }
    Lights->SetStreetLights(std::move(Spots));
    int64 Changes = 0;
    TimeCalls(State, "us", MicrosecondsPerSecond,
              [&]
              {
                  City.Step();
                  // The scale is read on both sides of the tick and compared exactly, so even a
                  // tiny change counts, while applying the same value again does not.
                  const float Before = Lights->GetLastAppliedScale();
                  Lights->TickComponent(static_cast<float>(FrameSeconds), LEVELTICK_All, nullptr);
                  Changes += Lights->GetLastAppliedScale() != Before ? 1 : 0;
              });
    State.counters["LightChanges"] = static_cast<double>(Changes);
}
BENCHMARK(BM_StreetLights)->Unit(benchmark::kMicrosecond);

void BM_SmokeStacks(benchmark::State& State)
{
    FBenchCity City;
    UVertigyroSmokeStacksComponent* const Smoke = City.Add<UVertigyroSmokeStacksComponent>();
    std::vector<FColor> Palette(256, FColor(128, 128, 128, 255));
    std::string Error;
    Smoke->InitializeFromPalette(Palette, nullptr, Error);
    std::vector<FVertigyroSmokeMarker> Markers(400);
    for (int32 Index = 0; Index < 400; ++Index)
    {
        Markers[Index].Location = FBenchCity::Spread(Index, 400, 1500.0);
        // Kinds run from 0 to 11. As 12 is even, even kinds are always marked as top of object and
        // odd kinds never are.
        Markers[Index].BurstKind = static_cast<uint8>(Index % 12);
        Markers[Index].bTopOfObject = Index % 2 == 0;
    }
    Smoke->SetSmokeMarkers(std::move(Markers));
    int64 Changes = 0;
    TimeCalls(State, "us", MicrosecondsPerSecond,
              [&]
              {
                  const double Time = City.Step();
                  const float Before = Smoke->GetLastLightScale();
                  // Update takes the running time that Step returns, unlike the street lights'
                  // tick, which takes the length of a frame.
                  Smoke->Update(Time);
                  Changes += Smoke->GetLastLightScale() != Before ? 1 : 0;
              });
    State.counters["LightChanges"] = static_cast<double>(Changes);
}
BENCHMARK(BM_SmokeStacks)->Unit(benchmark::kMicrosecond);
} // namespace
