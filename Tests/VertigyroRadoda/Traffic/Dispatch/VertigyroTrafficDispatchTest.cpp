/*
 * Runs the traffic system's station units through small test cities, from the tile rules that pick
 * a target, over dispatch, driving and work on scene, to the return home. Two actor subclasses
 * stand in for person spawning and for the mission system, recording what the units ask of them.
 * Each city test adds its stations, calls Build, dispatches a unit and then either ticks the world
 * or calls the unit step directly. Sites count the units they have out while slots hold each
 * unit's state, and many checks compare the two. The last test covers the spotlight's radius by
 * itself.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Dispatch/DispatchTileRules.h"
#include "World/World.h"

#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

// Puts every person it is asked for down on the tile, as a plain standing pedestrian, and notes
// the request.
class AStationSceneTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AStationSceneTraffic, AVertigyroTrafficSystemActor)

public:
    // The defaults of -1 lie outside the values the tests expect, so a field that was not filled
    // in shows up.
    struct FPersonRequest
    {
        int32 PersonState = -1;
        int32 BehaviorClass = -1;
        FIntPoint Tile{-1, -1};
        int32 EventId = -1;
        std::string FigureName;
    };
    std::vector<FPersonRequest> PersonRequests;

    // Always succeeds and always sets OutPerson, so the unit under test gets a person it can watch
    // at once. The arguments are stored before the spawn, in call order.
    bool SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX, int32 TileY, int32 EventId,
                                 const std::string& FigureName, AVertigyroGroundAgent*& OutPerson) override
    {
        PersonRequests.push_back({PersonState, BehaviorClass, {TileX, TileY}, EventId, FigureName});
        FVector Point;
        TileToWorld(TileX, TileY, Point);
        FActorSpawnParameters Parameters;
        Parameters.Owner = this;
        OutPerson = GetWorld()->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), Point,
                                                                  FRotator::ZeroRotator, Parameters);
        // With its own tick off the person stays where it was put until a test changes it, which
        // keeps the unit's waiting under the test's control.
        OutPerson->SetActorTickEnabled(false);
        // Joins the traffic's own pedestrian list, so code that searches that list meets this
        // person too.
        PedestrianAgents.push_back(OutPerson);
        return true;
    }
};
IMPLEMENT_CLASS(AStationSceneTraffic);

// A mission system with one fire the test places, that writes down the sprays and notices the
// units send it.
class AStationSceneMissions : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AStationSceneMissions, AVertigyroMissionSystemActor)

public:
    struct FSpray
    {
        FVector NozzleBase;
        FVector Target;
        double WorldSeconds = 0.0;
    };
    // The single fire that searches can find. A TileX of -1 means there is none.
    FVertigyroFireTarget Fire;
    std::vector<FSpray> Sprays;
    std::vector<int32> Notices;

    // Distance is the larger of the two axis offsets, so the search area is a square. A fire at
    // (40, 22) seen from (39, 20) has offsets 1 and 2 and is found with a radius of 2 or more.
    bool FindNearestFireTarget(int32 TileX, int32 TileY, int32 RadiusTiles,
                               FVertigyroFireTarget& OutTarget) const override
    {
        // Cleared before the test for a hit, so a failed search never leaves an earlier fire in
        // the caller's variable.
        OutTarget = FVertigyroFireTarget();
        if (Fire.TileX == -1 || std::max(std::abs(Fire.TileX - TileX), std::abs(Fire.TileY - TileY)) > RadiusTiles)
        {
            return false;
        }
        OutTarget = Fire;
        return true;
    }
    // Keeps the world time with each spray, which lets a test measure the gap between two of them.
    void SprayFireTruckWater(const FVector& NozzleBase, const FVector& Target) override
    {
        Sprays.push_back({NozzleBase, Target, GetWorld()->GetTimeSeconds()});
    }
    // Only the code is kept. The order of the list is the order of the calls, which the police
    // test relies on when it looks at the last one.
    void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) override
    {
        (void)EventId, (void)Count, (void)bNoReward;
        Notices.push_back(Code);
    }
};
IMPLEMENT_CLASS(AStationSceneMissions);

namespace
{
using EState = EVertigyroDispatchUnitState;

constexpr uint8 FireKind = 0;
constexpr uint8 PoliceKind = 1;
constexpr uint8 HospitalKind = 2;
// Indexed by kind, so the order must follow the three constants above: fire 211, police 210,
// hospital 209.
constexpr uint8 StationCodes[] = {211, 210, 209};
constexpr int32 RoadY = 20;
// Twenty frames make one second; the frame counts in the tests follow from this.
constexpr float FrameSeconds = 0.05f;

// A road along y = 20 from x = 4 to x = 60; stations stand below it, each with its road tile two
// tiles above its centre.
class VertigyroTrafficDispatchTest : public FTrafficCityTest
{
protected:
    // Only the road is written here. Stations differ from test to test and are added before Build,
    // which creates the traffic system.
    void SetUp() override
    {
        for (int32 X = 4; X <= 60; ++X)
        {
            Writer.SetBuilding(X, RoadY, 29);
        }
    }
    // A 3 x 3 station with its top-left tile at (X, 21): centre (X + 1, 22), road tile (X + 1, 20).
    void AddStation(uint8 Kind, int32 X)
    {
        for (int32 Y = 21; Y <= 23; ++Y)
        {
            for (int32 I = 0; I < 3; ++I)
            {
                Writer.SetBuilding(X + I, Y, StationCodes[Kind]);
            }
        }
    }
    // Builds with the recording subclass, which is what makes the cast in Scene() valid. Traffic
    // is null until this has run.
    AVertigyroTrafficSystemActor* Build()
    {
        Traffic = Rebuild(AStationSceneTraffic::StaticClass());
        // Only the units drive here.
        Traffic->MaxVehicleAgents = 0;
        Traffic->MaxPedestrianAgents = 0;
        Traffic->bSimulateWholeMap = false;
        return Traffic;
    }
    AStationSceneTraffic& Scene() const { return *static_cast<AStationSceneTraffic*>(Traffic); }
    AStationSceneMissions* AddMissions()
    {
        // Its own tick is off, so no mission logic runs by itself; it only answers and records
        // calls.
        AStationSceneMissions* const Missions = World->SpawnActor<AStationSceneMissions>();
        Missions->SetActorTickEnabled(false);
        return Missions;
    }
    // Defaults to the last slot because dispatch fills a kind's slots from the end: the first unit
    // sent takes StationUnitSlotsPerKind - 1, the second the slot below it.
    FVertigyroStationUnit& Unit(uint8 Kind, int32 Slot = StationUnitSlotsPerKind - 1)
    {
        return Traffic->StationUnits[Kind][Slot];
    }
    // Gives (-1, -1) when the vehicle no longer exists, so it can be used in failure messages
    // after a unit has been freed.
    FIntPoint VehicleTile(const FVertigyroStationUnit& Unit) const
    {
        FIntPoint Tile{-1, -1};
        if (const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get())
        {
            Traffic->WorldToTile(Vehicle->GetActorLocation(), Tile.X, Tile.Y);
        }
        return Tile;
    }
    // A vehicle of the traffic's list standing still at the tile.
    AVertigyroGroundAgent* StandingCar(const FIntPoint& Tile)
    {
        FVector Point;
        Traffic->TileToWorld(Tile.X, Tile.Y, Point);
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* const Car = World->SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Point, FRotator::ZeroRotator, Parameters);
        Car->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 0.0f);
        Car->SetActorTickEnabled(false);
        // Being in this list makes the car part of the traffic, as a driving vehicle would be.
        Traffic->VehicleAgents.push_back(Car);
        return Car;
    }
    // Frames until the unit is in that state; false after the limit.
    bool TickUntil(const FVertigyroStationUnit& Watched, EState State, float LimitSeconds)
    {
        // The state is tested before each tick, so a unit already there costs no frame. The check
        // after the loop covers a change made by the very last tick.
        for (float Seconds = 0.0f; Seconds < LimitSeconds; Seconds += FrameSeconds)
        {
            if (Watched.State == State)
            {
                return true;
            }
            World.Tick(1, FrameSeconds);
        }
        return Watched.State == State;
    }

    AVertigyroTrafficSystemActor* Traffic = nullptr;
};
} // namespace

TEST(VertigyroDispatchTileRules, TileDistanceAndTheSpiralWalkOfTheOriginal)
{
    struct FDistanceCase
    {
        FIntPoint A;
        FIntPoint B;
        int32 Distance;
    };
    // The expected values fit the larger offset plus half the smaller, rounded down: offsets 3 and
    // 1 give 3 + 0 = 3, offsets 3 and 2 give 3 + 1 = 4, and offsets 3 and 4 give 4 + 1 = 5. A
    // straight-line length would differ on longer distances, such as the 11 tiles used further
    // down.
    for (const FDistanceCase& Case : {FDistanceCase{{5, 5}, {5, 5}, 0},
                                      {{5, 5}, {8, 5}, 3},
                                      {{5, 5}, {8, 6}, 3},
                                      {{5, 5}, {8, 7}, 4},
                                      {{5, 5}, {2, 9}, 5}})
    {
        EXPECT_EQ(GetDispatchTileDistance(Case.A, Case.B), Case.Distance) << Case.B.X << "," << Case.B.Y;
    }

    std::vector<FIntPoint> Walked;
    // A visitor that returns false lets the walk go on, so this one sees the full spiral.
    // Returning true ends it, and the walk then returns true itself.
    const auto Record = [&Walked](const FIntPoint& Tile)
    {
        Walked.push_back(Tile);
        return false;
    };
    EXPECT_FALSE(WalkDispatchSpiral(FIntPoint(50, 50), 1, Record));
    // Y falls first, then X rises, Y rises and X falls. The last step to (49, 50) already belongs
    // to the next leg of three.
    const std::vector<FIntPoint> ReachOne = {{50, 50}, {50, 49}, {51, 49}, {51, 50},
                                             {51, 51}, {50, 51}, {49, 51}, {49, 50}};
    EXPECT_EQ(Walked, ReachOne) << "start, legs 1, 1, 2, 2, then the one step more";
    Walked.clear();
    WalkDispatchSpiral(FIntPoint(50, 50), 4, Record);
    EXPECT_EQ(Walked.size(), 8u * 9u + 2u) << "2R(2R + 1) + 1 round the start, and the start";
    // Off the map the steps count but nothing is visited.
    Walked.clear();
    WalkDispatchSpiral(FIntPoint(0, 0), 1, Record);
    // These are the eight tiles of the first walk moved to the corner, in the same order, without
    // the four that have a negative coordinate.
    const std::vector<FIntPoint> AtTheCorner = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(Walked, AtTheCorner);
    // After legs 1, 1, 2, 2 and 3 the walk stands at (49, 48); the next leg of three reaches (52,
    // 48), the first tile with X 52, and stops there.
    EXPECT_TRUE(WalkDispatchSpiral(FIntPoint(50, 50), 4, [](const FIntPoint& Tile) { return Tile.X == 52; }));
}

TEST_F(VertigyroTrafficDispatchTest, AnOffMapTargetOrKindAnswersMinusOneBeforeAnythingElse)
{
    AddStation(FireKind, 10);
    Build();
    // A kind without sites would answer 0; the target and kind checks come first.
    for (const auto& [Kind, X, Y] : {std::tuple{PoliceKind, -1, 20},
                                     {PoliceKind, 128, 20},
                                     {PoliceKind, 20, -1},
                                     {FireKind, 20, 128},
                                     {uint8(3), 20, 20}})
    {
        // The map is 128 tiles wide and high, so 128 is the first coordinate past its edge, and
        // kind 3 is the first past the hospital.
        EXPECT_EQ(Traffic->DispatchStationUnit(Kind, X, Y, false), -1) << int32(Kind) << " " << X << "," << Y;
    }
    // A refused request must not count a unit as out, or the site would be blocked for later
    // calls.
    EXPECT_EQ(Traffic->StationSites[FireKind][0].UnitsOut, 0);
}

TEST_F(VertigyroTrafficDispatchTest, NoSiteOrEverySiteOutAnswersZeroAndBusySlotsOrNoRoadAnswerTwo)
{
    AddStation(FireKind, 10);
    AddStation(FireKind, 40);
    Build();
    ASSERT_EQ(Traffic->StationSites[FireKind].size(), 2u);
    // The answers seen here are 0 when no site can send, 2 when a site is free but a road or a
    // slot is lacking, and 4 when a unit is on its way. The order matters too: a missing site is
    // reported before the slots are looked at.
    EXPECT_EQ(Traffic->DispatchStationUnit(PoliceKind, 30, 20, false), 0) << "the city has no police station";
    EXPECT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 40, false), 2) << "no road within four tiles";
    EXPECT_EQ(Traffic->StationSites[FireKind][0].UnitsOut, 0);

    // Filling the slots by hand leaves both sites with UnitsOut at 0, so the lack of a slot is the
    // only thing that can stop the next dispatch.
    for (FVertigyroStationUnit& Busy : Traffic->StationUnits[FireKind])
    {
        Busy.State = EState::OnScene;
    }
    EXPECT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 20, false), 2) << "free sites but no free slot";
    for (FVertigyroStationUnit& Busy : Traffic->StationUnits[FireKind])
    {
        Busy.State = EState::Free;
    }

    // Each site lends out one unit at a time. With two stations two calls succeed, and the third
    // fails although the target and the road have not changed.
    EXPECT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 20, false), 4);
    EXPECT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 20, false), 4);
    EXPECT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 20, false), 0) << "both sites have a unit out";
}

TEST_F(VertigyroTrafficDispatchTest, TheNearestFreeSiteSendsItsVehicleFromItsRoadTile)
{
    AddStation(FireKind, 10);
    AddStation(FireKind, 30);
    Build();
    // Centres (11, 22) and (31, 22) both lie 11 tiles from (21, 20): the earlier site goes.
    ASSERT_EQ(Traffic->DispatchStationUnit(FireKind, 21, 20, false), 4);
    const FVertigyroStationUnit& First = Unit(FireKind);
    EXPECT_EQ(First.StationIndex, 0);
    EXPECT_EQ(First.State, EState::EnRoute);
    // Home is the station's road tile above its centre, not the centre itself, since the vehicle
    // must start and end on the road.
    EXPECT_EQ(FIntPoint(First.HomeTileX, First.HomeTileY), FIntPoint(11, 20));
    EXPECT_EQ(FIntPoint(First.TargetTileX, First.TargetTileY), FIntPoint(21, 20)) << "a road tile is its own target";
    // No frame has run yet: the vehicle, its path and its first move target all come from the
    // dispatch call itself.
    EXPECT_EQ(VehicleTile(First), FIntPoint(11, 20));
    EXPECT_FALSE(First.Path.empty());
    EXPECT_EQ(Traffic->StationSites[FireKind][0].UnitsOut, 1);
    const AVertigyroGroundAgent* const Truck = First.Vehicle.Get();
    ASSERT_NE(Truck, nullptr);
    EXPECT_EQ(Truck->GetAgentKind(), EVertigyroGroundAgentKind::Vehicle);
    EXPECT_TRUE(Truck->HasMoveTarget());

    // Off the road, the target is the spiral's first road tile: (29, 20) from (30, 22).
    ASSERT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 22, true), 4);
    // The first site still has its unit out, so the second one sends, and its unit takes the next
    // slot down. The spiral from (30, 22) goes to (30, 21), (31, 21), (31, 23) and (29, 23) at its
    // corners, then up to (29, 20). The last argument of the dispatch decides between Chasing and
    // EnRoute.
    const FVertigyroStationUnit& Second = Unit(FireKind, StationUnitSlotsPerKind - 2);
    EXPECT_EQ(Second.StationIndex, 1);
    EXPECT_EQ(Second.State, EState::Chasing);
    EXPECT_EQ(FIntPoint(Second.TargetTileX, Second.TargetTileY), FIntPoint(29, 20));
}

TEST_F(VertigyroTrafficDispatchTest, AVehicleThatCannotBeSpawnedGivesTheSiteBack)
{
    AddStation(HospitalKind, 10);
    Build();
    // Without an agent class there is nothing to spawn, so the dispatch fails after it has already
    // chosen a site. The site's count and the slot must both be back as they were, or this station
    // could send nobody again.
    Traffic->GroundAgentClass = nullptr;
    EXPECT_EQ(Traffic->DispatchStationUnit(HospitalKind, 30, 20, false), 0);
    EXPECT_EQ(Traffic->StationSites[HospitalKind][0].UnitsOut, 0);
    EXPECT_EQ(Unit(HospitalKind).State, EState::Free);
}

TEST_F(VertigyroTrafficDispatchTest, ReleaseAtATileMeetsTheFireTruckFirstAndReleaseAllFreesEverySlot)
{
    AddStation(FireKind, 10);
    AddStation(PoliceKind, 30);
    AddStation(HospitalKind, 50);
    Build();
    ASSERT_EQ(Traffic->DispatchStationUnit(FireKind, 40, 20, false), 4);
    ASSERT_EQ(Traffic->DispatchStationUnit(PoliceKind, 40, 20, false), 4);
    ASSERT_EQ(Traffic->DispatchStationUnit(HospitalKind, 40, 20, false), 4);
    // The fire truck and the police car stand together at (35, 20).
    FVector Point;
    Traffic->TileToWorld(35, 20, Point);
    // Moved by hand, so that two units of different kinds share one tile and only the search order
    // decides which is met.
    Unit(FireKind).Vehicle->SetActorLocation(Point);
    Unit(PoliceKind).Vehicle->SetActorLocation(Point);

    // A unit of another kind met first ends the search without a release. The police car on the
    // same tile is not looked for behind the fire truck, and it keeps its state.
    EXPECT_FALSE(Traffic->ReleaseUnitAtTile(PoliceKind, 36, 20)) << "the fire truck is met first";
    EXPECT_FALSE(Traffic->ReleaseUnitAtTile(FireKind, 35, 30)) << "nothing within the search";
    EXPECT_FALSE(Traffic->ReleaseUnitAtTile(FireKind, -1, 20));
    EXPECT_FALSE(Traffic->ReleaseUnitAtTile(3, 35, 20));
    EXPECT_EQ(Unit(PoliceKind).State, EState::EnRoute);
    // The tile asked for is one off on both axes, so release searches around it and does not need
    // an exact hit. A released unit is not removed: it turns round and gets its home tile as
    // target.
    EXPECT_TRUE(Traffic->ReleaseUnitAtTile(FireKind, 36, 21));
    EXPECT_EQ(Unit(FireKind).State, EState::Returning);
    EXPECT_EQ(FIntPoint(Unit(FireKind).TargetTileX, Unit(FireKind).TargetTileY), FIntPoint(11, 20));

    // An ambulance whose vehicle vanished is freed at its next step.
    Unit(HospitalKind).Vehicle->Destroy();
    // Called directly so that only this slot is stepped and the other two units stay where they
    // were placed.
    Traffic->UpdateDispatchUnit(EVertigyroStationKind::Hospital, StationUnitSlotsPerKind - 1, FrameSeconds);
    EXPECT_EQ(Unit(HospitalKind).State, EState::Free);
    EXPECT_EQ(Traffic->StationSites[HospitalKind][0].UnitsOut, 0);

    // Held separately because the slot gives up its vehicle on release, and the test still has to
    // see that the actor was destroyed.
    const TWeakObjectPtr<AVertigyroGroundAgent> Truck = Unit(FireKind).Vehicle;
    Traffic->SpotlightTile = FIntPoint(35, 20);
    // Two, not three: the returning fire truck still counts as out, while the ambulance was freed
    // above. The spotlight tile is reset to (-1, -1) by the same call.
    EXPECT_EQ(Traffic->ReleaseAllStationUnits(), 2);
    EXPECT_EQ(Traffic->SpotlightTile, FIntPoint(-1, -1));
    EXPECT_FALSE(Truck.IsValid());
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        EXPECT_EQ(Traffic->StationSites[Kind][0].UnitsOut, 0) << Kind;
        for (const FVertigyroStationUnit& Slot : Traffic->StationUnits[Kind])
        {
            EXPECT_EQ(Slot.State, EState::Free) << Kind;
        }
    }
    // With every slot free a second call finds nothing to do.
    EXPECT_EQ(Traffic->ReleaseAllStationUnits(), 0);
}

TEST_F(VertigyroTrafficDispatchTest, AFireTruckDrivesToTheFireSpraysItForThreeMinutesAndDrivesHome)
{
    AddStation(FireKind, 10);
    Build();
    AStationSceneMissions* const Missions = AddMissions();
    FVector FirePoint;
    Traffic->TileToWorld(40, 22, FirePoint);
    // World point, tile and event id in that order. The point lies 300 above the ground so that
    // the spray's target can be told from the tile's own position.
    Missions->Fire = {FirePoint + FVector(0.0, 0.0, 300.0), 40, 22, 7};

    // From (40, 22) the spiral's first road tile is (39, 20).
    ASSERT_EQ(Traffic->DispatchStationUnit(FireKind, 40, 22, false), 4);
    FVertigyroStationUnit& Truck = Unit(FireKind);
    ASSERT_TRUE(TickUntil(Truck, EState::OnScene, 120.0f)) << "stuck at " << VehicleTile(Truck).X;
    EXPECT_EQ(VehicleTile(Truck), FIntPoint(39, 20));
    EXPECT_FALSE(Truck.Vehicle->HasMoveTarget());
    // Arriving and spraying are separate steps: the frame that brings the truck on scene sends no
    // water.
    EXPECT_TRUE(Missions->Sprays.empty());

    // One frame to find the fire and 20 to spray it, 1.05 s in all.
    World.Tick(21, FrameSeconds);
    EXPECT_TRUE(Truck.bHasFire);
    EXPECT_EQ(Truck.EventId, 7);
    EXPECT_EQ(FIntPoint(Truck.SceneTileX, Truck.SceneTileY), FIntPoint(40, 22));
    // The first frame on scene finds the fire; every frame after it sprays, one every 0.05 s.
    ASSERT_EQ(Missions->Sprays.size(), 20u);
    for (size_t Index = 1; Index < Missions->Sprays.size(); ++Index)
    {
        EXPECT_NEAR(Missions->Sprays[Index].WorldSeconds - Missions->Sprays[Index - 1].WorldSeconds, FrameSeconds,
                    1e-4);
    }
    EXPECT_EQ(Missions->Sprays.back().Target, Missions->Fire.WorldPoint);
    // The nozzle base handed over is the truck's own position, within a centimetre.
    EXPECT_LT(FVector::Dist(Missions->Sprays.back().NozzleBase, Truck.Vehicle->GetActorLocation()), 1.0);

    // 180 s from its arrival it leaves.
    World.Tick(static_cast<int32>(178.0f / FrameSeconds), FrameSeconds);
    EXPECT_EQ(Truck.State, EState::OnScene);
    ASSERT_TRUE(TickUntil(Truck, EState::Returning, 1.5f));
    const TWeakObjectPtr<AVertigyroGroundAgent> Vehicle = Truck.Vehicle;
    // Noted before each tick, because once the unit is free its vehicle is gone and VehicleTile
    // can only answer (-1, -1).
    FIntPoint LastSeen = VehicleTile(Truck);
    // At most 2400 frames of 0.05 s, which is 120 s for the way home.
    for (int32 Frame = 0; Frame < 2400 && Truck.State != EState::Free; ++Frame)
    {
        LastSeen = VehicleTile(Truck);
        World.Tick(1, FrameSeconds);
    }
    EXPECT_EQ(Truck.State, EState::Free) << "stuck at " << LastSeen.X;
    // The home road tile is x = 11, so one tile to the east of it is still accepted as being at
    // the station.
    EXPECT_LE(LastSeen.X, 12) << "it vanished on the way, not at its station";
    EXPECT_FALSE(Vehicle.IsValid());
    EXPECT_EQ(Traffic->StationSites[FireKind][0].UnitsOut, 0);
}

TEST_F(VertigyroTrafficDispatchTest, APoliceCarChasesTheSpotlightOntoThePursuitTargetAndCatchesIt)
{
    AddStation(PoliceKind, 10);
    Build();
    AStationSceneMissions* const Missions = AddMissions();
    // The pursued car has its own tick off, so its position and its stopped flag change only when
    // the test or the traffic system changes them.
    AVertigyroGroundAgent* const Speeder = StandingCar(FIntPoint(30, 20));
    Speeder->MakePursuitVehicle();
    Speeder->RoleEventId = 3;
    Traffic->SpotlightTile = FIntPoint(30, 20);

    // Sent as a chase, which keeps updating its target while it drives instead of holding the tile
    // it was given.
    ASSERT_EQ(Traffic->DispatchStationUnit(PoliceKind, 30, 20, true), 4);
    FVertigyroStationUnit& Car = Unit(PoliceKind);
    World.Tick(1, FrameSeconds);
    EXPECT_TRUE(Speeder->bStopping) << "pulled over while the chase is near its target";

    // The speeder moves on under the spotlight, and the chase follows it.
    FVector Point;
    Traffic->TileToWorld(45, 20, Point);
    Speeder->SetActorLocation(Point);
    // The light is put one tile beside the speeder on purpose. The chase has to aim at the car
    // near the light, x = 45, and not at the lit tile itself, x = 44.
    Traffic->SpotlightTile = FIntPoint(44, 20);
    World.Tick(1, FrameSeconds);
    EXPECT_EQ(FIntPoint(Car.TargetTileX, Car.TargetTileY), FIntPoint(45, 20));

    // Stopped when the police car arrives: caught, and an officer on foot after it.
    Speeder->bStopped = true;
    ASSERT_TRUE(TickUntil(Car, EState::OnScene, 120.0f)) << "stuck at " << VehicleTile(Car).X;
    World.Tick(1, FrameSeconds);
    // Stopped with the police still on their way, it was waiting for them.
    ASSERT_FALSE(Missions->Notices.empty());
    EXPECT_EQ(Missions->Notices.back(), 38);
    // Code 38 comes last, and whatever was sent before it is code 33. The number of 33s depends on
    // how long the drive took, so only their share of the list is checked.
    EXPECT_EQ(std::count(Missions->Notices.begin(), Missions->Notices.end(), 33),
              static_cast<std::ptrdiff_t>(Missions->Notices.size()) - 1);
    // Once caught the car is no longer a target, so another chase cannot pick it up again.
    EXPECT_FALSE(Speeder->bPursuitVehicle);
    EXPECT_FALSE(Speeder->bPursuitTarget);
    // Marks the scene work as done; the single person request below shows that one officer was
    // asked for.
    EXPECT_TRUE(Car.bSceneActionDone);
    ASSERT_EQ(Scene().PersonRequests.size(), 1u);
    const AStationSceneTraffic::FPersonRequest& Officer = Scene().PersonRequests[0];
    EXPECT_EQ(Officer.PersonState, 14) << "after a pursuit target";
    EXPECT_EQ(Officer.BehaviorClass, static_cast<int32>(EVertigyroBehaviorClass::Cop));
    EXPECT_EQ(Officer.Tile, FIntPoint(45, 20));
    EXPECT_EQ(Officer.FigureName, "Kopp");
    EXPECT_TRUE(Car.bOfficerOut);
    ASSERT_NE(Car.Officer.Get(), nullptr);

    // The officer gone and nobody of attribute 23 about: home.
    Car.Officer->SetActorHiddenInGame(true);
    World.Tick(1, FrameSeconds);
    EXPECT_EQ(Car.State, EState::Returning);
    EXPECT_FALSE(Car.bOfficerOut);
}

TEST_F(VertigyroTrafficDispatchTest, AParamedicReportingBackSendsItsAmbulanceHomeAndARobberTellsItsCar)
{
    AddStation(HospitalKind, 10);
    Build();
    // Only three tiles from the home tile (11, 20), so the drive is short.
    ASSERT_EQ(Traffic->DispatchStationUnit(HospitalKind, 14, 20, false), 4);
    FVertigyroStationUnit& Ambulance = Unit(HospitalKind);
    ASSERT_TRUE(TickUntil(Ambulance, EState::OnScene, 60.0f));
    // The paramedic is asked for in the step after arrival, so one more frame is needed before the
    // request can be checked.
    World.Tick(1, FrameSeconds);
    ASSERT_EQ(Scene().PersonRequests.size(), 1u);
    EXPECT_EQ(Scene().PersonRequests[0].PersonState, EVertigyroPersonState::HospitalWorker);
    EXPECT_EQ(Scene().PersonRequests[0].BehaviorClass, static_cast<int32>(EVertigyroBehaviorClass::Medic));
    EXPECT_EQ(Scene().PersonRequests[0].FigureName, "Medik");
    AVertigyroGroundAgent* const Paramedic = Ambulance.Paramedic.Get();
    ASSERT_NE(Paramedic, nullptr);
    // This link leads from a person back to the vehicle it belongs to. A report of return follows
    // it to find the unit concerned.
    EXPECT_EQ(Paramedic->PostTarget.Get(), Ambulance.Vehicle.Get());

    AVertigyroGroundAgent* const Robber = Traffic->GetWorld()->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* const Getaway = StandingCar(FIntPoint(40, 20));
    // The same report serves two roles. When the person's post target is a car with the robber
    // role, the car receives the flag and the code, and no station unit is touched, so the
    // ambulance stays on scene.
    Getaway->bRobberRole = true;
    Robber->PostTarget = Getaway;
    Traffic->OnStationUnitReturned(Robber, 6);
    EXPECT_TRUE(Getaway->bRobberReturned);
    EXPECT_EQ(Getaway->RobberReturnCode, 6);
    EXPECT_EQ(Ambulance.State, EState::OnScene);

    // Through the person's own report, as its program makes it.
    Paramedic->ReportStationUnitReturned(1);
    EXPECT_TRUE(Paramedic->bUnitReturned);
    EXPECT_EQ(Ambulance.State, EState::Returning);
    // The slot lets go of the paramedic as it leaves.
    EXPECT_EQ(Ambulance.Paramedic.Get(), nullptr);
}

TEST_F(VertigyroTrafficDispatchTest, AVehicleThatReachesAPathNodeOnItsOwnDrivesOnToTheNext)
{
    AddStation(FireKind, 10);
    Build();
    // The unit step runs after the vehicle's own tick, so the vehicle comes within its own arrival
    // radius of each node before the step sees it near: it must drive on, not route afresh from
    // the node it stands on.
    Traffic->SetActorTickEnabled(false);
    ASSERT_EQ(Traffic->DispatchStationUnit(FireKind, 30, 20, false), 4);
    FVertigyroStationUnit& Truck = Unit(FireKind);
    // At most 3600 frames of 1/60 s, one minute. The shorter frame makes the vehicle move less per
    // step, so it stops at a node before the unit step looks at it.
    for (int32 Frame = 0; Frame < 60 * 60 && Truck.State != EState::OnScene; ++Frame)
    {
        World.Tick(1, 1.0f / 60.0f);
        Traffic->UpdateDispatchUnit(EVertigyroStationKind::Fire, StationUnitSlotsPerKind - 1, 1.0f / 60.0f);
    }
    EXPECT_EQ(Truck.State, EState::OnScene) << "stuck at " << VehicleTile(Truck).X;
    EXPECT_EQ(VehicleTile(Truck), FIntPoint(30, 20));
}

TEST(VertigyroTrafficSpotlight, AVehicleIsLitWithinTheSpotRadiusOfItsSizeClassWhileTheSpotlightHitsTheGround)
{
    FTestWorld World;
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    AVertigyroGroundAgent* const Car = World->SpawnActor<AVertigyroGroundAgent>();
    // 400 cm tiles: 6.25 cm an original unit, so radii of 300, 450 and 600 cm.
    struct FCase
    {
        int32 SizeClass;
        double OffsetCm;
        bool bOnGround;
        bool bLit;
    };
    // Pairs one centimetre inside and outside the radius pin it down for classes 0 and 2. Classes
    // 3 and -1 have no radius and light nothing even at the centre, and the last case shows that a
    // light off the ground does the same.
    for (const FCase& Case : {FCase{0, 299.0, true, true},
                              {0, 301.0, true, false},
                              {1, 449.0, true, true},
                              {2, 599.0, true, true},
                              {2, 601.0, true, false},
                              {3, 0.0, true, false},
                              {-1, 0.0, true, false},
                              {2, 0.0, false, false}})
    {
        Traffic->SetSpotlightState(FVector(1000.0, 2000.0, 0.0), Case.SizeClass, Case.bOnGround);
        // Height does not count.
        Car->SetActorLocation(FVector(1000.0 + Case.OffsetCm * 0.6, 2000.0 + Case.OffsetCm * 0.8, 900.0));
        EXPECT_EQ(Traffic->IsInSpotlight(Car), Case.bLit) << Case.SizeClass << " " << Case.OffsetCm;
    }
}
