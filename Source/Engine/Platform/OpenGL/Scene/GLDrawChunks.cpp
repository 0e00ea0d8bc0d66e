#include "Platform/OpenGL/Scene/GLDrawChunks.h"

#include "Core/Math/Box.h"

#include <algorithm>
#include <cmath>

namespace
{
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
        const auto Cells = [](double Extent)
        {
            const double Wanted = std::ceil(Extent / GLDrawChunks::CellSizeCm);
            return static_cast<int32>(std::clamp(Wanted, 1.0, static_cast<double>(GLDrawChunks::MaxCellsPerSide)));
        };
        const FVector Size = Box.Max - Box.Min;
        Grid.CellsX = Cells(Size.X);
        Grid.CellsY = Cells(Size.Y);
        Grid.CellX = std::max(Size.X / Grid.CellsX, 1.0);
        Grid.CellY = std::max(Size.Y / Grid.CellsY, 1.0);
        return Grid;
    }

    int32 GetNumCells() const { return CellsX * CellsY; }

    // Rows run back and forth, so consecutive cells always share an edge and runs of them with
    // the same lights can be drawn as one.
    int32 GetCellOrder(const FVector& Point) const
    {
        const auto Clamp = [](double Value, int32 Cells)
        { return std::clamp(static_cast<int32>(std::floor(Value)), 0, Cells - 1); };
        const int32 X = Clamp((Point.X - Min.X) / CellX, CellsX);
        const int32 Y = Clamp((Point.Y - Min.Y) / CellY, CellsY);
        return Y * CellsX + ((Y & 1) ? CellsX - 1 - X : X);
    }
};

// Counting sort of items by cell; returns the first item of each cell (one past the end last).
std::vector<uint32> SortByCell(const std::vector<int32>& Cells, int32 NumCells, std::vector<uint32>& OutOrder)
{
    std::vector<uint32> Starts(static_cast<std::size_t>(NumCells) + 1, 0);
    for (const int32 Cell : Cells)
    {
        ++Starts[static_cast<std::size_t>(Cell) + 1];
    }
    for (std::size_t Index = 1; Index < Starts.size(); ++Index)
    {
        Starts[Index] += Starts[Index - 1];
    }
    std::vector<uint32> Next(Starts.begin(), Starts.end() - 1);
    OutOrder.assign(Cells.size(), 0);
    for (std::size_t Item = 0; Item < Cells.size(); ++Item)
    {
        OutOrder[Next[static_cast<std::size_t>(Cells[Item])]++] = static_cast<uint32>(Item);
    }
    return Starts;
}

FGLDrawChunk MakeChunk(uint32 First, uint32 Count, const FBox& Box)
{
    FGLDrawChunk Chunk;
    Chunk.First = First;
    Chunk.Count = Count;
    Chunk.Center = Box.GetCenter();
    Chunk.Extent = Box.GetExtent();
    return Chunk;
}
} // namespace

std::vector<FGLDrawChunk> GLDrawChunks::GroupTriangles(const std::vector<FVector>& Positions,
                                                       std::vector<uint32>& Indices)
{
    const std::size_t NumTriangles = Indices.size() / 3;
    if (NumTriangles == 0 || Positions.empty())
    {
        return {};
    }
    const FChunkGrid Grid = FChunkGrid::Make(FBox(Positions));
    std::vector<int32> Cells(NumTriangles, 0);
    if (Grid.GetNumCells() > 1)
    {
        for (std::size_t Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            const FVector Centroid = (Positions[Indices[Triangle * 3]] + Positions[Indices[Triangle * 3 + 1]] +
                                      Positions[Indices[Triangle * 3 + 2]]) /
                                     3.0;
            Cells[Triangle] = Grid.GetCellOrder(Centroid);
        }
    }
    std::vector<uint32> Order;
    const std::vector<uint32> Starts = SortByCell(Cells, Grid.GetNumCells(), Order);
    std::vector<uint32> Sorted;
    Sorted.reserve(NumTriangles * 3);
    for (const uint32 Triangle : Order)
    {
        Sorted.insert(Sorted.end(), Indices.begin() + Triangle * 3, Indices.begin() + Triangle * 3 + 3);
    }
    Indices = std::move(Sorted);

    std::vector<FGLDrawChunk> Chunks;
    for (int32 Cell = 0; Cell < Grid.GetNumCells(); ++Cell)
    {
        const uint32 First = Starts[static_cast<std::size_t>(Cell)] * 3;
        const uint32 End = Starts[static_cast<std::size_t>(Cell) + 1] * 3;
        if (First == End)
        {
            continue;
        }
        FBox Box(ForceInit);
        for (uint32 Index = First; Index < End; ++Index)
        {
            Box += Positions[Indices[Index]];
        }
        FGLDrawChunk Chunk = MakeChunk(First, End - First, Box);
        for (uint32 Index = First; Index < End; ++Index)
        {
            Chunk.Radius = std::max(Chunk.Radius, FVector::Dist(Positions[Indices[Index]], Chunk.Center));
        }
        Chunks.push_back(Chunk);
    }
    return Chunks;
}

std::vector<FGLDrawChunk> GLDrawChunks::GroupSpheres(const std::vector<FVector>& Centers,
                                                     const std::vector<double>& Radii, std::vector<uint32>& OutOrder)
{
    OutOrder.clear();
    if (Centers.empty() || Radii.size() != Centers.size())
    {
        return {};
    }
    const FChunkGrid Grid = FChunkGrid::Make(FBox(Centers));
    std::vector<int32> Cells(Centers.size(), 0);
    if (Grid.GetNumCells() > 1)
    {
        for (std::size_t Item = 0; Item < Centers.size(); ++Item)
        {
            Cells[Item] = Grid.GetCellOrder(Centers[Item]);
        }
    }
    const std::vector<uint32> Starts = SortByCell(Cells, Grid.GetNumCells(), OutOrder);

    std::vector<FGLDrawChunk> Chunks;
    for (int32 Cell = 0; Cell < Grid.GetNumCells(); ++Cell)
    {
        const uint32 First = Starts[static_cast<std::size_t>(Cell)];
        const uint32 End = Starts[static_cast<std::size_t>(Cell) + 1];
        if (First == End)
        {
            continue;
        }
        FBox Box(ForceInit);
        for (uint32 Index = First; Index < End; ++Index)
        {
            const uint32 Item = OutOrder[Index];
            Box += Centers[Item] - FVector(Radii[Item]);
            Box += Centers[Item] + FVector(Radii[Item]);
        }
        FGLDrawChunk Chunk = MakeChunk(First, End - First, Box);
        for (uint32 Index = First; Index < End; ++Index)
        {
            const uint32 Item = OutOrder[Index];
            Chunk.Radius = std::max(Chunk.Radius, FVector::Dist(Centers[Item], Chunk.Center) + Radii[Item]);
        }
        Chunks.push_back(Chunk);
    }
    return Chunks;
}
