/*
 * Checks the geometry of the hangar shell without an actor or a world. Dimensions are derived from
 * the tile size, and the trigger box and the four mesh buffers are then derived from those
 * dimensions. The tests pin the sizes for a 400 cm tile, the limits for a tiny one, and the shape
 * of the buffers: faces visible from both sides, a doorway left open in the +x wall, and a stripe
 * just in front of that wall.
 */
#include "City/Hangar/HangarShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace
{
const FCityMeshBuffer& SectionOf(const FHangarShellBuffers& Buffers, EHangarShellSection Section)
{
    return Buffers[static_cast<int32>(Section)];
}

// Whether (Y, Z) lies strictly inside a triangle of the buffer that stands in the plane x = X.
bool CoversPointOnPlane(const FCityMeshBuffer& Buffer, double X, double Y, double Z)
{
    // The bound First + 2 < size also covers an empty buffer, where no triangle is read.
    for (std::size_t First = 0; First + 2 < Buffer.Triangles.size(); First += 3)
    {
        const FVector& A = Buffer.Positions[Buffer.Triangles[First]];
        const FVector& B = Buffer.Positions[Buffer.Triangles[First + 1]];
        const FVector& C = Buffer.Positions[Buffer.Triangles[First + 2]];
        // All three corners must lie in the plane, so side walls that merely touch it with an edge
        // are skipped.
        if (std::abs(A.X - X) > 0.01 || std::abs(B.X - X) > 0.01 || std::abs(C.X - X) > 0.01)
        {
            continue;
        }
        const auto Side = [Y, Z](const FVector& P, const FVector& Q)
        { return (Q.Y - P.Y) * (Z - P.Z) - (Q.Z - P.Z) * (Y - P.Y); };
        // These are the signs of the point against the three edges. Accepting all positive or all
        // negative makes the winding irrelevant. A point exactly on an edge gives 0 and is not
        // covered, so test points must stay off the diagonal that splits a quad.
        const double S1 = Side(A, B);
        const double S2 = Side(B, C);
        const double S3 = Side(C, A);
        if ((S1 > 0 && S2 > 0 && S3 > 0) || (S1 < 0 && S2 < 0 && S3 < 0))
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(HangarShell, SizesFollowTheTileSize)
{
    const FHangarShellDimensions Shell = MakeHangarShellDimensions(400.0f);
    // The sizes scale with the tile: 380 is 0.95 of 400, the wall is half a tile high and the
    // ridge 0.8 of a tile.
    EXPECT_DOUBLE_EQ(Shell.HalfSide, 380.0);
    EXPECT_DOUBLE_EQ(Shell.WallHeight, 200.0);
    EXPECT_DOUBLE_EQ(Shell.RidgeHeight, 320.0);
    EXPECT_DOUBLE_EQ(Shell.HalfDoorWidth, 250.0);
    EXPECT_DOUBLE_EQ(Shell.DoorHeight, 168.0);
    EXPECT_NEAR(Shell.StripeBottom, 179.2, 1e-9);
    EXPECT_NEAR(Shell.StripeTop, 188.8, 1e-9);
    // Textures repeat every 170 cm: the wall is 760 cm, the slope sqrt(380^2 + 120^2).
    EXPECT_NEAR(Shell.WallU * 170.0, 760.0, 1e-9);
    EXPECT_NEAR(Shell.SlopeV * 170.0, std::sqrt(380.0 * 380.0 + 120.0 * 120.0), 1e-9);

    const FHangarTriggerBox Trigger = MakeHangarTriggerBox(Shell, 400.0f);
    // The extent is a half size, so the box is 600 cm square and 200 cm high. With its centre at z
    // = 100 it stands on the floor and reaches as high as the walls.
    EXPECT_EQ(Trigger.Extent, FVector(300.0, 300.0, 100.0));
    EXPECT_EQ(Trigger.RelativeLocation, FVector(-40.0, 0.0, 100.0));

    // A tiny tile keeps the door inside the wall and the trigger at its least size.
    const FHangarShellDimensions Tiny = MakeHangarShellDimensions(2.0f);
    // At 400 cm the door is well clear of these limits, 250 against 379 and 168 against 199; the
    // tiny tile is what brings them into play.
    EXPECT_DOUBLE_EQ(Tiny.HalfDoorWidth, Tiny.HalfSide - 1.0);
    EXPECT_DOUBLE_EQ(Tiny.DoorHeight, Tiny.WallHeight - 1.0);
    EXPECT_EQ(MakeHangarTriggerBox(Tiny, 2.0f).Extent, FVector(10.0, 10.0, 10.0));
}

TEST(HangarShell, FacesAreDoubleSidedWithOutwardFirstWindingAndAnOpenDoor)
{
    const FHangarShellDimensions Shell = MakeHangarShellDimensions(400.0f);
    FHangarShellBuffers Buffers;
    BuildHangarShellBuffers(Shell, Buffers);

    // Six wall quads and two gables; two roof slopes; the floor; the stripe.
    const std::tuple<EHangarShellSection, std::size_t, int32> Counts[] = {
        {EHangarShellSection::Walls, 30, 28},
        {EHangarShellSection::Roof, 8, 8},
        {EHangarShellSection::Floor, 4, 4},
        {EHangarShellSection::Stripe, 4, 4},
    };
    for (const auto& [Section, Vertices, Triangles] : Counts)
    {
        const FCityMeshBuffer& Buffer = SectionOf(Buffers, Section);
        EXPECT_EQ(Buffer.Positions.size(), Vertices);
        EXPECT_EQ(Buffer.Triangles.size(), static_cast<std::size_t>(Triangles) * 3);
        EXPECT_EQ(Buffer.TriangleCount, Triangles);
        EXPECT_EQ(Buffer.Normals.size(), Vertices);
        EXPECT_EQ(Buffer.UV0.size(), Vertices);
        EXPECT_EQ(Buffer.Colors.size(), Vertices);
        EXPECT_EQ(Buffer.Tangents.size(), Vertices);
        // Every triangle comes with its reverse.
        std::multiset<std::tuple<int32, int32, int32>> Windings;
        for (std::size_t First = 0; First < Buffer.Triangles.size(); First += 3)
        {
            const int32 A = Buffer.Triangles[First];
            const int32 B = Buffer.Triangles[First + 1];
            const int32 C = Buffer.Triangles[First + 2];
            // The smallest of the three rotations stands for the triangle, so (2, 0, 1) and (0, 1,
            // 2) compare equal. Rotating keeps the winding, so the reverse (0, 2, 1) remains a
            // different entry.
            Windings.insert(std::min({std::make_tuple(A, B, C), std::make_tuple(B, C, A), std::make_tuple(C, A, B)}));
        }
        for (const auto& [A, B, C] : Windings)
        {
            const auto Reverse =
                std::min({std::make_tuple(A, C, B), std::make_tuple(C, B, A), std::make_tuple(B, A, C)});
            // Exactly one also rules out duplicated faces, which a plain set would hide.
            EXPECT_EQ(Windings.count(Reverse), 1u);
        }
    }

    const FCityMeshBuffer& Walls = SectionOf(Buffers, EHangarShellSection::Walls);
    // The first side wall faces -y; its tangent runs along the wall.
    EXPECT_EQ(Walls.Normals[0], FVector(0.0, -1.0, 0.0));
    EXPECT_EQ(Walls.Tangents[0].TangentX, FVector(1.0, 0.0, 0.0));
    // The wall's 760 cm over a 170 cm texture make about 4.47 repeats.
    EXPECT_EQ(Walls.UV0[2], FVector2D(760.0 / 170.0, 0.0));
    // The door opening is not walled up, the wall beside it and the lintel above it are.
    EXPECT_FALSE(CoversPointOnPlane(Walls, 380.0, 0.0, 80.0));
    EXPECT_FALSE(CoversPointOnPlane(Walls, 380.0, 240.0, 160.0));
    EXPECT_TRUE(CoversPointOnPlane(Walls, 380.0, 0.0, 180.0));
    EXPECT_TRUE(CoversPointOnPlane(Walls, 380.0, 300.0, 80.0));
    EXPECT_TRUE(CoversPointOnPlane(Walls, 380.0, 0.0, 300.0));
    EXPECT_TRUE(CoversPointOnPlane(Walls, -380.0, 0.0, 80.0));

    const FCityMeshBuffer& Stripe = SectionOf(Buffers, EHangarShellSection::Stripe);
    // The stripe hangs 2 cm outside the front wall at 380, since surfaces in the same plane would
    // flicker against each other. It is as wide as the door.
    EXPECT_EQ(Stripe.Positions[0], FVector(382.0, -250.0, Shell.StripeBottom));
    EXPECT_EQ(Stripe.Positions[2], FVector(382.0, 250.0, Shell.StripeTop));
    EXPECT_EQ(Stripe.Colors[0], FLinearColor(0.72f, 0.55f, 0.16f, 1.0f));
    EXPECT_EQ(Walls.Colors[0], FLinearColor::White);
}
