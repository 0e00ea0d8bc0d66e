#include "Traffic/Following/TrafficNeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Past this many cells a wider cell costs less than the empty ones a sweep would walk.
constexpr double MaxCells = 4096.0;

bool IsFinitePlanar(const FVector& Point)
{
    return std::isfinite(Point.X) && std::isfinite(Point.Y);
}

// The cell along one axis, clamped to the grid; an offset that is no number lands in the first.
// From 1 up truncation is the floor, and Count - 1 is whole, so neither needs the library's floor.
int32 CellAlong(double Offset, double Cell, int32 Count)
{
    const double Slot = Offset / Cell;
    if (!(Slot >= 1.0))
    {
        return 0;
    }
    return Slot >= static_cast<double>(Count - 1) ? Count - 1 : static_cast<int32>(Slot);
}

// Short runs sort faster by insertion than through the general sort's set-up.
constexpr size_t InsertionSortLimit = 32;
} // namespace

void FTrafficNeighbourGrid::Build(const std::vector<FVector>& Points, double CellSize)
{
    PointCount = static_cast<int32>(Points.size());
    Unplaced.clear();
    MinX = std::numeric_limits<double>::infinity();
    MinY = MinX;
    double MaxX = -MinX;
    double MaxY = -MinX;
    for (int32 Index = 0; Index < PointCount; ++Index)
    {
        const FVector& Point = Points[Index];
        if (!IsFinitePlanar(Point))
        {
            Unplaced.push_back(Index);
            continue;
        }
        MinX = std::min(MinX, Point.X);
        MinY = std::min(MinY, Point.Y);
        MaxX = std::max(MaxX, Point.X);
        MaxY = std::max(MaxY, Point.Y);
    }
    Items.clear();
    if (MaxX < MinX)
    {
        Columns = 0;
        Rows = 0;
        CellStart.assign(1, 0);
        return;
    }
    Cell = std::isfinite(CellSize) && CellSize > 1.0 ? CellSize : 1.0;
    const double SpanX = MaxX - MinX;
    const double SpanY = MaxY - MinY;
    if (!std::isfinite(SpanX + SpanY))
    {
        // Points at the ends of the number line share one cell.
        Cell = std::numeric_limits<double>::infinity();
    }
    else if ((SpanX / Cell + 1.0) * (SpanY / Cell + 1.0) > MaxCells)
    {
        // Then (SpanX / Cell + 1) (SpanY / Cell + 1) stays under MaxCells.
        Cell = std::max(Cell, (SpanX + SpanY) / std::sqrt(MaxCells) + 1.0);
    }
    Columns = CellAlong(SpanX, Cell, static_cast<int32>(MaxCells)) + 1;
    Rows = CellAlong(SpanY, Cell, static_cast<int32>(MaxCells)) + 1;

    // Sized once for the most cells a grid may have, so a town spreading out never grows them.
    CellStart.reserve(static_cast<size_t>(MaxCells) + 2);
    const size_t CellCount = static_cast<size_t>(Columns) * Rows;
    CellStart.assign(CellCount + 1, 0);
    CellOfPoint.assign(PointCount, -1);
    for (int32 Index = 0; Index < PointCount; ++Index)
    {
        const FVector& Point = Points[Index];
        if (IsFinitePlanar(Point))
        {
            const int32 CellIndex = ColumnOf(Point.X) + RowOf(Point.Y) * Columns;
            CellOfPoint[Index] = CellIndex;
            ++CellStart[CellIndex];
        }
    }
    // Each cell's count becomes the end of its run, and filling the runs from their ends leaves
    // every entry at its run's start.
    for (size_t CellIndex = 1; CellIndex < CellCount; ++CellIndex)
    {
        CellStart[CellIndex] += CellStart[CellIndex - 1];
    }
    CellStart[CellCount] = CellCount > 0 ? CellStart[CellCount - 1] : 0;
    Items.resize(static_cast<size_t>(CellStart[CellCount]));
    // Filled from the last index down, so each cell's run comes out ascending.
    for (int32 Index = PointCount; Index-- > 0;)
    {
        if (const int32 CellIndex = CellOfPoint[Index]; CellIndex >= 0)
        {
            Items[--CellStart[CellIndex]] = Index;
        }
    }
}

int32 FTrafficNeighbourGrid::ColumnOf(double X) const
{
    return CellAlong(X - MinX, Cell, Columns);
}

int32 FTrafficNeighbourGrid::RowOf(double Y) const
{
    return CellAlong(Y - MinY, Cell, Rows);
}

void FTrafficNeighbourGrid::Gather(const FVector& Centre, double Reach, std::vector<int32>& Out) const
{
    Out.clear();
    // An index is gathered at most once, so this is the most a query can hold.
    Out.reserve(static_cast<size_t>(PointCount));
    if (!IsFinitePlanar(Centre) || !std::isfinite(Reach))
    {
        for (int32 Index = 0; Index < PointCount; ++Index)
        {
            Out.push_back(Index);
        }
        return;
    }
    Out.insert(Out.end(), Unplaced.begin(), Unplaced.end());
    const double Half = std::max(Reach, 0.0);
    if (Columns > 0 && Centre.X + Half >= MinX && Centre.Y + Half >= MinY && Centre.X - Half <= MinX + Columns * Cell &&
        Centre.Y - Half <= MinY + Rows * Cell)
    {
        const int32 FirstColumn = ColumnOf(Centre.X - Half);
        const int32 LastColumn = ColumnOf(Centre.X + Half);
        const int32 LastRow = RowOf(Centre.Y + Half);
        for (int32 Row = RowOf(Centre.Y - Half); Row <= LastRow; ++Row)
        {
            const int32 RowStart = Row * Columns;
            // A few entries a row: copied one by one into the room reserved above, without the
            // range insert's call.
            for (int32 Slot = CellStart[RowStart + FirstColumn]; Slot < CellStart[RowStart + LastColumn + 1]; ++Slot)
            {
                Out.push_back(Items[Slot]);
            }
        }
    }
    if (Out.size() > InsertionSortLimit)
    {
        std::sort(Out.begin(), Out.end());
        return;
    }
    for (size_t Index = 1; Index < Out.size(); ++Index)
    {
        const int32 Item = Out[Index];
        size_t Slot = Index;
        for (; Slot > 0 && Out[Slot - 1] > Item; --Slot)
        {
            Out[Slot] = Out[Slot - 1];
        }
        Out[Slot] = Item;
    }
}
