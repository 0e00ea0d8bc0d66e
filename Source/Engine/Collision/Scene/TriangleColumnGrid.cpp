/*
 * Sorts a mesh's triangles into square cells over its X-Y plane. Build measures the mesh, starts
 * from about one cell a triangle and doubles the cell size until the number of cells and of filed
 * entries both stay within limits. The accepted size is then laid out as a counting sort: entries
 * per cell, running totals as cell starts, then the triangle indices themselves. Counting and
 * filling must work out identical cell ranges, or entries would spill into neighbouring cells. A
 * null result means there is no grid to look in.
 */
#include "Collision/Scene/TriangleColumnGrid.h"

#include <limits>

namespace
{
// A triangle is filed under every cell its X-Y bounds touch, padded far beyond the exact line
// test's tolerance, so a line through a shared edge finds both sides.
constexpr double BoundsPaddingFraction = 1e-7;
// About one cell a triangle; when big triangles would be filed under too many cells, the cells
// grow, and once a cell would hold too many triangles to beat the tree there is no grid.
constexpr double CellsPerTriangle = 1.0;
// An average over the mesh, not a cap on one triangle: 1000 triangles may make 8000 entries,
// however unevenly they are spread.
constexpr int64 MaxEntriesPerTriangle = 8;
constexpr double MaxTrianglesPerCell = 32.0;
constexpr int32 MaxCellGrowths = 16;

// Starts inverted, so the first point sets both the minimum and the maximum.
struct FFlatBounds
{
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();
};

FFlatBounds GetTriangleBounds(const std::vector<FVector>& Vertices, const std::vector<int32>& Indices, int32 Triangle,
                              double Padding)
{
    FFlatBounds Bounds;
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        const FVector& Point = Vertices[Indices[3 * Triangle + Corner]];
        Bounds.MinX = std::min(Bounds.MinX, Point.X);
        Bounds.MinY = std::min(Bounds.MinY, Point.Y);
        Bounds.MaxX = std::max(Bounds.MaxX, Point.X);
        Bounds.MaxY = std::max(Bounds.MaxY, Point.Y);
    }
    Bounds.MinX -= Padding;
    Bounds.MinY -= Padding;
    Bounds.MaxX += Padding;
    Bounds.MaxY += Padding;
    return Bounds;
}
} // namespace

std::unique_ptr<FTriangleColumnGrid> FTriangleColumnGrid::Build(const std::vector<FVector>& Vertices,
                                                                const std::vector<int32>& Indices)
{
    // Counts whole triples only.
    const int32 NumTriangles = static_cast<int32>(Indices.size() / 3);
    if (NumTriangles == 0)
    {
        return nullptr;
    }
    FFlatBounds All;
    double Largest = 0.0;
    // Going through the indices keeps vertices no triangle uses from stretching the grid.
    for (const int32 Index : Indices)
    {
        const FVector& Point = Vertices[Index];
        All.MinX = std::min(All.MinX, Point.X);
        All.MinY = std::min(All.MinY, Point.Y);
        All.MaxX = std::max(All.MaxX, Point.X);
        All.MaxY = std::max(All.MaxY, Point.Y);
        Largest = std::max({Largest, std::fabs(Point.X), std::fabs(Point.Y)});
    }
    // An infinite coordinate leaves no finite extent to divide into cells.
    if (!std::isfinite(Largest))
    {
        return nullptr;
    }
    // Grows with the coordinates, as rounding error does, and the added one keeps it above zero
    // for a mesh at the origin. A largest coordinate of 9999 gives a padding of 0.001.
    const double Padding = BoundsPaddingFraction * (Largest + 1.0);
    const double ExtentX = All.MaxX - All.MinX + 2.0 * Padding;
    const double ExtentY = All.MaxY - All.MinY + 2.0 * Padding;

    auto Grid = std::unique_ptr<FTriangleColumnGrid>(new FTriangleColumnGrid());
    Grid->OriginX = All.MinX - Padding;
    Grid->OriginY = All.MinY - Padding;
    const double TargetCells = std::max(1.0, CellsPerTriangle * NumTriangles);
    // The side of a square cell that shares the area out evenly: 200 by 50 with 100 triangles
    // gives sqrt(10000 / 100) = 10, padding aside.
    double CellSize = std::sqrt(ExtentX * ExtentY / TargetCells);
    // A mesh flat in X or Y (a single wall) spreads its cells along the other side.
    CellSize = std::max(CellSize, std::max(ExtentX, ExtentY) / TargetCells);
    std::vector<int32> Counts;
    for (int32 Growth = 0;; ++Growth)
    {
        // Gives up once sixteen sizes have been tried, which also bounds the loop.
        if (Growth == MaxCellGrowths)
        {
            return nullptr;
        }
        Grid->CellSize = CellSize;
        const double CellsX = std::floor(ExtentX / CellSize) + 1.0;
        const double CellsY = std::floor(ExtentY / CellSize) + 1.0;
        // Checked while still in doubles, before the narrowing to int32 and the allocation of
        // Counts. For 100 triangles the limit is 416 cells.
        if (CellsX * CellsY > 4.0 * TargetCells + 16.0)
        {
            CellSize *= 2.0;
            continue;
        }
        Grid->CellsX = static_cast<int32>(CellsX);
        Grid->CellsY = static_cast<int32>(CellsY);
        Counts.assign(static_cast<std::size_t>(Grid->CellsX) * Grid->CellsY, 0);
        int64 Entries = 0;
        for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            const FFlatBounds Bounds = GetTriangleBounds(Vertices, Indices, Triangle, Padding);
            const int32 FirstX = ClampCell((Bounds.MinX - Grid->OriginX) / CellSize, Grid->CellsX);
            const int32 LastX = ClampCell((Bounds.MaxX - Grid->OriginX) / CellSize, Grid->CellsX);
            const int32 FirstY = ClampCell((Bounds.MinY - Grid->OriginY) / CellSize, Grid->CellsY);
            const int32 LastY = ClampCell((Bounds.MaxY - Grid->OriginY) / CellSize, Grid->CellsY);
            Entries += static_cast<int64>(LastX - FirstX + 1) * (LastY - FirstY + 1);
            // Stopping early leaves Counts incomplete, which does no harm because the next attempt
            // assigns it afresh.
            if (Entries > MaxEntriesPerTriangle * NumTriangles)
            {
                break;
            }
            for (int32 CellY = FirstY; CellY <= LastY; ++CellY)
            {
                for (int32 CellX = FirstX; CellX <= LastX; ++CellX)
                {
                    ++Counts[static_cast<std::size_t>(CellY) * Grid->CellsX + CellX];
                }
            }
        }
        if (Entries > MaxEntriesPerTriangle * NumTriangles)
        {
            CellSize *= 2.0;
            continue;
        }
        // Empty cells count in this average. Larger cells would only raise it, so there is no
        // point in another attempt.
        if (static_cast<double>(Entries) / static_cast<double>(Counts.size()) > MaxTrianglesPerCell)
        {
            return nullptr;
        }
        // One start more than there are cells, so the last cell has an end as well. Counts of 2, 0
        // and 3 give starts 0, 2, 2 and 5, and the empty cell gets an empty range.
        Grid->CellStarts.resize(Counts.size() + 1);
        Grid->CellStarts[0] = 0;
        for (std::size_t Cell = 0; Cell < Counts.size(); ++Cell)
        {
            Grid->CellStarts[Cell + 1] = Grid->CellStarts[Cell] + Counts[Cell];
        }
        Grid->CellTriangles.resize(static_cast<std::size_t>(Entries));
        // Counts becomes each cell's next free entry; triangles go in ascending order.
        std::copy(Grid->CellStarts.begin(), Grid->CellStarts.end() - 1, Counts.begin());
        for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            // The same padding, origin and clamping as in the counting pass, so each cell receives
            // exactly the number of entries reserved for it.
            const FFlatBounds Bounds = GetTriangleBounds(Vertices, Indices, Triangle, Padding);
            const int32 FirstX = ClampCell((Bounds.MinX - Grid->OriginX) / CellSize, Grid->CellsX);
            const int32 LastX = ClampCell((Bounds.MaxX - Grid->OriginX) / CellSize, Grid->CellsX);
            const int32 FirstY = ClampCell((Bounds.MinY - Grid->OriginY) / CellSize, Grid->CellsY);
            const int32 LastY = ClampCell((Bounds.MaxY - Grid->OriginY) / CellSize, Grid->CellsY);
            for (int32 CellY = FirstY; CellY <= LastY; ++CellY)
            {
                for (int32 CellX = FirstX; CellX <= LastX; ++CellX)
                {
                    // The post-increment moves the cell's cursor on; after the last triangle it
                    // stands at the start of the next cell.
                    Grid->CellTriangles[Counts[static_cast<std::size_t>(CellY) * Grid->CellsX + CellX]++] = Triangle;
                }
            }
        }
        return Grid;
    }
}
