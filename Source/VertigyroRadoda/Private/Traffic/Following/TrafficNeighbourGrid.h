#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <vector>

// Points of one tick bucketed in square cells of the plane, so a rule that pairs every agent with
// the others near it looks at a handful instead of the whole list. A rule still applies its own
// tests to what it gathers: the grid only leaves out points that cannot pass them. Its arrays stay
// between ticks, so a full city rebuilds it without allocating.
class FTrafficNeighbourGrid
{
public:
    // Buckets the points in cells about CellSize wide (wider when the points spread too far for a
    // sensible number of cells).
    void Build(const std::vector<FVector>& Points, double CellSize);

    // Into Out, in ascending order, the index of every point within Reach of Centre along both
    // planar axes, and some from the same cells beyond it; every index when Centre or Reach is
    // not a finite number. A point that is not finite is gathered always.
    void Gather(const FVector& Centre, double Reach, std::vector<int32>& Out) const;

private:
    int32 ColumnOf(double X) const;
    int32 RowOf(double Y) const;

    int32 PointCount = 0;
    double MinX = 0.0;
    double MinY = 0.0;
    double Cell = 1.0;
    int32 Columns = 0;
    int32 Rows = 0;
    // Cell c holds Items[CellStart[c] .. CellStart[c + 1]], ascending.
    std::vector<int32> CellStart;
    std::vector<int32> Items;
    std::vector<int32> CellOfPoint;
    std::vector<int32> Unplaced;
};
