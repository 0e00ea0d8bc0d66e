/*
 * Checks a grid that sorts points into cells by X and Y and returns the indices of those near a
 * centre. Build replaces the whole content, and Gather then fills a list that callers may reuse
 * between queries. The result may hold extra points from touched cells, but it must include
 * everyone within the reach, in list order and without repeats. Coordinates, cell sizes and
 * reaches that are infinite or not a number must widen the result rather than lose points.
 */
#include "Traffic/Following/TrafficNeighbourGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double Infinity = std::numeric_limits<double>::infinity();
const double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Uses a new grid for each call, so no result can depend on an earlier Build.
std::vector<int32> GatherFrom(const std::vector<FVector>& Points, double CellSize, const FVector& Centre, double Reach)
{
    FTrafficNeighbourGrid Grid;
    Grid.Build(Points, CellSize);
    std::vector<int32> Near;
    Grid.Gather(Centre, Reach, Near);
    return Near;
}

// The expected answer when nobody may be left out: 0 to size - 1 in order.
std::vector<int32> AllOf(const std::vector<FVector>& Points)
{
    std::vector<int32> All(Points.size());
    for (size_t Index = 0; Index < All.size(); ++Index)
    {
        All[Index] = static_cast<int32>(Index);
    }
    return All;
}

// A rule leans on two things: nobody within the reach is left out, and the order is the list's.
void ExpectCoversReach(const std::vector<FVector>& Points, const std::vector<int32>& Near, const FVector& Centre,
                       double Reach)
{
    // Order is checked first because the binary search below depends on it, and because in a
    // sorted list repeats are neighbours, which is what adjacent_find detects.
    EXPECT_TRUE(std::is_sorted(Near.begin(), Near.end()));
    EXPECT_EQ(std::adjacent_find(Near.begin(), Near.end()), Near.end());
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        // The reach is a square on X and Y with its edge included; Z plays no part. A coordinate
        // that is not a number compares false, so such a point is not demanded here.
        const bool bWithin =
            std::abs(Points[Index].X - Centre.X) <= Reach && std::abs(Points[Index].Y - Centre.Y) <= Reach;
        // Checked one way only: a gathered point outside the reach is allowed, since cells are
        // coarser than the reach test.
        if (bWithin)
        {
            EXPECT_TRUE(std::binary_search(Near.begin(), Near.end(), static_cast<int32>(Index)))
                << "point " << Index << " within " << Reach << " of (" << Centre.X << ", " << Centre.Y << ")";
        }
    }
}
} // namespace

TEST(TrafficNeighbourGrid, GathersEveryPointWithinTheReachInListOrderWhateverTheCellSize)
{
    struct FCase
    {
        const char* Name;
        double Spread;
        double CellSize;
        double Reach;
    };
    // Cells narrower and wider than the reach, a town spread so wide the cells must widen, and a
    // cell size that is no size at all.
    const FCase Cases[] = {
        {"cells as wide as the reach", 20000.0, 900.0, 900.0},
        {"cells narrower than the reach", 20000.0, 150.0, 900.0},
        {"cells wider than the reach", 20000.0, 5000.0, 300.0},
        {"too many cells", 5.0e7, 10.0, 2.0e5},
        {"no cell size", 3000.0, 0.0, 250.0},
        {"a cell size that is no number", 3000.0, NotANumber, 250.0},
    };
    // A fixed seed keeps the points and queries the same from run to run.
    std::mt19937 Random(11);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::uniform_real_distribution<double> Along(-Case.Spread, Case.Spread);
        std::vector<FVector> Points;
        for (int32 Index = 0; Index < 300; ++Index)
        {
            Points.emplace_back(Along(Random), Along(Random), Along(Random));
        }
        // Two on one spot, and one exactly a reach away on each axis.
        Points.push_back(Points[7]);
        // The random points take indices 0 to 299, the copy of point 7 takes 300 and this corner
        // point 301.
        Points.emplace_back(Points[7].X + Case.Reach, Points[7].Y - Case.Reach, 0.0);
        FTrafficNeighbourGrid Grid;
        Grid.Build(Points, Case.CellSize);
        // Shared by all queries of a case. If Gather appended instead of replacing, the order and
        // repeat checks would fail.
        std::vector<int32> Near;
        for (int32 Query = 0; Query < 60; ++Query)
        {
            // The first query sits on the doubled point, so both copies and the corner point are
            // tested.
            const FVector Centre = Query == 0 ? Points[7] : FVector(Along(Random), Along(Random), 0.0);
            Grid.Gather(Centre, Case.Reach, Near);
            ExpectCoversReach(Points, Near, Centre, Case.Reach);
            EXPECT_LT(Near.size(), Points.size()) << "a query this small should leave most of the town out";
        }
        Grid.Gather(Points[7], Case.Reach, Near);
        // Looked up directly because adding the reach to a coordinate can round, and the helper
        // demands the point only if the rounded difference is still within the reach.
        EXPECT_TRUE(std::binary_search(Near.begin(), Near.end(), 301));
    }
}

// Going from three points to one and then to none shows that neither old cells nor old indices
// survive a Build. The remaining point is index 0 again and lies 40 from the centre, inside the
// reach of 50.
TEST(TrafficNeighbourGrid, AGridRebuiltForFewerPointsForgetsTheOldOnes)
{
    FTrafficNeighbourGrid Grid;
    std::vector<int32> Near;
    Grid.Build({FVector(0.0, 0.0, 0.0), FVector(10.0, 0.0, 0.0), FVector(20.0, 0.0, 0.0)}, 100.0);
    Grid.Build({FVector(5000.0, 5000.0, 0.0)}, 100.0);
    Grid.Gather(FVector(0.0, 0.0, 0.0), 50.0, Near);
    EXPECT_TRUE(Near.empty());
    Grid.Gather(FVector(5000.0, 5040.0, 0.0), 50.0, Near);
    EXPECT_EQ(Near, std::vector<int32>{0});
    Grid.Build({}, 100.0);
    // An infinite reach takes everyone, so an empty result means the grid itself is empty.
    Grid.Gather(FVector(5000.0, 5000.0, 0.0), Infinity, Near);
    EXPECT_TRUE(Near.empty());
}

TEST(TrafficNeighbourGrid, WhatNoCellCanHoldIsNeverLeftOut)
{
    // Indices 1 and 3 have no usable place; the finite points lie far enough apart for exact
    // results to be expected.
    const std::vector<FVector> Points = {FVector(0.0, 0.0, 0.0), FVector(NotANumber, 0.0, 0.0),
                                         FVector(100.0, 100.0, 0.0), FVector(0.0, Infinity, 0.0),
                                         FVector(9000.0, 9000.0, 0.0)};
    // A point that is no place is gathered by every query, in its place in the list.
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(0.0, 0.0, 0.0), 150.0), (std::vector<int32>{0, 1, 2, 3}));
    // No finite point is near this centre, which leaves just the two that cannot be placed.
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(-9000.0, 0.0, 0.0), 10.0), (std::vector<int32>{1, 3}));
    // A centre or a reach that is no number measures nothing, so it gathers everyone.
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(NotANumber, 0.0, 0.0), 10.0), AllOf(Points));
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(0.0, 0.0, 0.0), NotANumber), AllOf(Points));
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(0.0, 0.0, 0.0), Infinity), AllOf(Points));
    // A negative reach still finds the points on the centre itself.
    EXPECT_EQ(GatherFrom(Points, 200.0, FVector(9000.0, 9000.0, 0.0), -5.0), (std::vector<int32>{1, 3, 4}));
}

// The distance between the outer points overflows a double to infinity, so the cell layout cannot
// rely on a finite width. The middle point must still be found; the outer two may come along.
TEST(TrafficNeighbourGrid, PointsAtTheEndsOfTheNumberLineShareACell)
{
    const double Far = std::numeric_limits<double>::max();
    const std::vector<FVector> Points = {FVector(-Far, -Far, 0.0), FVector(0.0, 0.0, 0.0), FVector(Far, Far, 0.0)};
    const std::vector<int32> Near = GatherFrom(Points, 500.0, FVector(0.0, 0.0, 0.0), 10.0);
    ExpectCoversReach(Points, Near, FVector(0.0, 0.0, 0.0), 10.0);
    EXPECT_TRUE(std::binary_search(Near.begin(), Near.end(), 1));
}
