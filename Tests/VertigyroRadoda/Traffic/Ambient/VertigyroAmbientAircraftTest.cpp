/*
 * Drives the two ambient aircraft through spawning, flight, hits, crashes and wrecks in a fixture
 * city. The tests write an aircraft's state directly, run Tick or a single method, then read back
 * the state, the meshes and the text log that the recording missions keep. A crash runs over
 * several updates: a request flag, the fall, then the impact, which clears the active flag and
 * leaves a wreck. Both aircraft share the actor's wreck list and the mission log, so tests clear
 * these before they count entries.
 */
#include "Collision/PrimitiveComponentCollision.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Indices into AirVehicles, and also the values SweepAirVehicles returns for a hit.
constexpr int32 Plane = 0;
constexpr int32 Ufo = 1;

class AmbientAircraftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies use Ambient
        // without checking it again.
        ASSERT_NE(Ambient, nullptr);
        Ambient->EnsureVehicles();
        ASSERT_TRUE(Ambient->bVehiclesCreated);
    }

    // Flying level over the tile's centre, Height above its terrain.
    void FlyOver(int32 Slot, const FIntPoint& Tile, double Height = 2375.0)
    {
        FVertigyroAmbientAirVehicle& Air = Ambient->AirVehicles[Slot];
        ASSERT_TRUE(City.Traffic->TileToWorld(Tile.X, Tile.Y, Air.Location));
        Air.Location.Z += Height;
        Air.TileX = Tile.X;
        Air.TileY = Tile.Y;
        Air.bActive = 1;
        Air.Heading = FVector(1.0, 0.0, 0.0);
        Air.LegDistanceLeft = 200.0f;
        // Writing Location does not move the mesh, so the mesh is placed here as well; the sweeps
        // need both to agree.
        Ambient->SetVehicleMeshTransform(Air.Mesh, Air.Location, Air.Heading, 0.0f, 0.0f);
    }

    // Falls from 200 cm over the tile until the impact.
    void CrashOnto(int32 Slot, const FIntPoint& Tile)
    {
        // A fatal assertion inside a helper ends just that helper, and the calling test goes on
        // with its next line.
        FlyOver(Slot, Tile, 200.0);
        Ambient->AirVehicles[Slot].bCrashRequested = 1;
        // Forty steps of 0.05 s allow two seconds for the fall. The cap stops a fall that does not
        // land from hanging the test, and the assertion after the loop reports it.
        for (int32 Frame = 0; Frame < 40 && Ambient->AirVehicles[Slot].bActive; ++Frame)
        {
            Ambient->UpdateAirVehicle(Slot, 0.05f);
        }
        ASSERT_FALSE(Ambient->AirVehicles[Slot].bActive);
    }

    // Searches column 64 from high Y downwards. Without water there it returns (-1, -1), which the
    // caller has to check.
    FIntPoint FindWaterTile() const
    {
        for (int32 Y = 127; Y >= 0; --Y)
        {
            if (City.Traffic->IsWaterTile(64, Y))
            {
                return FIntPoint(64, Y);
            }
        }
        return FIntPoint(-1, -1);
    }

    // Declared first because the members below are initialised from it, in declaration order.
    FAmbientVehiclesCity Fixture;
    FMissionSystemCity& City = Fixture.City;
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
};

TEST_F(AmbientAircraftTest, TheFirstFrameSpawnsBothAircraftAtTheViewRangeAndTheyLeaveBeyondIt)
{
    // Start is the expected spawn distance from the view tile (64, 64), and Gone the largest
    // distance at which an aircraft is kept. Neither is a fixed share of the range: 24 starts at
    // 12, a half, but 6 starts at 4, two thirds.
    struct FCase
    {
        int32 Range;
        int32 Start;
        int32 Gone;
    };
    for (const FCase& Case : {FCase{24, 12, 16}, FCase{6, 4, 7}})
    {
        SCOPED_TRACE(Case.Range);
        Ambient->ViewRangeTiles = Case.Range;
        for (FVertigyroAmbientAirVehicle& Air : Ambient->AirVehicles)
        {
            Air.bActive = 0;
            // This is time already waited, not time left: at 60 the next tick of 0.05 s is enough
            // for a spawn, which sets it back to 0.
            Air.RespawnSeconds = 60.0f;
        }
        Ambient->Tick(0.05f);
        for (int32 Slot : {Plane, Ufo})
        {
            const FVertigyroAmbientAirVehicle& Air = Ambient->AirVehicles[Slot];
            ASSERT_TRUE(Air.bActive) << Slot;
            EXPECT_FLOAT_EQ(Air.RespawnSeconds, 0.0f);
            const int32 Dx = std::abs(Air.TileX - 64);
            const int32 Dy = std::abs(Air.TileY - 64);
            // The larger offset is the whole start distance and the smaller is 0, so the spawn
            // lies straight along one axis from the view tile and not on a diagonal.
            EXPECT_EQ(std::max(Dx, Dy), Case.Start) << Slot;
            EXPECT_EQ(std::min(Dx, Dy), 0) << Slot;
            EXPECT_TRUE(Air.Mesh->IsVisible());
            float Terrain = 0.0f;
            ASSERT_TRUE(City.Traffic->GetTerrainHeightAt(Air.Location, Terrain));
            EXPECT_NEAR(Air.Location.Z - Terrain, 2375.0, 60.0) << Slot;
            EXPECT_NEAR(Air.Heading.Z, 0.0, 1e-9);
        }
        // At the despawn distance it stays; one tile more and it is gone.
        FVertigyroAmbientAirVehicle& Air = Ambient->AirVehicles[Plane];
        // Just the tile fields are moved, which ties the distance check to them and not to
        // Location. With range 24, tile 80 is kept and tile 81 removed.
        Air.TileX = 64 + Case.Gone;
        Air.TileY = 64;
        Ambient->UpdateAirVehicle(Plane, 0.01f);
        EXPECT_TRUE(Air.bActive);
        Air.TileX = 64 + Case.Gone + 1;
        Ambient->UpdateAirVehicle(Plane, 0.01f);
        EXPECT_FALSE(Air.bActive);
        EXPECT_FALSE(Air.Mesh->IsVisible());
    }
}

TEST_F(AmbientAircraftTest, SpawnsNearTheMapEdgeStayInsideTheClampAndFailWithoutAViewTile)
{
    // From (1, 1) a start toward lower coordinates would leave the map, so it has to be pulled in
    // to 3 to 124, three tiles inside each edge of the 0 to 127 grid.
    for (const FIntPoint View : {FIntPoint(1, 1), FIntPoint(126, 126), FIntPoint(0, 127)})
    {
        Missions->PlayerTile = View;
        for (int32 Try = 0; Try < 8; ++Try)
        {
            ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(Plane));
            const FVertigyroAmbientAirVehicle& Air = Ambient->AirVehicles[Plane];
            EXPECT_GE(Air.TileX, 3);
            EXPECT_LE(Air.TileX, 124);
            EXPECT_GE(Air.TileY, 3);
            EXPECT_LE(Air.TileY, 124);
        }
    }
    Missions->bHasPlayerTile = false;
    Ambient->AirVehicles[Plane].bActive = 0;
    Ambient->AirVehicles[Plane].RespawnSeconds = 61.0f;
    EXPECT_FALSE(Ambient->SpawnAirVehicleNearView(Plane));
    // A failed attempt uses up the wait too, so the next try comes after a new one.
    EXPECT_FLOAT_EQ(Ambient->AirVehicles[Plane].RespawnSeconds, 0.0f);
    // Nor is anything removed for distance without a view tile.
    FlyOver(Ufo, FIntPoint(120, 10));
    // The tile is 120 away from the last view tile, (0, 127), so an outdated view tile still in
    // use would remove the UFO here.
    Ambient->UpdateAirVehicle(Ufo, 0.05f);
    EXPECT_TRUE(Ambient->AirVehicles[Ufo].bActive);
}

TEST_F(AmbientAircraftTest, OneRoundDownsThePlaneWhileTheUfoFallsOnlyToTheTenthMissileAndNeverReturns)
{
    FlyOver(Plane, FIntPoint(64, 60));
    FlyOver(Ufo, FIntPoint(60, 64));
    // Slot 2 lies past the two aircraft and projectile kind 5 is not accepted. Neither call
    // reports anything, since the log compared below holds one entry.
    EXPECT_FALSE(Ambient->ApplyProjectileHitToAirVehicle(2, 3));
    EXPECT_FALSE(Ambient->ApplyProjectileHitToAirVehicle(Plane, 5));
    EXPECT_TRUE(Ambient->ApplyProjectileHitToAirVehicle(Plane, 7));
    EXPECT_TRUE(Ambient->AirVehicles[Plane].bCrashRequested);
    EXPECT_EQ(Missions->Calls, std::vector<std::string>{"notify 48 -1 1 0"});
    // A plane already due to crash refuses further hits.
    EXPECT_FALSE(Ambient->ApplyProjectileHitToAirVehicle(Plane, 7));

    // The UFO accepts a round, so the call returns true, but does not count it. Missiles count,
    // and nine of them still leave it flying.
    EXPECT_TRUE(Ambient->ApplyProjectileHitToAirVehicle(Ufo, 7));
    EXPECT_EQ(Ambient->AirVehicles[Ufo].HitCount, 0);
    for (int32 Missile = 1; Missile <= 9; ++Missile)
    {
        EXPECT_TRUE(Ambient->ApplyProjectileHitToAirVehicle(Ufo, 3));
    }
    EXPECT_FALSE(Ambient->AirVehicles[Ufo].bCrashRequested);
    EXPECT_TRUE(Ambient->ApplyProjectileHitToAirVehicle(Ufo, 3));
    EXPECT_TRUE(Ambient->AirVehicles[Ufo].bCrashRequested);

    // Cleared so that the first entry is the one made when the fall starts, not one left by the
    // hits.
    Missions->Calls.clear();
    Ambient->UpdateAirVehicle(Ufo, 0.05f);
    EXPECT_TRUE(Ambient->AirVehicles[Ufo].bFalling);
    EXPECT_EQ(Missions->Calls.front(), "notify 39 -1 1 0");
    for (int32 Frame = 0; Frame < 200 && Ambient->AirVehicles[Ufo].bActive; ++Frame)
    {
        Ambient->UpdateAirVehicle(Ufo, 0.05f);
    }
    ASSERT_FALSE(Ambient->AirVehicles[Ufo].bActive);
    // Far more than the 60 s that brings an aircraft back in the first test, so the UFO is not
    // simply still waiting.
    Ambient->AirVehicles[Ufo].RespawnSeconds = 1000.0f;
    Ambient->Tick(0.05f);
    EXPECT_FALSE(Ambient->AirVehicles[Ufo].bActive);
}

TEST_F(AmbientAircraftTest, SweepsFindTheNearestMeshAndThePlaneOnTies)
{
    FlyOver(Plane, FIntPoint(64, 64));
    FlyOver(Ufo, FIntPoint(64, 64));
    const FVector Centre = Ambient->AirVehicles[Plane].Location;
    FVector Hit(7.0, 7.0, 7.0);
    // The segment starts inside the plane's box but is too short to count as a sweep, so there is
    // no hit and Hit keeps its old value.
    EXPECT_EQ(Ambient->SweepAirVehicles(Centre, Centre + FVector(0.00005, 0.0, 0.0), Hit), -1);
    EXPECT_EQ(Hit, FVector(7.0, 7.0, 7.0));
    const FVector From = Centre - FVector(5000.0, 0.0, 0.0);
    EXPECT_EQ(Ambient->SweepAirVehicles(From, Centre + FVector(5000.0, 0.0, 0.0), Hit), Plane);
    // The hit is where the sweep enters the box, 120 cm before the centre, not the centre itself.
    EXPECT_NEAR(Hit.X, Centre.X - 120.0, 1.0);
    // The UFO a tile nearer wins; a start inside a box is the hit itself.
    Ambient->AirVehicles[Ufo].Location.X -= 400.0;
    Ambient->SetVehicleMeshTransform(Ambient->AirVehicles[Ufo].Mesh, Ambient->AirVehicles[Ufo].Location,
                                     FVector(1.0, 0.0, 0.0), 0.0f, 0.0f);
    EXPECT_EQ(Ambient->SweepAirVehicles(From, Centre, Hit), Ufo);
    // Swept the other way, the plane is hit at distance 0 and beats the UFO 400 cm further on.
    EXPECT_EQ(Ambient->SweepAirVehicles(Centre, From, Hit), Plane);
    EXPECT_EQ(Hit, Centre);
    // A falling aircraft, or one without a mesh, cannot be hit.
    Ambient->AirVehicles[Ufo].bFalling = 1;
    Ambient->AirVehicles[Plane].Mesh = nullptr;
    EXPECT_EQ(Ambient->SweepAirVehicles(From, Centre, Hit), -1);
}

TEST_F(AmbientAircraftTest, ACrashStartsTheEventItsTileAllows)
{
    const FIntPoint Water = FindWaterTile();
    ASSERT_NE(Water.X, -1);
    // OwnEvent is the event the plane carries into the crash, WreckEvent the one its wreck ends up
    // with.
    struct FCase
    {
        const char* Name;
        FIntPoint Tile;
        bool bTileFree;
        int32 OwnEvent;
        std::vector<std::string> Calls;
        int32 WreckEvent;
        bool bBurning;
        float BurnSeconds;
    };
    const std::string W = std::to_string(Water.X) + " " + std::to_string(Water.Y);
    // On a free tile a new event is created and the wreck takes its id, 21, instead of the plane's
    // 5; on water that wreck does not burn. On a blocked tile nothing is created: the wreck keeps
    // the plane's own id, 5 or -1, and burns for 180 s. Without an own event the fire, flags and
    // second notify calls drop out as well.
    const FCase Cases[] = {
        {"water", Water, true, 5, {"fire 5", "create " + W + " 0x90", "notify 29 5 4 0"}, 21, false, 0.0f},
        {"free land", {60, 60}, true, 5, {"fire 5", "create 60 60 0x1", "notify 29 5 4 0"}, 21, true, 0.0f},
        {"blocked",
         {60, 60},
         false,
         5,
         {"fire 5", "notify 29 5 0 0", "notice 0 5 60 60 0 0", "flags 5 0x400", "notify 24 5 1 1"},
         5,
         true,
         180.0f},
        {"blocked, no event", {60, 60}, false, -1, {"notify 29 -1 0 0", "notice 0 -1 60 60 0 0"}, -1, true, 180.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Missions->bTileFree = Case.bTileFree;
        Missions->Calls.clear();
        // Makes Wrecks[0] the wreck of this case. It does not restart the numbering, so after four
        // crashes the last id ends in 4.
        Ambient->Wrecks.clear();
        // Set anew for each case because the impact resets it to -1.
        Ambient->AirVehicles[Plane].MissionEventId = Case.OwnEvent;
        CrashOnto(Plane, Case.Tile);
        EXPECT_EQ(Missions->Calls, Case.Calls);
        ASSERT_EQ(Ambient->Wrecks.size(), 1u);
        const FVertigyroAmbientWreck& Wreck = Ambient->Wrecks[0];
        EXPECT_EQ(Wreck.Type, 302);
        EXPECT_EQ(Wreck.MissionEventId, Case.WreckEvent);
        EXPECT_EQ(Wreck.bBurning != 0, Case.bBurning);
        EXPECT_FLOAT_EQ(Wreck.BurnSecondsLeft, Case.BurnSeconds);
        ASSERT_NE(Wreck.Mesh, nullptr);
        EXPECT_TRUE(Wreck.Mesh->IsVisible());
        EXPECT_EQ(Ambient->AirVehicles[Plane].MissionEventId, -1);
        EXPECT_FALSE(Ambient->AirVehicles[Plane].Mesh->IsVisible());
        float Ground = 0.0f;
        ASSERT_TRUE(City.Traffic->GetTerrainHeightAt(Wreck.Location, Ground));
        EXPECT_NEAR(Wreck.Location.Z, Ground, 0.01);
    }
    // Numbered on, whatever their meshes.
    EXPECT_EQ(Ambient->Wrecks[0].WreckId, 0x50000004);
}

TEST_F(AmbientAircraftTest, AWreckWithoutAMeshIsStillMadeAndNumbered)
{
    // The counter already has a bit set in its top digit. The id comes out as 0x50000001, not the
    // 0x60000001 that adding it to 0x50000000 would give, while the counter itself just goes up by
    // one.
    Ambient->NextWreckNumber = 0x10000001;
    const FVertigyroAmbientWreck* const Wreck =
        Ambient->CreateWreck(9999, FVector::ZeroVector, FVector(1.0, 0.0, 0.0), 0.0f, 3, true, 0.0f);
    ASSERT_NE(Wreck, nullptr);
    EXPECT_EQ(Wreck->Mesh, nullptr);
    EXPECT_EQ(Wreck->WreckId, 0x50000001);
    EXPECT_EQ(Ambient->NextWreckNumber, 0x10000002);
    FVertigyroAmbientWreck* const Drawn =
        Ambient->CreateWreck(302, FVector::ZeroVector, FVector(1.0, 0.0, 0.0), 0.0f, 3, true, 0.0f);
    ASSERT_NE(Drawn->Mesh, nullptr);
    // Counted first, because destroying the mesh must also take it off the actor's list, not
    // merely clear the wreck's pointer.
    const size_t Owned = Ambient->OwnedMeshes.size();
    Ambient->DestroyWreckMesh(*Drawn);
    EXPECT_EQ(Drawn->Mesh, nullptr);
    EXPECT_EQ(Ambient->OwnedMeshes.size(), Owned - 1);
}

TEST_F(AmbientAircraftTest, PlanesOffStopsBothAircraftWhateverTheUfoSays)
{
    Ambient->bEnablePlanes = false;
    Ambient->bEnableUfo = true;
    FlyOver(Ufo, FIntPoint(60, 64));
    const FVector Before = Ambient->AirVehicles[Ufo].Location;
    // Half a second would carry a flying UFO onward, so an unchanged Location shows that it was
    // not updated, although its own switch is on.
    Ambient->Tick(0.5f);
    EXPECT_FALSE(Ambient->AirVehicles[Plane].bActive);
    EXPECT_EQ(Ambient->AirVehicles[Ufo].Location, Before);
    // Still exactly 60 after a tick of 0.5 s: the wait does not run while planes are off.
    EXPECT_FLOAT_EQ(Ambient->AirVehicles[Plane].RespawnSeconds, 60.0f);
}

TEST_F(AmbientAircraftTest, TheUfoCountsPeopleStepsAndBeamsEveryPeriod)
{
    FlyOver(Ufo, FIntPoint(60, 64));
    // Time left until the next beam. The 0.5 s update passes it, and the timer restarts at the
    // full 180 s without carrying over the 0.3 s overshoot.
    Ambient->AirVehicles[Ufo].UfoBeamSeconds = 0.2f;
    Ambient->UpdateAirVehicle(Ufo, 0.5f);
    // Steps last 1/15 s. Seven of them fit into 0.5 s, and the remaining 0.033 s stays in the
    // accumulator for the next update.
    EXPECT_NEAR(Ambient->UfoStepAccumulator, 0.5f - 7.0f / 15.0f, 1e-6);
    EXPECT_FLOAT_EQ(Ambient->AirVehicles[Ufo].UfoBeamSeconds, 180.0f);
    EXPECT_EQ(Ambient->FindUfoComponent(), Ambient->AirVehicles[Ufo].Mesh);
}
} // namespace
