// The cockpit HUD of a pilot in the cockpit view, laid out, painted and batched each frame at
// 1920 x 1080: the dashboard on the fixture's cockpit art with every gauge, lamp, the money and the
// points changing each frame, the six flaps of the armed type (dispatch, weapons and the four tool
// flaps) with the water gauge, the canister lamps and the glowing tool changing too, the debug
// panel, the take-off prompt (its text asked every paint), the crosshair, the megaphone strip kept
// scrolling and the map panel over the fixture city, whose map redraws every 0.1 s as in play, the
// seat well with four passengers in six seats, one selected, and the controller help rows of a
// gamepad pilot above the map, with the pad's tool wheel open over it all, its lit sector going
// round. BM_CockpitDashboardFrame draws the dashboard alone,
// BM_CockpitMapPanelFrame the map panel alone, BM_CockpitToolFlapsFrame the flaps alone (the
// dispatch and weapon flaps on the fallback strip, as the fixture has no bitmaps of theirs) and
// BM_CockpitToolFlapsWithTheirBitmapsFrame the flaps with those two bitmaps and
// BM_CockpitToolWheelFrame the open tool wheel alone. The time per iteration
// is one frame; the counters give the draw calls the batcher made.

#include "City/Actor/UrbanexCityActor.h"
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/CockpitArtWriter.h"
#include "Fixtures/Writers/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/NullInputBackend.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"
#include "UI/Gamepad/SVertigyroControllerOverlay.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 FramesBetweenMessageChanges = 90;
constexpr int32 FramesBetweenToolChanges = 120;
constexpr int32 FramesBetweenWheelSectors = 20;
constexpr double FrameSeconds = 1.0 / 60.0;
// The armed type, whose weapon flap shows; its seven tools take turns.
constexpr int32 ArmedType = 2;
constexpr int32 ToolCount = static_cast<int32>(EVertigyroHelicopterTool::Count);

// The whole HUD's time per frame, measured first, against which each piece gives its share.
double WholeHudFrameSeconds = 0.0;

// Every value the dashboard shows moves a little each frame.
void ChangeDashboardValues(AVertigyroHelicopterPawn& Pawn, AVertigyroMissionSystemActor& Missions, int64 Frame)
{
    const int32 Step = static_cast<int32>(Frame % 600);
    Pawn.CurrentFuelGallons = static_cast<float>(Step) / 6.0f;
    Pawn.CurrentDamage = static_cast<float>(Step);
    Pawn.FlightState.Altitude = Step * 2 * FixedOne;
    Pawn.FlightState.GroundSpeed = (Step / 2) * FixedOne;
    Pawn.SetActorRotation(FRotator(0.0, Step * 0.6, 0.0));
    Missions.Director.Money = 12345 + Step;
    Missions.Director.Points = Step * 4;
}

enum class EHudPieces
{
    Whole,
    DashboardAlone,
    MapPanelAlone,
    ToolFlapsAlone,
    // With the dispatch and weapon flaps' own bitmaps instead of the fallback strip.
    ToolFlapsWithTheirBitmaps,
    ToolWheelAlone,
};

// The bucket fills and the launcher empties; every two seconds another tool becomes the active one.
void ChangeToolFlapValues(AVertigyroHelicopterPawn& Pawn, int64 Frame)
{
    const int32 Step = static_cast<int32>(Frame % 600);
    Pawn.BucketWaterPounds = Step * Pawn.HelicopterTuning.MaxLoadPounds / 600;
    Pawn.EquipmentState.CareerTearGasRounds = 10 - Step / 60;
    Pawn.SelectedTool = static_cast<EVertigyroHelicopterTool>(Frame / FramesBetweenToolChanges % ToolCount);
}

void RunCockpitFrames(benchmark::State& State, EHudPieces Pieces)
{
    const bool bWholeHud = Pieces == EHudPieces::Whole;
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    WriteToolFlapBitmaps(Folders);
    if (Pieces == EHudPieces::ToolFlapsWithTheirBitmaps)
    {
        WriteDispatchAndWeaponFlapBitmaps(Folders);
    }
    WriteSeatBitmaps(Folders);
    for (const char* Glyph : {"xbox_rb", "xbox_lb", "xbox_x", "xbox_y", "xbox_l3", "xbox_vertical"})
    {
        Folders.WritePng(Folders.SlateFile("ControllerIcons/" + std::string(Glyph) + ".png"), 32, 32);
    }
    FNullInputBackend Backend;
    SetInputBackend(&Backend);
    FSlateApplication::Create();
    FTestEngineOnMap Engine;
    std::string Error;
    if (!Engine.Start("/Game/BenchCockpitHudMap", AGameModeBase::StaticClass(), nullptr, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    UGameViewportClient* const Client = GEngine->GameViewport;
    Client->CreateViewportWindow(FVector2D(1920.0, 1080.0));
    UWorld* const World = GEngine->GetGameWorld();
    // The city the map shows, with its traffic system.
    const std::string CityRoot = Folders.InstallFile("City");
    const std::string CityPath = WriteFixtureCity(CityRoot);
    SpawnRebuiltCityActor(*World, CityPath, CityRoot);
    auto* const Traffic = World->SpawnActorDeferred<AVertigyroTrafficSystemActor>(
        AVertigyroTrafficSystemActor::StaticClass(), FTransform::Identity);
    Traffic->OriginalGameRoot.Path = CityRoot;
    Traffic->FinishSpawning(FTransform::Identity);
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
    Missions->Director.CareerCities = {MakeCareerCityParams(0, {}, 2000)};
    AVertigyroHelicopterPawn* const Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->OriginalGameRoot = Folders.InstallRoot();
    Pawn->HelicopterTuning.FuelGallons = 100.0f;
    Pawn->HelicopterTuning.MaxDamage = 600;
    Pawn->EquipmentState.CareerEquipmentMask = 0x1F;
    Pawn->ActiveHelicopterTypeIndex = ArmedType;
    Pawn->bShowHelicopterDebugPanel = bWholeHud;
    Pawn->FlightState.Params.Seats = 6;
    Pawn->MissionPassengerSlots.resize(4);
    Pawn->RadialMenuState = EVertigyroRadialMenuState::PassengerSelect;
    Pawn->SelectedPassengerIndex = 1;
    AVertigyroPlayerController* const Player = World->SpawnActor<AVertigyroPlayerController>();
    Player->bGamepadInUse = true;
    Player->bControllerHelpToggled = true;
    Pawn->EnterHelicopter(Player, false);
    Pawn->SetCameraMode(EVertigyroCameraMode::Cockpit);
    Pawn->ResetCamera();
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        GEngine->Tick(static_cast<float>(FrameSeconds));
    }
    if (!Pawn->Dashboard || !Pawn->MapPanel || !Pawn->ToolFlaps)
    {
        State.SkipWithError("the dashboard, the map panel or the tool flaps were not built");
        return;
    }
    std::vector<std::shared_ptr<SWidget>> ShownFlaps;
    Pawn->ToolFlaps->GatherVisibleChildren(ShownFlaps);
    if (ShownFlaps.size() != Pawn->ToolFlaps->GetFlaps().size())
    {
        State.SkipWithError("not every flap is shown");
        return;
    }
    double Now = 0.0;
    const auto Carousel = SNew(SVertigyroMegaphoneCarousel);
    Carousel->SetClockForTesting([&Now] { return Now; });
    // The pad player's tool wheel stays open, its lit sector following the stick round.
    const bool bToolWheel = bWholeHud || Pieces == EHudPieces::ToolWheelAlone;
    if (bToolWheel)
    {
        Pawn->OpenToolWheel();
    }
    if (bWholeHud)
    {
        Pawn->DebugWaterText->SetText(FText::FromString("Bucket water 62% (930 / 1500 lb)"));
        Pawn->DebugToolText->SetText(FText::FromString("Tool: Water Bucket [CAREER]\nWinch: raised\nNo notice"));
        Pawn->DebugWaterBar->SetPercent(0.62f);
        Pawn->ShowTakeoffPrompt();
        Client->AddViewportWidgetContent(Carousel, 28);
    }
    else
    {
        Pawn->RemoveCrosshairWidget();
        if (Pieces != EHudPieces::DashboardAlone)
        {
            Pawn->RemoveDashboard();
        }
        if (Pieces != EHudPieces::MapPanelAlone)
        {
            Pawn->RemoveMapPanel();
        }
        if (Pieces != EHudPieces::ToolFlapsAlone && Pieces != EHudPieces::ToolFlapsWithTheirBitmaps)
        {
            Pawn->RemoveStatusWidgets();
        }
    }

    if (bToolWheel)
    {
        std::vector<std::shared_ptr<SWidget>> ShownWheels;
        Pawn->ControllerOverlay->GatherVisibleChildren(ShownWheels);
        if (ShownWheels.size() != 1 || Pawn->ControllerOverlay->GetToolWheelItems().size() < 2)
        {
            State.SkipWithError("the tool wheel is not open with the armed type's tools");
            return;
        }
    }

    FSlateApplication& Application = FSlateApplication::Get();
    Application.TickAndDrawWidgets();
    int64 Frame = 0;
    const auto LoopStart = std::chrono::steady_clock::now();
    for (auto _ : State)
    {
        if (bWholeHud && Frame % FramesBetweenMessageChanges == 0)
        {
            const uint8 From = static_cast<uint8>(Frame / FramesBetweenMessageChanges % 5);
            Carousel->ScrollTo(From, static_cast<uint8>((From + 1) % 5));
        }
        ChangeDashboardValues(*Pawn, *Missions, Frame);
        ChangeToolFlapValues(*Pawn, Frame);
        if (bToolWheel)
        {
            Pawn->RadialHighlightIndex = static_cast<int32>(Frame / FramesBetweenWheelSectors % ToolCount) - 1;
        }
        ++Frame;
        Now += FrameSeconds;
        Application.Tick(static_cast<float>(FrameSeconds));
        Application.TickAndDrawWidgets();
    }
    const double MeasuredFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - LoopStart).count() / std::max<int64>(Frame, 1);
    if (bWholeHud)
    {
        WholeHudFrameSeconds = MeasuredFrameSeconds;
    }
    else if (WholeHudFrameSeconds > 0.0)
    {
        State.counters["share_of_whole_pct"] = 100.0 * MeasuredFrameSeconds / WholeHudFrameSeconds;
    }
    if ((Pieces == EHudPieces::Whole || Pieces == EHudPieces::MapPanelAlone) &&
        !Pawn->MapPanel->GetMapBrush().GetResourceObject())
    {
        State.SkipWithError("the map was never drawn");
    }
    const FSlateBatchedWindow& Batched = Application.GetLastBatches().front();
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
    State.counters["elements"] =
        static_cast<double>(Application.GetLastElementLists().front().GetDrawElements().size());
    if (bWholeHud)
    {
        Client->RemoveViewportWidgetContent(Carousel);
    }
    Engine.Stop();
    FSlateApplication::Shutdown();
    SetInputBackend(nullptr);
}

void BM_CockpitHudFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::Whole);
}
BENCHMARK(BM_CockpitHudFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitDashboardFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::DashboardAlone);
}
BENCHMARK(BM_CockpitDashboardFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitMapPanelFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::MapPanelAlone);
}
BENCHMARK(BM_CockpitMapPanelFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
} // namespace

void BM_CockpitToolFlapsFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolFlapsAlone);
}
BENCHMARK(BM_CockpitToolFlapsFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitToolFlapsWithTheirBitmapsFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolFlapsWithTheirBitmaps);
}
BENCHMARK(BM_CockpitToolFlapsWithTheirBitmapsFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_CockpitToolWheelFrame(benchmark::State& State)
{
    RunCockpitFrames(State, EHudPieces::ToolWheelAlone);
}
BENCHMARK(BM_CockpitToolWheelFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
