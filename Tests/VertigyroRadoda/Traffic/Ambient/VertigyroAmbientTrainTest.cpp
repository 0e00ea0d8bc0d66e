/*
 * Checks how the ambient train finds rails, picks its way, draws its cars, burns and crashes. The
 * city holds a closed rail loop with a ramp, a raised stretch and a short spur, which gives the
 * tests a junction, corners and a line's end. PutTrain sets the train on a tile with a known
 * direction, then a test calls a single step or runs UpdateTrain in frames of 0.1 s. Crashes end
 * in three wrecks and an ordered list of calls on the mission double. The vehicles must be created
 * before a train is placed, which SetUp does.
 */
#include "City/Effects/Particles/VertigyroEffectSlot.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace AmbientCities;

class AmbientTrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Ambient, nullptr);
        Ambient->EnsureVehicles();
        ASSERT_TRUE(Ambient->bVehiclesCreated);
        // Inside the loop, so the rails are close to the view and an ordinary train is not removed
        // for being far away.
        Missions->PlayerTile = FIntPoint(65, 63);
    }

    // At the tile, having come from Prev.
    void PutTrain(const FIntPoint& Tile, const FIntPoint& Prev)
    {
        // One ring is the tile itself, so the train stands exactly there or the helper fails.
        ASSERT_TRUE(Ambient->PlaceTrainNear(Tile, 1));
        // Set after the placement, which would otherwise decide the direction. The previous tile
        // and the heading must agree, as together they define what straight on means for the next
        // choice.
        Train.TrainPrevTile = Prev;
        // (-1, -1) means no next tile has been chosen, so nothing remains from an earlier run.
        Train.TrainNextTile = FIntPoint(-1, -1);
        Train.LocoHeading = (Centre(Tile) - Centre(Prev)).GetSafeNormal();
    }

    FVector Centre(const FIntPoint& Tile) const
    {
        FVector Point;
        City.Traffic->TileToWorld(Tile.X, Tile.Y, Point);
        return Point;
    }

    // Declared before the fixture, which keeps its address while it is being built.
    const FCityFileWriter Rails = MakeRailCity();
    FAmbientVehiclesCity Fixture{&Rails};
    FMissionSystemCity& City = Fixture.City;
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
    FVertigyroAmbientTrain& Train = Ambient->Train;
};

TEST_F(AmbientTrainTest, RailCodesListsAndLifts)
{
    Ambient->BuildTileLists();
    ASSERT_TRUE(Ambient->bTileListsBuilt);
    // The loop's 32 tiles and the spur's 3, less the ramp, which a train only drives over.
    EXPECT_EQ(Ambient->RailTiles.size(), 34u);
    // The spur's end is in the lowest row with rail, so it comes first in a list filled row by
    // row.
    EXPECT_EQ(Ambient->RailTiles.front(), FIntPoint(65, 57));
    EXPECT_TRUE(Ambient->WaterTiles.empty());
    EXPECT_FALSE(Ambient->IsRailTileAt(Ramp, false));
    // The second argument lets the ramp count as rail: a moving train may cross it, but it is not
    // offered as a place to spawn.
    EXPECT_TRUE(Ambient->IsRailTileAt(Ramp, true));
    // Columns end at 127, so 128 is off the map and must give false instead of reading past the
    // grid.
    EXPECT_FALSE(Ambient->IsRailTileAt(FIntPoint(128, 0), true));
    // The raised-rail flag makes rail of 90 and 91 only.
    EXPECT_TRUE(AVertigyroAmbientVehiclesActor::IsRailPlacementCode(91, 2));
    EXPECT_FALSE(AVertigyroAmbientVehiclesActor::IsRailPlacementCode(44, 2));
    EXPECT_FALSE(AVertigyroAmbientVehiclesActor::IsRailPlacementCode(62, 0));

    struct FCase
    {
        const char* What;
        FIntPoint A;
        FIntPoint B;
        double LiftCm;
    };
    // 0.484375 and 0.2421875 tiles of 400 cm.
    const FCase Edges[] = {{"the ramp's high side", Ramp, RaisedRail, 193.75},
                           {"the ramp's low side", Ramp, {60, 62}, 0.0},
                           {"off the raised rail", {60, 65}, RaisedRail, 193.75},
                           {"flat rail", {61, 60}, {62, 60}, 0.0}};
    for (const FCase& Case : Edges)
    {
        SCOPED_TRACE(Case.What);
        FVector Edge;
        ASSERT_TRUE(Ambient->GetRailEdgePoint(Case.A, Case.B, Edge));
        // The level midpoint of the two centres; the lift is what the rail adds to it.
        const FVector Mid = (Centre(Case.A) + Centre(Case.B)) * 0.5;
        EXPECT_TRUE(Edge.Equals(Mid + FVector(0.0, 0.0, Case.LiftCm), 1e-6));
    }
    FVector Point;
    ASSERT_TRUE(Ambient->GetRailTilePosition(Ramp, Point));
    // The middle of the ramp lies halfway between its low edge at 0 and its high edge at 193.75,
    // which makes 96.875.
    EXPECT_NEAR(Point.Z - Centre(Ramp).Z, 96.875, 1e-6);
    ASSERT_TRUE(Ambient->GetRailTilePosition(RaisedRail, Point));
    EXPECT_NEAR(Point.Z - Centre(RaisedRail).Z, 193.75, 1e-6);
}

TEST_F(AmbientTrainTest, AtAJunctionStraightOnWhenItCanAndBackAtALinesEnd)
{
    struct FCase
    {
        const char* What;
        FIntPoint Tile;
        FIntPoint Prev;
        std::vector<FIntPoint> Next;
        bool bDraws;
    };
    // At the junction the loop train goes straight on without a draw, while a train off the spur
    // has no straight way and draws between left and right. At a corner the draw is made even
    // though only one tile is left to choose. At the line's end the way back is taken without one.
    const FCase Cases[] = {
        {"along the loop past the spur", Junction, {64, 60}, {{66, 60}}, false},
        {"off the spur", Junction, {65, 59}, {{64, 60}, {66, 60}}, true},
        {"the spur's end", SpurEnd, {65, 58}, {{65, 58}}, false},
        {"round the corner", LoopMin, {61, 60}, {{60, 61}}, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        PutTrain(Case.Tile, Case.Prev);
        // A draw changes the stream's seed, so comparing it before and after shows whether one was
        // made.
        const int32 Seed = Ambient->RandomStream.GetCurrentSeed();
        ASSERT_TRUE(Ambient->ChooseNextTrainTile());
        EXPECT_NE(std::find(Case.Next.begin(), Case.Next.end(), Train.TrainNextTile), Case.Next.end());
        EXPECT_EQ(Ambient->RandomStream.GetCurrentSeed() != Seed, Case.bDraws);
    }
}

TEST_F(AmbientTrainTest, TheCarsFollowTheTrailOneAndTwoTilesBackOrLineUpBehindAShortOne)
{
    PutTrain({62, 60}, {61, 60});
    ASSERT_TRUE(Ambient->ChooseNextTrainTile());
    ASSERT_NE(Train.CarMeshes[0], nullptr);
    ASSERT_NE(Train.CarMeshes[1], nullptr);
    // Just placed: one trail point, the cars straight behind the locomotive.
    Ambient->UpdateTrainMeshes();
    // The train heads along +X, so cars one and two tiles behind it differ from the locomotive by
    // -400 and -800 cm in X alone.
    const FVector Loco = Train.LocoLocation;
    EXPECT_TRUE(Train.CarMeshes[0]->GetComponentLocation().Equals(Loco - FVector(400.0, 0.0, 0.0), 1e-6));
    EXPECT_TRUE(Train.CarMeshes[1]->GetComponentLocation().Equals(Loco - FVector(800.0, 0.0, 0.0), 1e-6));
    EXPECT_TRUE(Train.CarMeshes[1]->IsVisible());

    // Round the corner onto the east side: the cars keep one and two tiles of trail behind it.
    PutTrain({68, 60}, {67, 60});
    // Six seconds at 430 to 465 cm/s is more than six tiles, enough for both cars to have rounded
    // the corner.
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        Ambient->UpdateTrain(0.1f);
    }
    ASSERT_TRUE(Train.bTrainActive);
    ASSERT_GE(Train.Trail.size(), 3u);
    // The trail is capped, so a train that runs for long does not keep adding points.
    EXPECT_LE(Train.Trail.size(), 16u);
    // Walks the trail from the locomotive, whose nearest point comes first, and projects the car
    // onto each stretch. If the first stretch is 150 cm long and the car lies 250 cm into the
    // second, the result is 400. A car on no stretch gives -1, which fails the checks below.
    const auto AlongTrail = [&](const FVector& Car)
    {
        // Trail length from the locomotive to the car's point on it.
        double Length = 0.0;
        FVector Current = Train.LocoLocation;
        for (const FVector& Point : Train.Trail)
        {
            const FVector Stretch = Point - Current;
            const double Along = FVector::DotProduct(Car - Current, Stretch.GetSafeNormal());
            // The squared distance of 1e-6 allows the car to be 0.001 cm off the line.
            if (FVector::DistSquared(Current + Stretch.GetSafeNormal() * Along, Car) < 1e-6 && Along >= -1e-6 &&
                Along <= Stretch.Size() + 1e-6)
            {
                return Length + Along;
            }
            Length += Stretch.Size();
            Current = Point;
        }
        return -1.0;
    };
    EXPECT_NEAR(AlongTrail(Train.CarMeshes[0]->GetComponentLocation()), 400.0, 1e-3);
    EXPECT_NEAR(AlongTrail(Train.CarMeshes[1]->GetComponentLocation()), 800.0, 1e-3);
}

TEST_F(AmbientTrainTest, ARequestedCrashSpinsTwoSecondsIntoThreeBurningWrecksWithMeshesOrNot)
{
    for (const bool bAllMeshes : {true, false})
    {
        SCOPED_TRACE(bAllMeshes);
        PutTrain({62, 60}, {61, 60});
        if (!bAllMeshes)
        {
            // Hidden before the pointer is dropped, since afterwards the train can no longer reach
            // this mesh. The second pass must still leave a third wreck.
            Train.CarMeshes[1]->SetVisibility(false);
            Train.CarMeshes[1] = nullptr;
        }
        // Both passes use the same actor, so wrecks and calls of the first must not be counted in
        // the second.
        Ambient->Wrecks.clear();
        Missions->Calls.clear();
        Missions->ActiveEvents = {7};
        Train.TrainMissionEventId = 7;
        Train.bTrainCrashRequested = 1;
        const FVector Start = Train.LocoLocation;
        // Ten frames make one second, half of the crash. The train has turned 150 degrees by then
        // and covered half of what its speed would give.
        for (int32 Frame = 0; Frame < 10; ++Frame)
        {
            Ambient->UpdateTrain(0.1f);
        }
        EXPECT_TRUE(Train.bTrainCrashing);
        EXPECT_NEAR(Train.TrainSpinDegrees, 150.0f, 0.01f);
        EXPECT_NEAR(FVector::Dist(Train.LocoLocation, Start), Train.TrainSpeed * 0.5, 0.01);
        EXPECT_TRUE(Ambient->Wrecks.empty());

        const uint8 Debris = GetEffectTypeInfo(4).Category;
        // Taken as a starting value because pieces from the first pass may still be alive in the
        // second.
        const int32 PiecesBefore = Ambient->EffectComponent->CountLiveEffects(Debris);
        // Twelve frames bring the total to 2.2 s, safely past the two seconds whatever the
        // rounding of 0.1.
        for (int32 Frame = 0; Frame < 12; ++Frame)
        {
            Ambient->UpdateTrain(0.1f);
        }
        EXPECT_FALSE(Train.bTrainCrashing);
        EXPECT_FALSE(Train.bTrainActive);
        // The train gives up its event, while the wrecks carry the id 7 on.
        EXPECT_EQ(Train.TrainMissionEventId, -1);
        EXPECT_EQ(Ambient->EffectComponent->CountLiveEffects(Debris), PiecesBefore + 9);
        ASSERT_EQ(Ambient->Wrecks.size(), 3u);
        const int32 Types[] = {301, 332, 333};
        for (int32 Part = 0; Part < 3; ++Part)
        {
            const FVertigyroAmbientWreck& Wreck = Ambient->Wrecks[Part];
            EXPECT_EQ(Wreck.Type, Types[Part]);
            EXPECT_TRUE(Wreck.bBurning);
            EXPECT_FLOAT_EQ(Wreck.BurnSecondsLeft, 180.0f);
            EXPECT_EQ(Wreck.MissionEventId, 7);
        }
        // The cars lay one and two tiles behind the locomotive.
        EXPECT_NEAR(FVector::Dist(Ambient->Wrecks[0].Location, Ambient->Wrecks[2].Location), 800.0, 1.0);
        const std::string Tile = std::to_string(Train.TrainTile.X) + " " + std::to_string(Train.TrainTile.Y);
        // The whole list is compared in order, so an extra, missing or swapped call fails. The
        // tile is read after the crash because the train kept rolling while it spun.
        const std::vector<std::string> Calls = {
            "fire 7",          "fire 7",        "fire 7",         "remove 7", "notice 0 7 " + Tile + " 0 0",
            "notify 29 7 0 0", "flags 7 0x400", "notify 24 7 3 1"};
        EXPECT_EQ(Missions->Calls, Calls);
        EXPECT_FALSE(Train.LocoMesh->IsVisible());
    }
}

TEST_F(AmbientTrainTest, ABurningTrainRunsOnAtAnyDistanceReportingItsTilesThenCrashes)
{
    PutTrain({62, 60}, {61, 60});
    Train.bTrainOnFire = 1;
    Train.TrainFireSecondsLeft = 3.0f;
    Train.TrainMissionEventId = 8;
    Missions->ActiveEvents = {8};
    // More than 50 tiles from the rails, where a train that is not burning would be removed.
    Missions->PlayerTile = FIntPoint(120, 120);
    Missions->Calls.clear();
    // 2.5 of the 3 seconds of fire pass, so the train is still running when its last report is
    // checked.
    for (int32 Frame = 0; Frame < 25; ++Frame)
    {
        Ambient->UpdateTrain(0.1f);
    }
    ASSERT_TRUE(Train.bTrainActive);
    ASSERT_FALSE(Missions->Calls.empty());
    const std::string Tile = std::to_string(Train.TrainTile.X) + " " + std::to_string(Train.TrainTile.Y);
    EXPECT_EQ(Missions->Calls.back(), "notice 0 8 " + Tile + " 0 0");
    // Its fire out, it crashes like a requested crash.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Ambient->UpdateTrain(0.1f);
    }
    EXPECT_FALSE(Train.bTrainActive);
    EXPECT_EQ(Ambient->Wrecks.size(), 3u);

    // A train that does not burn goes that far from the view.
    PutTrain({62, 60}, {61, 60});
    // One frame is enough: the distance check removes the train at once and hides its mesh.
    Ambient->UpdateTrain(0.1f);
    EXPECT_FALSE(Train.bTrainActive);
    EXPECT_FALSE(Train.LocoMesh->IsVisible());
}

TEST_F(AmbientTrainTest, TheTrainSpawnsOnTheRailsNearTheViewAndFireRidersStandOnCarZero)
{
    // Puts the respawn clock at a value where one short frame brings the train.
    Train.TrainRespawnSeconds = 30.5f;
    Ambient->UpdateTrain(0.05f);
    ASSERT_TRUE(Train.bTrainActive);
    EXPECT_TRUE(Ambient->IsRailTileAt(Train.TrainTile, false));
    EXPECT_FLOAT_EQ(Train.TrainSpeed, Train.TrainCruiseSpeed);
    Missions->PlayerTile = FIntPoint(10, 120);
    EXPECT_FALSE(Ambient->SpawnTrainNearView());
    // The train was active before this call, so a failed spawn leaves no train at all, not the old
    // one.
    EXPECT_FALSE(Train.bTrainActive);

    PutTrain({62, 60}, {61, 60});
    // Moves car zero to its place behind the locomotive first, since the riders are compared with
    // the position of its mesh.
    Ambient->UpdateTrainMeshes();
    AVertigyroGroundAgent* const First = City.World->SpawnActor<AVertigyroGroundAgent>();
    AVertigyroGroundAgent* const Second = City.World->SpawnActor<AVertigyroGroundAgent>();
    // The order sets the places: the first rider stands 36 cm ahead of the car's middle and the
    // second 36 cm behind, which is 72 cm or 0.18 of a 400 cm tile.
    Ambient->TrainFireRiders = {First, Second};
    Ambient->PlaceTrainFireRiders();
    const FVector Car = Train.CarMeshes[0]->GetComponentLocation();
    // 0.18 tiles apart along the car, on its roof (600 cm in the fixture's meshes), facing sideways.
    const double Roof = 600.0 + First->GetCapsuleHalfHeight();
    EXPECT_TRUE(Second->GetActorLocation().Equals(Car + FVector(-36.0, 0.0, Roof), 0.01));
    EXPECT_TRUE(First->GetActorLocation().Equals(Car + FVector(36.0, 0.0, Roof), 0.01));
    EXPECT_NEAR(First->GetActorRotation().Yaw, 90.0, 0.01);
}
} // namespace
