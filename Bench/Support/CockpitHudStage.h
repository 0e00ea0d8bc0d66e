#pragma once

// A pilot in the cockpit view, as the cockpit HUD benchmarks need it: the shipped fonts, the
// fixture's cockpit, flap and seat art and the pad's glyphs, the null input back end, Slate and the
// engine started on a map of its own whose viewport window has the given size, the fixture city
// with its traffic for the map panel, the mission system, and the armed type's helicopter with four
// passengers in six seats, entered by a gamepad pilot with the controller help shown. Each frame
// ChangeValues moves what the dashboard and the flaps show; Stop undoes it all.

#include "City/Actor/UrbanexCityActor.h"
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/NullInputBackend.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Slate/Application/SlateApplication.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <memory>
#include <string>
#include <utility>

class FCockpitHudStage
{
public:
    static constexpr int32 FramesBetweenToolChanges = 120;
    // The armed type, whose weapon flap shows; its seven tools take turns.
    static constexpr int32 ArmedType = 2;
    static constexpr int32 ToolCount = static_cast<int32>(EVertigyroHelicopterTool::Count);

    // bDispatchAndWeaponFlapBitmaps: those two flaps get their own bitmaps rather than the
    // fallback strip. bDebugPanel: the helicopter's debug panel shows too. Renderer, when given,
    // draws Slate's batches.
    bool Start(const char* MapPath, const FVector2D& WindowSize, bool bDispatchAndWeaponFlapBitmaps, bool bDebugPanel,
               std::string& OutError, std::shared_ptr<FSlateRenderer> Renderer = nullptr)
    {
        WriteCockpitBitmaps(Folders);
        WriteToolFlapBitmaps(Folders);
        if (bDispatchAndWeaponFlapBitmaps)
        {
            WriteDispatchAndWeaponFlapBitmaps(Folders);
        }
        WriteSeatBitmaps(Folders);
        for (const char* Glyph : {"xbox_rb", "xbox_lb", "xbox_x", "xbox_y", "xbox_l3", "xbox_vertical"})
        {
            Folders.WritePng(Folders.SlateFile("ControllerIcons/" + std::string(Glyph) + ".png"), 32, 32);
        }
        SetInputBackend(&Input);
        FSlateApplication::Create(std::move(Renderer));
        bStarted = true;
        if (!Engine.Start(MapPath, AGameModeBase::StaticClass(), nullptr, OutError))
        {
            return false;
        }
        bEngineStarted = true;
        Client = GEngine->GameViewport;
        Client->CreateViewportWindow(WindowSize);
        UWorld* const World = GEngine->GetGameWorld();
        const std::string CityRoot = Folders.InstallFile("City");
        const std::string CityPath = WriteFixtureCity(CityRoot);
        SpawnRebuiltCityActor(*World, CityPath, CityRoot);
        auto* const Traffic = World->SpawnActorDeferred<AVertigyroTrafficSystemActor>(
            AVertigyroTrafficSystemActor::StaticClass(), FTransform::Identity);
        Traffic->OriginalGameRoot.Path = CityRoot;
        Traffic->FinishSpawning(FTransform::Identity);
        Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
        Missions->Director.CareerCities = {MakeCareerCityParams(0, {}, 2000)};
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->OriginalGameRoot = Folders.InstallRoot();
        Pawn->HelicopterTuning.FuelGallons = 100.0f;
        Pawn->HelicopterTuning.MaxDamage = 600;
        Pawn->EquipmentState.CareerEquipmentMask = 0x1F;
        Pawn->ActiveHelicopterTypeIndex = ArmedType;
        Pawn->bShowHelicopterDebugPanel = bDebugPanel;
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
            GEngine->Tick(static_cast<float>(1.0 / 60.0));
        }
        if (!Pawn->Dashboard || !Pawn->MapPanel || !Pawn->ToolFlaps)
        {
            OutError = "the dashboard, the map panel or the tool flaps were not built";
            return false;
        }
        return true;
    }

    // Every value the dashboard shows moves a little; the bucket fills, the launcher empties, and
    // every two seconds another tool becomes the active one.
    void ChangeValues(int64 Frame)
    {
        const int32 Step = static_cast<int32>(Frame % 600);
        Pawn->CurrentFuelGallons = static_cast<float>(Step) / 6.0f;
        Pawn->CurrentDamage = static_cast<float>(Step);
        Pawn->FlightState.Altitude = Step * 2 * FixedOne;
        Pawn->FlightState.GroundSpeed = (Step / 2) * FixedOne;
        Pawn->SetActorRotation(FRotator(0.0, Step * 0.6, 0.0));
        Missions->Director.Money = 12345 + Step;
        Missions->Director.Points = Step * 4;
        Pawn->BucketWaterPounds = Step * Pawn->HelicopterTuning.MaxLoadPounds / 600;
        Pawn->EquipmentState.CareerTearGasRounds = 10 - Step / 60;
        Pawn->SelectedTool = static_cast<EVertigyroHelicopterTool>(Frame / FramesBetweenToolChanges % ToolCount);
    }

    void Stop()
    {
        if (bEngineStarted)
        {
            Engine.Stop();
            bEngineStarted = false;
        }
        if (bStarted)
        {
            FSlateApplication::Shutdown();
            SetInputBackend(nullptr);
            bStarted = false;
        }
    }
    ~FCockpitHudStage() { Stop(); }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    UGameViewportClient* Client = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    AVertigyroMissionSystemActor* Missions = nullptr;

private:
    FNullInputBackend Input;
    FTestEngineOnMap Engine;
    bool bStarted = false;
    bool bEngineStarted = false;
};
