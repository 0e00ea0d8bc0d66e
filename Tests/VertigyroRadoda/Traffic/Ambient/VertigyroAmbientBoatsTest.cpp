#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroEffectSlot.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace AmbientCities;

class AmbientBoatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Ambient, nullptr);
        Ambient->EnsureVehicles();
        Ambient->BuildTileLists();
        ASSERT_TRUE(Ambient->bVehiclesCreated);
        ASSERT_TRUE(City.Traffic->IsWaterTile(Inlet.X, Inlet.Y));
        Missions->PlayerTile = FIntPoint(45, 45);
    }

    // Active at the tile's centre, having come from Prev, nothing chosen yet.
    FVertigyroAmbientBoat& PutBoat(int32 Index, const FIntPoint& Tile, const FIntPoint& Prev = {-1, -1})
    {
        FVertigyroAmbientBoat& Boat = Ambient->Boats[Index];
        City.Traffic->TileToWorld(Tile.X, Tile.Y, Boat.Location);
        Boat.TileX = Tile.X;
        Boat.TileY = Tile.Y;
        Boat.PrevTileX = Prev.X;
        Boat.PrevTileY = Prev.Y;
        Boat.NextTileX = Boat.NextTileY = -1;
        Boat.bActive = 1;
        return Boat;
    }

    const FCityFileWriter Lake = MakeLakeCity();
    FAmbientVehiclesCity Fixture{&Lake};
    FMissionSystemCity& City = Fixture.City;
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
};

TEST_F(AmbientBoatsTest, BoatsTurnBackOnlyAtADeadEndAndVanishWithoutWater)
{
    // Out of the inlet there is one way: back.
    FVertigyroAmbientBoat& Boat = PutBoat(1, Inlet, {49, 45});
    Ambient->ChooseNextBoatTile(Boat);
    ASSERT_TRUE(Boat.bActive);
    EXPECT_EQ(FIntPoint(Boat.NextTileX, Boat.NextTileY), FIntPoint(49, 45));
    EXPECT_NEAR(Boat.DistanceLeft, 400.0f, 0.01f);
    EXPECT_TRUE(Boat.Heading.Equals(FVector(-1.0, 0.0, 0.0), 1e-9));
    // On open water never back where it came from.
    for (int32 Try = 0; Try < 12; ++Try)
    {
        PutBoat(1, {49, 45}, {48, 45});
        Ambient->ChooseNextBoatTile(Boat);
        EXPECT_NE(FIntPoint(Boat.NextTileX, Boat.NextTileY), FIntPoint(48, 45));
    }

    // In the pond: gone, and its mesh stays hidden.
    ASSERT_NE(Boat.Mesh, nullptr);
    Boat.Mesh->SetVisibility(false);
    PutBoat(1, Pond);
    Missions->PlayerTile = Pond;
    Ambient->UpdateBoat(Boat, 0.05f);
    EXPECT_FALSE(Boat.bActive);
    EXPECT_EQ(Boat.NextTileX, -1);
    EXPECT_FALSE(Boat.Mesh->IsVisible());
    EXPECT_FALSE(Ambient->PlaceBoatNear(Boat, Pond, 1));
}

TEST_F(AmbientBoatsTest, TheRescueBoatIsPlacedAndDriftsOnlyOnOpenWater)
{
    struct FCase
    {
        int32 Boat;
        FIntPoint Near;
        FIntPoint Placed;
    };
    // Rows first: from the corner the first ring already has open water; from the inlet the second
    // ring's top row.
    for (const FCase& Case : {FCase{0, LakeMax, {48, 48}}, FCase{1, LakeMax, LakeMax}, FCase{0, Inlet, {48, 43}}})
    {
        SCOPED_TRACE(Case.Boat);
        FVertigyroAmbientBoat& Boat = Ambient->Boats[Case.Boat];
        ASSERT_TRUE(Ambient->PlaceBoatNear(Boat, Case.Near, 3));
        EXPECT_EQ(FIntPoint(Boat.TileX, Boat.TileY), Case.Placed);
        EXPECT_TRUE(Boat.bActive);
        EXPECT_NE(Boat.NextTileX, -1);
        float Water = 0.0f;
        uint8 TileClass = 0;
        ASSERT_TRUE(City.City->SampleGroundAtLocation(Boat.Location, Water, TileClass));
        EXPECT_NEAR(Boat.Location.Z, Water, 0.01);
        ASSERT_TRUE(Boat.Mesh->IsVisible());
        // The rescue boat's mesh is turned over about its length.
        EXPECT_NEAR(Boat.Mesh->GetUpVector().Z, Case.Boat == 0 ? -1.0 : 1.0, 1e-6);
    }

    // A push toward the shore tile (49, 45): taken by a boat, refused and reset for the rescue boat.
    for (int32 Index : {0, 1})
    {
        FVertigyroAmbientBoat& Boat = PutBoat(Index, {48, 45}, {47, 45});
        Boat.MissionEventId = 5;
        Boat.RescueSecondsLeft = 60.0f;
        Missions->ActiveEvents = {5};
        Boat.Location.X += 150.0;
        Boat.Heading = FVector(0.0, 1.0, 0.0);
        Boat.BaseSpeed = 0.0f;
        Boat.NextTileX = 48;
        Boat.NextTileY = 44;
        Boat.DistanceLeft = 400.0f;
        Boat.WashVelocity = FVector(4000.0, 0.0, 0.0);
        const double Before = Boat.Location.X;
        Ambient->UpdateBoat(Boat, 0.05f);
        if (Index == 0)
        {
            EXPECT_EQ(Boat.Location.X, Before);
            EXPECT_EQ(Boat.WashVelocity, FVector::ZeroVector);
        }
        else
        {
            EXPECT_GT(Boat.Location.X, Before + 100.0);
        }
    }
}

TEST_F(AmbientBoatsTest, ALowHelicopterOverTheBoatsTileSpeedsItAndPushesItAway)
{
    AVertigyroHelicopterPawn* const Helicopter = City.World->SpawnActor<AVertigyroHelicopterPawn>();
    ASSERT_NE(Helicopter, nullptr);
    City.Player->Possess(Helicopter);
    struct FCase
    {
        FIntPoint HelicopterTile;
        double HeightCm;
        float Boost;
        double Push;
    };
    // 70 original units are 437.5 cm; half way up half the boost (30 units) and push (20 units).
    const FCase Cases[] = {
        {{45, 45}, 437.5, 0.0f, 0.0}, {{45, 45}, 218.75, 93.75f, 62.5}, {{45, 45}, 0.0, 187.5f, 125.0},
        {{45, 45}, -10.0, 0.0f, 0.0}, {{46, 45}, 100.0, 0.0f, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.HeightCm);
        FVertigyroAmbientBoat& Boat = PutBoat(1, {45, 45});
        Boat.WashVelocity = FVector::ZeroVector;
        Boat.BaseSpeed = 80.0f;
        FVector Over;
        City.Traffic->TileToWorld(Case.HelicopterTile.X, Case.HelicopterTile.Y, Over);
        // Off the boat's centre toward -x, so the push is along +x.
        Helicopter->SetActorLocation(FVector(Over.X - 100.0, Boat.Location.Y, Boat.Location.Z + Case.HeightCm));
        Ambient->UpdateBoat(Boat, 0.3f);
        EXPECT_FLOAT_EQ(Boat.Speed, 80.0f + Case.Boost);
        const double Eased = Case.Push * (1.0 - std::exp(-0.3 / 1.5));
        EXPECT_NEAR(Boat.WashVelocity.X, Eased, 1e-6);
        EXPECT_NEAR(Boat.WashVelocity.Y, 0.0, 1e-6);
    }
}

TEST_F(AmbientBoatsTest, TheRescueBoatStaysAtAnyDistanceUntilItsEventEndsOrItsTimeRunsOut)
{
    FVertigyroAmbientBoat& Rescue = PutBoat(0, {45, 45});
    Rescue.MissionEventId = 5;
    Rescue.RescueSecondsLeft = 1.0f;
    Missions->ActiveEvents = {5};
    Missions->PlayerTile = FIntPoint(120, 120);
    Ambient->UpdateBoat(Rescue, 0.5f);
    EXPECT_TRUE(Rescue.bActive);
    // Another boat that far away goes.
    FVertigyroAmbientBoat& Roaming = PutBoat(1, {45, 45});
    Ambient->UpdateBoat(Roaming, 0.05f);
    EXPECT_FALSE(Roaming.bActive);

    const int32 Flashes = Ambient->EffectComponent->CountLiveEffects(VertigyroFlashCategory);
    Missions->Calls.clear();
    Ambient->UpdateBoat(Rescue, 0.6f);
    EXPECT_FALSE(Rescue.bActive);
    EXPECT_EQ(Rescue.MissionEventId, -1);
    EXPECT_FALSE(Rescue.Mesh->IsVisible());
    EXPECT_EQ(Missions->Calls, std::vector<std::string>{"remove 5"});
    EXPECT_EQ(Ambient->EffectComponent->CountLiveEffects(VertigyroFlashCategory), Flashes + 1);
    // It never comes back by itself.
    Rescue.RespawnSeconds = 100.0f;
    Ambient->UpdateBoat(Rescue, 0.05f);
    EXPECT_FALSE(Rescue.bActive);

    // An event that has ended takes it off at once, quietly.
    PutBoat(0, {45, 45});
    Rescue.MissionEventId = 6;
    Rescue.RescueSecondsLeft = 100.0f;
    Missions->Calls.clear();
    Ambient->UpdateBoat(Rescue, 0.05f);
    EXPECT_FALSE(Rescue.bActive);
    EXPECT_TRUE(Missions->Calls.empty());
}

TEST_F(AmbientBoatsTest, BoatsSpawnOnWaterNearTheViewAndCarryTheirRiders)
{
    Missions->PlayerTile = FIntPoint(52, 45);
    FVertigyroAmbientBoat& Boat = Ambient->Boats[1];
    Boat.RespawnSeconds = 10.5f;
    Ambient->UpdateBoat(Boat, 0.05f);
    ASSERT_TRUE(Boat.bActive);
    EXPECT_TRUE(City.Traffic->IsWaterTile(Boat.TileX, Boat.TileY));
    EXPECT_LE(Ambient->TileDistanceToView(FIntPoint(Boat.TileX, Boat.TileY)), 16);
    EXPECT_FLOAT_EQ(Boat.RespawnSeconds, 0.0f);
    // No water within reach of the view: the boat stays off.
    Missions->PlayerTile = FIntPoint(120, 10);
    EXPECT_FALSE(Ambient->SpawnBoatNearView(Ambient->Boats[2]));
    EXPECT_FALSE(Ambient->Boats[2].bActive);

    // The rescue boat's riders keep their seats; one whose outcome is reported leaves the list.
    FVertigyroAmbientBoat& Rescue = PutBoat(0, {45, 45});
    Rescue.Heading = FVector(0.0, 1.0, 0.0);
    AVertigyroGroundAgent* const Seated = City.World->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* const Done = City.World->SpawnActor<AVertigyroGroundAgent>();
    Seated->MissionEventId = 5;
    Done->MissionEventId = 5;
    Done->bResolutionReported = 1;
    Ambient->RescueBoatRiders = {{Seated, 50.0, 20.0, 30.0}, {Done, 0.0, 0.0, 0.0}};
    Ambient->CarryRescueBoatRiders(Rescue);
    ASSERT_EQ(Ambient->RescueBoatRiders.size(), 1u);
    // Forward is +y, so the right is -x.
    const FVector Seat = Rescue.Location + FVector(-20.0, 50.0, 30.0 + Seated->GetCapsuleHalfHeight());
    EXPECT_TRUE(Seated->GetActorLocation().Equals(Seat, 1e-6));
    Ambient->DeactivateBoat(Rescue);
    EXPECT_TRUE(Ambient->RescueBoatRiders.empty());
}
} // namespace
