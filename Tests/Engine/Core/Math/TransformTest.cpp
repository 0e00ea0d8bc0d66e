/*
 * Checks transforms, matrices and boxes against each other, mostly by moving sample points along
 * two routes and comparing where they land. Composition applies the left operand first in
 * transforms and matrices alike, and within one transform scale comes before rotation and rotation
 * before translation. Inverses and relative transforms are tested by undoing the original
 * operation. The archive test fixes the stored field order, and the box test covers the change
 * from empty to valid.
 */
#include "Core/Math/Transform.h"
#include "Core/Math/Box.h"
#include "Core/Math/Matrix.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const FVector SamplePoints[] = {FVector::ZeroVector, FVector(1.0, 0.0, 0.0), FVector(-3.0, 7.0, 2.5),
                                FVector(100.0, -50.0, 25.0)};
} // namespace

TEST(FTransformComposition, LeftOperandAppliesFirst)
{
    const FTransform Move(FVector(100.0, 0.0, 0.0));
    const FTransform Turn(FRotator(0.0, 90.0, 0.0));
    // The origin moves to (100, 0, 0) and is then turned 90 degrees to (0, 100, 0). In the other
    // order the turn leaves the origin in place and only the move shows.
    EXPECT_TRUE((Move * Turn).TransformPosition(FVector::ZeroVector).Equals(FVector(0.0, 100.0, 0.0), 1e-9));
    EXPECT_TRUE((Turn * Move).TransformPosition(FVector::ZeroVector).Equals(FVector(100.0, 0.0, 0.0), 1e-9));

    // Scale, then rotation, then translation inside one transform.
    const FTransform Child(FRotator(0.0, 90.0, 0.0), FVector(10.0, 0.0, 0.0), FVector(2.0));
    // (1, 0, 0) scales to (2, 0, 0), turns to (0, 2, 0) and moves to (10, 2, 0).
    EXPECT_TRUE(Child.TransformPosition(FVector(1.0, 0.0, 0.0)).Equals(FVector(10.0, 2.0, 0.0), 1e-9));

    // Both scales are uniform, so the product can be held exactly as one scale, rotation and
    // translation. A non-uniform parent scale over a rotated child could produce shear, which an
    // FTransform cannot store.
    const FTransform Parent(FRotator(20.0, -35.0, 10.0), FVector(5.0, 6.0, -7.0), FVector(1.5, 1.5, 1.5));
    const FTransform World = Child * Parent;
    const FMatrix WorldMatrix = Child.ToMatrixWithScale() * Parent.ToMatrixWithScale();
    for (const FVector& Point : SamplePoints)
    {
        // Applying child and then parent by hand is the reference for both the transform product
        // and the matrix product.
        const FVector Expected = Parent.TransformPosition(Child.TransformPosition(Point));
        EXPECT_TRUE(World.TransformPosition(Point).Equals(Expected, 1e-9)) << Point.ToString();
        EXPECT_TRUE(WorldMatrix.TransformPosition(Point).Equals(Expected, 1e-9)) << Point.ToString();
    }
}

TEST(FTransformComposition, MirroredScaleComposesThroughMatrices)
{
    // The negative X scale flips handedness, so multiplying rotations and scales separately can go
    // wrong. The composed result must still match the two transforms applied in turn.
    const FTransform Mirror(FRotator(0.0, 30.0, 0.0), FVector(1.0, 2.0, 3.0), FVector(-1.0, 1.0, 1.0));
    const FTransform Parent(FRotator(10.0, 0.0, -20.0), FVector(-4.0, 0.0, 9.0), FVector(1.0));
    const FTransform World = Mirror * Parent;
    for (const FVector& Point : SamplePoints)
    {
        EXPECT_TRUE(
            World.TransformPosition(Point).Equals(Parent.TransformPosition(Mirror.TransformPosition(Point)), 1e-9))
            << Point.ToString();
    }
}

TEST(FTransformInverse, RoundTripsPointsAndComposesToIdentity)
{
    // A uniform scale keeps the inverse expressible as a transform; with uneven scale and
    // rotation, the inverse would need shear.
    const FTransform Transform(FRotator(10.0, 20.0, 30.0), FVector(1.0, 2.0, 3.0), FVector(2.0));
    const FTransform Inverse = Transform.Inverse();
    for (const FVector& Point : SamplePoints)
    {
        const FVector Moved = Transform.TransformPosition(Point);
        EXPECT_TRUE(Transform.InverseTransformPosition(Moved).Equals(Point, 1e-9));
        EXPECT_TRUE(Inverse.TransformPosition(Moved).Equals(Point, 1e-9));
        // Vectors skip translation in both directions but still take rotation and scale.
        EXPECT_TRUE(Transform.InverseTransformVector(Transform.TransformVector(Point)).Equals(Point, 1e-9));
    }
    EXPECT_TRUE((Transform * Inverse).Equals(FTransform::Identity, 1e-9));

    const FTransform Parent(FRotator(0.0, 45.0, 0.0), FVector(50.0, 0.0, 0.0), FVector(1.0, 2.0, 1.0));
    const FTransform Relative = Transform.GetRelativeTransform(Parent);
    // Relative is the transform that leads back to the original when the same parent is applied
    // after it.
    EXPECT_TRUE((Relative * Parent).Equals(Transform, 1e-9));

    // A zero scale axis inverts to zero rather than infinity.
    EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(0.0, 2.0, -4.0)), FVector(0.0, 0.5, -0.25));
}

TEST(FTransformMatrix, MatrixRoundTripAndInverse)
{
    // Uneven scale is fine for a single transform: its matrix has orthogonal rows, so the scale
    // can be read back from their lengths. The scales are positive because row lengths carry no
    // sign.
    const FTransform Transform(FRotator(-15.0, 100.0, 5.0), FVector(3.0, -2.0, 8.0), FVector(1.0, 2.0, 3.0));
    const FMatrix Matrix = Transform.ToMatrixWithScale();
    const FTransform Back(Matrix);
    EXPECT_TRUE(Back.Equals(Transform, 1e-9)) << Back.ToString();
    EXPECT_TRUE((Matrix * Matrix.Inverse()).Equals(FMatrix::Identity, 1e-9));
    // The three axes are zero, so the determinant is 0 and no inverse exists; identity is the
    // expected fallback.
    EXPECT_EQ(FMatrix(FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector, FVector(1.0)).Inverse(),
              FMatrix::Identity);

    const FMatrix Translate = FTranslationMatrix::Make(FVector(1.0, 2.0, 3.0));
    const FMatrix Scale = FScaleMatrix::Make(2.0);
    // Row vectors: A * B applies A first.
    EXPECT_EQ((Scale * Translate).TransformPosition(FVector(1.0)), FVector(3.0, 4.0, 5.0));
    // (1, 1, 1) moves to (2, 3, 4) and then doubles to (4, 6, 8), whereas scaling first gives (3,
    // 4, 5).
    EXPECT_EQ((Translate * Scale).TransformPosition(FVector(1.0)), FVector(4.0, 6.0, 8.0));
    EXPECT_EQ(Translate.TransformVector(FVector(1.0)), FVector(1.0));
}

TEST(FTransformArchive, RotationTranslationScaleOrder)
{
    // The quaternion is deliberately not of unit length (0.25 + 0.25 = 0.5), so normalizing on
    // save or load would fail the exact comparison at the end.
    FTransform Saved(FQuat(0.0, 0.0, 0.5, 0.5), FVector(1.0, 2.0, 3.0), FVector(4.0, 5.0, 6.0));
    std::vector<uint8> Bytes;
    {
        FMemoryWriter Writer(Bytes);
        Writer << Saved;
    }
    // Ten doubles: four for rotation, three for translation and three for scale.
    ASSERT_EQ(Bytes.size(), 80u);
    double Fifth = 0.0;
    // The fifth double follows the quaternion. It must be the translation's X, 1; with scale
    // stored second it would read 4.
    std::memcpy(&Fifth, Bytes.data() + 4 * sizeof(double), sizeof(double));
    EXPECT_EQ(Fifth, 1.0);
    FTransform Loaded;
    FMemoryReader Reader(Bytes);
    Reader << Loaded;
    EXPECT_TRUE(Loaded.Equals(Saved, 0.0));
}

TEST(FBoxBehaviour, GrowthContainmentAndTransform)
{
    FBox Box;
    EXPECT_FALSE(Box.bIsValid);
    // The first point sets both corners. Merging it with the corners of an invalid box would
    // wrongly stretch the result.
    Box += FVector(1.0, 2.0, 3.0);
    EXPECT_TRUE(Box.bIsValid);
    EXPECT_EQ(Box.Min, FVector(1.0, 2.0, 3.0));
    EXPECT_EQ(Box.Max, FVector(1.0, 2.0, 3.0));
    Box += FVector(-1.0, 4.0, 0.0);
    EXPECT_EQ(Box.Min, FVector(-1.0, 2.0, 0.0));
    EXPECT_EQ(Box.Max, FVector(1.0, 4.0, 3.0));
    EXPECT_EQ(Box.GetCenter(), FVector(0.0, 3.0, 1.5));
    // Extent is half the size, measured from the centre.
    EXPECT_EQ(Box.GetExtent(), FVector(1.0, 1.0, 1.5));
    EXPECT_EQ(Box.GetSize(), FVector(2.0, 2.0, 3.0));
    EXPECT_TRUE(Box.IsInside(FVector(0.0, 3.0, 1.0)));
    // X equals Max.X, so the point lies on a face: IsInside excludes it and IsInsideOrOn accepts
    // it.
    EXPECT_FALSE(Box.IsInside(FVector(1.0, 3.0, 1.0)));
    EXPECT_TRUE(Box.IsInsideOrOn(FVector(1.0, 3.0, 1.0)));

    // The two boxes share the single corner (1, 4, 3), which counts as intersecting until a shift
    // of 0.01 opens a gap.
    const FBox Touching(FVector(1.0, 4.0, 3.0), FVector(5.0, 5.0, 5.0));
    EXPECT_TRUE(Box.Intersect(Touching));
    EXPECT_FALSE(Box.Intersect(Touching.ShiftBy(FVector(0.01, 0.0, 0.0))));
    FBox Empty;
    // Adding a valid box to an empty one copies its bounds and its validity.
    Empty += Box;
    EXPECT_EQ(Empty, Box);
    EXPECT_TRUE(Empty.bIsValid);

    const FBox Unit(FVector(0.0, 0.0, 0.0), FVector(2.0, 1.0, 1.0));
    // A 90 degree yaw maps (x, y) to (-y, x), so X becomes -1..0 and Y becomes 0..2. The result is
    // the axis-aligned box around the turned corners.
    const FBox Turned = Unit.TransformBy(FTransform(FRotator(0.0, 90.0, 0.0)));
    EXPECT_TRUE(Turned.Equals(FBox(FVector(-1.0, 0.0, 0.0), FVector(0.0, 2.0, 1.0)), 1e-12)) << Turned.ToString();
    // An empty box stays empty; transforming its corners would make up a volume.
    EXPECT_FALSE(FBox().TransformBy(FMatrix::Identity).bIsValid);
    // Both corners move outwards by 1, so each side grows by 2.
    EXPECT_EQ(Unit.ExpandBy(1.0), FBox(FVector(-1.0), FVector(3.0, 2.0, 2.0)));
}
