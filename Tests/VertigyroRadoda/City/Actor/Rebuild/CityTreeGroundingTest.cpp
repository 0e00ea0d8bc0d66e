#include "City/Actor/Rebuild/CityTreeGrounding.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "VertigyroRadoda/City/Actor/CityObjectTestCity.h"

using namespace ObjectTestCity;

namespace
{
class CityTreeGroundingTest : public FCityObjectTest
{
protected:
    // The city's terrain replaced by two steps: z 605 for x in 0..100 and z 597 for x in 100..200,
    // y in -100..100; nothing elsewhere.
    void MakeSteps()
    {
        UProceduralMeshComponent* Terrain = City->TerrainMeshComponent;
        Terrain->bUseAsyncCooking = false;
        Terrain->ClearAllMeshSections();
        std::vector<FVector> Vertices;
        std::vector<int32> Triangles;
        struct FStep
        {
            double MinX;
            double MaxX;
            double Z;
        };
        for (const FStep& Step : {FStep{0.0, 100.0, 605.0}, FStep{100.0, 200.0, 597.0}})
        {
            const int32 Base = static_cast<int32>(Vertices.size());
            Vertices.push_back(FVector(Step.MinX, -100.0, Step.Z));
            Vertices.push_back(FVector(Step.MaxX, -100.0, Step.Z));
            Vertices.push_back(FVector(Step.MaxX, 100.0, Step.Z));
            Vertices.push_back(FVector(Step.MinX, 100.0, Step.Z));
            // Both windings, so that the steps are hit whichever way they face.
            for (const int32 Index : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
            {
                Triangles.push_back(Base + Index);
            }
        }
        Terrain->CreateMeshSection(0, Vertices, Triangles, {}, {}, {}, {}, true);
    }
};
} // namespace

TEST_F(CityTreeGroundingTest, ATreeSinksToItsLowestFootAndAMissLeavesItWhereItIs)
{
    MakeSteps();
    const FVector Placement(50.0, 0.0, 600.0);
    float Offset = 1.0f;
    // One foot 5 cm below the ground, the other 3 cm above it: the tree sinks by 3.
    ASSERT_TRUE(TraceTreeGrounding(*City->TerrainMeshComponent, {FVector(0.0, 0.0, 0.0), FVector(100.0, 0.0, 0.0)},
                                   Placement, Offset));
    EXPECT_NEAR(Offset, -3.0f, 1e-3f);
    // All of the foot below ground: the tree rises.
    ASSERT_TRUE(TraceTreeGrounding(*City->TerrainMeshComponent, {FVector(0.0, 0.0, -10.0)}, Placement, Offset));
    EXPECT_NEAR(Offset, 15.0f, 1e-3f);

    Offset = 1.0f;
    EXPECT_FALSE(TraceTreeGrounding(*City->TerrainMeshComponent, {FVector(0.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)},
                                    Placement, Offset));
    EXPECT_EQ(Offset, 0.0f);
    EXPECT_FALSE(TraceTreeGrounding(*City->TerrainMeshComponent, {}, Placement, Offset));
}
