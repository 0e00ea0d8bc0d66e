// The whole city frame, drawn offscreen at 1280 x 720 on whatever OpenGL the machine has (Mesa's
// software rasteriser without a GPU): the fixture city with its traffic filling towards 160 vehicles
// and 280 people (the counts reached are printed), the mission system with a few buildings on fire, and player 0's
// helicopter flying a loop round the town 20 m over the roads at 15 m/s, seen by a chase camera. Each frame is a world
// tick at 1/60 s (the simulation), gathering the render scene, the UI (the cockpit HUD of a pilot in
// the armed type, as the cockpit HUD benchmark has it, with its values moving: Slate's tick, layout,
// paint and batching) and drawing it all, the HUD over the frame. Printed per frame in milliseconds,
// median and 99th percentile: the whole frame and each of its four stages, and, in the same run,
// the frame of an empty scene (without the HUD) at the same size; and the CPU time of both kinds of
// frame summed over all threads (the rasteriser's included): the work a frame costs, for comparing
// two builds run side by side on a loaded machine, where the wall times swing with the load.
// Targets on a quiet machine: the whole frame's median under 33 ms, its 99th percentile under
// 50 ms, and under 4 x the empty frame.
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Support/CockpitHudStage.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/Director/VertigyroMissionDirector.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <sys/resource.h>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
// At most half a minute of game time for the traffic to fill the town, without drawing.
constexpr int32 MaxFillFrames = 30 * 60;
constexpr int32 MeasuredFrames = 180;
constexpr int32 EmptyFrames = 120;
constexpr int32 BurningBuildings = 4;
constexpr double ChaseBackCm = 1800.0;
constexpr double ChaseUpCm = 600.0;

using FClock = std::chrono::steady_clock;

double MillisecondsSince(FClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(FClock::now() - Start).count();
}

double ProcessCpuMilliseconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-3;
}

void ReportMedianAndP99(benchmark::State& State, const std::string& Prefix, std::vector<double> Milliseconds)
{
    std::sort(Milliseconds.begin(), Milliseconds.end());
    const size_t P99 = std::min(Milliseconds.size() - 1, static_cast<size_t>(0.99 * Milliseconds.size()));
    State.counters[Prefix + "_median_ms"] = Milliseconds[Milliseconds.size() / 2];
    State.counters[Prefix + "_p99_ms"] = Milliseconds[P99];
}

FMinimalViewInfo ChaseView(const FVector& Craft, double YawDegrees)
{
    const double Yaw = YawDegrees * PI / 180.0;
    FMinimalViewInfo View;
    View.Location = Craft - FVector(std::cos(Yaw), std::sin(Yaw), 0.0) * ChaseBackCm + FVector(0.0, 0.0, ChaseUpCm);
    View.Rotation = FRotator(-15.0, YawDegrees, 0.0);
    View.FOV = 90.0f;
    return View;
}

void SetBuildingsAlight(FMissionSystemCity& City, int32 Count)
{
    int32 Lit = 0;
    for (int32 Y = 30; Y < 90 && Lit < Count; Y += 5)
    {
        for (int32 X = 55; X < 95 && Lit < Count; X += 5)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(City.Traffic->GetTileBuildingCode(X, Y)) &&
                City.Missions->CreateEvent(X, Y, 0x1) >= 0)
            {
                ++Lit;
            }
        }
    }
}

void BM_GameFrame(benchmark::State& State)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(1280, 720, Reason);
    if (!Renderer)
    {
        State.SkipWithError(("No OpenGL context: " + Reason).c_str());
        return;
    }
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    for (auto _ : State)
    {
        // Before the city, whose project folder stands in for the HUD's while the city lives.
        FCockpitHudStage Hud;
        std::string HudError;
        if (!Hud.Start("/Game/BenchGameFrameHudMap", FVector2D(1280.0, 720.0), false, false, HudError,
                       Backend.GetSlateRenderer()))
        {
            State.SkipWithError(HudError.c_str());
            return;
        }
        FSlateApplication& Application = FSlateApplication::Get();
        FMath::RandInit(7);
        FMissionSystemCity City;
        City.Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
        City.Traffic->bSimulateWholeMap = true;
        City.Traffic->OriginalAmbientRandomCap = City.Traffic->MaxPedestrianAgents;
        City.Traffic->OriginalAmbientPeriodCap = City.Traffic->MaxPedestrianAgents;
        UWorld& World = *City.World.World;
        AActor* const Sky = World.SpawnActor<AActor>();
        UDirectionalLightComponent* const Sun = NewObject<UDirectionalLightComponent>(Sky, "Sun");
        Sky->SetRootComponent(Sun);
        Sun->RegisterComponent();
        Sun->SetWorldRotation(FRotator(-50.0, 30.0, 0.0));
        Sun->SetIntensity(100000.0f);
        AVertigyroHelicopterPawn* const Craft = World.SpawnActor<AVertigyroHelicopterPawn>();
        City.Player->Possess(Craft);
        City.BeginPlay();
        SetBuildingsAlight(City, BurningBuildings);

        double GameSeconds = 0.0;
        FVector CraftLocation;
        double CraftYaw = 0.0;
        const auto Simulate = [&]
        {
            GameSeconds += FrameSeconds;
            CraftLocation = LocationOnTownLoop(*City.Traffic, GameSeconds, &CraftYaw);
            Craft->SetActorLocationAndRotation(CraftLocation, FRotator(0.0, CraftYaw, 0.0));
            World.Tick(FrameSeconds);
        };
        AVertigyroTrafficSystemActor& Traffic = *City.Traffic;
        for (int32 Fill = 0; Fill < MaxFillFrames &&
                             (static_cast<int32>(Traffic.VehicleAgents.size()) < Traffic.MaxVehicleAgents ||
                              static_cast<int32>(Traffic.PedestrianAgents.size()) < Traffic.MaxPedestrianAgents);
             ++Fill)
        {
            Simulate();
        }
        // The first drawn frame uploads the meshes and textures.
        Application.TickAndDrawWidgets();
        Backend.RenderFrame(GatherRenderScene(&World), ChaseView(CraftLocation, CraftYaw));

        std::vector<double> Whole;
        std::vector<double> Simulation;
        std::vector<double> Gather;
        std::vector<double> Draw;
        std::vector<double> Interface;
        const double CpuBefore = ProcessCpuMilliseconds();
        for (int32 Frame = 0; Frame < MeasuredFrames; ++Frame)
        {
            const FClock::time_point FrameStart = FClock::now();
            Simulate();
            Simulation.push_back(MillisecondsSince(FrameStart));
            const FClock::time_point GatherStart = FClock::now();
            const FRenderScene Scene = GatherRenderScene(&World);
            Gather.push_back(MillisecondsSince(GatherStart));
            const FClock::time_point InterfaceStart = FClock::now();
            Hud.ChangeValues(Frame);
            Application.Tick(FrameSeconds);
            Application.TickAndDrawWidgets();
            Interface.push_back(MillisecondsSince(InterfaceStart));
            const FClock::time_point DrawStart = FClock::now();
            Backend.RenderFrame(Scene, ChaseView(CraftLocation, CraftYaw));
            Draw.push_back(MillisecondsSince(DrawStart));
            Whole.push_back(MillisecondsSince(FrameStart));
        }
        glFinish();
        State.counters["cpu_ms_per_frame"] = (ProcessCpuMilliseconds() - CpuBefore) / MeasuredFrames;
        const FGLFrameStats& Stats = Backend.GetLastFrameStats();
        State.counters["DrawCalls"] = Stats.DrawCalls;
        State.counters["UIDrawCalls"] = Stats.UIDrawCalls;
        State.counters["Triangles"] = static_cast<double>(Stats.Triangles);
        State.counters["LocalLights"] = Stats.LocalLights;
        State.counters["vehicles"] = static_cast<double>(Traffic.VehicleAgents.size());
        State.counters["pedestrians"] = static_cast<double>(Traffic.PedestrianAgents.size());
        State.counters["fires"] = City.Missions->Director.RunningEventCount;

        // The empty frame shows no HUD.
        Backend.GetSlateRenderer()->DrawWindows({});
        FTestWorld Empty;
        std::vector<double> EmptyFrame;
        const FMinimalViewInfo EmptyView = ChaseView(CraftLocation, CraftYaw);
        Backend.RenderFrame(GatherRenderScene(Empty.World), EmptyView);
        const double EmptyCpuBefore = ProcessCpuMilliseconds();
        for (int32 Frame = 0; Frame < EmptyFrames; ++Frame)
        {
            const FClock::time_point FrameStart = FClock::now();
            Backend.RenderFrame(GatherRenderScene(Empty.World), EmptyView);
            EmptyFrame.push_back(MillisecondsSince(FrameStart));
        }
        glFinish();
        State.counters["cpu_ms_per_empty"] = (ProcessCpuMilliseconds() - EmptyCpuBefore) / EmptyFrames;
        ReportMedianAndP99(State, "frame", Whole);
        ReportMedianAndP99(State, "sim", Simulation);
        ReportMedianAndP99(State, "gather", Gather);
        ReportMedianAndP99(State, "ui", Interface);
        ReportMedianAndP99(State, "draw", Draw);
        ReportMedianAndP99(State, "empty", EmptyFrame);
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace
