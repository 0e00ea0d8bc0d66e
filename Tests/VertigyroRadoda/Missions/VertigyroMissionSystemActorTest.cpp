/*
 * Drives the mission system actor through its host calls, its frame, its sessions and its events,
 * first in a world without traffic and then on a small test city. The subclasses below replace the
 * actor, the persons and the traffic where a test must see the order of calls or decide where
 * people stand and when spawning fails. Tests on the city begin play first and often reset the
 * session to pending, which holds the frame's services back. They then write straight into the
 * director's event and flame tables and call the actor. Several predict or preserve the director's
 * random seed, because its draws are part of the behaviour checked.
 */
#include "Missions/VertigyroMissionSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Cities/MissionSystemCity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Writes down the frame's services in the order the actor runs them.
class AVertigyroLoggingMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AVertigyroLoggingMissionSystem, AVertigyroMissionSystemActor)

public:
    // None of the overrides calls its base, so a frame leaves only these names and the services
    // have no effect. The list grows until a test clears it.
    std::vector<std::string> Steps;
    void TickTransportPassengers(float) override { Steps.push_back("Transport"); }
    void TickRescuePassengers(float) override { Steps.push_back("Rescue"); }
    void TickMedevacHandoffs(float) override { Steps.push_back("Medevac"); }
    void TickPendingIgnitions(float) override { Steps.push_back("Ignitions"); }
    void UpdateFireRendering(float) override { Steps.push_back("FireRendering"); }
    void UpdateFireLoopSound() override { Steps.push_back("FireLoop"); }
    void UpdateSirensAndHose(float) override { Steps.push_back("Sirens"); }
    void UpdateRiotTracing(float) override { Steps.push_back("Riot"); }
    void TickLevelCompletion(float) override { Steps.push_back("LevelCompletion"); }
    void AgeMessageLog(float) override { Steps.push_back("MessageLog"); }
    void UpdateMarkerOverlay(float) override { Steps.push_back("Markers"); }
};
IMPLEMENT_CLASS(AVertigyroLoggingMissionSystem);

// A person that stands where the test says.
class AVertigyroPlacedAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AVertigyroPlacedAgent, AVertigyroGroundAgent)

public:
    FIntPoint Tile{-1, -1};
    // A negative X means that the person has no tile. The outputs are written even then, so a
    // caller must go by the result.
    bool GetAgentTile(int32& OutTileX, int32& OutTileY) override
    {
        OutTileX = Tile.X;
        OutTileY = Tile.Y;
        return Tile.X >= 0;
    }
};
IMPLEMENT_CLASS(AVertigyroPlacedAgent);

// Places event persons by script: rioters succeed while Budget lasts, then only on other tiles.
class AVertigyroScriptedTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AVertigyroScriptedTraffic, AVertigyroTrafficSystemActor)

public:
    // Number of spawns before the traffic runs dry; by default that is out of reach. With 15, the
    // fifteenth spawn brings it to 0 and notes its tile, and from then on that tile alone is
    // refused.
    int32 Budget = std::numeric_limits<int32>::max();
    FIntPoint ExhaustedTile{-1, -1};
    // Given to every person spawned, whatever tile was asked for, so a test can have someone stand
    // away from the event.
    FIntPoint PersonTile{-1, -1};
    std::vector<AVertigyroPlacedAgent*> Spawned;

    bool SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX, int32 TileY, int32 EventId,
                                 const std::string& FigureName, AVertigyroGroundAgent*& OutPerson) override
    {
        (void)PersonState, (void)BehaviorClass, (void)EventId, (void)FigureName;
        OutPerson = nullptr;
        if (Budget <= 0 && FIntPoint(TileX, TileY) == ExhaustedTile)
        {
            return false;
        }
        // The first half of the condition matters: once the budget is 0, spawns on other tiles
        // neither take it below zero nor move the exhausted tile.
        if (Budget > 0 && --Budget == 0)
        {
            ExhaustedTile = FIntPoint(TileX, TileY);
        }
        AVertigyroPlacedAgent* const Person = GetWorld()->SpawnActor<AVertigyroPlacedAgent>();
        Person->Tile = PersonTile;
        // Kept in order of spawning, including persons destroyed later, so a test can tell two
        // events' people apart by index.
        Spawned.push_back(Person);
        OutPerson = Person;
        return true;
    }
};
IMPLEMENT_CLASS(AVertigyroScriptedTraffic);

namespace
{
constexpr uint8 HouseCode = 113;
constexpr uint8 ShopCode = 150;
constexpr int32 RiotFlags = 0x1000;

// Counts over the half-open range from First to Last, so the people of a first event can be
// counted apart from those spawned after them. A person already being destroyed no longer counts.
int32 CountLive(const std::vector<AVertigyroPlacedAgent*>& Agents, size_t First, size_t Last)
{
    int32 Live = 0;
    for (size_t Index = First; Index < Last; ++Index)
    {
        Live += IsValid(Agents[Index]) && !Agents[Index]->IsActorBeingDestroyed() ? 1 : 0;
    }
    return Live;
}

// Looks row by row for a tile of category 7. Each row starts again at FromX, so only the rectangle
// from the given corner to the far edge of the map is searched, and tiles left of FromX are never
// returned. Without a hit the result is (-1, -1), which callers test by X or Y.
FIntPoint FindRoadTile(const FMissionSystemCity& Test, int32 FromX, int32 FromY)
{
    for (int32 Y = FromY; Y < 128; ++Y)
    {
        for (int32 X = FromX; X < 128; ++X)
        {
            if (GetTileCodeCategory(Test.Traffic->GetTileBuildingCode(X, Y)) == 7)
            {
                return FIntPoint(X, Y);
            }
        }
    }
    return FIntPoint(-1, -1);
}

// Counts the live slots of effect type 4, the pieces that a demolition throws. The slot must be
// live, as a free one may still carry its old type.
int32 CountDebris(const UVertigyroParticleFXComponent& Pool)
{
    int32 Count = 0;
    for (const FVertigyroEffectSlot& Slot : Pool.Slots)
    {
        Count += Slot.bLive && Slot.EffectType == 4 ? 1 : 0;
    }
    return Count;
}
} // namespace

// There is no traffic actor in this world, so each call has to answer without one. The outputs are
// set to other values first, to show which calls write them and which leave them alone.
TEST(VertigyroMissionSystemActor, WithoutTrafficEveryHostCallAnswersItsNeutralValue)
{
    FTestWorld World(false);
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    World->BeginPlay();
    EXPECT_EQ(Missions->GetRootComponent(), static_cast<USceneComponent*>(Missions->FireRenderComponent));
    EXPECT_EQ(Missions->FireSmokeComponent->GetAttachParent(),
              static_cast<USceneComponent*>(Missions->FireRenderComponent));
    EXPECT_EQ(Missions->GetTrafficSystem(), nullptr);
    // The ambient vehicles are made once and then kept.
    AVertigyroAmbientVehiclesActor* const Ambient = Missions->GetAmbientVehiclesActor();
    ASSERT_NE(Ambient, nullptr);
    EXPECT_EQ(Missions->GetAmbientVehiclesActor(), Ambient);

    EXPECT_EQ(Missions->GetTileBuildingCode(10, 10), 0);
    EXPECT_EQ(Missions->GetBuildingSize(10, 10), 1);
    EXPECT_EQ(Missions->GetRoofHeight(10, 10), 0);
    int32 X = 3;
    int32 Y = 4;
    // No road can be looked up without traffic, so the tile asked for comes back as free.
    EXPECT_TRUE(Missions->FindFreeTileNear(30, 40, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(30, 40));
    // Fails, yet still writes the middle of the 128 by 128 map, so a caller that ignores the
    // result has a tile on the map.
    EXPECT_FALSE(Missions->GetPlayerViewTile(X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(64, 64));
    // Reset, or the (64, 64) left by the call above would satisfy the next check.
    X = Y = 0;
    EXPECT_FALSE(Missions->GetPlayerPawnTile(X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(64, 64));
    EXPECT_FALSE(Missions->IsPlayerOnFoot());
    EXPECT_FALSE(Missions->SpawnEventPerson(10, 9, 5, 5, 0));
    EXPECT_FALSE(Missions->PickCarFireVehicle(0, X, Y));
    EXPECT_FALSE(Missions->StartPlaneCrash(0));
    X = 7;
    Y = 8;
    // This one differs from the player queries: on failure it leaves the outputs as they were.
    EXPECT_FALSE(Missions->FindRiotCentre(0, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(7, 8));
    EXPECT_EQ(Missions->DouseCarsAt(FVector::ZeroVector, 65536), 0);
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(FVector::ZeroVector), 0);
    Missions->FirebombAtWorldPoint(FVector::ZeroVector);
    EXPECT_TRUE(Missions->PendingIgnitions.empty());
    const uint32 Seed = Missions->Director.Seed;
    Missions->DemolishBuilding(10, 10, 4);
    // An unchanged seed means that no random number was drawn for a tile without a building.
    EXPECT_EQ(Missions->Director.Seed, Seed);
}

TEST(VertigyroMissionSystemActor, OnTheCityTheHostReadsTilesRoofsAndThePlayer)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    const FIntPoint House = Test.FindTileWithCode(HouseCode);
    const FIntPoint Road = FindRoadTile(Test, 0, 0);
    ASSERT_GE(House.X, 0);
    ASSERT_GE(Road.X, 0);
    EXPECT_EQ(Missions->GetTileBuildingCode(House.X, House.Y), HouseCode);
    EXPECT_TRUE(Test.Traffic->IsRoadTile(Road.X, Road.Y));
    EXPECT_FALSE(Test.Traffic->IsRoadTile(House.X, House.Y));
    // A tile off the map is no road; it must be answered and not used as an index.
    EXPECT_FALSE(Test.Traffic->IsRoadTile(-1, 0));
    // A house roof stands above its tile; a road does not.
    const int32 Roof = Missions->GetRoofHeight(House.X, House.Y);
    EXPECT_GT(Roof, 0);
    double RoofZ = 0.0;
    ASSERT_TRUE(Missions->TraceFireSurface(Test.TileCentre(House.X, House.Y), RoofZ));
    // The height is the rise of the traced roof above the tile's centre, times 10485.76 and cut to
    // a whole number. A roof 100 units up would give 1048576, which is 16 << 16.
    EXPECT_EQ(Roof, static_cast<int32>((RoofZ - Test.TileCentre(House.X, House.Y).Z) * 10485.76));
    EXPECT_EQ(Missions->GetRoofHeight(Road.X, Road.Y), 0);
    // The map's tiles run from 0 to 127, so X = 128 is just outside and counts as height 0.
    EXPECT_EQ(Missions->GetRoofHeight(128, 0), 0);
    // Off a road the tile is free as it is.
    int32 X = -1;
    int32 Y = -1;
    EXPECT_TRUE(Missions->FindFreeTileNear(House.X, House.Y, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), House);

    Test.Pilot->SetActorLocation(Test.TileCentre(House.X, House.Y));
    EXPECT_TRUE(Missions->GetPlayerPawnTile(X, Y));
    EXPECT_EQ(FIntPoint(X, Y), House);
    EXPECT_TRUE(Missions->IsPlayerOnFoot());
    // The pawn still stands on the house, but the player no longer possesses it. Both answers come
    // from the possessed pawn, so the tile falls back to the middle of the map.
    Test.Player->UnPossess();
    EXPECT_FALSE(Missions->IsPlayerOnFoot());
    EXPECT_FALSE(Missions->GetPlayerPawnTile(X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(64, 64));
}

TEST(VertigyroMissionSystemActor, DemolitionShedsDebrisByTheBuildingSizeFromTheDirectorsDraws)
{
    FMissionSystemCity Test;
    Test.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    UVertigyroParticleFXComponent* const Pool = Missions->FireSmokeComponent;

    // Nothing to demolish: no draw, no dust, no debris.
    const FIntPoint Road = FindRoadTile(Test, 0, 0);
    const uint32 Seed = Missions->Director.Seed;
    Missions->DemolishBuilding(Road.X, Road.Y, 1);
    EXPECT_EQ(Missions->Director.Seed, Seed);
    EXPECT_EQ(CountDebris(*Pool), 0);
    EXPECT_EQ(Pool->CountLiveEffects(7), 0);

    const struct
    {
        uint8 Code;
        int32 Size;
        int32 MinPieces;
        int32 MaxPieces;
    } Cases[] = {{HouseCode, 1, 3, 3}, {ShopCode, 4, 3, 6}};
    // The number of pieces is 3 plus a draw modulo the size. Size 1 always leaves a remainder of 0
    // and so gives 3 pieces; size 4 gives 3 to 6.
    for (const auto& Case : Cases)
    {
        const FIntPoint Tile = Test.FindTileWithCode(Case.Code);
        ASSERT_GE(Tile.X, 0);
        // Debris of the case before may still be live in the pool, so only the increase is
        // compared.
        const int32 Before = CountDebris(*Pool);
        // A copy by value: drawing from it predicts the numbers that the actor is about to draw
        // and leaves the real generator where it is.
        FVertigyroMissionDirector Replica = Missions->Director;
        const int32 Expected = 3 + Replica.DrawRandom() % Case.Size;
        // Each piece costs three draws. Five pieces, for example, make 1 + 15 = 16 draws in all,
        // and the seeds below agree only if the demolition took exactly that many.
        for (int32 Draw = 0; Draw < 3 * Expected; ++Draw)
        {
            Replica.DrawRandom();
        }
        Missions->DemolishBuilding(Tile.X, Tile.Y, Case.Size);
        const int32 Pieces = CountDebris(*Pool) - Before;
        EXPECT_EQ(Pieces, Expected) << int32(Case.Code);
        EXPECT_GE(Pieces, Case.MinPieces);
        EXPECT_LE(Pieces, Case.MaxPieces);
        // The debris used the director's own generator: the next draw follows on.
        EXPECT_EQ(Missions->Director.Seed, Replica.Seed);
        // Demolition also clears the tile, whose code then reads 0, the same as a tile without a
        // building.
        EXPECT_EQ(Missions->GetTileBuildingCode(Tile.X, Tile.Y), 0);
        EXPECT_GT(Pool->CountLiveEffects(7), 0);
    }
}

// Uses the logging subclass to compare the whole list of services in a frame, so a missing, added
// or moved service fails. The cast is valid because the fixture was given that class to spawn.
TEST(VertigyroMissionSystemActor, TheFrameRunsItsServicesInOrderAndOnlyCityJobsCompleteLevels)
{
    FMissionSystemCity Test(AVertigyroLoggingMissionSystem::StaticClass());
    auto* const Missions = static_cast<AVertigyroLoggingMissionSystem*>(Test.Missions);
    Test.BeginPlay();
    ASSERT_EQ(Missions->Director.CareerCities.size(), 3u);

    // A fresh actor starts city jobs at career city 0 on its first frame.
    Test.Tick(1);
    EXPECT_EQ(Missions->SessionMode, EVertigyroMissionSessionMode::CityJobs);
    EXPECT_EQ(Missions->Director.ActiveCityIndex, 0);
    const std::vector<std::string> CityJobs = {"Transport",       "Rescue",     "Medevac", "Ignitions",
                                               "FireRendering",   "FireLoop",   "Sirens",  "Riot",
                                               "LevelCompletion", "MessageLog", "Markers"};
    EXPECT_EQ(Missions->Steps, CityJobs);
    // One step of the fixture's default length. The time advances outside the logged services,
    // which here do nothing.
    EXPECT_FLOAT_EQ(Missions->ElapsedSeconds, 0.05f);

    Missions->StartFreeRoam(1);
    Missions->Steps.clear();
    Test.Tick(1);
    std::vector<std::string> FreeRoam = CityJobs;
    // Index 8 is "LevelCompletion", the single service that free roam leaves out. The others keep
    // their order.
    FreeRoam.erase(FreeRoam.begin() + 8);
    EXPECT_EQ(Missions->Steps, FreeRoam);

    // Held pending, nothing runs until a start.
    Missions->ResetSessionToPending();
    Missions->Steps.clear();
    const float Elapsed = Missions->ElapsedSeconds;
    Test.Tick(5);
    EXPECT_TRUE(Missions->Steps.empty());
    // While the session is pending even the clock stands still, so waiting does not count as time
    // played.
    EXPECT_EQ(Missions->ElapsedSeconds, Elapsed);
}

// One long sequence on a single actor: each start builds on the career log and the pending
// transfer left by the step before, so the order of the blocks matters.
TEST(VertigyroMissionSystemActor, SessionsClampTheCitySilenceTheSchedulerAndOpenTheCareer)
{
    FMissionSystemCity Test;
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Test.BeginPlay();
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(Test.World.GameInstance);
    ASSERT_NE(Career, nullptr);

    // Beyond the table: the last city.
    Missions->StartCityJobs(99, false);
    // Three cities are loaded, so 99 is held to the last index, 2. Below, -5 is held to 0 in the
    // same way.
    EXPECT_EQ(Missions->Director.ActiveCityIndex, 2);
    EXPECT_EQ(Missions->Director.Tier, 3);
    EXPECT_EQ(Missions->Director.Money, 1000);
    ASSERT_FALSE(Career->LogEntries.empty());
    EXPECT_EQ(Career->LogEntries.back().Text, "Entered City: City2, tier 3");
    EXPECT_EQ(Career->LogEntries.size(), 1u) << "a new career";

    // Free roam keeps the city's other settings but schedules nothing.
    Missions->StartFreeRoam(-5);
    EXPECT_EQ(Missions->Director.ActiveCityIndex, 0);
    // Free roam zeroes this one parameter, which keeps the scheduler silent; Ctrl9 is checked
    // because it must stay as the city set it.
    EXPECT_EQ(Missions->Director.ActiveParams.Ctrl1, 0.0f);
    EXPECT_EQ(Missions->Director.ActiveParams.Ctrl9, 5000);
    EXPECT_FALSE(Missions->Director.ScheduleEventNow());
    Test.Tick(200, 1.0f);
    // Ids are handed out in sequence, so a next id still at 0 after 200 steps of a second shows
    // that no event was created.
    EXPECT_EQ(Missions->Director.NextEventId, 0);

    // A city transfer pays its cash into city jobs only and keeps the career.
    Career->AddLogEntry(EVertigyroCareerLogKind::Purchase, "Bought", 0, 0.0f);
    FVertigyroCareerCityTransfer Transfer;
    Transfer.Cash = 4321;
    Career->SetPendingCityTransfer(Transfer);
    Missions->StartFreeRoam(1);
    // Free roam starts with the usual money and takes the log back to one entry. It also leaves
    // the transfer pending, since the city jobs start below still receives it.
    EXPECT_EQ(Missions->Director.Money, 1000);
    EXPECT_EQ(Career->LogEntries.size(), 1u);
    Career->AddLogEntry(EVertigyroCareerLogKind::Purchase, "Bought", 0, 0.0f);
    Missions->StartCityJobs(1, false);
    EXPECT_EQ(Missions->Director.Money, 4321);
    // The log is kept this time: the one entry left by free roam, the new "Bought" and the entry
    // for the city make three.
    EXPECT_EQ(Career->LogEntries.size(), 3u);
    EXPECT_EQ(Career->LogEntries.back().Text, "Entered City: City1, tier 2");

    // A single mission is the one event asked for.
    const int32 Id = Missions->StartSingleMission(0, 0x1);
    EXPECT_EQ(Missions->SessionMode, EVertigyroMissionSessionMode::SingleMission);
    EXPECT_NE(Id, -1);
    // Exactly one event carries the flag, and it is the one whose id was returned, so the start
    // scheduled nothing else of that kind.
    EXPECT_EQ(Missions->CountEventsWithFlags(0x1), 1);
    EXPECT_EQ(Missions->FindEventIdWithFlags(0x1), Id);
}

// Writes events and flames straight into the director's tables, so the nearest-event searches and
// the flame heights run on known positions.
TEST(VertigyroMissionSystemActor, EventQueriesMeasureTileDistanceAndFlameHeights)
{
    FMissionSystemCity Test;
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Test.BeginPlay();
    Missions->ResetSessionToPending();
    FVertigyroMissionDirector& Director = Missions->Director;
    const auto Place = [&Director](int32 Index, int32 Id, int32 Flags, int32 X, int32 Y)
    {
        FVertigyroMissionEvent& Event = Director.Events[Index];
        // The whole slot is reset first, so no target or other value from earlier use reaches the
        // queries.
        Event = FVertigyroMissionEvent();
        Event.bActive = true;
        Event.Id = Id;
        Event.TypeFlags = Flags;
        Event.TileX = X;
        Event.TileY = Y;
    };
    // Distance max + min / 2: (12, 10) and (10, 13) are both 3 from (10, 10); the first wins.
    Place(0, 5, 0x800, 12, 10);
    Place(1, 6, 0x800, 10, 13);
    Place(2, 7, 0x20, 14, 14);
    Place(3, 8, 0x10, 30, 30);
    FIntPoint Tile;
    int32 Id = 0;
    EXPECT_TRUE(Missions->FindNearestTrafficJamEvent({10, 10}, 5, Tile, Id));
    EXPECT_EQ(Id, 5);
    EXPECT_EQ(Tile, FIntPoint(12, 10));
    EXPECT_TRUE(Missions->FindNearestRescueEvent({10, 10}, 5, Tile, Id));
    EXPECT_EQ(Id, 7) << "medevac counts as a rescue";
    // The same event is found with a limit of 5 but not with 3. A search without a hit sets the id
    // to -1, so the 7 from the call above does not linger.
    EXPECT_FALSE(Missions->FindNearestRescueEvent({10, 10}, 3, Tile, Id));
    EXPECT_EQ(Id, -1);
    // One beyond the last tile, so the event has no valid target: the query fails and writes (-1,
    // -1).
    Director.Events[2].TargetX = 128;
    int32 X = 0;
    int32 Y = 0;
    EXPECT_FALSE(Missions->GetEventTargetTile(7, X, Y));
    EXPECT_EQ(FIntPoint(X, Y), FIntPoint(-1, -1));

    // Flames: a road tile's and the one next to it.
    const FIntPoint Road = FindRoadTile(Test, 30, 30);
    for (int32 Index : {0, 1, 2})
    {
        FVertigyroMissionFlame& Flame = Director.Flames[Index];
        Flame = FVertigyroMissionFlame();
        // The third flame shares the first one's tile but is inactive. If it were counted, that
        // tile would show 2 and not 1.
        Flame.bActive = Index != 2;
        Flame.TileX = Road.X + (Index == 1 ? 1 : 0);
        Flame.TileY = Road.Y;
    }
    std::vector<FVertigyroFlameTileCount> Counts;
    Missions->CollectFlameTileCounts(Counts);
    ASSERT_EQ(Counts.size(), 2u);
    EXPECT_EQ(Counts[0].X, Road.X);
    EXPECT_EQ(Counts[0].Count, 1);
    FVector Point;
    ASSERT_TRUE(Missions->GetFlameWorldPoint(Director.Flames[0], Point));
    // The first 100 units above the flame do not count: of 110, 10 remain, and 10 * 10485.76 =
    // 104857.6 is answered as 104858.
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(Point + FVector(0.0, 0.0, 110.0)), 104858);
    // At exactly 100 units nothing remains, yet the answer is 1, because 0 is kept for no flame in
    // reach. Reach is measured on each axis by itself: 149 on both is inside, although the
    // straight distance is about 211, while 151 on one axis is outside.
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(Point + FVector(149.0, -149.0, 100.0)), 1) << "never 0";
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(Point + FVector(151.0, 0.0, 100.0)), 0);
    // A NaN position must count as out of reach and not pass the comparisons by accident.
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(FVector(std::nan(""), Point.Y, Point.Z)), 0);
    // Far up the answer is held to int32, not wrapped.
    EXPECT_EQ(Missions->GetHeightAboveNearestFlame(Point + FVector(0.0, 0.0, 1e9)), std::numeric_limits<int32>::max());
}

// Broadcasts the helicopter's own landing event instead of calling the missions directly. That
// also shows that the actor listens to a helicopter spawned before play began.
TEST(VertigyroMissionSystemActor, WaterTheHelicopterLandsDousesTheFlameItHits)
{
    FMissionSystemCity Test;
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    AVertigyroHelicopterPawn* const Helicopter = Test.World->SpawnActor<AVertigyroHelicopterPawn>();
    Test.BeginPlay();
    Missions->ResetSessionToPending();
    FVertigyroMissionDirector& Director = Missions->Director;
    const FIntPoint Road = FindRoadTile(Test, 30, 30);
    constexpr int32 Burning = 100 << 16;
    // A reference into the director's table, so the strength read at the end is the one the
    // missions changed.
    FVertigyroMissionFlame& Flame = Director.Flames[0];
    Flame = FVertigyroMissionFlame();
    Flame.bActive = true;
    Flame.TileX = Road.X;
    Flame.TileY = Road.Y;
    Flame.Strength = Burning;
    // The flame was written into its slot by hand, so the count of active flames has to be kept in
    // step by hand too.
    Director.ActiveFlameCount = 1;
    FVertigyroWaterLanding Landing;
    Landing.bLanded = true;
    ASSERT_TRUE(Missions->GetFlameWorldPoint(Flame, Landing.Point));
    Landing.Tile = Road;
    Landing.Hit.Strength = 8 << 16;

    // Water on the sea side of the hit (no douse) leaves the flame; dousing water weakens it.
    Helicopter->WaterFXComponent->OnWaterLanded.Broadcast(Landing);
    EXPECT_EQ(Flame.Strength, Burning);
    Landing.Hit.bDouse = true;
    Helicopter->WaterFXComponent->OnWaterLanded.Broadcast(Landing);
    EXPECT_LT(Flame.Strength, Burning);
}

TEST(VertigyroMissionSystemActor, IgnitionsBurnDownTheirFuseAndCatchByTier)
{
    FMissionSystemCity Test;
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Test.BeginPlay();
    Missions->ResetSessionToPending();
    const FIntPoint House = Test.FindTileWithCode(HouseCode);
    const FVector Point = Test.TileCentre(House.X, House.Y);

    // Fills the list to its limit, so the next call must be refused and leave the 30 in place.
    for (int32 Index = 0; Index < AVertigyroMissionSystemActor::MaxPendingIgnitions; ++Index)
    {
        EXPECT_TRUE(Missions->AddPendingIgnition(Point, House.X, House.Y, -1));
    }
    EXPECT_FALSE(Missions->AddPendingIgnition(Point, House.X, House.Y, -1)) << "a 31st";
    // The ignition lies on the roof.
    double RoofZ = 0.0;
    ASSERT_TRUE(Missions->TraceFireSurface(Point, RoofZ));
    // The point handed in lies at the tile's centre; the ignition is lifted to the surface that
    // the trace finds there.
    EXPECT_EQ(Missions->PendingIgnitions[0].Location.Z, RoofZ);
    // After 59 seconds every fuse still burns, and the 61 seconds used below are enough to end
    // one.
    Missions->TickPendingIgnitions(59.0f);
    EXPECT_EQ(Missions->PendingIgnitions.size(), 30u);
    EXPECT_GT(Missions->FireSmokeComponent->CountLiveEffects(8) + Missions->FireSmokeComponent->CountLiveEffects(0), 0);
    Missions->PendingIgnitions.clear();

    // Of many ignitions on a free tile, the tier decides how many catch: one in 8 - tier.
    const struct
    {
        int32 Tier;
        int32 Odds;
    } Cases[] = {{1, 7}, {7, 1}, {9, 1}};
    const FVertigyroMissionDirector Clean = Missions->Director;
    for (const auto& Case : Cases)
    {
        int32 Catches = 0;
        for (int32 Try = 0; Try < 30; ++Try)
        {
            // A city without fires each time; the generator runs on.
            const uint32 Seed = Missions->Director.Seed;
            // Copying the clean director back would also put back its seed, and all 30 tries would
            // repeat the same draw. The seed is therefore saved and set again, and the tier comes
            // after the copy, which would overwrite it.
            Missions->Director = Clean;
            Missions->Director.Seed = Seed;
            Missions->Director.Tier = Case.Tier;
            Missions->FirebombAtWorldPoint(Point);
            Missions->TickPendingIgnitions(61.0f);
            Catches += Missions->CountEventsWithFlags(0x1);
        }
        EXPECT_TRUE(Missions->PendingIgnitions.empty());
        if (Case.Odds == 1)
        {
            // Tier 7 gives one in 1. Tier 9 would give 8 - 9 = -1, so the odds are held at one in
            // 1 and every ignition catches.
            EXPECT_EQ(Catches, 30) << Case.Tier;
        }
        else
        {
            // At one in 7, about 4 of 30 catch. The wide bounds allow for chance but still tell
            // this apart from always and never.
            EXPECT_GT(Catches, 0);
            EXPECT_LT(Catches, 15);
        }
    }
}

// A riot that finds too few people is turned down and its id used again. Any rioter left over
// would carry the id of the next event, so the failed riot has to remove its own.
TEST(VertigyroMissionSystemActor, AFailedRiotsPeopleNeverJoinTheNextEventWithItsId)
{
    FMissionSystemCity Test(nullptr, AVertigyroScriptedTraffic::StaticClass());
    auto* const Traffic = static_cast<AVertigyroScriptedTraffic*>(Test.Traffic);
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Test.BeginPlay();
    Missions->ResetSessionToPending();
    Missions->Director.Tier = 4; // riots want more than the 16 least

    const FIntPoint First = FindRoadTile(Test, 0, 0);
    const FIntPoint Second = FindRoadTile(Test, First.X + 5, First.Y + 5);
    ASSERT_GE(Second.X, 0);
    // One below the least size of 16: fifteen rioters appear on the first tile, then that tile is
    // refused and the riot cannot be completed.
    Traffic->Budget = 15;
    const int32 NextId = Missions->Director.NextEventId;
    EXPECT_EQ(Missions->CreateEvent(First.X, First.Y, RiotFlags), -1);
    ASSERT_EQ(Traffic->Spawned.size(), 15u);
    EXPECT_EQ(CountLive(Traffic->Spawned, 0, 15), 0) << "the turned-down riot's rioters go";

    // The budget is used up, but this tile is not the exhausted one, so here spawning succeeds
    // without limit.
    const int32 Id = Missions->CreateEvent(Second.X, Second.Y, RiotFlags);
    EXPECT_EQ(Id, NextId) << "the id given back";
    ASSERT_NE(Id, -1);
    const FVertigyroMissionEvent* const Riot = Missions->Director.FindEvent(Id);
    ASSERT_NE(Riot, nullptr);
    // Counted from index 15, behind the first riot's people, the living must equal the riot's
    // size, so each rioter it counts is one of its own.
    EXPECT_EQ(CountLive(Traffic->Spawned, 15, Traffic->Spawned.size()), Riot->RiotSize);
    EXPECT_GE(Riot->RiotSize, 16);
    EXPECT_EQ(FIntPoint(Riot->TileX, Riot->TileY), Second) << "the centre stays";
    Missions->RemoveMissionAgents(-1);
}

// Roles 10 and 13 are the ends of the range whose person moves the event to the tile where he
// stands. Roles 2 and 14 lie outside it and leave the event where it was.
TEST(VertigyroMissionSystemActor, ACriminalsTileMovesItsEventWithoutReward)
{
    FMissionSystemCity Test(nullptr, AVertigyroScriptedTraffic::StaticClass());
    auto* const Traffic = static_cast<AVertigyroScriptedTraffic*>(Test.Traffic);
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    Test.BeginPlay();
    Missions->ResetSessionToPending();
    FVertigyroMissionEvent& Event = Missions->Director.Events[0];
    Event.bActive = true;
    // The same id is passed to SpawnEventPerson below, which is how the person finds this event.
    Event.Id = 3;
    Event.TypeFlags = 0x8000;
    Event.TileX = Event.TileY = 10;
    const int32 Points = Missions->Director.Points;
    Traffic->PersonTile = FIntPoint(12, 14);
    for (const int32 Role : {2, 10, 13, 14})
    {
        // Put back for each role, or a move made by one role would still show in the next.
        Event.TileX = Event.TileY = 10;
        EXPECT_TRUE(Missions->SpawnEventPerson(Role, 9, 10, 10, 3));
        const bool bFollows = Role >= 10 && Role <= 13;
        EXPECT_EQ(FIntPoint(Event.TileX, Event.TileY), bFollows ? FIntPoint(12, 14) : FIntPoint(10, 10)) << Role;
    }
    // Moving the event is no progress on it, so the score must not change.
    EXPECT_EQ(Missions->Director.Points, Points);
}

TEST(VertigyroMissionSystemActor, ADamagedCareerFileLeavesTheDefaultsAndTheCityStillStarts)
{
    FMissionSystemCity Test;
    // Written before play begins, because the career cities are loaded by then; afterwards the
    // damage would come too late to matter.
    Test.Folder.WriteBytes("Vertigyro/tweak/career.twk", {0xFF, 0x00, '[', 0x80, '=', '\n', 0x01});
    Test.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = Test.Missions;
    EXPECT_TRUE(Missions->Director.CareerCities.empty());
    Test.Tick(1);
    EXPECT_EQ(Missions->SessionMode, EVertigyroMissionSessionMode::CityJobs);
    EXPECT_EQ(Missions->Director.ActiveCityIndex, 0);
    // With no cities loaded there is no last index to hold 7 to, and the start falls back to city
    // 0 instead of failing.
    Missions->StartFreeRoam(7);
    EXPECT_EQ(Missions->Director.ActiveCityIndex, 0);
    EXPECT_EQ(Missions->SessionMode, EVertigyroMissionSessionMode::FreeRoam);
}
