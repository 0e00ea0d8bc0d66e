/*
 * Checks that rotators, quaternions and matrices describe the same rotation and convert into one
 * another without drift. The rotator's own RotateVector serves as the reference, after the first
 * test has tied its signs to the world axes. Shared sample rotators and vectors feed the agreement
 * and round-trip loops. Later tests cover angle ranges, interpolation across the 180 degree seam,
 * and quaternion composition order and slerp.
 */
#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"

#include <gtest/gtest.h>

namespace
{
// Components are pitch, yaw, roll. Pitch stays strictly between -90 and 90, where the angles are
// unique; at the poles a round trip could return different yaw and roll for the same orientation.
// Straight up has its own test.
constexpr FRotator SampleRotators[] = {
    {0.0, 0.0, 0.0},     {10.0, 20.0, 30.0},  {-45.0, 170.0, -90.0}, {89.0, -120.0, 45.0},
    {-60.0, 0.0, 179.0}, {30.0, -179.5, 0.0}, {5.0, 90.0, -5.0},
};

// The three axes isolate single columns or signs, and the last vector mixes them at a length other
// than 1.
const FVector SampleVectors[] = {FVector(1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), FVector(0.0, 0.0, 1.0),
                                 FVector(3.0, -4.0, 5.0)};
} // namespace

TEST(FRotatorConventions, AxesTurnAsTheEngineDefines)
{
    // Yaw turns forward towards right, pitch lifts the nose, roll lowers the right side.
    EXPECT_TRUE(FRotator(0.0, 90.0, 0.0).RotateVector(FVector::ForwardVector).Equals(FVector::RightVector, 1e-12));
    EXPECT_TRUE(FRotator(90.0, 0.0, 0.0).RotateVector(FVector::ForwardVector).Equals(FVector::UpVector, 1e-12));
    EXPECT_TRUE(FRotator(0.0, 0.0, 90.0).RotateVector(FVector::RightVector).Equals(FVector::DownVector, 1e-12));
    EXPECT_TRUE(FRotator(30.0, 45.0, 0.0)
                    .Vector()
                    .Equals(FVector(std::cos(FMath::DegreesToRadians(30.0)) * std::cos(FMath::DegreesToRadians(45.0)),
                                    std::cos(FMath::DegreesToRadians(30.0)) * std::sin(FMath::DegreesToRadians(45.0)),
                                    std::sin(FMath::DegreesToRadians(30.0))),
                            1e-12));

    // The horizontal length is sqrt(1 + 1) = sqrt(2), equal to the height, so pitch is 45. A
    // direction carries no roll, so roll comes back as 0.
    const FRotator FromVector = FVector(1.0, 1.0, std::sqrt(2.0)).Rotation();
    EXPECT_TRUE(FromVector.Equals(FRotator(45.0, 45.0, 0.0), 1e-9)) << FromVector.ToString();
}

TEST(FRotatorConventions, RotatorQuatAndMatrixAgree)
{
    for (const FRotator& Rotator : SampleRotators)
    {
        const FQuat Quat(Rotator);
        const FMatrix Matrix = FRotationMatrix::Make(Rotator);
        EXPECT_NEAR(Quat.Size(), 1.0, 1e-12);
        for (const FVector& V : SampleVectors)
        {
            // Every other form is compared with this one result, so a failure shows which
            // representation disagrees.
            const FVector ByRotator = Rotator.RotateVector(V);
            EXPECT_TRUE(Quat.RotateVector(V).Equals(ByRotator, 1e-9)) << Rotator.ToString() << " " << V.ToString();
            EXPECT_TRUE(Matrix.TransformVector(V).Equals(ByRotator, 1e-9));
            EXPECT_TRUE(Rotator.UnrotateVector(ByRotator).Equals(V, 1e-9));
            EXPECT_TRUE(Quat.UnrotateVector(ByRotator).Equals(V, 1e-9));
        }
        EXPECT_TRUE(FQuat(Matrix).Equals(Quat, 1e-9)) << Rotator.ToString();
        EXPECT_TRUE(Matrix.Rotator().Equals(Rotator, 1e-9)) << Matrix.Rotator().ToString();
    }
}

TEST(FRotatorConventions, QuatRoundTripsToTheSameRotator)
{
    for (const FRotator& Rotator : SampleRotators)
    {
        const FRotator RoundTrip = FQuat(Rotator).Rotator();
        EXPECT_TRUE(RoundTrip.Equals(Rotator, 1e-9)) << Rotator.ToString() << " -> " << RoundTrip.ToString();
    }
    // Straight up the yaw and roll merge, but the orientation survives.
    const FRotator Up(90.0, 30.0, 10.0);
    // Angles other than pitch are not compared here. Yaw 30 and roll 10 may come back as another
    // pair, so equality is judged by what the rotators do to vectors, with a looser tolerance near
    // the pole.
    const FRotator UpRoundTrip = FQuat(Up).Rotator();
    EXPECT_DOUBLE_EQ(UpRoundTrip.Pitch, 90.0);
    for (const FVector& V : SampleVectors)
    {
        EXPECT_TRUE(UpRoundTrip.RotateVector(V).Equals(Up.RotateVector(V), 1e-6));
    }
}

TEST(FRotatorAxes, NormalizeAndClamp)
{
    // ClampAxis maps into [0, 360) and NormalizeAxis into (-180, 180], which is why -180 comes
    // back as 180.
    EXPECT_DOUBLE_EQ(FRotator::ClampAxis(-90.0), 270.0);
    EXPECT_DOUBLE_EQ(FRotator::ClampAxis(720.0), 0.0);
    EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(270.0), -90.0);
    EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(180.0), 180.0);
    EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(-180.0), 180.0);
    // 370 - 360 = 10, -190 + 360 = 170 and 540 - 360 = 180.
    EXPECT_EQ(FRotator(370.0, -190.0, 540.0).GetNormalized(), FRotator(10.0, 170.0, 180.0));
    EXPECT_TRUE(FRotator(360.0, -720.0, 0.00001).IsNearlyZero());
    // Differences are normalized before the tolerance is applied, so 359.99999 counts as 0.00001
    // away from zero.
    EXPECT_TRUE(FRotator(0.0, 359.99999, 0.0).Equals(FRotator::ZeroRotator));
}

TEST(FRotatorInterp, RInterpToTakesTheShortWayRound)
{
    // Subtracting the yaws directly gives -340; the tests below expect the equivalent +20.
    const FRotator Current(0.0, 170.0, 0.0);
    const FRotator Target(0.0, -170.0, 0.0);
    // 20 degrees apart across 180: half of it with a step fraction of 0.5.
    EXPECT_TRUE(FMath::RInterpTo(Current, Target, 0.1, 5.0).Equals(FRotator(0.0, 180.0, 0.0), 1e-9));
    // A zero speed and a zero time step both make the product 0, yet they differ: no speed jumps
    // to the target, no elapsed time stays put.
    EXPECT_EQ(FMath::RInterpTo(Current, Target, 0.1, 0.0), Target);
    EXPECT_EQ(FMath::RInterpTo(Current, Target, 0.0, 5.0), Current);
    // The fraction 1 * 5 is capped at 1, so the target is not passed.
    EXPECT_TRUE(FMath::RInterpTo(Current, Target, 1.0, 5.0).Equals(Target, 1e-9));
    EXPECT_TRUE(FMath::RInterpTo(FRotator(10.0, 0.0, 0.0), FRotator(20.0, 0.0, 0.0), 0.25, 2.0)
                    .Equals(FRotator(15.0, 0.0, 0.0), 1e-12));
    // Within the tolerance it snaps to the target.
    EXPECT_EQ(FMath::RInterpTo(FRotator(0.0, 10.0, 0.0), FRotator(0.0, 10.00001, 0.0), 0.01, 1.0),
              FRotator(0.0, 10.00001, 0.0));

    // The constant form moves Speed * DeltaTime degrees: 5 takes yaw from 170 to 175, while 50
    // exceeds the 20 remaining and stops at the target.
    EXPECT_TRUE(FMath::RInterpConstantTo(Current, Target, 1.0, 5.0).Equals(FRotator(0.0, 175.0, 0.0), 1e-9));
    EXPECT_TRUE(FMath::RInterpConstantTo(Current, Target, 1.0, 50.0).Equals(Target, 1e-9));

    EXPECT_TRUE(FMath::Lerp(Current, Target, 0.5).Equals(FRotator(0.0, 180.0, 0.0), 1e-9));
    // A float alpha must work with rotators that hold doubles.
    EXPECT_TRUE(FMath::Lerp(Current, Target, 0.5f).Equals(FRotator(0.0, 180.0, 0.0), 1e-9));
}

TEST(FQuatOperations, CompositionInverseAndSlerp)
{
    const FQuat Yaw90(FVector::UpVector, FMath::DegreesToRadians(90.0));
    // Positive pitch lifts the nose, which is a negative turn about the right axis in this
    // quaternion convention, hence the minus sign.
    const FQuat Pitch90(FVector::RightVector, FMath::DegreesToRadians(-90.0));
    EXPECT_TRUE(Yaw90.Equals(FQuat(FRotator(0.0, 90.0, 0.0)), 1e-12));
    EXPECT_TRUE(Pitch90.Equals(FQuat(FRotator(90.0, 0.0, 0.0)), 1e-12));
    // A * B applies B first.
    const FVector Composed = (Yaw90 * Pitch90).RotateVector(FVector::ForwardVector);
    // Pitch takes forward to up, and yaw about up leaves it there. In the opposite order forward
    // would end up pointing right, so the check does tell the orders apart.
    EXPECT_TRUE(Composed.Equals(Yaw90.RotateVector(Pitch90.RotateVector(FVector::ForwardVector)), 1e-12));
    EXPECT_TRUE((Yaw90 * Yaw90.Inverse()).IsIdentity(1e-12));

    // Halfway along a 90 degree turn is 45 degrees. A quaternion and its negation are the same
    // rotation, so the negated end point below must give this same half.
    const FQuat Half = FQuat::Slerp(FQuat::Identity, Yaw90, 0.5);
    EXPECT_TRUE(Half.Equals(FQuat(FRotator(0.0, 45.0, 0.0)), 1e-12));
    // The shortest arc is taken even when the second quaternion is negated.
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, -Yaw90, 0.5).Equals(Half, 1e-12));

    const FQuat Between = FQuat::FindBetweenNormals(FVector::ForwardVector, FVector::UpVector);
    EXPECT_TRUE(Between.RotateVector(FVector::ForwardVector).Equals(FVector::UpVector, 1e-12));
    // Opposite vectors have a zero cross product and therefore no unique axis. The test accepts
    // whichever axis is chosen as long as forward ends up backward.
    const FQuat Opposite = FQuat::FindBetweenNormals(FVector::ForwardVector, FVector::BackwardVector);
    EXPECT_TRUE(Opposite.RotateVector(FVector::ForwardVector).Equals(FVector::BackwardVector, 1e-12));
}
