/*
 * Covers vector normalization, products, distances, interpolation and serialization, with values
 * small enough to work out by hand. The normalization table concentrates on lengths around the
 * tolerance, where a vector either becomes zero or gets unit length. The archive test writes
 * double, float and integer vectors in a row and reads them back in the same order.
 */
#include "Core/Math/Vector.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector3f.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(FVectorSafeNormal, ToleranceRule)
{
    struct FCase
    {
        FVector Input;
        double Tolerance;
        FVector Expected;
    };
    // The tolerance is compared with the squared length, not the length. With tolerance 0.1, a
    // vector of length 0.1 has square 0.01 and gives zero, while length 0.5 has square 0.25 and
    // normalizes. Likewise 2e-4 squares to 4e-8, which is above the default.
    const FCase Cases[] = {
        {FVector::ZeroVector, SMALL_NUMBER, FVector::ZeroVector},
        // Squared size 1e-10 is below the default tolerance.
        {FVector(1e-5, 0.0, 0.0), SMALL_NUMBER, FVector::ZeroVector},
        {FVector(2e-4, 0.0, 0.0), SMALL_NUMBER, FVector(1.0, 0.0, 0.0)},
        {FVector(3.0, 0.0, 4.0), SMALL_NUMBER, FVector(0.6, 0.0, 0.8)},
        {FVector(0.6, 0.8, 0.0), SMALL_NUMBER, FVector(0.6, 0.8, 0.0)},
        {FVector(0.1, 0.0, 0.0), 0.1, FVector::ZeroVector},
        {FVector(0.5, 0.0, 0.0), 0.1, FVector(1.0, 0.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        const FVector Normal = Case.Input.GetSafeNormal(Case.Tolerance);
        EXPECT_TRUE(Normal.Equals(Case.Expected, 1e-12)) << Case.Input.ToString() << " -> " << Normal.ToString();
    }

    EXPECT_TRUE(FVector(3.0, 4.0, 5.0).GetSafeNormal2D().Equals(FVector(0.6, 0.8, 0.0), 1e-12));
    // The XY part already has unit length, so it must come back exactly as given, with just Z
    // cleared.
    EXPECT_EQ(FVector(0.6, 0.8, 7.0).GetSafeNormal2D(), FVector(0.6, 0.8, 0.0));
    EXPECT_EQ(FVector(0.0, 0.0, 7.0).GetSafeNormal2D(), FVector::ZeroVector);

    FVector Tiny(1e-5, 0.0, 0.0);
    // On failure Normalize returns false and leaves the vector as it was, whereas GetSafeNormal
    // returns zero for the same input.
    EXPECT_FALSE(Tiny.Normalize());
    EXPECT_EQ(Tiny, FVector(1e-5, 0.0, 0.0));
}

TEST(FVectorBasics, ProductsSizesAndDistances)
{
    const FVector A(1.0, 2.0, 3.0);
    const FVector B(4.0, -5.0, 6.0);
    EXPECT_DOUBLE_EQ(A | B, 12.0);
    // X is 2*6 - 3*(-5) = 27, Y is 3*4 - 1*6 = 6 and Z is 1*(-5) - 2*4 = -13.
    EXPECT_EQ(A ^ B, FVector(27.0, 6.0, -13.0));
    // Left-handed basis: forward ^ right = up.
    EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).Size(), 13.0);
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).Size2D(), 5.0);
    EXPECT_DOUBLE_EQ(FVector::DistSquared(A, B), 9.0 + 49.0 + 9.0);
    // Z is ignored: 3 squared plus 7 squared is 58.
    EXPECT_DOUBLE_EQ(FVector::Dist2D(A, B), std::sqrt(58.0));
    EXPECT_TRUE(FVector(1e-5, -1e-5, 0.0).IsNearlyZero());
    EXPECT_FALSE(FVector(1e-3, 0.0, 0.0).IsNearlyZero());
    EXPECT_TRUE(A.Equals(A + FVector(5e-5), KINDA_SMALL_NUMBER));
    EXPECT_EQ(A.ToString(), "X=1.000 Y=2.000 Z=3.000");
}

TEST(FVectorInterp, VInterpToAndConstant)
{
    const FVector Target(10.0, 0.0, 0.0);
    // The fraction 0.1 * 5 = 0.5 covers half of the distance of 10.
    EXPECT_EQ(FMath::VInterpTo(FVector::ZeroVector, Target, 0.1, 5.0), FVector(5.0, 0.0, 0.0));
    EXPECT_EQ(FMath::VInterpTo(FVector::ZeroVector, Target, 1.0, 5.0), Target);
    // Zero or negative speed jumps straight to the target. The constant-speed form differs: with
    // speed 0 it does not move.
    EXPECT_EQ(FMath::VInterpTo(FVector::ZeroVector, Target, 0.1, 0.0), Target);
    EXPECT_EQ(FMath::VInterpTo(FVector::ZeroVector, Target, 0.1, -1.0), Target);
    // Within sqrt(1e-4) of the target it snaps.
    EXPECT_EQ(FMath::VInterpTo(FVector::ZeroVector, FVector(0.005, 0.0, 0.0), 0.1, 1.0), FVector(0.005, 0.0, 0.0));
    EXPECT_EQ(FMath::VInterpConstantTo(FVector::ZeroVector, Target, 1.0, 3.0), FVector(3.0, 0.0, 0.0));
    // A step of 30 is longer than the distance of 10, so it ends on the target.
    EXPECT_EQ(FMath::VInterpConstantTo(FVector::ZeroVector, Target, 1.0, 30.0), Target);
    EXPECT_EQ(FMath::VInterpConstantTo(FVector::ZeroVector, Target, 1.0, 0.0), FVector::ZeroVector);
}

TEST(FVectorArchive, RoundTripsAsThreeDoubles)
{
    std::vector<uint8> Bytes;
    // 1e300 is far beyond float range, so a round trip through float anywhere would be noticed.
    FVector Saved(1.5, -2.25, 1e300);
    FVector3f SavedFloat(0.5f, 1.0f, -2.0f);
    FIntPoint SavedPoint(-3, 7);
    {
        FMemoryWriter Writer(Bytes);
        Writer << Saved << SavedFloat << SavedPoint;
    }
    // Three doubles, three floats and two 32-bit integers, with no padding or headers between
    // them.
    ASSERT_EQ(Bytes.size(), 24u + 12u + 8u);
    double FirstDouble = 0.0;
    std::memcpy(&FirstDouble, Bytes.data(), sizeof(double));
    EXPECT_EQ(FirstDouble, 1.5);

    FMemoryReader Reader(Bytes);
    FVector Loaded;
    FVector3f LoadedFloat;
    FIntPoint LoadedPoint;
    // The stream carries no type information here, so reads must follow the order of the writes.
    Reader << Loaded << LoadedFloat << LoadedPoint;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Loaded, Saved);
    EXPECT_EQ(LoadedFloat, SavedFloat);
    EXPECT_EQ(LoadedPoint, SavedPoint);
}
