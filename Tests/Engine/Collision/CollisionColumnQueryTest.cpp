#include "../World/WorldTestFixture.h"
#include "Collision/Scene/TriangleColumnGrid.h"
#include "CollisionTestPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
struct FColumnMeshCase
{
    const char* Name;
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
};

std::vector<FColumnMeshCase> MakeColumnMeshCases()
{
    std::vector<FColumnMeshCase> Cases;
    FColumnMeshCase Terrain{"terrain far out", {}, {}};
    MakeCollisionTestGridArrays(
        12, 9, 400.0, FVector(25000.0, -25600.0, 300.0), [](int32 X, int32 Y) { return 37.0 * ((X * 7 + Y * 3) % 5); },
        Terrain.Vertices, Terrain.Indices);
    Cases.push_back(std::move(Terrain));
    // One wall standing in the X-Z plane: no area on the ground at all.
    Cases.push_back({"wall", {{0, 0, 0}, {800, 0, 0}, {800, 0, 300}, {0, 0, 300}}, {0, 1, 2, 0, 2, 3}});
    // A wide sea triangle under a field of small ones, so big triangles share cells with many.
    FColumnMeshCase Mixed{
        "sea under small tiles", {{-5000, -5000, -10}, {5000, -5000, -10}, {0, 5000, -10}}, {0, 1, 2}};
    std::vector<FVector> Tiles;
    std::vector<int32> TileIndices;
    MakeCollisionTestGridArrays(
        20, 20, 50.0, FVector(-500, -500, 0), [](int32, int32) { return 0.0; }, Tiles, TileIndices);
    for (const int32 Index : TileIndices)
    {
        Mixed.Indices.push_back(Index + 3);
    }
    Mixed.Vertices.insert(Mixed.Vertices.end(), Tiles.begin(), Tiles.end());
    Cases.push_back(std::move(Mixed));
    return Cases;
}

bool BoundsHold(const FColumnMeshCase& Mesh, int32 Triangle, double X, double Y)
{
    double MinX = 1e300;
    double MinY = 1e300;
    double MaxX = -1e300;
    double MaxY = -1e300;
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        const FVector& Point = Mesh.Vertices[Mesh.Indices[3 * Triangle + Corner]];
        MinX = std::min(MinX, Point.X);
        MinY = std::min(MinY, Point.Y);
        MaxX = std::max(MaxX, Point.X);
        MaxY = std::max(MaxY, Point.Y);
    }
    return X >= MinX && X <= MaxX && Y >= MinY && Y <= MaxY;
}
} // namespace

// Every triangle whose ground bounds hold a point (its corners and edge midpoints included, where
// a line must find both neighbours) comes once from that point's column, and a box around a
// triangle finds something.
TEST(TriangleColumnGridTest, ColumnsHoldEveryTriangleStandingOverThePoint)
{
    for (const FColumnMeshCase& Mesh : MakeColumnMeshCases())
    {
        SCOPED_TRACE(Mesh.Name);
        const std::unique_ptr<FTriangleColumnGrid> Grid = FTriangleColumnGrid::Build(Mesh.Vertices, Mesh.Indices);
        ASSERT_NE(Grid, nullptr);
        const int32 NumTriangles = static_cast<int32>(Mesh.Indices.size() / 3);
        std::vector<FVector> Points;
        for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            const FVector& A = Mesh.Vertices[Mesh.Indices[3 * Triangle]];
            const FVector& B = Mesh.Vertices[Mesh.Indices[3 * Triangle + 1]];
            const FVector& C = Mesh.Vertices[Mesh.Indices[3 * Triangle + 2]];
            Points.insert(Points.end(), {A, B, C, (A + B) * 0.5, (B + C) * 0.5, (A + B + C) / 3.0});
        }
        Points.push_back(FVector(1e7, -1e7, 0.0));
        for (const FVector& Point : Points)
        {
            std::multiset<int32> Visited;
            Grid->ForEachAt(Point.X, Point.Y, [&](int32 Triangle) { Visited.insert(Triangle); });
            for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
            {
                const std::size_t Expected = BoundsHold(Mesh, Triangle, Point.X, Point.Y) ? 1 : 0;
                if (Expected == 1)
                {
                    EXPECT_EQ(Visited.count(Triangle), 1u) << Triangle << " at " << Point.X << "," << Point.Y;
                }
                else
                {
                    EXPECT_LE(Visited.count(Triangle), 1u);
                }
            }
        }
        for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            const FVector Centre =
                (Mesh.Vertices[Mesh.Indices[3 * Triangle]] + Mesh.Vertices[Mesh.Indices[3 * Triangle + 1]] +
                 Mesh.Vertices[Mesh.Indices[3 * Triangle + 2]]) /
                3.0;
            EXPECT_TRUE(Grid->AnyInRect(Centre.X - 1.0, Centre.Y - 1.0, Centre.X + 1.0, Centre.Y + 1.0,
                                        [Triangle](int32 Found) { return Found == Triangle; }))
                << Triangle;
        }
    }
}

namespace
{
// Terrain, a yawed and scaled instanced box, an axis box, a tilted mesh (whose own Z is not the
// world's, so its lines go through the tree) and a walking figure.
struct FColumnQueryScene
{
    explicit FColumnQueryScene(FTestWorld& World)
    {
        Terrain = World->SpawnActor<ACollisionTestProceduralActor>(FVector::ZeroVector, FRotator::ZeroRotator);
        std::vector<FVector> Vertices;
        std::vector<int32> Triangles;
        MakeCollisionTestGridArrays(
            8, 8, 400.0, FVector(-1600.0, -1600.0, 0.0), [](int32 X, int32 Y) { return 25.0 * ((X + 2 * Y) % 3); },
            Vertices, Triangles);
        Terrain->Mesh->CreateMeshSection(0, Vertices, Triangles, {}, {}, {}, {}, true);

        Instances = World->SpawnActor<ACollisionTestInstancedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
        Instances->Instances->SetStaticMesh(MakeCollisionTestBoxStaticMesh(Instances, FVector(50.0)));
        Instances->Instances->AddInstance(
            FTransform(FRotator(0.0, 30.0, 0.0), FVector(300.0, 200.0, 100.0), FVector(2.0, 1.0, 1.5)));
        Instances->Instances->AddInstance(
            FTransform(FRotator(20.0, 0.0, 35.0), FVector(-700.0, 500.0, 150.0), FVector(1.0)));

        Box = World->SpawnActor<ACollisionTestBoxActor>(FVector(-300.0, -400.0, 120.0), FRotator::ZeroRotator);
        Box->Box->SetBoxExtent(FVector(60.0, 40.0, 80.0));
        Box->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);

        Pawn = World->SpawnActor<ACollisionTestPawnActor>(FVector(600.0, -600.0, 120.0), FRotator::ZeroRotator);
    }

    ACollisionTestProceduralActor* Terrain = nullptr;
    ACollisionTestInstancedActor* Instances = nullptr;
    ACollisionTestBoxActor* Box = nullptr;
    ACollisionTestPawnActor* Pawn = nullptr;
};

// The point query against the single trace over vertical lines across the scene: through every
// object, on tile edges and corners, starting inside, going up, too short, and beside everything.
void ExpectPointQueryMatchesSingleTrace(FTestWorld& World, const std::string& Stage)
{
    SCOPED_TRACE(Stage);
    struct FLine
    {
        FVector Start;
        FVector End;
    };
    std::vector<FLine> Lines;
    for (double X = -1700.0; X <= 1700.0; X += 100.0)
    {
        for (double Y = -1700.0; Y <= 1700.0; Y += 100.0)
        {
            Lines.push_back({FVector(X, Y, 600.0), FVector(X, Y, -200.0)});
        }
    }
    Lines.push_back({FVector(-300.0, -400.0, 120.0), FVector(-300.0, -400.0, -500.0)});
    Lines.push_back({FVector(-300.0, -400.0, -100.0), FVector(-300.0, -400.0, 900.0)});
    Lines.push_back({FVector(310.0, 190.0, 500.0), FVector(310.0, 190.0, 500.00001)});
    Lines.push_back({FVector(5000.0, 5000.0, 500.0), FVector(5000.0, 5000.0, -500.0)});
    for (const ECollisionChannel Channel : {ECC_Visibility, ECC_Camera})
    {
        for (const FLine& Line : Lines)
        {
            FHitResult Hit;
            const bool bExpected = World->LineTraceSingleByChannel(Hit, Line.Start, Line.End, Channel);
            FVector Point(-1.0);
            const bool bFound = World->LineTraceBlockingPointByChannel(Point, Line.Start, Line.End, Channel);
            ASSERT_EQ(bFound, bExpected) << Line.Start.X << "," << Line.Start.Y << "," << Line.Start.Z;
            if (bExpected)
            {
                EXPECT_EQ(Point, Hit.ImpactPoint) << Line.Start.X << "," << Line.Start.Y;
            }
        }
    }
}
} // namespace

TEST(CollisionColumnQueryTest, BlockingPointEqualsTheSingleTraceAsTheSceneChanges)
{
    FTestWorld World;
    FColumnQueryScene Scene(World);
    ExpectPointQueryMatchesSingleTrace(World, "as built");

    // Moves inside and across the index's cells, a removal and collision switched off and on.
    Scene.Box->SetActorLocation(FVector(-250.0, -380.0, 140.0));
    Scene.Pawn->SetActorLocation(FVector(-1450.0, 1320.0, 100.0));
    Scene.Instances->Instances->UpdateInstanceTransform(0, FTransform(FVector(1200.0, -900.0, 60.0)));
    ExpectPointQueryMatchesSingleTrace(World, "moved");
    Scene.Instances->Instances->RemoveInstance(1);
    Scene.Box->SetActorEnableCollision(false);
    ExpectPointQueryMatchesSingleTrace(World, "removed and switched off");
    Scene.Box->SetActorEnableCollision(true);
    Scene.Pawn->Destroy();
    ExpectPointQueryMatchesSingleTrace(World, "switched on, pawn gone");
}

// The columns answer vertical lines through a mesh; a line a hair off vertical walks the tree.
// Inside triangles both find the same face at the same height.
TEST(CollisionColumnQueryTest, VerticalLinesThroughAMeshFindWhatTheTreeFinds)
{
    FTestWorld World;
    FColumnQueryScene Scene(World);
    // Off every tile edge and diagonal, where either may take a neighbour's face at the same height.
    for (double X = -1543.3; X <= 1550.0; X += 131.7)
    {
        for (double Y = -1528.9; Y <= 1530.0; Y += 167.3)
        {
            FHitResult Vertical;
            FHitResult Leaning;
            ASSERT_TRUE(
                World->LineTraceSingleByChannel(Vertical, FVector(X, Y, 600.0), FVector(X, Y, -200.0), ECC_Camera));
            ASSERT_TRUE(World->LineTraceSingleByChannel(Leaning, FVector(X, Y, 600.0), FVector(X + 1e-9, Y, -200.0),
                                                        ECC_Camera));
            EXPECT_EQ(Vertical.GetComponent(), Leaning.GetComponent()) << X << "," << Y;
            EXPECT_EQ(Vertical.Item, Leaning.Item) << X << "," << Y;
            EXPECT_EQ(Vertical.FaceIndex, Leaning.FaceIndex) << X << "," << Y;
            EXPECT_NEAR(Vertical.ImpactPoint.Z, Leaning.ImpactPoint.Z, 1e-6) << X << "," << Y;
        }
    }
}

// The sweep's first look goes to the elements filed where it stands, so something moved into its
// way, or taken out of it, counts at once.
TEST(CollisionColumnQueryTest, SweepsMeetWhatMovedIntoTheirWay)
{
    FTestWorld World;
    FColumnQueryScene Scene(World);
    const auto SweepHits = [&](const FVector& Start, const FVector& End, UPrimitiveComponent*& OutComponent)
    {
        FHitResult Hit;
        const bool bHit = World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, ECC_Visibility,
                                                      FCollisionShape::MakeCapsule(10.0f, 30.0f));
        OutComponent = Hit.GetComponent();
        return bHit;
    };
    UPrimitiveComponent* Met = nullptr;
    const FVector Start(3000.0, 3000.0, 400.0);
    const FVector End(3300.0, 3000.0, 400.0);
    EXPECT_FALSE(SweepHits(Start, End, Met));
    Scene.Box->SetActorLocation(FVector(3150.0, 3000.0, 400.0));
    ASSERT_TRUE(SweepHits(Start, End, Met));
    EXPECT_EQ(Met, Scene.Box->Box);
    Scene.Box->SetActorLocation(FVector(-300.0, -400.0, 120.0));
    EXPECT_FALSE(SweepHits(Start, End, Met));
    // Over the terrain's triangles, just above and just touching them.
    EXPECT_FALSE(SweepHits(FVector(-1000.0, 0.0, 200.0), FVector(-900.0, 0.0, 200.0), Met));
    ASSERT_TRUE(SweepHits(FVector(-1000.0, 0.0, 200.0), FVector(-1000.0, 0.0, 0.0), Met));
    EXPECT_EQ(Met, Scene.Terrain->Mesh);
    // Into the faces of the yawed and scaled box and of the tilted one.
    ASSERT_TRUE(SweepHits(FVector(300.0, -100.0, 100.0), FVector(300.0, 500.0, 100.0), Met));
    EXPECT_EQ(Met, Scene.Instances->Instances);
    ASSERT_TRUE(SweepHits(FVector(-1000.0, 200.0, 160.0), FVector(-400.0, 800.0, 160.0), Met));
    EXPECT_EQ(Met, Scene.Instances->Instances);
}
