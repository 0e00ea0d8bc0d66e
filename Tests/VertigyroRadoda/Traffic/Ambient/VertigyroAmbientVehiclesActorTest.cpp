/*
 * Checks how the ambient vehicles actor sets itself up: its defaults, the distances it derives
 * from the view range, the creation of vehicles and meshes, and the placement of a mesh. Creation
 * runs once, either from the actor's frame or by a direct call of EnsureVehicles, and needs a
 * traffic system and a city. Speeds come from the actor's seeded stream, so the order of its draws
 * is part of what is tested. Meshes are optional: without their files the vehicles still exist,
 * with null mesh pointers.
 */
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Files/FileManager.h"
#include "Core/Math/MathUtility.h"
#include "Core/Random/RandomStream.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class AmbientVehiclesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(Ambient, nullptr); }

    // Comes first because the three members below are initialised from it.
    FAmbientVehiclesCity Fixture;
    FMissionSystemCity& City = Fixture.City;
    ARecordingAmbientMissions* Missions = Fixture.Missions;
    AVertigyroAmbientVehiclesActor* Ambient = Fixture.Ambient;
};

TEST_F(AmbientVehiclesTest, BeginsWithItsDefaultsAndFindsTheCityAnewEachTime)
{
    // Initial and current seed are equal, so nothing has been drawn before the vehicles are
    // created.
    EXPECT_EQ(Ambient->RandomStream.GetInitialSeed(), 1996);
    EXPECT_EQ(Ambient->RandomStream.GetCurrentSeed(), 1996);
    ASSERT_NE(Ambient->EffectComponent, nullptr);
    EXPECT_EQ(Ambient->EffectComponent->GetName(), "CrashEffects");
    EXPECT_EQ(Ambient->GetRootComponent()->GetName(), "Root");
    EXPECT_EQ(Ambient->ViewRangeTiles, 24);
    EXPECT_FLOAT_EQ(Ambient->WreckBurnTimeoutSeconds, 180.0f);
    EXPECT_EQ(Ambient->AirVehicles[1].Type, 380);
    EXPECT_EQ(Ambient->Boats[0].Type, 355);

    EXPECT_EQ(Ambient->FindTrafficSystem(), City.Traffic);
    EXPECT_EQ(Ambient->FindCityActor(), City.City);
    EXPECT_FLOAT_EQ(Ambient->GetTileSizeCm(), 400.0f);
    // A tile size this close to zero counts as unset and gives the default of 400 cm, which keeps
    // later divisions by it sound.
    City.City->TileSize = 0.00005f;
    EXPECT_FLOAT_EQ(Ambient->GetTileSizeCm(), 400.0f);
    City.City->TileSize = 800.0f;
    // An original unit is 1/64 of a tile: 800 / 64 = 12.5. The new size shows up at once, so it is
    // read on each call and not kept.
    EXPECT_FLOAT_EQ(Ambient->GetOriginalUnitCm(), 12.5f);

    Missions->PlayerTile = FIntPoint(40, 50);
    // The larger of the two axis distances counts: 3 in X and 5 in Y give 5.
    EXPECT_EQ(Ambient->TileDistanceToView(FIntPoint(43, 45)), 5);
    Missions->bHasPlayerTile = false;
    FIntPoint View;
    EXPECT_FALSE(Ambient->GetViewTile(View));
    // Without a view the distance is 0, so no vehicle looks too far away.
    EXPECT_EQ(Ambient->TileDistanceToView(FIntPoint(43, 45)), 0);
}

TEST_F(AmbientVehiclesTest, ViewRangeGivesTheSpawnAndDespawnDistances)
{
    struct FCase
    {
        int32 Range;
        int32 Despawn;
        int32 AirOffset;
        int32 SurfaceOffset;
    };
    // The figures fit whole-number halves of the range: half plus 4 for despawning, half but at
    // least 4 in the air, and half but at least 2 on the surface. A range of 3 gives 1 + 4 = 5,
    // then 4 and 2.
    for (const FCase& Case : {FCase{24, 16, 12, 12}, FCase{6, 7, 4, 3}, FCase{3, 5, 4, 2}, FCase{9, 8, 4, 4}})
    {
        Ambient->ViewRangeTiles = Case.Range;
        EXPECT_EQ(Ambient->GetDespawnDistanceTiles(), Case.Despawn) << Case.Range;
        EXPECT_EQ(Ambient->GetAirSpawnOffsetTiles(), Case.AirOffset) << Case.Range;
        EXPECT_EQ(Ambient->GetSurfaceSpawnOffsetTiles(), Case.SurfaceOffset) << Case.Range;
    }
}

TEST_F(AmbientVehiclesTest, CreationBuildsEveryVehicleHiddenWithTheDrawsInOrder)
{
    // The mission system's own frame would reset the tier, so the vehicles are made directly.
    City.Missions->Director.Tier = 2;
    Ambient->EnsureVehicles();
    ASSERT_TRUE(Ambient->bVehiclesCreated);

    // Names and meshes are listed in the order of creation, which the loop below also compares
    // with OwnedMeshes.
    const char* const Names[] = {"Plane", "Ufo", "Boat0", "Boat1", "Boat2", "TrainLoco", "TrainCar0", "TrainCar1"};
    UProceduralMeshComponent* const Meshes[] = {Ambient->AirVehicles[0].Mesh, Ambient->AirVehicles[1].Mesh,
                                                Ambient->Boats[0].Mesh,       Ambient->Boats[1].Mesh,
                                                Ambient->Boats[2].Mesh,       Ambient->Train.LocoMesh,
                                                Ambient->Train.CarMeshes[0],  Ambient->Train.CarMeshes[1]};
    ASSERT_EQ(Ambient->OwnedMeshes.size(), 8u);
    for (int32 Index = 0; Index < 8; ++Index)
    {
        ASSERT_NE(Meshes[Index], nullptr) << Names[Index];
        EXPECT_EQ(Meshes[Index]->GetName(), Names[Index]);
        EXPECT_EQ(Ambient->OwnedMeshes[Index], Meshes[Index]);
        EXPECT_FALSE(Meshes[Index]->IsVisible()) << Names[Index];
        // Ambient meshes are only drawn and must not block anything in the world.
        EXPECT_EQ(Meshes[Index]->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << Names[Index];
    }
    // The fixture's boxes stand 100 cm taller for each later vehicle kind.
    const std::pair<int32, float> Tops[] = {{302, 100.0f}, {380, 200.0f}, {355, 300.0f}, {303, 400.0f},
                                            {301, 500.0f}, {332, 600.0f}, {333, 700.0f}};
    for (const auto& [Id, Top] : Tops)
    {
        ASSERT_TRUE(Ambient->MeshTopHeights.contains(Id)) << Id;
        EXPECT_NEAR(Ambient->MeshTopHeights[Id], Top, 0.01) << Id;
    }

    for (const FVertigyroAmbientAirVehicle& Air : Ambient->AirVehicles)
    {
        EXPECT_FLOAT_EQ(Air.Speed, 750.0f);
        EXPECT_FLOAT_EQ(Air.UfoBeamSeconds, 180.0f);
    }
    // One draw for each boat after its mesh, then one for the train; 6.25 cm original units.
    const FRandomStream Expected(1996);
    // Base plus a truncated part of Span, so (10, 8) gives 10 to 17. A fraction of 0.5 gives 10 +
    // 4 = 14, which is 87.5 cm at 6.25 cm a unit.
    const auto Units = [&Expected](int32 Base, int32 Span)
    { return static_cast<float>(Base + FMath::TruncToInt(Expected.GetFraction() * static_cast<float>(Span))); };
    // These calls have to stay in this order, as each one takes the next draw. The rescue boat
    // draws like the others but gets a third of the speed.
    const float RescueUnits = Units(10, 8) / 3.0f;
    EXPECT_FLOAT_EQ(Ambient->Boats[0].BaseSpeed, RescueUnits * 6.25f);
    EXPECT_FLOAT_EQ(Ambient->Boats[1].BaseSpeed, Units(10, 8) * 6.25f);
    EXPECT_FLOAT_EQ(Ambient->Boats[2].BaseSpeed, Units(10, 8) * 6.25f);
    const float TrainSpeed = Units(86, 8) * 0.0125f * 400.0f;
    EXPECT_FLOAT_EQ(Ambient->Train.TrainSpeed, TrainSpeed);
    EXPECT_FLOAT_EQ(Ambient->Train.TrainCruiseSpeed, TrainSpeed);
    // The ends of the drawn range: 86 * 0.0125 * 400 = 430 and 93 * 0.0125 * 400 = 465.
    EXPECT_GE(TrainSpeed, 430.0f);
    EXPECT_LE(TrainSpeed, 465.0f);
    for (int32 Index : {1, 2})
    {
        EXPECT_GE(Ambient->Boats[Index].BaseSpeed, 62.5f);
        EXPECT_LE(Ambient->Boats[Index].BaseSpeed, 106.25f);
    }

    // Created once: the frames build nothing more.
    City.Tick(2);
    EXPECT_EQ(Ambient->OwnedMeshes.size(), 8u);
}

TEST_F(AmbientVehiclesTest, MeshPlacementFollowsTheHeadingAndShowsTheMesh)
{
    // One frame creates the vehicles, and with them the mesh used here.
    City.Tick(1);
    UProceduralMeshComponent* const Mesh = Ambient->AirVehicles[0].Mesh;
    ASSERT_NE(Mesh, nullptr);
    const FVector Where(100.0, 200.0, 300.0);
    Ambient->SetVehicleMeshTransform(Mesh, Where, FVector(0.0, 2.0, 0.0), 10.0f, 0.0f);
    EXPECT_TRUE(Mesh->IsVisible());
    EXPECT_TRUE(Mesh->GetComponentLocation().Equals(Where, 0.001));
    // A heading along +Y is a yaw of 90, to which the offset adds 10. The heading's length of 2
    // has no effect.
    EXPECT_NEAR(Mesh->GetComponentRotation().Yaw, 100.0, 0.001);
    // A heading without length has no direction: only the offsets turn the mesh.
    Ambient->SetVehicleMeshTransform(Mesh, Where, FVector(0.00005, 0.0, -0.00005), 0.0f, 30.0f);
    EXPECT_NEAR(Mesh->GetComponentRotation().Yaw, 0.0, 0.001);
    EXPECT_NEAR(Mesh->GetComponentRotation().Pitch, 30.0, 0.001);
    Ambient->SetVehicleMeshTransform(Mesh, Where, FVector(0.0, 0.0, -1.0), 0.0f, 0.0f);
    // A heading straight down has a length and so a direction, unlike the tiny one above.
    EXPECT_NEAR(Mesh->GetComponentRotation().Pitch, -90.0, 0.001);
    // Vehicles without a mesh take this path, so a null mesh has to be accepted.
    Ambient->SetVehicleMeshTransform(nullptr, Where, FVector(1.0, 0.0, 0.0), 0.0f, 0.0f);
}

TEST_F(AmbientVehiclesTest, AnInstallWithoutMeshesSimulatesUndrawnVehiclesAndLoadsTheMeshesOnceTheyExist)
{
    const std::string Geo = City.Root + "/GEO";
    const std::string Aside = City.Root + "/GEO.aside";
    // Move takes the destination first, so this puts the mesh folder out of reach before the first
    // frame creates the vehicles.
    ASSERT_TRUE(IFileManager::Get().Move(Aside, Geo));
    City.Tick(1);
    ASSERT_TRUE(Ambient->bVehiclesCreated);
    EXPECT_TRUE(Ambient->OwnedMeshes.empty());
    EXPECT_EQ(Ambient->AirVehicles[0].Mesh, nullptr);
    EXPECT_EQ(Ambient->Train.LocoMesh, nullptr);
    // Speeds do not depend on the meshes, so the undrawn vehicles can still move.
    EXPECT_FLOAT_EQ(Ambient->AirVehicles[0].Speed, 750.0f);
    EXPECT_GT(Ambient->Train.TrainCruiseSpeed, 0.0f);

    ASSERT_TRUE(IFileManager::Get().Move(Geo, Aside));
    // The load that failed earlier is not remembered: once the folder is back, the same type
    // loads.
    UProceduralMeshComponent* const Wreck = Ambient->CreateVehicleMesh(302, "Wreck1");
    ASSERT_NE(Wreck, nullptr);
    EXPECT_EQ(Ambient->OwnedMeshes.size(), 1u);
    EXPECT_EQ(Ambient->CreateVehicleMesh(9999, "Nothing"), nullptr);
    // A type without a mesh file returns null and adds no entry to the owned meshes.
    EXPECT_EQ(Ambient->OwnedMeshes.size(), 1u);
}

TEST(AmbientVehiclesWorldTest, WithoutTrafficOrCityNothingIsCreated)
{
    FTestWorld World;
    AVertigyroAmbientVehiclesActor* const Ambient = World->SpawnActor<AVertigyroAmbientVehiclesActor>();
    ASSERT_NE(Ambient, nullptr);
    // Two frames in an empty world: creation is put off, not marked as done.
    World.Tick(2, 0.05f);
    EXPECT_FALSE(Ambient->bVehiclesCreated);
    EXPECT_TRUE(Ambient->OwnedMeshes.empty());
    EXPECT_EQ(Ambient->CreateVehicleMesh(302, "Plane"), nullptr);
    // Without a city the default tile of 400 cm applies, and 400 / 64 gives the unit of 6.25 cm.
    EXPECT_FLOAT_EQ(Ambient->GetTileSizeCm(), 400.0f);
    EXPECT_FLOAT_EQ(Ambient->GetOriginalUnitCm(), 6.25f);
}
} // namespace
