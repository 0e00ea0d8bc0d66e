/*
 * Checks the arithmetic that shapes a hanging rope: its stiffness under load, the pull of a point
 * towards the one above, and the placing of a point one segment of 25 away.
 */
#include "Flight/Rope/VertigyroRopeGeometry.h"

#include <gtest/gtest.h>

TEST(VertigyroRopeGeometryTest, StiffnessGrowsWithTheLoadAndAnEmptyCapacityCountsAsEmpty)
{
    // The values fit 8 + span * load / capacity with a floor of 1: half the load gives 8 + 51 =
    // 59, and a span of -100 gives -92, raised to 1.
    EXPECT_DOUBLE_EQ(VertigyroRope::GetStiffness(0, 1548, 102.0f), 8.0);
    EXPECT_DOUBLE_EQ(VertigyroRope::GetStiffness(774, 1548, 102.0f), 59.0);
    EXPECT_DOUBLE_EQ(VertigyroRope::GetStiffness(1548, 1548, 102.0f), 110.0);
    EXPECT_DOUBLE_EQ(VertigyroRope::GetStiffness(500, 0, 102.0f), 8.0);
    EXPECT_DOUBLE_EQ(VertigyroRope::GetStiffness(1548, 1548, -100.0f), 1.0);
}

// Half-way back to the point above, and a segment down less what the sideways pull straightens,
// at most a whole segment.
TEST(VertigyroRopeGeometryTest, PullDrawsAPointTowardsTheOneAbove)
{
    // The sideways offsets 10 and 6 sum to 16; over the stiffness 8 that takes 2 off the segment
    // of 25, hence -23.
    const FVector Pulled = VertigyroRope::PullPoint(FVector(0.0, 0.0, 0.0), FVector(10.0, -6.0, -25.0), 0.5, 8.0);
    EXPECT_DOUBLE_EQ(Pulled.X, 5.0);
    EXPECT_DOUBLE_EQ(Pulled.Y, -3.0);
    EXPECT_DOUBLE_EQ(Pulled.Z, -23.0);
    EXPECT_DOUBLE_EQ(VertigyroRope::PullPoint(FVector(0.0), FVector(400.0, 0.0, 0.0), 0.5, 1.0).Z, 0.0);
}

TEST(VertigyroRopeGeometryTest, PlacingKeepsOneSegmentAndHangsStraightDownWhenDegenerate)
{
    const FVector Above(100.0, 0.0, 50.0);
    struct FCase
    {
        const char* Name;
        FVector Point;
        FVector Placed;
    };
    // (30, 0, -40) is 50 long, so it is halved. The last offset is about 0.00014 long, yet each
    // component is below 0.0001.
    const FCase Cases[] = {
        {"along the way", Above + FVector(30.0, 0.0, -40.0), Above + FVector(15.0, 0.0, -20.0)},
        {"upwards", Above + FVector(0.0, 0.0, 100.0), Above + FVector(0.0, 0.0, 25.0)},
        {"on the point above", Above, Above + FVector(0.0, 0.0, -25.0)},
        {"within the tolerance", Above + FVector(0.00009, -0.00009, 0.00005), Above + FVector(0.0, 0.0, -25.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FVector Placed = VertigyroRope::PlacePoint(Above, Case.Point);
        EXPECT_NEAR(Placed.X, Case.Placed.X, 1e-9);
        EXPECT_NEAR(Placed.Y, Case.Placed.Y, 1e-9);
        EXPECT_NEAR(Placed.Z, Case.Placed.Z, 1e-9);
    }
    EXPECT_EQ(VertigyroRope::GetHangDirection(Above, Above), VertigyroRope::Down);
}
