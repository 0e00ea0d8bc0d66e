/*
 * Checks the on-screen cards that point at the hangar and at missions, following the path a card
 * takes. CollectMarkerTargets turns the hangar and the event table into targets, ProjectMarker
 * turns a target's world position into a card centre in layout units, and PlaceMissionMarkerRect
 * shifts that centre clear of the screen edges, the HUD and cards already placed. The early tests
 * call these steps on their own with worked numbers; the overlay tests run them together through
 * UpdateMissionMarkers. Tests that depend on the view update the camera manager before they
 * project, and tests that read painted geometry draw a frame first.
 */
#include "City/Hangar/VertigyroHangar.h"
#include "Core/Files/Paths.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Markers/SVertigyroMissionMarkerCard.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Styling/SlateVectorImageBrush.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;
using AMissions = AVertigyroMissionSystemActor;

const FVector2D Screen(1280.0, 720.0);
// Half of this, 55 by 31.5, is the figure behind most expected positions below, because placement
// works on card centres while edges and HUD rectangles are given as borders.
const FVector2D Card(110.0, 63.0);
// Gap kept between a card's border and the viewport's. On the 1280 x 720 screen it limits centres
// to X from 9 + 55 = 64 to 1216 and Y from 9 + 31.5 = 40.5 to 679.5.
constexpr double EdgePadding = 9.0;

// Builds an active rectangle every time; the case that needs an inactive one has to spell out the
// aggregate by hand.
FVertigyroScreenRect Rect(double MinX, double MinY, double MaxX, double MaxY, float Padding)
{
    return {MinX, MinY, MaxX, MaxY, true, Padding};
}

// Stands for a card that has already been placed. The padding is zero because cards may come close
// to, and even partly cover, one another, unlike HUD panels, which ask for clearance.
FVertigyroScreenRect CardAt(const FVector2D& Centre)
{
    return Rect(Centre.X - Card.X / 2.0, Centre.Y - Card.Y / 2.0, Centre.X + Card.X / 2.0, Centre.Y + Card.Y / 2.0,
                0.0f);
}

// A player whose camera stands where a plain actor stands, and a mission actor (not playing) in a
// 1280 x 720 game viewport without a render back end.
struct FMarkerView
{
    // The viewport scope and the world are members declared ahead of the pointers, so both exist
    // before this body spawns anything, and the viewport outlives the world on the way out.
    explicit FMarkerView(FVector2D WindowSize = Screen) : Viewport(WindowSize)
    {
        Player = World->SpawnActor<APlayerController>();
        Camera = World->SpawnActor<AActor>();
        // A plain AActor has no root component of its own, and without one it has no transform to
        // move. Look relies on this root to place the camera.
        USceneComponent* const Root = NewObject<USceneComponent>(Camera);
        Camera->SetRootComponent(Root);
        Root->RegisterComponent();
        Player->SetViewTarget(Camera);
        Missions = World->SpawnActor<AMissions>();
        Look(FVector::ZeroVector, FRotator::ZeroRotator, 90.0f);
    }
    // Moves the camera actor and sets the angle first, then updates the camera manager, so that
    // the view it works out already holds the new pose. A projection made without that update
    // would still use the previous view.
    void Look(const FVector& Location, const FRotator& Rotation, float Fov)
    {
        Camera->SetActorLocationAndRotation(Location, Rotation);
        Player->PlayerCameraManager->SetFOV(Fov);
        Player->PlayerCameraManager->UpdateCamera(0.016f);
    }

    FGameViewportScope Viewport;
    FTestWorld World;
    APlayerController* Player = nullptr;
    AActor* Camera = nullptr;
    AMissions* Missions = nullptr;
};

// Label, detail and colour are fillers here: the projection tests that use this helper vary the
// position alone.
FVertigyroMarkerTarget TargetAt(const FVector& Location)
{
    return {Location, "FIRE", "", FLinearColor::White};
}

// Appends an active event straight to the director's table, bypassing whatever normally creates
// one. The result refers to an element inside that table, so use it at once, as the inactive riot
// event does; a later AddEvent may move the elements. Callers that leave out Target get (-1, -1),
// a tile off the grid.
FVertigyroMissionEvent& AddEvent(AMissions& Missions, int32 Id, int32 TypeFlags, FIntPoint Tile,
                                 FIntPoint Target = {-1, -1})
{
    FVertigyroMissionEvent& Event = Missions.Director.Events.emplace_back();
    Event.bActive = true;
    Event.Id = Id;
    Event.TypeFlags = TypeFlags;
    Event.TileX = Tile.X;
    Event.TileY = Tile.Y;
    Event.TargetX = Target.X;
    Event.TargetY = Target.Y;
    Event.Name = "Event " + std::to_string(Id);
    return Event;
}
} // namespace

// Section: placement

TEST(VertigyroMissionMarkers, PlacesCardsClearOfTheHudAndOfEachOther)
{
    // Desired is the centre asked for and Expected the centre returned; bMoved says whether the
    // two should differ.
    struct FCase
    {
        const char* Name;
        FVector2D Desired;
        FVector2D Viewport;
        std::vector<FVertigyroScreenRect> Hud;
        std::vector<FVertigyroScreenRect> Placed;
        FVector2D Expected;
        bool bMoved;
    };
    // Worked values: the edge case gives 9 + 55 = 64 and 720 - 9 - 31.5 = 679.5. The card on a
    // card rises by half its height, 360 - 31.5 = 328.5, so it spans 297 to 360 and covers the
    // first one from 328.5 to 360. The dashboard starts at 600, so the centre ends at 600 - 12 -
    // 31.5 = 556.5. The same dashboard marked inactive leaves a card at 650 alone.
    const FCase Cases[] = {
        {"free where it is", {300.0, 200.0}, Screen, {Rect(400, 600, 880, 720, 12)}, {}, {300.0, 200.0}, false},
        {"pulled inside the edges", {-50.0, 2000.0}, Screen, {}, {}, {64.0, 679.5}, true},
        // The second of two cards on one point takes the nearest free candidate (the first above
        // wins the tie with the one below) and still covers half the first's height.
        {"on another card", {640.0, 360.0}, Screen, {}, {CardAt({640.0, 360.0})}, {640.0, 328.5}, true},
        // Over the dashboard: up until 12 px of clearance stay between the card and the panel.
        {"over the dashboard", {640.0, 650.0}, Screen, {Rect(400, 600, 880, 720, 12)}, {}, {640.0, 556.5}, true},
        {"an inactive rectangle", {640.0, 650.0}, Screen, {{400, 600, 880, 720, false, 12}}, {}, {640.0, 650.0}, false},
        // A viewport smaller than the card: both ranges collapse onto its centre lines.
        {"no room at all", {10.0, 10.0}, {100.0, 50.0}, {}, {}, {50.0, 25.0}, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Starts as the opposite of the expected answer, so a call that forgets to write the flag
        // fails the check.
        bool bMoved = !Case.bMoved;
        // The 0.5 is the share of a card's extent by which it must clear another card. HUD
        // rectangles are not eased by it: the dashboard case demands full clearance plus the
        // padding.
        const FVector2D Placed = AMissions::PlaceMissionMarkerRect(Case.Desired, Card, Case.Viewport, EdgePadding,
                                                                   Case.Hud, Case.Placed, 0.5, bMoved);
        EXPECT_DOUBLE_EQ(Placed.X, Case.Expected.X);
        EXPECT_DOUBLE_EQ(Placed.Y, Case.Expected.Y);
        EXPECT_EQ(bMoved, Case.bMoved);
    }
}

TEST(VertigyroMissionMarkers, WithNoFreePlaceTakesTheLeastOverlapNearestTheStart)
{
    // The HUD covers the whole screen: the four corners of the range overlap it least, equally, and
    // the one nearest the start wins.
    const std::vector<FVertigyroScreenRect> Hud = {Rect(0, 0, 1280, 720, 12)};
    bool bMoved = false;
    const FVector2D Placed =
        AMissions::PlaceMissionMarkerRect({400.0, 300.0}, Card, Screen, EdgePadding, Hud, {}, 0.5, bMoved);
    // The top left corner of the allowed range, 9 + 55 and 9 + 31.5. From a start at (400, 300)
    // the other three corners lie farther away.
    EXPECT_DOUBLE_EQ(Placed.X, 64.0);
    EXPECT_DOUBLE_EQ(Placed.Y, 40.5);
    EXPECT_TRUE(bMoved);
}

// Section: projection

TEST(VertigyroMissionMarkers, ProjectsInFrontByHandBehindToTheEdgeAndFades)
{
    struct FCase
    {
        const char* Name;
        FVector Target;
        float Fov;
        FVector2D Expected;
        bool bClamped;
    };
    // In layout units: 1920 x 1080 at any window of that shape.
    const double TanHalf60 = std::tan(30.0 * std::numbers::pi / 180.0);
    const double Aspect = 1920.0 / 1080.0;
    // A card's centre sits above the projected point by half its height plus 4, so its lower
    // border floats 4 units over the target.
    const double Raise = 31.5 + 4.0;
    // At 90 degrees the half-angle tangent is 1, so X is (200 / 1000 + 1) * 960 = 1152 and Y is
    // 540 - 96 - 35.5 = 408.5. At 60 degrees the narrower view pushes the same point outwards, to
    // about (1292.6, 338.2). Clamped cards stop at the 9-unit edge gap plus half a card: 1080 - 9
    // - 31.5 = 1039.5 at the bottom, 64 on the left and 1856 on the right.
    const FCase Cases[] = {
        // No render back end: the engine's projection fails and the hand projection takes over.
        {"in front, 90 degrees",
         {1000.0, 200.0, 100.0},
         90.0f,
         {1152.0, 540.0 - 100.0 * Aspect / 1000.0 * 540.0 - Raise},
         false},
        {"in front, 60 degrees",
         {1000.0, 200.0, 100.0},
         60.0f,
         {(200.0 / (TanHalf60 * 1000.0) + 1.0) * 960.0, 540.0 - 100.0 / (TanHalf60 / Aspect * 1000.0) * 540.0 - Raise},
         false},
        {"straight behind: the bottom edge", {-1000.0, 0.0, 0.0}, 90.0f, {960.0, 1080.0 - 9.0 - 31.5}, true},
        {"behind on the left", {-1000.0, -500.0, 0.0}, 90.0f, {64.0, 540.0 - Raise}, true},
        {"far right in front", {100.0, 5000.0, 0.0}, 90.0f, {1920.0 - 9.0 - 55.0, 540.0 - Raise}, true},
    };
    // One table serves both windows because the results are in layout units. The smaller window is
    // 720 / 1080 = 2/3 of the reference size, and that factor has to cancel out of the result.
    for (const FVector2D Window : {FVector2D(1920.0, 1080.0), FVector2D(1280.0, 720.0)})
    {
        FMarkerView View(Window);
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Case.Name) + " at " + std::to_string(Window.X));
            View.Look(FVector::ZeroVector, FRotator::ZeroRotator, Case.Fov);
            FVector2D Centre;
            bool bClamped = !Case.bClamped;
            ASSERT_TRUE(View.Missions->ProjectMarker(TargetAt(Case.Target), Centre, bClamped));
            EXPECT_NEAR(Centre.X, Case.Expected.X, 1e-3); // the UI scale is a float
            EXPECT_NEAR(Centre.Y, Case.Expected.Y, 1e-3);
            EXPECT_EQ(bClamped, Case.bClamped);
        }
        FVector2D Centre;
        bool bClamped = false;
        const double NaN = std::numeric_limits<double>::quiet_NaN();
        // A position that is not a number must be refused, since it would fail every range
        // comparison and could not be clamped to an edge.
        EXPECT_FALSE(View.Missions->ProjectMarker(TargetAt({NaN, 0.0, 0.0}), Centre, bClamped));
    }
    // Each FMarkerView ended with its pass through the loop, so this world has neither a viewport
    // nor a player to project with.
    FTestWorld Empty;
    AMissions* const Alone = Empty->SpawnActor<AMissions>();
    FVector2D Centre;
    bool bClamped = false;
    EXPECT_FALSE(Alone->ProjectMarker(TargetAt({1000.0, 0.0, 0.0}), Centre, bClamped)) << "no viewport, no player";
}

// Section: labels, icons and distances

TEST(VertigyroMissionMarkers, LabelsFollowTheFirstMatchingRule)
{
    struct FCase
    {
        int32 Flags;
        bool bAboard;
        const char* Label;
        FLinearColor Colour;
        bool bAtTarget;
    };
    const FLinearColor Green(0.05f, 0.72f, 0.32f, 1.0f);
    const FLinearColor Orange(0.95f, 0.55f, 0.08f, 1.0f);
    const FLinearColor Red(0.86f, 0.18f, 0.18f, 1.0f);
    // The order of the rules shows where flags combine: a building fire that is also a riot reads
    // FIRE. Having someone aboard changes the label of transport, evacuation and rescue events and
    // sets bAtTarget, while a fire or a Ufo event keeps its label. Rooftop alone is not
    // RooftopRescue and falls through to the general MISSION label.
    const FCase Cases[] = {
        {Type::Transport, false, "TRANSPORT", FLinearColor(0.08f, 0.46f, 0.95f, 1.0f), false},
        {Type::Transport, true, "DROPOFF", Green, true},
        {Type::MedEvac, false, "PATIENT", FLinearColor(0.8f, 0.12f, 0.55f, 1.0f), false},
        {Type::MedEvac, true, "HOSPITAL", Green, true},
        {Type::Rescue, true, "DROP", Green, true},
        {Type::RooftopRescue, false, "ROOFTOP", Orange, false},
        {Type::Rooftop, false, "MISSION", FLinearColor(0.15f, 0.55f, 1.0f, 1.0f), false},
        {Type::BoatRescue, false, "RESCUE", Orange, false},
        {Type::CarFireEvent, false, "FIRE", FLinearColor(0.96f, 0.14f, 0.08f, 1.0f), false},
        {Type::BuildingFire | Type::Riot, true, "FIRE", FLinearColor(0.96f, 0.14f, 0.08f, 1.0f), false},
        {Type::TrafficJam, false, "JAM", FLinearColor(1.0f, 0.78f, 0.12f, 1.0f), false},
        {Type::Riot, false, "RIOT", FLinearColor(0.68f, 0.22f, 0.82f, 1.0f), false},
        {Type::Robber, false, "ROBBER", Red, false},
        {Type::Arsonist, false, "ARSONIST", Red, false},
        {Type::Mugger, false, "MUGGER", Red, false},
        {Type::Ufo, true, "MISSION", FLinearColor(0.15f, 0.55f, 1.0f, 1.0f), false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        const AMissions::FMarkerLabel Label = AMissions::ChooseMarkerLabel(Case.Flags, Case.bAboard);
        EXPECT_STREQ(Label.Label, Case.Label);
        EXPECT_EQ(Label.Colour, Case.Colour);
        EXPECT_EQ(Label.bAtTarget, Case.bAtTarget);
        EXPECT_FALSE(Label.bBurglar);
    }
    // With both flags set the burglar rule has to win over the robber one. CollectMarkerTargets
    // has special handling for burglars, tested further down, that moves the marker to a vehicle.
    EXPECT_TRUE(AMissions::ChooseMarkerLabel(Type::Burglar | Type::Robber, false).bBurglar);
}

TEST(VertigyroMissionMarkers, NamesIconsAndDistances)
{
    // The mixed spellings, such as "transport" and "DropOff", show that lookup ignores letter
    // case. Several labels share an icon, and location_on serves as the general one.
    const std::pair<const char*, const char*> Icons[] = {
        {"HANGAR", "warehouse"},
        {"transport", "local_shipping"},
        {"DropOff", "flag"},
        {"PATIENT", "personal_injury"},
        {"HOSPITAL", "local_hospital"},
        {"RESCUE", "hail"},
        {"ROOFTOP", "hail"},
        {"FIRE", "local_fire_department"},
        {"JAM", "traffic"},
        {"RIOT", "campaign"},
        {"BURGLAR", "directions_car"},
        {"ROBBER", "my_location"},
        {"arsonist", "my_location"},
        {"MUGGER", "my_location"},
        {"DROP", "location_on"},
        {"MISSION", "location_on"},
        {"", "location_on"},
    };
    for (const auto& [Label, Icon] : Icons)
    {
        EXPECT_STREQ(AMissions::GetMissionIconName(Label), Icon) << Label;
    }
    // Input is in centimetres. The unit is chosen before rounding: 99960 cm is 999.6 m, still
    // under a kilometre, so it prints as 1000 M, while 100000 cm prints as 1.0 KM. The decimal is
    // likewise dropped from 10 km upwards by the unrounded value: 999999 cm is 9.99999 km and
    // keeps it as 10.0 KM, but 15 km does not. Negative distances are held at zero.
    const std::pair<double, const char*> Distances[] = {
        {123400.0, "1.2 KM"},  {1500000.0, "15 KM"}, {99960.0, "1000 M"}, {100000.0, "1.0 KM"},
        {999999.0, "10.0 KM"}, {35040.0, "350 M"},   {-500.0, "0 M"},
    };
    for (const auto& [Cm, Text] : Distances)
    {
        EXPECT_EQ(AMissions::FormatMarkerDistance(true, Cm), Text) << Cm;
    }
    // Without a valid distance the number is ignored, even a usable one, and a dash stands in for
    // it.
    EXPECT_EQ(AMissions::FormatMarkerDistance(false, 35040.0), "-- M");
}

TEST(VertigyroMissionMarkers, EveryIconShipsWithItsShadowAndTheAccentGlow)
{
    // Read afresh from the shipped folder, whatever the process cache already holds.
    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "Slate/MissionIcons");
    // Twelve labels, one for each distinct icon name in the table of the previous test. ROOFTOP,
    // DROP, ARSONIST and MUGGER are left out because they reuse an icon already listed. A new icon
    // needs a label here as well as its two files.
    for (const char* Label : {"HANGAR", "TRANSPORT", "DROPOFF", "PATIENT", "HOSPITAL", "RESCUE", "FIRE", "JAM", "RIOT",
                              "BURGLAR", "ROBBER", "MISSION"})
    {
        SCOPED_TRACE(Label);
        const std::string Icon = AMissions::GetMissionIconName(Label);
        FSlateVectorImageBrush Vector(FPaths::Combine(Folder, Icon + ".svg"), FVector2D(39.0, 39.0));
        FSlateDynamicImageBrush Shadow(FPaths::Combine(Folder, Icon + "_shadow.png"));
        EXPECT_TRUE(Vector.IsLoaded());
        // No size is passed for the PNG, so its ImageSize means something only after a successful
        // load. That is why this is an assertion that ends the test and not a mere expectation.
        ASSERT_TRUE(Shadow.IsLoaded());
        EXPECT_EQ(Shadow.ImageSize, FVector2D(43.0, 43.0));
    }
    FSlateDynamicImageBrush Accent(FPaths::Combine(Folder, "label_accent_glow.png"));
    ASSERT_TRUE(Accent.IsLoaded());
    EXPECT_EQ(Accent.ImageSize, FVector2D(128.0, 2.0));
    // One brush per icon for the process: labels that share an icon share it.
    EXPECT_EQ(AMissions::GetMissionIconBrush("ROBBER"), AMissions::GetMissionIconBrush("mugger"));
    EXPECT_EQ(AMissions::GetMissionIconShadowBrush("DROP"), AMissions::GetMissionIconShadowBrush("MISSION"));
    EXPECT_NE(AMissions::GetMissionIconBrush("FIRE"), AMissions::GetMissionIconBrush("JAM"));
    // Two calls must return the same brush, which shows it is kept and not built anew for each
    // card.
    EXPECT_EQ(AMissions::GetMissionAccentBrush(), AMissions::GetMissionAccentBrush());
}

// Section: targets

TEST(VertigyroMissionMarkers, CollectsTheHangarThenTheEventsInTableOrder)
{
    // Two hangars stand in the city but a single HANGAR target is expected, at the one spawned
    // first. Of the six events, 1, 2 and 6 survive, which with the hangar makes four targets.
    FMissionSystemCity Test;
    AVertigyroHangar* const Hangar = Test.World->SpawnActor<AVertigyroHangar>();
    Hangar->SetActorLocation(FVector(500.0, 600.0, 0.0));
    Test.World->SpawnActor<AVertigyroHangar>()->SetActorLocation(FVector(9000.0, 0.0, 0.0));
    AMissions& Missions = *Test.Missions;
    // Empties the table so that the counts and indices below depend on nothing but the events
    // added here.
    Missions.Director.Events.clear();
    AddEvent(Missions, 1, Type::BuildingFire, {10, 12});
    AddEvent(Missions, 2, Type::Transport, {20, 22}, {30, 32});
    AddEvent(Missions, 3, Type::BuildingFire, {-1, -1}); // off the grid: no marker
    AddEvent(Missions, 4, 0, {5, 5});                    // no flags: no marker
    AddEvent(Missions, 5, Type::Riot, {40, 42}).bActive = false;
    // The far-off target tile does not cost this event its marker: with nobody aboard it is still
    // shown as a TRANSPORT.
    AddEvent(Missions, 6, Type::Transport, {20, 22}, {500, 500});

    std::vector<FVertigyroMarkerTarget> Targets;
    Missions.CollectMarkerTargets(Targets);
    ASSERT_EQ(Targets.size(), 4u);
    EXPECT_EQ(Targets[0].Label, "HANGAR");
    EXPECT_EQ(Targets[0].Detail, "Base Location");
    // The marker aims at the roof position, not at the actor's own origin.
    EXPECT_EQ(Targets[0].Location, Hangar->GetRoofLocation());
    EXPECT_EQ(Targets[0].Colour, FLinearColor(0.16f, 0.52f, 0.72f, 1.0f));
    EXPECT_EQ(Targets[1].Label, "FIRE");
    EXPECT_EQ(Targets[1].Detail, "Event 1");
    EXPECT_EQ(Targets[1].Location, Test.TileCentre(10, 12));
    // Nobody aboard yet: the pick-up tile.
    EXPECT_EQ(Targets[2].Label, "TRANSPORT");
    EXPECT_EQ(Targets[2].Location, Test.TileCentre(20, 22));
    EXPECT_EQ(Targets[3].Label, "TRANSPORT");
}

TEST(VertigyroMissionMarkers, ABurglarStandsAtItsDispatchedVehicleUntilTheUnitIsOnTheScene)
{
    FMissionSystemCity Test;
    AMissions& Missions = *Test.Missions;
    Missions.Director.Events.clear();
    AddEvent(Missions, 7, Type::Burglar, {10, 12});
    const FVector VehicleAt(1234.0, 2345.0, 50.0);
    AVertigyroGroundAgent* const Vehicle = Test.World->SpawnActor<AVertigyroGroundAgent>();
    Vehicle->SetActorLocation(VehicleAt);
    const FLinearColor Red(0.86f, 0.18f, 0.18f, 1.0f);
    const FLinearColor Amber(1.0f, 0.78f, 0.12f, 1.0f);
    struct FCase
    {
        const char* Name;
        int32 Kind; // -1: no unit
        EVertigyroDispatchUnitState State;
        int32 EventId;
        bool bAtVehicle;
        FLinearColor Colour;
    };
    // The marker follows the vehicle only for a unit whose EventId matches and whose state is
    // neither Free nor OnScene. Each of the last three rows breaks one of these conditions and
    // expects the event's tile again. Amber is expected for the chasing police unit alone.
    const FCase Cases[] = {
        {"no unit", -1, EVertigyroDispatchUnitState::EnRoute, 7, false, Red},
        {"a fire unit on the way", 0, EVertigyroDispatchUnitState::EnRoute, 7, true, Red},
        {"a police unit chasing", 1, EVertigyroDispatchUnitState::Chasing, 7, true, Amber},
        {"a police unit on the scene", 1, EVertigyroDispatchUnitState::OnScene, 7, false, Red},
        {"another event's unit", 1, EVertigyroDispatchUnitState::EnRoute, 8, false, Red},
        {"a free slot", 1, EVertigyroDispatchUnitState::Free, 7, false, Red},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Units pushed for the previous case would otherwise still be found and decide the next
        // one.
        for (auto& Units : Test.Traffic->StationUnits)
        {
            Units.clear();
        }
        if (Case.Kind >= 0)
        {
            FVertigyroStationUnit Unit;
            Unit.Vehicle = Vehicle;
            Unit.State = Case.State;
            Unit.EventId = Case.EventId;
            // StationUnits holds one list per kind of unit, indexed by number: here 0 is fire and
            // 1 is police.
            Test.Traffic->StationUnits[static_cast<size_t>(Case.Kind)].push_back(Unit);
        }
        std::vector<FVertigyroMarkerTarget> Targets;
        Missions.CollectMarkerTargets(Targets);
        // No hangar is spawned in this test, so the single event accounts for the only target.
        ASSERT_EQ(Targets.size(), 1u);
        EXPECT_EQ(Targets[0].Label, "BURGLAR");
        EXPECT_EQ(Targets[0].Location, Case.bAtVehicle ? VehicleAt : Test.TileCentre(10, 12));
        EXPECT_EQ(Targets[0].Colour, Case.Colour);
    }
}

// Section: the overlay

TEST(VertigyroMissionMarkers, TwoTargetsOnOnePointGetPooledCardsTheSecondMovedAndFaded)
{
    FGameViewportScope Viewport(Screen);
    FMissionSystemCity Test;
    AMissions& Missions = *Test.Missions;
    Test.Pilot->SetActorLocation(FVector(100.0, 200.0, 300.0));
    // The pilot has just been moved, so the camera must catch up before UpdateMissionMarkers
    // projects anything.
    Test.Player->PlayerCameraManager->UpdateCamera(0.016f);
    Missions.Director.Events.clear();
    AddEvent(Missions, 1, Type::BuildingFire, {10, 12});
    // Shares the fire's tile, so both targets project to one point and the second card has to give
    // way.
    AddEvent(Missions, 2, Type::Riot, {10, 12});
    Missions.UpdateMissionMarkers();
    ASSERT_NE(Missions.GetMarkerOverlay(), nullptr);
    EXPECT_EQ(Missions.GetMarkerOverlay()->GetVisibility(), EVisibility::HitTestInvisible);
    // A reference to the actor's own pool, not a copy: the later checks see what each further
    // update does to it.
    const auto& Cards = Missions.GetMarkerCards();
    ASSERT_EQ(Missions.GetShownMarkerCount(), 2);
    ASSERT_EQ(Cards.size(), 2u);
    // The distance runs from the possessed pawn.
    const std::string Distance =
        AMissions::FormatMarkerDistance(true, (Test.TileCentre(10, 12) - Test.Pilot->GetActorLocation()).Size());
    EXPECT_EQ(Cards[0]->GetText(), "FIRE / " + Distance);
    EXPECT_EQ(Cards[1]->GetText(), "RIOT / " + Distance);
    EXPECT_EQ(Cards[1]->GetAccent(), FLinearColor(0.68f, 0.22f, 0.82f, 1.0f));
    EXPECT_FLOAT_EQ(Cards[1]->GetAlpha(), 0.7f);
    const FVector2D Apart = Cards[1]->GetTopLeft() - Cards[0]->GetTopLeft();
    EXPECT_GT(Apart.Size(), 0.5);
    // Allowed to overlap, by no more than half the extents on the axis it moved along.
    EXPECT_TRUE(std::abs(Apart.X) >= 55.0 - 0.001 || std::abs(Apart.Y) >= 31.5 - 0.001) << Apart.X << ", " << Apart.Y;

    // A steady frame builds no card; a frame with fewer targets collapses the spare one.
    const SVertigyroMissionMarkerCard* const First = Cards[0].get();
    // The address of the first card proves reuse; an unchanged size alone would not notice a card
    // that was destroyed and replaced.
    Missions.UpdateMissionMarkers();
    ASSERT_EQ(Cards.size(), 2u);
    EXPECT_EQ(Cards[0].get(), First);
    // Removes the riot, the later of the two events. Its card stays in the pool, hidden, ready for
    // the next frame that needs two.
    Missions.Director.Events.pop_back();
    Missions.UpdateMissionMarkers();
    ASSERT_EQ(Cards.size(), 2u);
    EXPECT_EQ(Cards[1]->GetVisibility(), EVisibility::Collapsed);

    // Despite its wording, passing true hides the marker overlay, and a further update must not
    // bring it back. After false, the test runs an update before it expects the cards again.
    Missions.SetOverlaysVisible(true);
    EXPECT_EQ(Missions.GetMarkerOverlay()->GetVisibility(), EVisibility::Collapsed);
    Missions.UpdateMissionMarkers();
    EXPECT_EQ(Missions.GetMarkerOverlay()->GetVisibility(), EVisibility::Collapsed);
    Missions.SetOverlaysVisible(false);
    Missions.UpdateMissionMarkers();
    EXPECT_EQ(Missions.GetMarkerOverlay()->GetVisibility(), EVisibility::HitTestInvisible);

    // No targets at all: the overlay folds away.
    Missions.Director.Events.clear();
    Missions.UpdateMissionMarkers();
    EXPECT_EQ(Missions.GetMarkerOverlay()->GetVisibility(), EVisibility::Collapsed);
}

TEST(VertigyroMissionMarkers, TheOverlayNeedsTheSettingAndLeavesTheViewportAtTheEndOfPlay)
{
    FGameViewportScope Viewport(Screen);
    FMissionSystemCity Test;
    // Switched off before the first update, the setting stops the overlay from being created at
    // all; the test then turns it on before play begins.
    Test.Missions->bShowMissionWorldMarkers = false;
    Test.Missions->UpdateMissionMarkers();
    EXPECT_EQ(Test.Missions->GetMarkerOverlay(), nullptr);
    Test.Missions->bShowMissionWorldMarkers = true;
    Test.BeginPlay();
    const std::shared_ptr<SOverlay> Overlay = Test.Missions->GetMarkerOverlay();
    ASSERT_NE(Overlay, nullptr);
    // The cast is unchecked and holds only while the viewport widget's content is an SOverlay. The
    // lookup compares widgets, and the test's own shared pointer keeps the overlay alive so that
    // it can still be looked up after the actor is destroyed.
    const auto Content =
        std::static_pointer_cast<SOverlay>(Viewport.GetViewport()->GetGameViewportWidget()->GetContent());
    EXPECT_NE(Content->FindSlot(Overlay), nullptr);
    Test.Missions->Destroy();
    EXPECT_EQ(Content->FindSlot(Overlay), nullptr);
}

TEST(VertigyroMissionMarkers, KeepsClearOfTheVisibleMessageLog)
{
    // At 1080 lines a layout unit is a pixel.
    FGameViewportScope Viewport(FVector2D(1920.0, 1080.0));
    FMissionSystemCity Test;
    Test.BeginPlay();
    AMissions& Missions = *Test.Missions;
    std::vector<FVertigyroScreenRect> Rects;
    Missions.CollectHudRects(Rects);
    EXPECT_TRUE(Rects.empty()) << "the empty log is collapsed";
    // The last argument makes the line a lasting one, so it cannot expire during the frames drawn
    // below.
    Missions.AddMessageLogEntry("Fire Doused!", FLinearColor::White, false);
    // The expected rectangle comes from painted geometry, which exists for the new line only after
    // a frame has been laid out and drawn.
    FSlateApplication::Get().TickAndDrawWidgets();
    Missions.CollectHudRects(Rects);
    ASSERT_EQ(Rects.size(), 1u);
    const std::shared_ptr<SWidget> Border = Missions.GetMessageLogOverlay()->GetChildAt(0);
    const FSlateRect Painted = Border->GetPaintSpaceGeometry().GetRenderBoundingRect();
    EXPECT_TRUE(Rects[0].bActive);
    EXPECT_FLOAT_EQ(Rects[0].Padding, 12.0f);
    EXPECT_NEAR(Rects[0].MinX, Painted.Left, 1e-4);
    EXPECT_NEAR(Rects[0].MinY, Painted.Top, 1e-4);
    EXPECT_NEAR(Rects[0].MaxX, Painted.Right, 1e-4);
    EXPECT_NEAR(Rects[0].MaxY, Painted.Bottom, 1e-4);
    // Guards the comparisons above against passing on two equally empty rectangles.
    EXPECT_GT(Rects[0].MaxX - Rects[0].MinX, 0.5);
    EXPECT_NEAR(Rects[0].MinX, 18.0, 1e-4) << "the log's screen padding";

    // A border its render transform folds onto a diagonal line has a box around it, but no area to
    // keep clear.
    Border->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform(1.0, 1.0, 1.0, 1.0, {})));
    // The all-ones matrix sends (x, y) to (x + y, x + y) and has determinant 1 * 1 - 1 * 1 = 0. A
    // 100 by 20 border would get a 120 by 120 bounding box although its painted area is nil, so a
    // check of the box alone would wrongly keep cards away. The frame is drawn again to bring the
    // transform into the painted geometry.
    FSlateApplication::Get().TickAndDrawWidgets();
    // Drops the rectangle found earlier, so the empty result speaks for this last call.
    Rects.clear();
    Missions.CollectHudRects(Rects);
    EXPECT_TRUE(Rects.empty());
}
