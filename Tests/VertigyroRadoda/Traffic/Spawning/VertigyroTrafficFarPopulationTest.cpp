#include "Traffic/VertigyroTrafficSystemActor.h"

#include "OriginalData/City/CityFile.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/DenseTrafficCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{
class VertigyroTrafficFarPopulationTest : public FTrafficCityTest
{
protected:
    // The city writer is filled in the constructor, before a test calls Rebuild. A test that wants
    // another city replaces Writer first.
    VertigyroTrafficFarPopulationTest() { Writer = MakeDenseTrafficCity(); }

    // Read in world space. A hidden instance is recognised by its zero scale, since it is never
    // removed.
    static FVector InstanceScale(const UInstancedStaticMeshComponent& Instances, int32 Index)
    {
        FTransform Transform;
        EXPECT_TRUE(Instances.GetInstanceTransform(Index, Transform, true));
        return Transform.GetScale3D();
    }
};

// Both corners are inclusive, and a record belongs to the tile of the node it starts from.
// FromNode is used as an index unchecked, so this suits only vehicle records that came from a
// build.
int32 CountVehicleRecordsIn(const AVertigyroTrafficSystemActor& Traffic, int32 MinX, int32 MinY, int32 MaxX, int32 MaxY)
{
    int32 Count = 0;
    for (const FVertigyroFarPopulationRecord& Record : Traffic.FarVehicleRecords)
    {
        const FVertigyroTrafficNode& Node = Traffic.RoadNodes[Record.FromNode];
        Count += Node.TileX >= MinX && Node.TileX <= MaxX && Node.TileY >= MinY && Node.TileY <= MaxY ? 1 : 0;
    }
    return Count;
}
} // namespace

TEST_F(VertigyroTrafficFarPopulationTest, SectorsShareOutVehiclesByTheirRoadsRoundingHalvesUp)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // Three quarters of the 128 x 128 tiles are road. At one vehicle per 32 road tiles that makes
    // 384 in all before rounding per sector.
    ASSERT_EQ(Traffic->RoadNodeCount, 12288);
    // 2^-5 per road tile keeps every product exact.
    Traffic->WholeMapVehiclesPerRoadTile = 0.03125f;
    struct FCase
    {
        int32 SectorTiles;
        int32 Total;
        int32 InFirstSector;
        int32 InLastSector;
    };
    // Each sector is rounded on its own, so the total can differ from 384: with 8-tile sectors 48
    // / 32 = 1.5 becomes 2, and 256 sectors give 512. For 100-tile sectors the shares are 234.375,
    // 65.625 twice and 18.375, rounded to 234, 66, 66 and 18.
    const FCase Cases[] = {
        // 8 x 8 sectors of 192 road tiles: 6 each.
        {16, 64 * 6, 6, 6},
        // 16 x 16 sectors of 48: 1.5 rounds up to 2.
        {8, 256 * 2, 2, 2},
        // 2 x 2: 7500, 2100, 2100 and 588 road tiles, the last row and column 28 tiles wide.
        {100, 234 + 66 + 66 + 18, 234, 18},
        // Taken into 4..128: 1 x 1.
        {1000, 384, 384, 384},
    };
    for (const FCase& Case : Cases)
    {
        Traffic->WholeMapSectorTiles = Case.SectorTiles;
        Traffic->BuildFarPopulation();
        // First tile of the last sector, clamped like the build: 16 gives 16 * 7 = 112, 100 gives
        // 100, and 1000 becomes 128 and gives 0, so first and last sector are the same.
        const int32 Last = std::min(Case.SectorTiles, 128) * ((127 / std::min(Case.SectorTiles, 128)));
        EXPECT_EQ(static_cast<int32>(Traffic->FarVehicleRecords.size()), Case.Total) << Case.SectorTiles;
        EXPECT_EQ(CountVehicleRecordsIn(*Traffic, 0, 0, Case.SectorTiles - 1, Case.SectorTiles - 1), Case.InFirstSector)
            << Case.SectorTiles;
        EXPECT_EQ(CountVehicleRecordsIn(*Traffic, Last, Last, 127, 127), Case.InLastSector) << Case.SectorTiles;
        EXPECT_EQ(Traffic->WholeMapVehicleRecordCount, Case.Total);
        EXPECT_EQ(Traffic->FarVehicleInstances->GetInstanceCount(), Case.Total);
    }
}

TEST_F(VertigyroTrafficFarPopulationTest, CapsStopTheRecordsAndInstancesMatchThem)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // Both caps lie below what this dense city would produce, so the counts must equal them
    // exactly.
    Traffic->WholeMapMaxVehicles = 100;
    Traffic->WholeMapMaxPedestrians = 70;
    Traffic->BuildFarPopulation();
    EXPECT_EQ(Traffic->FarVehicleRecords.size(), 100u);
    EXPECT_EQ(Traffic->FarPedestrianRecords.size(), 70u);
    EXPECT_EQ(Traffic->FarPedestrianInstances->GetInstanceCount(), 70);
    FTransform First;
    ASSERT_TRUE(Traffic->FarPedestrianInstances->GetInstanceTransform(0, First, true));
    // The record keeps the plain position and the 85 cm lift exists only in the instance, so any
    // code that rewrites instances from records has to add it again.
    EXPECT_NEAR(First.GetLocation().Z, Traffic->FarPedestrianRecords[0].Position.Z + 85.0, 1e-6);
    EXPECT_TRUE(First.GetScale3D().Equals(FVector(0.42, 0.42, 1.7), 1e-9));
    for (const FVertigyroFarPopulationRecord& Record : Traffic->FarPedestrianRecords)
    {
        EXPECT_TRUE(Record.Facing >= 0 && Record.Facing < 8);
        // Far pedestrians walk by one of eight facings and not between road nodes; -1 marks that
        // there is no node.
        EXPECT_EQ(Record.FromNode, -1);
    }

    // The missing file makes the rebuild fail while records are still present, which shows that
    // the old crowd is dropped even then. The good path is restored afterwards so that the next
    // part starts from a filled population.
    Traffic->CityFile.FilePath = Folder.File("cities/missing.ux2");
    EXPECT_FALSE(Traffic->RebuildSpawnData());
    EXPECT_TRUE(Traffic->FarPedestrianRecords.empty()) << "a failed rebuild keeps no crowd of the old city";
    EXPECT_EQ(Traffic->FarPedestrianInstances->GetInstanceCount(), 0);
    Traffic->CityFile.FilePath = Folder.File("cities/test.ux2");
    ASSERT_TRUE(Traffic->RebuildSpawnData());

    Traffic->bSimulateWholeMap = false;
    Traffic->BuildFarPopulation();
    EXPECT_TRUE(Traffic->FarVehicleRecords.empty());
    EXPECT_EQ(Traffic->FarVehicleInstances->GetInstanceCount(), 0);
}

TEST_F(VertigyroTrafficFarPopulationTest, ALongFrameMovesAsOneSecondAndNearRecordsHide)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // A car on the row-0 road between nodes (0, 0) and (2, 0), far from its goal.
    const int32 From = Traffic->RoadNodeByTile.at(FIntPoint(0, 0));
    const int32 To = Traffic->RoadNodeByTile.at(FIntPoint(20, 0));
    FVertigyroFarPopulationRecord Car;
    Car.Position = Traffic->RoadNodes[From].WorldPosition;
    Car.FromNode = From;
    Car.ToNode = To;
    // The stray shares the car's place but aims at a node index past the end of the list. It must
    // neither move nor be used to read a node.
    FVertigyroFarPopulationRecord Stray = Car;
    Stray.ToNode = 99999;
    Traffic->FarPedestrianRecords.clear();
    Traffic->FarVehicleRecords = {Car, Stray};
    Traffic->FillFarPopulationInstances();
    // The actor stands on the car, so the hide radius is measured from the car's starting point.
    Traffic->WholeMapHideRadiusCm = 1000.0f;
    Traffic->SetActorLocation(Car.Position);

    Traffic->StepFarPopulation(0.1f);
    EXPECT_TRUE(Traffic->FarVehicleRecords[0].Position.Equals(Car.Position, 1e-9)) << "below the interval";
    // Together with the 0.1 s held back this is 5 s, yet the car moves for only one. At 0.9 of the
    // vehicle speed that is 0.9 * speed, where an unlimited step would give 4.5 * speed.
    Traffic->StepFarPopulation(4.9f);
    const double Moved = Traffic->FarVehicleRecords[0].Position.X - Car.Position.X;
    EXPECT_NEAR(Moved, Traffic->VehicleSpeedCmPerSec * 0.9, 1e-3);
    EXPECT_TRUE(Traffic->FarVehicleRecords[1].Position.Equals(Car.Position, 1e-9)) << "an invalid node keeps its place";
    EXPECT_TRUE(InstanceScale(*Traffic->FarVehicleInstances, 0).IsZero()) << "inside the hide radius";

    // The smaller radius takes effect at the next step, which also carries the car further off,
    // and the instance gets its full scale back.
    Traffic->WholeMapHideRadiusCm = 100.0f;
    Traffic->StepFarPopulation(1.0f);
    EXPECT_TRUE(InstanceScale(*Traffic->FarVehicleInstances, 0).Equals(FVector(3.6, 1.7, 1.05), 1e-9));
    FTransform Transform;
    ASSERT_TRUE(Traffic->FarVehicleInstances->GetInstanceTransform(0, Transform, true));
    EXPECT_NEAR(Transform.Rotator().Yaw, 0.0, 1e-6) << "heading east";
}

TEST_F(VertigyroTrafficFarPopulationTest, AFarCarFacesItsTargetNodeFromEveryQuarter)
{
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    // The actor is moved far away so that no car falls inside the hide radius, where its transform
    // would be replaced.
    Traffic->SetActorLocation(FVector(1e7, 1e7, 0));
    const int32 To = Traffic->RoadNodeByTile.at(FIntPoint(20, 20));
    const FVector Target = Traffic->RoadNodes[To].WorldPosition;
    // Offsets of the car from its target, far beyond one step; a half turn exactly and just
    // short of it on either side.
    const FVector Offsets[] = {{-5000.0, 0.0, 0.0},    {5000.0, 0.0, 0.0},     {0.0, -5000.0, 0.0},
                               {0.0, 5000.0, 0.0},     {-3000.0, 4000.0, 0.0}, {3000.0, 4000.0, 0.0},
                               {3000.0, -4000.0, 0.0}, {4999.0, 1e-6, 0.0},    {4999.0, -1e-6, 0.0},
                               {-4999.0, -1e-6, 0.0}};
    Traffic->FarPedestrianRecords.clear();
    Traffic->FarVehicleRecords.clear();
    for (const FVector& Offset : Offsets)
    {
        FVertigyroFarPopulationRecord Car;
        Car.Position = Target + Offset;
        Car.FromNode = To;
        Car.ToNode = To;
        Traffic->FarVehicleRecords.push_back(Car);
    }
    Traffic->FillFarPopulationInstances();
    Traffic->StepFarPopulation(0.2f);
    for (std::size_t Index = 0; Index < std::size(Offsets); ++Index)
    {
        FTransform Transform;
        ASSERT_TRUE(Traffic->FarVehicleInstances->GetInstanceTransform(static_cast<int32>(Index), Transform, true));
        const FQuat Heading = Transform.GetRotation();
        // Written as a difference from the sum on purpose: adding 1e-6 to a large coordinate
        // rounds, and this repeats the rounding that the record's position went through.
        const FVector Toward = Target - (Target + Offsets[Index]);
        // A rotation about z alone is (0, 0, sin(yaw / 2), cos(yaw / 2)). A car due east of its
        // target has yaw pi and Z = 1; shifted by +1e-6 in y it has yaw near -pi and Z = -1, so
        // the sign of the half turn matters.
        const double Yaw = std::atan2(Toward.Y, Toward.X);
        EXPECT_NEAR(Heading.Z, std::sin(0.5 * Yaw), 1e-12) << Offsets[Index].ToString();
        EXPECT_NEAR(Heading.W, std::cos(0.5 * Yaw), 1e-12) << Offsets[Index].ToString();
        EXPECT_EQ(Heading.X, 0.0);
        EXPECT_EQ(Heading.Y, 0.0);
    }
}

TEST_F(VertigyroTrafficFarPopulationTest, AFarPedestrianTurnsAtTilesItMayNotWalkOn)
{
    // A road along row 50 with bare ground north and south of it.
    Writer = FCityFileWriter();
    for (int32 X = 40; X <= 60; ++X)
    {
        Writer.SetBuilding(X, 50, 29);
    }
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    ASSERT_NE(Traffic, nullptr);
    Traffic->SetActorLocation(FVector(1e6, 1e6, 0));
    FVector Centre;
    ASSERT_TRUE(Traffic->TileToWorld(45, 50, Centre));
    // Near the edge toward local +y (direction 2), which is bare ground.
    FVertigyroFarPopulationRecord Walker;
    // A tile reaches 200 cm from its centre, so the walker is 10 cm from the edge and its next
    // step in direction 2 would leave the road.
    Walker.Position = Centre + FVector(0.0, 190.0, 0.0);
    Walker.Facing = 2;
    Traffic->FarPedestrianRecords = {Walker};
    Traffic->FarVehicleRecords.clear();
    Traffic->FillFarPopulationInstances();
    // A seed whose first three fractions keep the facing (none below 0.25 x 0.2).
    int32 Seed = 1;
    for (;; ++Seed)
    {
        FRandomStream Probe(Seed);
        // Each of the three steps below draws one fraction, and a value under 0.05 would turn the
        // walker at random. The stream is then started with the same seed, so the steps see
        // exactly these draws.
        if (Probe.GetFraction() >= 0.05f && Probe.GetFraction() >= 0.05f && Probe.GetFraction() >= 0.05f)
        {
            break;
        }
    }
    Traffic->TrafficRandom.Initialize(Seed);
    const double Step = Traffic->PedestrianSpeedCmPerSec * 0.8 * 0.2;
    Traffic->StepFarPopulation(0.2f);
    // A blocked step only turns the walker by one eighth and leaves it in place. It takes two such
    // steps, 2 to 3 to 4, before direction 4 points along the road and it moves.
    EXPECT_EQ(Traffic->FarPedestrianRecords[0].Facing, 3);
    Traffic->StepFarPopulation(0.2f);
    EXPECT_EQ(Traffic->FarPedestrianRecords[0].Facing, 4) << "the diagonal leaves the road too";
    EXPECT_TRUE(Traffic->FarPedestrianRecords[0].Position.Equals(Walker.Position, 1e-9));
    Traffic->StepFarPopulation(0.2f);
    EXPECT_EQ(Traffic->FarPedestrianRecords[0].Facing, 4);
    EXPECT_NEAR(Traffic->FarPedestrianRecords[0].Position.X, Walker.Position.X - Step, 1e-3);
    // Moving also sets the height from the tile under the walker, which is still tile (45, 50).
    EXPECT_FLOAT_EQ(static_cast<float>(Traffic->FarPedestrianRecords[0].Position.Z),
                    Traffic->TileHeights[45 + 50 * CityTilesPerSide]);
}
