// The cockpit map panel as the pilot sees it: at scale 2 on the fixture's cockpit art, over the
// fixture city near the airport, with a burning building selected, a fare waiting and two units
// out on the road.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// At the panel's scale of 2 this window holds 185 by 148 unscaled units.
constexpr int32 Width = 370;
constexpr int32 Height = 296;

// Turns one of the director's existing event slots into a running mission, in place. Tile is where
// the mission stands and Target where it leads; the fire below passes -1, -1 for the latter, while
// the transport runs from 80, 70 to 100, 40.
void SetMission(FVertigyroMissionEvent& Event, const char* Name, int32 Id, int32 TypeFlags, FIntPoint Tile,
                FIntPoint Target)
{
    Event.Name = Name;
    Event.Id = Id;
    Event.bActive = true;
    Event.TypeFlags = TypeFlags;
    Event.State = EVertigyroMissionEventState::Running;
    Event.TileX = Tile.X;
    Event.TileY = Tile.Y;
    Event.TargetX = Target.X;
    Event.TargetY = Target.Y;
}

// Puts a vehicle on Tile and hands it to the first unit of the given station kind, on its way to
// Target. Since it is always the first unit, a second call for the same kind would replace the
// first vehicle in that record. The city must have at least one unit of the kind, or at(0) throws.
void SendUnit(FMissionSystemCity& City, EVertigyroStationKind Kind, FIntPoint Tile, FIntPoint Target)
{
    AVertigyroGroundAgent* const Vehicle = City.World->SpawnActor<AVertigyroGroundAgent>();
    Vehicle->SetActorLocation(City.TileCentre(Tile.X, Tile.Y));
    FVertigyroStationUnit& Unit = City.Traffic->StationUnits[static_cast<int32>(Kind)].at(0);
    Unit.Vehicle = Vehicle;
    Unit.State = EVertigyroDispatchUnitState::EnRoute;
    Unit.TargetTileX = Target.X;
    Unit.TargetTileY = Target.Y;
}
} // namespace

TEST(CockpitMapPanelRendering, TheCityMissionsAndUnitsInThePanelArt)
{
    std::string Reason;
    // The renderer reads its shaders from the project folder, which the fixtures below move.
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Ends Slate on every way out, failed assertions included. Its place after Renderer and before
    // the fixtures means that the city and the art go first, then Slate, then the renderer.
    struct FApplicationScope
    {
        ~FApplicationScope() { FSlateApplication::Shutdown(); }
    } ApplicationScope;
    FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    // The bitmaps have to be in the folder before the art object below is pointed at it.
    WriteCockpitBitmaps(Folders);
    FRootObjectScope Objects;
    FMissionSystemCity City;
    // Play begins before the missions and units are set, so the state written below is laid over a
    // city that has already started.
    City.BeginPlay();

    AVertigyroHelicopterPawn* const Pawn = City.World->SpawnActor<AVertigyroHelicopterPawn>();
    // The pilot is 6 tiles from the fire at 96, 56 on both axes, and 10 and 8 tiles from the fare
    // at 80, 70.
    Pawn->SetActorLocation(City.TileCentre(90, 62));
    Pawn->SetActorRotation(FRotator(0.0, 30.0, 0.0));
    std::vector<FVertigyroMissionEvent>& Events = City.Missions->Director.Events;
    SetMission(Events.at(0), "Building Fire", 5, EVertigyroMissionEventType::BuildingFire, {96, 56}, {-1, -1});
    SetMission(Events.at(1), "Transport", 6, EVertigyroMissionEventType::Transport, {80, 70}, {100, 40});
    // The flame is a record of its own beside the event, so its tile has to be kept the same as
    // that of the building fire.
    FVertigyroMissionFlame& Flame = City.Missions->Director.Flames.at(0);
    Flame.bActive = true;
    Flame.TileX = 96;
    Flame.TileY = 56;
    // The fire unit heads for the burning building and the police unit for the tile of the waiting
    // fare, so both targets are tiles that already carry a mission.
    SendUnit(City, EVertigyroStationKind::Fire, {84, 60}, {96, 56});
    SendUnit(City, EVertigyroStationKind::Police, {92, 70}, {80, 70});

    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "RenderedMapPanelArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    const auto Panel = SNew(SVertigyroMapPanel)
                           .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                           .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                           .Scale(2.0f);
    // Zoomed before the window is first drawn, so every frame shows the same zoom.
    Panel->AdjustZoom(1);
    const std::shared_ptr<SWindow> Window =
        SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Panel];
    FSlateApplication::Get().AddWindow(Window);
    FRenderedImage Image;
    // Only the last frame is read back; the first gives the widgets a layout to start from. The
    // widgets are drawn before RenderFrame, which here has an empty scene behind them.
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
    }
    Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
    // Taken out before the assertion below, which could otherwise leave the test with the window
    // still registered.
    FSlateApplication::Get().RemoveWindow(Window);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "CockpitMapPanel"));
    // The selection is asked of the panel itself as well: 5 is the id given to the fire above. If
    // the picture differs, this tells a wrong selection from a wrong drawing.
    EXPECT_EQ(Panel->GetSelectedEventId(), 5);
    EXPECT_EQ(Panel->GetMissionLabelText().ToString(), "Building Fire");

    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitMapPanel", Message)) << Message;
}
