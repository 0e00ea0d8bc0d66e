/*
 * Splits a triangle list or a set of spheres into runs of near neighbours on a two-level grid over
 * X and Y. Both entry points take the same path: FChunkGrid gives an item a part number from its
 * centre, SortByPart makes the items of one part contiguous, and MakeCells turns the part
 * boundaries into chunks with bounds. The chunk ranges index the reordered list, not the input, so
 * a caller has to upload the new order together with the chunks.
 */
#include "Platform/OpenGL/Scene/GLDrawChunks.h"

#include "Core/Math/Box.h"

#include <algorithm>
#include <cmath>

namespace
{
// Height plays no role in the grid, so things stacked above one another share a part; their height
// counts only in the bounds that MakeCells measures.
struct FChunkGrid
{
    FVector Min = FVector::ZeroVector;
    int32 CellsX = 1;
    int32 CellsY = 1;
    double CellX = 1.0;
    double CellY = 1.0;

    static FChunkGrid Make(const FBox& Box)
    {
        FChunkGrid Grid;
        Grid.Min = Box.Min;
        // Rounding up keeps cells at or below CellSizeCm until the cap applies: an extent of 12000
        // gives ceil(2.4) = 3 cells of 4000, while 1000000 asks for 200 cells and gets 48 larger
        // ones. An extent of 0 still gives one cell.
        const auto Cells = [](double Extent)
        {
            const double Wanted = std::ceil(Extent / GLDrawChunks::CellSizeCm);
            return static_cast<int32>(std::clamp(Wanted, 1.0, static_cast<double>(GLDrawChunks::MaxCellsPerSide)));
        };
        const FVector Size = Box.Max - Box.Min;
        Grid.CellsX = Cells(Size.X);
        Grid.CellsY = Cells(Size.Y);
        // The lower limit of 1 keeps GetPartOrder from dividing by zero when all points share an X
        // or a Y.
        Grid.CellX = std::max(Size.X / Grid.CellsX, 1.0);
        Grid.CellY = std::max(Size.Y / Grid.CellsY, 1.0);
        return Grid;
    }

    static constexpr int32 PartsPerCell = GLDrawChunks::PartsPerSide * GLDrawChunks::PartsPerSide;

    int32 GetNumParts() const { return CellsX * CellsY * PartsPerCell; }

    // The cell, then the part within it. Rows of cells, and rows of parts within a cell, run back
    // and forth, so consecutive cells (and parts of a cell) share an edge and runs of them with
    // the same lights can be drawn as one.
    int32 GetPartOrder(const FVector& Point) const
    {
        // With Width 3, row 0 numbers X = 0, 1, 2 as 0, 1, 2 and row 1 numbers X = 2, 1, 0 as 3,
        // 4, 5, so numbers 2 and 3 are neighbours.
        const auto Serpentine = [](int32 X, int32 Y, int32 Width) { return Y * Width + ((Y & 1) ? Width - 1 - X : X); };
        // Value is measured in cells. With 3 cells, 2.6 falls in cell 2, part floor(0.6 * 4) = 2.
        // A point on the far edge gives 3.0, which the two min calls pull back to cell 2, part 3,
        // so the result stays below GetNumParts.
        const auto Split = [](double Value, int32 Cells, int32& OutCell)
        {
            const double Clamped = std::clamp(Value, 0.0, static_cast<double>(Cells));
            OutCell = std::min(static_cast<int32>(std::floor(Clamped)), Cells - 1);
            return std::min(static_cast<int32>(std::floor((Clamped - OutCell) * GLDrawChunks::PartsPerSide)),
                            GLDrawChunks::PartsPerSide - 1);
        };
        int32 X = 0;
        int32 Y = 0;
        const int32 PartX = Split((Point.X - Min.X) / CellX, CellsX, X);
        const int32 PartY = Split((Point.Y - Min.Y) / CellY, CellsY, Y);
        return Serpentine(X, Y, CellsX) * PartsPerCell + Serpentine(PartX, PartY, GLDrawChunks::PartsPerSide);
    }
};

// Counting sort of items by part; returns the first item of each part (one past the end last).
std::vector<uint32> SortByPart(const std::vector<int32>& Parts, int32 NumParts, std::vector<uint32>& OutOrder)
{
    std::vector<uint32> Starts(static_cast<std::size_t>(NumParts) + 1, 0);
    for (const int32 Part : Parts)
    {
        // Counting one slot late makes the running sum below yield starts: parts {2, 0, 2} of 3
        // count to {0, 1, 0, 2} and sum to {0, 1, 1, 3}, so part 1 is empty and part 2 holds
        // sorted items 1 and 2. Part numbers must lie in 0 to NumParts - 1.
        ++Starts[static_cast<std::size_t>(Part) + 1];
    }
    for (std::size_t Index = 1; Index < Starts.size(); ++Index)
    {
        Starts[Index] += Starts[Index - 1];
    }
    // The write positions advance in a copy because Starts is returned as it is. Items of one part
    // keep their input order; the example above gives the order {1, 0, 2}.
    std::vector<uint32> Next(Starts.begin(), Starts.end() - 1);
    OutOrder.assign(Parts.size(), 0);
    for (std::size_t Item = 0; Item < Parts.size(); ++Item)
    {
        OutOrder[Next[static_cast<std::size_t>(Parts[Item])]++] = static_cast<uint32>(Item);
    }
    return Starts;
}

// The cells holding anything, with their parts, from the parts' first items. Bounds come from
// the items: AddItem(Index, Box) grows a box by item Index (a position in the sorted order) and
// ItemReach(Index, Center) is how far the item reaches from Center. Ranges are in items times
// ItemSize (three indices a triangle).
template <typename FAddItem, typename FItemReach>
std::vector<FGLDrawChunk> MakeCells(const std::vector<uint32>& Starts, uint32 ItemSize, FAddItem AddItem,
                                    FItemReach ItemReach)
{
    const auto MakeChunk = [&](uint32 First, uint32 End)
    {
        FBox Box(ForceInit);
        for (uint32 Index = First; Index < End; ++Index)
        {
            AddItem(Index, Box);
        }
        FGLDrawChunk Chunk;
        Chunk.First = First * ItemSize;
        Chunk.Count = (End - First) * ItemSize;
        Chunk.Center = Box.GetCenter();
        Chunk.Extent = Box.GetExtent();
        // This needs a second pass, since the centre is known only once the box has taken in the
        // whole run.
        for (uint32 Index = First; Index < End; ++Index)
        {
            Chunk.Radius = std::max(Chunk.Radius, ItemReach(Index, Chunk.Center));
        }
        return Chunk;
    };
    constexpr std::size_t PartsPerCell = FChunkGrid::PartsPerCell;
    std::vector<FGLDrawChunk> Cells;
    // Starts has one entry more than there are parts, and the parts are a multiple of
    // PartsPerCell, so CellStart + PartsPerCell reaches at most that last entry.
    for (std::size_t CellStart = 0; CellStart + 1 < Starts.size(); CellStart += PartsPerCell)
    {
        const uint32 First = Starts[CellStart];
        const uint32 End = Starts[CellStart + PartsPerCell];
        if (First == End)
        {
            continue;
        }
        FGLDrawChunk Cell = MakeChunk(First, End);
        for (std::size_t Part = CellStart; Part < CellStart + PartsPerCell; ++Part)
        {
            if (Starts[Part] != Starts[Part + 1])
            {
                Cell.Parts.push_back(MakeChunk(Starts[Part], Starts[Part + 1]));
            }
        }
        // A lone part would cover exactly the same items as its cell.
        if (Cell.Parts.size() == 1)
        {
            Cell.Parts.clear();
        }
        Cells.push_back(std::move(Cell));
    }
    return Cells;
}
} // namespace

std::vector<FGLDrawChunk> GLDrawChunks::GroupTriangles(const std::vector<FVector>& Positions,
                                                       std::vector<uint32>& Indices)
{
    // The division leaves out an incomplete last triangle, and the rebuilt list drops its indices:
    // 7 indices become 6.
    const std::size_t NumTriangles = Indices.size() / 3;
    if (NumTriangles == 0 || Positions.empty())
    {
        return {};
    }
    const FChunkGrid Grid = FChunkGrid::Make(FBox(Positions));
    std::vector<int32> Parts(NumTriangles, 0);
    for (std::size_t Triangle = 0; Triangle < NumTriangles; ++Triangle)
    {
        const FVector Centroid = (Positions[Indices[Triangle * 3]] + Positions[Indices[Triangle * 3 + 1]] +
                                  Positions[Indices[Triangle * 3 + 2]]) /
                                 3.0;
        // A triangle goes to the one part that holds its centroid, even when its corners reach
        // into others. Bounds are taken from the corners, so those of neighbouring runs may
        // overlap.
        Parts[Triangle] = Grid.GetPartOrder(Centroid);
    }
    std::vector<uint32> Order;
    const std::vector<uint32> Starts = SortByPart(Parts, Grid.GetNumParts(), Order);
    std::vector<uint32> Sorted;
    Sorted.reserve(NumTriangles * 3);
    for (const uint32 Triangle : Order)
    {
        Sorted.insert(Sorted.end(), Indices.begin() + Triangle * 3, Indices.begin() + Triangle * 3 + 3);
    }
    // The callbacks below look triangles up by sorted position, so Indices must hold the new order
    // before MakeCells runs.
    Indices = std::move(Sorted);

    const auto AddTriangle = [&](uint32 Triangle, FBox& Box)
    {
        for (uint32 Corner = 0; Corner < 3; ++Corner)
        {
            Box += Positions[Indices[Triangle * 3 + Corner]];
        }
    };
    const auto TriangleReach = [&](uint32 Triangle, const FVector& Center)
    {
        return std::max({FVector::Dist(Positions[Indices[Triangle * 3]], Center),
                         FVector::Dist(Positions[Indices[Triangle * 3 + 1]], Center),
                         FVector::Dist(Positions[Indices[Triangle * 3 + 2]], Center)});
    };
    return MakeCells(Starts, 3, AddTriangle, TriangleReach);
}

std::vector<FGLDrawChunk> GLDrawChunks::GroupSpheres(const std::vector<FVector>& Centers,
                                                     const std::vector<double>& Radii, std::vector<uint32>& OutOrder)
{
    OutOrder.clear();
    if (Centers.empty() || Radii.size() != Centers.size())
    {
        return {};
    }
    // The grid spans the centres alone; the radii count only in the bounds.
    const FChunkGrid Grid = FChunkGrid::Make(FBox(Centers));
    std::vector<int32> Parts(Centers.size(), 0);
    for (std::size_t Item = 0; Item < Centers.size(); ++Item)
    {
        Parts[Item] = Grid.GetPartOrder(Centers[Item]);
    }
    const std::vector<uint32> Starts = SortByPart(Parts, Grid.GetNumParts(), OutOrder);

    const auto AddSphere = [&](uint32 Index, FBox& Box)
    {
        const uint32 Item = OutOrder[Index];
        Box += Centers[Item] - FVector(Radii[Item]);
        Box += Centers[Item] + FVector(Radii[Item]);
    };
    const auto SphereReach = [&](uint32 Index, const FVector& Center)
    {
        const uint32 Item = OutOrder[Index];
        // The far side of the sphere sets the reach: a radius of 50 at a distance of 200 gives
        // 250.
        return FVector::Dist(Centers[Item], Center) + Radii[Item];
    };
    return MakeCells(Starts, 1, AddSphere, SphereReach);
}
