/*
 * Checks the frame built along a segment and the point and normal adjustments made with it. A
 * frame comes from two end points and a width, and its ToLocal and ToWorld must undo each other.
 * Points are scaled about a centre and then shifted, while normals follow the inverse of the
 * scale.
 */
#include "OriginalData/Figures/FigurePartFrame.h"

#include "OriginalData/Figures/FigureAdjustments.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-9)) << What << ": " << Actual.ToString();
}
} // namespace

TEST(FigurePartFrameTest, BuildsFramesAlongSegments)
{
    struct FCase
    {
        FVector A, B;
        FVector X, Y, Z;
    };
    // Z runs from A to B, so a segment along world X gives Z = (1, 0, 0).
    const FCase Cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 1, 1}, {1, 1, 1.00005}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // shorter than 1e-4: vertical
        {{0, 0, 0}, {3, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        const FPartFrame Frame = MakePartFrame(Case.A, Case.B, 1.0f);
        ExpectNear(Frame.X, Case.X, "X");
        ExpectNear(Frame.Y, Case.Y, "Y");
        ExpectNear(Frame.Z, Case.Z, "Z");
        // For the vertical segment, (-1, 0, 0) x (0, 1, 0) = (0, 0, -1), which is -Z; code that
        // takes cross products of the axes must allow for this sign.
        ExpectNear(FVector::CrossProduct(Frame.X, Frame.Y), -Frame.Z, "X x Y = -Z");
    }
}

TEST(FigurePartFrameTest, LocalAndWorldRoundTripInSkewedFrames)
{
    const FVector Point(3.5, -7.25, 11.0);
    for (const float Width : {1.0f, 0.6f, 0.05f})
    {
        for (const FVector& End : {FVector(1, 2, 3), FVector(0, 0, -4), FVector(5, 0, 0.5)})
        {
            const FPartFrame Frame = MakePartFrame(FVector(0.5, 0.5, 0.5), End, Width);
            EXPECT_TRUE(Frame.ToWorld(Frame.ToLocal(Point)).Equals(Point, 1e-9)) << Width << " " << End.ToString();
        }
    }
}

TEST(FigurePartFrameTest, AdjustsPointsAndNormals)
{
    const FPartFrame Frame = MakePartFrame(FVector(0, 0, 0), FVector(1, 2, 3), 0.6f);
    const FVector Centre(1, 1, 1);
    const FVector Point(2, 3, -1);
    FFigurePartAdjustment Identity;
    ExpectNear(AdjustPartPoint(Identity, Point, Centre, 4.0, Frame), Point, "identity");

    FFigurePartAdjustment Double;
    Double.Scale = FVector(2, 2, 2);
    Double.Offset = FVector(1, 0, -1);
    // Point - Centre is (1, 2, -2); doubled and added to the centre it gives (3, 5, -3), and the
    // offset times 0.5 moves it to (3.5, 5, -3.5).
    ExpectNear(AdjustPartPoint(Double, Point, Centre, 0.5, Frame),
               Centre + (Point - Centre) * 2 + FVector(0.5, 0, -0.5),
               "doubled about the centre, shifted along world axes");

    ExpectNear(AdjustPartNormal(Frame, FVector(0, 0, 3), FVector(1, 1, 1)), FVector(0, 0, 1), "normalised");
    ExpectNear(AdjustPartNormal(Frame, FVector(0, 0, 0), FVector(1, 1, 1)), FVector(0, 0, 0), "zero stays zero");

    // A plane's normal stays perpendicular to the plane once both are scaled.
    const FPartFrame World;
    const FVector Scale(1, 4, 1);
    // Dividing (0, 1, 1) by the scale gives (0, 0.25, 1), whose dot product with the scaled (0, 4,
    // -1) is 1 - 1 = 0. Multiplying by the scale would give 16 - 1 = 15.
    const FVector Normal = AdjustPartNormal(World, FVector(0, 1, 1), Scale);
    const FVector InPlane = FVector(0, 1, -1) * FVector(1, 4, 1);
    EXPECT_NEAR(FVector::DotProduct(Normal, InPlane), 0.0, 1e-12);
    EXPECT_NEAR(Normal.Size(), 1.0, 1e-12);
}
