/*
 * Exercises the cockpit's map panel from two sides. MapPanelButtonsTest places it in a Slate
 * window and drives it with the pointer, while MapPanelCityTest gives it a city with traffic and
 * missions and calls its update methods directly. Results are read from the panel's getters, from
 * the textures in its paint list and from single bytes of its canvas. Both fixtures write the
 * cockpit bitmaps before the art is pointed at their folder, and only then build the panel on the
 * pawn and the art.
 */
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Files/Paths.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "Render/Texture/Texture2D.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"

#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "VertigyroRadoda/Flight/Controls/HelicopterControlsRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Window pixels per pixel of panel art: the panel's 185 x 148 art pixels cover 370 x 296 in the
// window.
constexpr float PanelScale = 2.0f;

// The centre of button i's picture in window pixels, for a panel at the window's origin.
FVector2D ButtonCentre(int32 Button)
{
    // Top left corners of the 16 x 16 pictures in art pixels, in the order of the button numbers.
    // Adding 8 gives the middle: button 0 is at (9 + 8, 54 + 8) * 2 = (34, 124).
    static constexpr int32 Corners[SVertigyroMapPanel::ButtonCount][2] = {{9, 54},  {27, 54}, {9, 73},
                                                                          {27, 73}, {9, 92},  {27, 92}};
    return FVector2D(Corners[Button][0] + 8, Corners[Button][1] + 8) * static_cast<double>(PanelScale);
}

// The current and the last position are the same, so the event carries no movement.
FPointerEvent PointerAt(const FVector2D& Position)
{
    return FPointerEvent(0, Position, Position, {EKeys::LeftMouseButton}, EKeys::LeftMouseButton, 0.0f,
                         FModifierKeysState());
}

// The panel at scale 2 in the corner of the fixture's 400 x 300 window, on the cockpit art and
// with a pawn in a world without a city.
class MapPanelButtonsTest : public SlateApplicationFixture
{
protected:
    void SetUp() override
    {
        SlateApplicationFixture::SetUp();
        WriteCockpitBitmaps(Folders);
        // The plain Art pointer does not keep the object from garbage collection; the root scope
        // does.
        Art = Objects.Keep(NewHangarArt(nullptr, "MapPanelArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    }
    // PanelArt may be null, for a panel without pictures. One frame runs before the panel is
    // handed back, so tests that read its cached geometry or click on it start from a panel
    // already laid out.
    std::shared_ptr<SVertigyroMapPanel> PlacePanel(UVertigyroHangarArt* PanelArt)
    {
        const auto Panel = SNew(SVertigyroMapPanel)
                               .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                               .Art(TWeakObjectPtr<UVertigyroHangarArt>(PanelArt))
                               .Scale(PanelScale);
        Place(Panel, 0, 0, 370, 296);
        Frame();
        return Panel;
    }
    // These two hide the base fixture's functions of the same name, which take two coordinates, so
    // the base has to be named in the call.
    void Press(const FVector2D& At) { SlateApplicationFixture::Press(At.X, At.Y); }
    void Release(const FVector2D& At) { SlateApplicationFixture::Release(At.X, At.Y); }
    void ClickButton(int32 Button)
    {
        Press(ButtonCentre(Button));
        Release(ButtonCentre(Button));
    }
    // The texture the panel paints over button i: its released or pressed cell of MAPBTTN.
    const UTexture* PaintedButtonTexture(const std::shared_ptr<SVertigyroMapPanel>& Panel, int32 Button) const
    {
        // Paints the panel afresh and finds the button by place, not by name: the first textured
        // element whose origin lies within 0.01 of the picture's corner is taken. That corner is
        // the centre moved back by 8 art pixels. With no such element the result is null.
        const FSlateWindowElementList List = PaintAt(Panel, FVector2D(370, 296));
        const FVector2D Corner = ButtonCentre(Button) - FVector2D(8, 8) * static_cast<double>(PanelScale);
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            if (Element.Texture && (Element.Transform.TransformPoint(FVector2D()) - Corner).Size() < 0.01)
            {
                return Element.Texture;
            }
        }
        return nullptr;
    }
    const UTexture* CellTexture(int32 Column, int32 Row) const
    {
        // The key holds the cell's left, top, right and bottom, so column 1, row 0 asks for {16,
        // 0, 32, 16}. The file name and the remaining arguments have to agree with the key the
        // panel's own brush is kept under, or the lookup misses it.
        const FSlateBrush* const Brush = Art->FindCachedBrush(VertigyroArtKeys::SubRect(
            "MAPBTTN.BMP", {Column * 16, Row * 16, Column * 16 + 16, Row * 16 + 16}, true, 0, false));
        return Brush ? Brush->GetTexture() : nullptr;
    }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    // Members are destroyed in reverse order, so the world goes before the scope that roots the
    // art, and the folders go after both.
    FTestWorld World{false};
    UVertigyroHangarArt* Art = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(MapPanelButtonsTest, ZoomButtonsHoldTheZoomToItsRange)
{
    const auto Panel = PlacePanel(Art);
    ClickButton(SVertigyroMapPanel::ZoomOutButton);
    EXPECT_EQ(Panel->GetZoom(), 0);
    // Four steps from 0 are one more than the range has room for.
    for (int32 Click = 0; Click < 4; ++Click)
    {
        ClickButton(SVertigyroMapPanel::ZoomInButton);
    }
    EXPECT_EQ(Panel->GetZoom(), 3);
    // One step out leaves the top at once, so the surplus click was not stored up.
    ClickButton(SVertigyroMapPanel::ZoomOutButton);
    EXPECT_EQ(Panel->GetZoom(), 2);
}

TEST(MapPanelZoomKeys, EqualsAndMinusMoveTheZoomWithinItsRange)
{
    FHelicopterControlsRig Rig;
    const auto Panel = SNew(SVertigyroMapPanel).Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Rig.Pawn));
    // The keys are tapped on the rig's pawn, which passes them on through this link; the panel
    // itself is in no window here.
    Rig.Pawn->MapPanel = Panel;
    Rig.Tap(EKeys::Hyphen);
    EXPECT_EQ(Panel->GetZoom(), 0);
    for (int32 Tap = 0; Tap < 4; ++Tap)
    {
        Rig.Tap(EKeys::Equals);
    }
    EXPECT_EQ(Panel->GetZoom(), 3);
    Rig.Tap(EKeys::Hyphen);
    EXPECT_EQ(Panel->GetZoom(), 2);
    // Only the pawn's link is cut, the panel lives on in the local pointer.
    Rig.Pawn->MapPanel.reset();
    Rig.Tap(EKeys::Equals); // without a panel the keys do nothing
}

TEST_F(MapPanelButtonsTest, AButtonReleasedOutsideItCancelsAndPopsUp)
{
    const auto Panel = PlacePanel(Art);
    // A zoom button's pressed picture lies two columns to the right of its released one: column 1
    // here, column 3 while it is armed.
    EXPECT_EQ(PaintedButtonTexture(Panel, SVertigyroMapPanel::ZoomInButton), CellTexture(1, 0));
    Press(ButtonCentre(SVertigyroMapPanel::ZoomInButton));
    EXPECT_EQ(Panel->GetArmedButton(), SVertigyroMapPanel::ZoomInButton);
    EXPECT_EQ(PaintedButtonTexture(Panel, SVertigyroMapPanel::ZoomInButton), CellTexture(3, 0)) << "pressed";
    // The zoom-out button is not the armed one.
    Release(ButtonCentre(SVertigyroMapPanel::ZoomOutButton));
    EXPECT_EQ(Panel->GetArmedButton(), -1);
    EXPECT_EQ(Panel->GetZoom(), 0);
    EXPECT_EQ(PaintedButtonTexture(Panel, SVertigyroMapPanel::ZoomInButton), CellTexture(1, 0)) << "released";
    // Released on the hit rectangle's last pixel, it acts; one past it, not.
    Press(ButtonCentre(SVertigyroMapPanel::ZoomInButton));
    // (41.9, 68.9) falls in art pixel (41, 68). The hit rectangle is narrower than the picture:
    // the 16 pixels from 27 on reach through 42, but a release at 42 no longer counts.
    Release(FVector2D(41.9, 68.9) * static_cast<double>(PanelScale));
    EXPECT_EQ(Panel->GetZoom(), 1);
    Press(ButtonCentre(SVertigyroMapPanel::ZoomInButton));
    Release(FVector2D(42.0, 60.0) * static_cast<double>(PanelScale));
    EXPECT_EQ(Panel->GetZoom(), 1);
}

TEST_F(MapPanelButtonsTest, TogglesChangeOnThePressAndShowTheirOption)
{
    const auto Panel = PlacePanel(Art);
    // A toggle's picture follows its option and not the mouse button: column 2 while the option is
    // on, column 0 while it is off. That is why it already changes on the press.
    EXPECT_EQ(PaintedButtonTexture(Panel, SVertigyroMapPanel::MissionMarkersButton), CellTexture(2, 2)) << "on";
    Press(ButtonCentre(SVertigyroMapPanel::MissionMarkersButton));
    EXPECT_FALSE(Panel->IsShowingMissionMarkers()) << "before the release";
    EXPECT_EQ(PaintedButtonTexture(Panel, SVertigyroMapPanel::MissionMarkersButton), CellTexture(0, 2)) << "off";
    Release(ButtonCentre(SVertigyroMapPanel::MissionMarkersButton));
    EXPECT_FALSE(Panel->IsShowingMissionMarkers());
    EXPECT_FALSE(Panel->HasMouseCapture()) << "the press's capture ends with the release";
    EXPECT_TRUE(Panel->IsShowingServiceMarkers());
    ClickButton(SVertigyroMapPanel::ServiceMarkersButton);
    EXPECT_FALSE(Panel->IsShowingServiceMarkers());
    // The second click on the same toggle turns its option back on.
    ClickButton(SVertigyroMapPanel::MissionMarkersButton);
    EXPECT_TRUE(Panel->IsShowingMissionMarkers());
}

TEST_F(MapPanelButtonsTest, TheMapWindowSwallowsClicksAndBareArtDoesNot)
{
    PlacePanel(Art);
    struct FClickCase
    {
        const char* Name;
        FVector2D ArtPoint;
        bool bHandled;
    };
    // Points are in art pixels and are scaled before use. The map window ends at column 178, so
    // 178.5 is still inside it and 179.5 is not.
    const FClickCase Cases[] = {
        {"the map's middle", {116, 62}, true},   {"the window's far corner", {178.5, 111.5}, true},
        {"past the window", {179.5, 60}, false}, {"bare panel art", {4, 4}, false},
        {"the label", {100, 130}, false},
    };
    for (const FClickCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FVector2D At = Case.ArtPoint * static_cast<double>(PanelScale);
        MoveTo(At.X, At.Y);
        // The return value tells whether a widget took the press. Each press is released again, so
        // the next case starts with the button up.
        EXPECT_EQ(App().OnMouseDown(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId), Case.bHandled);
        App().OnMouseUp(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId);
    }
}

TEST_F(MapPanelButtonsTest, AtScaleTwoTheLastPixelIsInsideAndTheNextIsNot)
{
    const auto Panel = PlacePanel(Art);
    const FGeometry& Geometry = Panel->GetCachedGeometry();
    // (369, 295) / 2 is (184.5, 147.5), which is cut to the pixel (184, 147).
    const SVertigyroMapPanel::FPanelPoint Last = Panel->ScreenToPanelPoint(Geometry, PointerAt(FVector2D(369, 295)));
    EXPECT_TRUE(Last.bInside);
    EXPECT_EQ(Last.X, 184);
    EXPECT_EQ(Last.Y, 147);
    EXPECT_FALSE(Panel->ScreenToPanelPoint(Geometry, PointerAt(FVector2D(370, 296))).bInside);
    // One coordinate past the edge is enough: x is still good here, but 296 / 2 = 148 is one row
    // too far.
    EXPECT_FALSE(Panel->ScreenToPanelPoint(Geometry, PointerAt(FVector2D(369, 296))).bInside);
    EXPECT_TRUE(Panel->ScreenToPanelPoint(Geometry, PointerAt(FVector2D(0, 0))).bInside);
    // Half of -0.5 is -0.25, which would become pixel 0 if it were cut towards zero, so a plain
    // integer cast is not enough to decide what is inside.
    EXPECT_FALSE(Panel->ScreenToPanelPoint(Geometry, PointerAt(FVector2D(-0.5, 10))).bInside);
}

TEST_F(MapPanelButtonsTest, ButtonsWorkWithoutArtAndTheMapWaitsForIt)
{
    const auto Panel = PlacePanel(nullptr);
    EXPECT_FALSE(Panel->IsArtLoaded());
    ClickButton(SVertigyroMapPanel::ZoomInButton);
    ClickButton(SVertigyroMapPanel::MissionMarkersButton);
    EXPECT_EQ(Panel->GetZoom(), 1);
    EXPECT_FALSE(Panel->IsShowingMissionMarkers());
    // The frame is longer than the tenth of a second between redraws, so it is not the waiting
    // time that keeps the phase at 0.
    Frame(0.2f);
    EXPECT_EQ(Panel->GetCanvas().AnimPhase, 0) << "no traffic system, no palette: no redraw";
    EXPECT_EQ(Panel->GetMapBrush().GetResourceObject(), nullptr);
}

namespace
{
// The panel of a helicopter over the fixture city at tile (64, 64), with the city's traffic and
// mission system and the cockpit art.
class MapPanelCityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteCockpitBitmaps(Folders);
        Art = Objects.Keep(NewHangarArt(nullptr, "MapPanelCityArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
        City.BeginPlay();
        Pawn = City.World->SpawnActor<AVertigyroHelicopterPawn>();
        // The pixel sums in the tests below count from this tile, which lies at the centre of the
        // map.
        Pawn->SetActorLocation(City.TileCentre(64, 64));
        // The panel is not placed in a window, so nothing updates it until a test calls Tick or
        // UpdateMapTexture.
        Panel = SNew(SVertigyroMapPanel)
                    .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                    .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                    .Scale(PanelScale);
    }
    // Writes straight into the director's table and replaces what the slot held. The event is
    // marked active whatever its State, so a pending event made here is active as well; at()
    // throws for a slot that does not exist.
    FVertigyroMissionEvent& SetEvent(int32 Slot, const char* Name, int32 Id, int32 State, int32 TileX, int32 TileY)
    {
        FVertigyroMissionEvent& Event = City.Missions->Director.Events.at(Slot);
        Event.Name = Name;
        Event.Id = Id;
        Event.bActive = true;
        Event.TypeFlags = EVertigyroMissionEventType::BuildingFire;
        Event.State = State;
        Event.TileX = TileX;
        Event.TileY = TileY;
        return Event;
    }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FMissionSystemCity City;
    UVertigyroHangarArt* Art = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    // Declared after City, so it is destroyed before the world its pawn lives in.
    std::shared_ptr<SVertigyroMapPanel> Panel;
};
} // namespace

TEST_F(MapPanelCityTest, RedrawsAtMostEveryTenthOfASecondIntoTheArtsTexture)
{
    ASSERT_TRUE(Panel->IsArtLoaded());
    const FGeometry Geometry;
    // The frame time is 0 in each call, so the panel has to go by the clock in the second
    // argument. The first tick draws at once.
    Panel->Tick(Geometry, 10.0, 0.0f);
    EXPECT_EQ(Panel->GetCanvas().AnimPhase, 1);
    Panel->Tick(Geometry, 10.05, 0.0f);
    EXPECT_EQ(Panel->GetCanvas().AnimPhase, 1) << "0.05 s later";
    // In doubles, 10.1 - 10.0 comes out slightly below 0.1, while 10.0 + 0.1 is exactly 10.1. The
    // panel's check for a full tenth has to stand that rounding, or this redraw is missed.
    Panel->Tick(Geometry, 10.1, 0.0f);
    EXPECT_EQ(Panel->GetCanvas().AnimPhase, 2);
    UTexture2D* const Texture = Art->FindTexture(RuntimeTextureNames::MapBuffer);
    ASSERT_NE(Texture, nullptr);
    // The brush shows the art's own texture object, not a copy of it.
    EXPECT_EQ(Panel->GetMapBrush().GetResourceObject(), Texture);
    // The helicopter's own tile at the centre, with the heading dots over it.
    EXPECT_EQ(
        Panel->GetCanvas().Pixels[VertigyroMap::CentreRow * VertigyroMap::CanvasWidth + VertigyroMap::CentreColumn],
        112);
}

TEST_F(MapPanelCityTest, CopiesTheCityOncePerCityActor)
{
    Panel->UpdateMapTexture();
    // A reference into the panel, so the checks below see each later change to the buffer.
    const FVertigyroMapTileBuffer& Tiles = Panel->GetTileBuffer();
    ASSERT_TRUE(Tiles.IsValid());
    EXPECT_EQ(Tiles.SourceCity.Get(), City.City);
    EXPECT_EQ(Tiles.HangarSite, City.Traffic->GetHangarSiteTile());
    // Tiles are stored row by row, 128 to a row: column 10, row 20 is index 2570.
    const int32 Tile = 10 + 128 * 20;
    EXPECT_EQ(Tiles.BuildingCodes[Tile], City.Traffic->GetTileBuildingCode(10, 20));
    // The cast wraps 255 round to 0, so the value differs from the old one in every case.
    const uint8 Changed = static_cast<uint8>(Tiles.BuildingCodes[Tile] + 1);
    City.Traffic->TileBuildingCodes.at(Tile) = Changed;
    Panel->UpdateMapTexture();
    EXPECT_NE(Tiles.BuildingCodes[Tile], Changed) << "the same city is not copied again";

    AUrbanexCityActor* const Other = SpawnRebuiltCityActor(
        *City.World.World, FPaths::Combine(City.Root, FixtureCity::CityFileRelativePath), City.Root);
    // The copy goes by the traffic system's city actor, not by the contents. Pointing it at
    // another actor built from the same files is enough to copy again, and this time the changed
    // code comes along.
    City.Traffic->SourceCityActor = Other;
    Panel->UpdateMapTexture();
    EXPECT_EQ(Tiles.SourceCity.Get(), Other);
    EXPECT_EQ(Tiles.BuildingCodes[Tile], Changed);
}

TEST_F(MapPanelCityTest, TheSelectionFollowsItsMissionAndGivesWayWhenItEnds)
{
    namespace EState = EVertigyroMissionEventState;
    // Ids differ from slots, so a selection kept by slot would show up as wrong once the events
    // move.
    SetEvent(0, "Fire A", 7, EState::Running, 60, 60);
    SetEvent(1, "Fire B", 9, EState::Pending, 62, 60);
    SetEvent(2, "Fire C", 11, EState::Running, 64, 70);
    Panel->UpdateMapTexture();
    EXPECT_EQ(Panel->GetSelectedEventId(), 7);
    EXPECT_EQ(Panel->GetMissionLabelText().ToString(), "Fire A");

    // The release step is called directly, without a pointer or a press before it.
    Panel->ReleaseMapButton(SVertigyroMapPanel::NextMissionButton, true);
    EXPECT_EQ(Panel->GetSelectedEventId(), 11) << "the pending one is passed over";
    Panel->ReleaseMapButton(SVertigyroMapPanel::NextMissionButton, true);
    EXPECT_EQ(Panel->GetSelectedEventId(), 7) << "round again";
    Panel->ReleaseMapButton(SVertigyroMapPanel::PreviousMissionButton, true);
    EXPECT_EQ(Panel->GetSelectedEventId(), 11);
    // The events move in the table; the selection stays with its mission.
    std::swap(City.Missions->Director.Events[0], City.Missions->Director.Events[2]);
    // Mission 11 now sits in slot 0 and mission 7 in slot 2, and the selection has to be found
    // again by id.
    Panel->UpdateMapTexture();
    EXPECT_EQ(Panel->GetSelectedEventId(), 11);
    EXPECT_EQ(Panel->GetMissionLabelText().ToString(), "Fire C");

    // After the swap slot 0 holds the selected mission 11, so this takes it out of the choice and
    // leaves 7 as the only running one.
    City.Missions->Director.Events[0].State = EState::Pending;
    Panel->UpdateMapTexture();
    EXPECT_EQ(Panel->GetSelectedEventId(), 7) << "the first active one once the selected one is done";
    Panel->ReleaseMapButton(SVertigyroMapPanel::NextMissionButton, true);
    EXPECT_EQ(Panel->GetSelectedEventId(), 7) << "the only active one";

    // Slot 2 holds mission 7, the last one running. With only pending events left there is nothing
    // to select, and the next button must cope with an empty choice.
    City.Missions->Director.Events[2].bActive = false;
    Panel->UpdateMapTexture();
    Panel->ReleaseMapButton(SVertigyroMapPanel::NextMissionButton, true);
    EXPECT_EQ(Panel->GetSelectedEventId(), -1);
    EXPECT_EQ(Panel->GetMissionLabelText().ToString(), "");
}

TEST_F(MapPanelCityTest, ShowsUnitsOutOfTheirStationsAndMarksBurningTiles)
{
    AVertigyroGroundAgent* const Engine = City.World->SpawnActor<AVertigyroGroundAgent>();
    Engine->SetActorLocation(City.TileCentre(70, 60));
    AVertigyroGroundAgent* const Parked = City.World->SpawnActor<AVertigyroGroundAgent>();
    Parked->SetActorLocation(City.TileCentre(60, 70));
    // The unit lists are indexed by the station kind's number.
    auto& FireUnits = City.Traffic->StationUnits[static_cast<int32>(EVertigyroStationKind::Fire)];
    ASSERT_GE(FireUnits.size(), 2u);
    // The moving unit is put in slot 1 and not 0, so that the reported Slot shows it is the index
    // in the station's list.
    FireUnits[1].Vehicle = Engine;
    FireUnits[1].State = EVertigyroDispatchUnitState::EnRoute;
    FireUnits[1].TargetTileX = 90;
    FireUnits[1].TargetTileY = 60;
    // This unit has a vehicle too, and its state is left alone, so having a vehicle is not enough
    // to be listed.
    FireUnits[0].Vehicle = Parked; // free: at its station
    std::vector<FVertigyroActiveUnitTile> Units;
    City.Traffic->CollectActiveUnitTiles(Units);
    ASSERT_EQ(Units.size(), 1u);
    EXPECT_EQ(Units[0].Slot, 1);
    // The tile comes from where the vehicle stands, the target from the unit's own fields.
    EXPECT_EQ(Units[0].TileX, 70);
    EXPECT_EQ(Units[0].TileY, 60);
    EXPECT_EQ(Units[0].TargetTileX, 90);

    // At zoom 1 a tile is two pixels wide, which is the factor 2 in the sums below.
    Panel->AdjustZoom(1);
    Panel->UpdateMapTexture();
    const std::vector<uint8>& Pixels = Panel->GetCanvas().Pixels;
    // Tile (70, 60) at zoom 1: column 62 + 2 * (64 - 60), row 49 + 2 * (64 - 70), under the fire
    // icon (frame 0, filled with 26).
    EXPECT_EQ(Pixels[(49 - 12) * VertigyroMap::CanvasWidth + 62 + 8], 26);
    // The parked vehicle at tile (60, 70) would be at column 62 + 2 * (64 - 70) = 50 and row 49 +
    // 2 * (64 - 60) = 57. The tile's Y sets the column and its X the row, both running backwards.
    EXPECT_NE(Pixels[(49 + 8) * VertigyroMap::CanvasWidth + 62 - 12], 26) << "no icon for the parked one";

    FVertigyroMissionFlame& Flame = City.Missions->Director.Flames.at(0);
    Flame.bActive = true;
    Flame.TileX = 66;
    Flame.TileY = 62;
    Panel->UpdateMapTexture();
    // The flame's tile is marked at index 66 + 128 * 62 = 8002. The fire engine's tile stays 0,
    // since units are drawn as icons and do not mark the tile buffer.
    EXPECT_EQ(Panel->GetTileBuffer().MarkerTiles[66 + 128 * 62], 1);
    EXPECT_EQ(Panel->GetTileBuffer().MarkerTiles[70 + 128 * 60], 0);
}

TEST_F(MapPanelCityTest, WithoutTrafficTheMapKeepsItsLastPicture)
{
    Panel->UpdateMapTexture();
    const int32 Phase = Panel->GetCanvas().AnimPhase;
    // The phase goes up with each redraw, so 1 proves that there is a picture to keep before the
    // traffic system goes.
    ASSERT_EQ(Phase, 1);
    City.Traffic->Destroy();
    Panel->UpdateMapTexture();
    // An unchanged phase means that the update stopped before drawing, and the brush still holds
    // the texture from the first one.
    EXPECT_EQ(Panel->GetCanvas().AnimPhase, Phase);
    EXPECT_NE(Panel->GetMapBrush().GetResourceObject(), nullptr);
}
