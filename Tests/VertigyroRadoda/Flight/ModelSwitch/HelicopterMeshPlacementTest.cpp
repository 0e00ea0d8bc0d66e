#include "Flight/ModelSwitch/HelicopterMeshPlacement.h"

#include "OriginalData/Mesh/MeshTriangleBuffers.h"

#include <gtest/gtest.h>

namespace
{
// An axis-aligned box as twelve triangles, its bounds set as the builder would.
FMeshTriangleBuffers MakeBox(const FVector& Min, const FVector& Max)
{
    FMeshTriangleBuffers Box;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        Box.Positions.emplace_back((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y,
                                   (Corner & 4) ? Max.Z : Min.Z);
        Box.Bounds += Box.Positions.back();
    }
    const int32 Quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& Quad : Quads)
    {
        Box.Triangles.insert(Box.Triangles.end(), {Quad[0], Quad[1], Quad[2], Quad[0], Quad[2], Quad[3]});
    }
    return Box;
}
} // namespace

TEST(HelicopterMeshPlacementTest, RopeAnchorSitsOnTheLowestCrossingOfTheVertical)
{
    // The box's floor at -12 is the lowest skin the vertical through the origin meets.
    EXPECT_NEAR(FindRopeAnchorHeight(MakeBox(FVector(-40, -10, -12), FVector(40, 10, 30))), -12.0 + 0.99999998, 1e-9);

    // A box beside the vertical: nothing crosses, so the anchor is at mid-height.
    EXPECT_DOUBLE_EQ(FindRopeAnchorHeight(MakeBox(FVector(5, 5, -10), FVector(20, 20, 30))), 10.0);

    // Fewer than three indices count as no mesh; out-of-range indices are passed over.
    FMeshTriangleBuffers Broken = MakeBox(FVector(-1, -1, 0), FVector(1, 1, 8));
    for (int32& Index : Broken.Triangles)
    {
        Index += 100;
    }
    EXPECT_DOUBLE_EQ(FindRopeAnchorHeight(Broken), 4.0);
    Broken.Triangles.resize(2);
    EXPECT_DOUBLE_EQ(FindRopeAnchorHeight(Broken), 4.0);
}

TEST(HelicopterMeshPlacementTest, BracketRopePointClearsTheBodyBesideIt)
{
    // Bracket farther out on -y; the body is wider (|y| 30) near the bracket's bottom.
    const FMeshTriangleBuffers Bracket = MakeBox(FVector(10, -26, -20), FVector(30, -5, -8));
    const FMeshTriangleBuffers Body = MakeBox(FVector(-60, -30, -25), FVector(60, 30, 25));
    FVector Point;
    ASSERT_TRUE(FindBracketRopePoint(Bracket, Body, Point));
    EXPECT_DOUBLE_EQ(Point.X, 20.0);  // mean x of the outer side's vertices
    EXPECT_DOUBLE_EQ(Point.Z, -20.0); // their lowest z
    EXPECT_DOUBLE_EQ(Point.Y, -28.0); // the body's 30, 2 cm in, on the outer side

    // A narrow body: the bracket's own side, 2 cm in.
    const FMeshTriangleBuffers Slim = MakeBox(FVector(-60, -3, -25), FVector(60, 3, 25));
    ASSERT_TRUE(FindBracketRopePoint(Bracket, Slim, Point));
    EXPECT_DOUBLE_EQ(Point.Y, -24.0);

    EXPECT_FALSE(FindBracketRopePoint(FMeshTriangleBuffers(), Body, Point));
}

TEST(HelicopterMeshPlacementTest, MuzzleIsTheFrontCentreOfTheCannon)
{
    FMeshTriangleBuffers Cannon = MakeBox(FVector(-10, 2, -6), FVector(40, 6, -2));
    // A vertex 0.9 cm behind the front (within 2 % of 50 cm) pulls the mean; one 1.1 cm behind does not.
    Cannon.Positions.emplace_back(39.1, 10.0, -4.0);
    Cannon.Positions.emplace_back(38.9, 100.0, 100.0);
    FVector Muzzle;
    ASSERT_TRUE(FindCannonMuzzlePoint(Cannon, Muzzle));
    EXPECT_DOUBLE_EQ(Muzzle.X, 40.0);
    EXPECT_DOUBLE_EQ(Muzzle.Y, (2 + 6 + 2 + 6 + 10) / 5.0);
    EXPECT_DOUBLE_EQ(Muzzle.Z, -4.0);

    FMeshTriangleBuffers NoBounds = Cannon;
    NoBounds.Bounds = FBox();
    EXPECT_FALSE(FindCannonMuzzlePoint(NoBounds, Muzzle));
}

TEST(HelicopterMeshPlacementTest, CapsuleKeepsItsMinimaAndStandsOnTheModelsBottom)
{
    struct FCase
    {
        FBox Bounds;
        float HalfHeight;
        float Radius;
        double PivotZ;
    };
    const FCase Cases[] = {
        {FBox(FVector(-100, -80, -40), FVector(100, 80, 60)), 50.0f, 50.0f, -10.0}, // radius no wider than tall
        {FBox(FVector(-100, -30, -40), FVector(100, 30, 60)), 50.0f, 30.0f, -10.0},
        {FBox(FVector(-5, -2, -3), FVector(5, 2, 3)), 25.0f, 20.0f, -22.0}, // both minima
    };
    for (const FCase& Case : Cases)
    {
        const FAirframeCapsule Capsule = FitAirframeCapsule(Case.Bounds, 25.0f, 20.0f);
        EXPECT_FLOAT_EQ(Capsule.HalfHeightCm, Case.HalfHeight);
        EXPECT_FLOAT_EQ(Capsule.RadiusCm, Case.Radius);
        EXPECT_DOUBLE_EQ(Capsule.PivotZ, Case.PivotZ);
    }
}
