#pragma once

// Internal to the collision layer: a triangle mesh's triangles filed by where they stand on the
// mesh's own X-Y plane. A vertical line or a small box then meets the few triangles of one or a
// few cells instead of walking the mesh's whole tree: the city's ground meshes hold tens of
// thousands of triangles, and people trace them several times a step.

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

class FTriangleColumnGrid
{
public:
    // Null when the triangles spread too thin for cells to help (a few huge ones over a wide
    // mesh): the tree then answers alone.
    static std::unique_ptr<FTriangleColumnGrid> Build(const std::vector<FVector>& Vertices,
                                                      const std::vector<int32>& Indices);

    // Every triangle whose X-Y bounds may hold the point, each once; Visit(TriangleIndex).
    template <typename TVisit> void ForEachAt(double X, double Y, TVisit&& Visit) const
    {
        int32 CellX = 0;
        int32 CellY = 0;
        if (!FindCell(X, Y, CellX, CellY))
        {
            return;
        }
        const int32 Cell = CellY * CellsX + CellX;
        for (int32 Entry = CellStarts[Cell]; Entry < CellStarts[Cell + 1]; ++Entry)
        {
            Visit(CellTriangles[Entry]);
        }
    }

    // Whether Test(TriangleIndex) holds for any triangle filed in a cell the rectangle touches;
    // a triangle in several cells may be tested more than once.
    template <typename TTest> bool AnyInRect(double MinX, double MinY, double MaxX, double MaxY, TTest&& Test) const
    {
        if (MaxX < OriginX || MaxY < OriginY || MinX > OriginX + CellsX * CellSize ||
            MinY > OriginY + CellsY * CellSize)
        {
            return false;
        }
        const int32 FirstX = ClampCell((MinX - OriginX) / CellSize, CellsX);
        const int32 LastX = ClampCell((MaxX - OriginX) / CellSize, CellsX);
        const int32 FirstY = ClampCell((MinY - OriginY) / CellSize, CellsY);
        const int32 LastY = ClampCell((MaxY - OriginY) / CellSize, CellsY);
        for (int32 CellY = FirstY; CellY <= LastY; ++CellY)
        {
            for (int32 CellX = FirstX; CellX <= LastX; ++CellX)
            {
                const int32 Cell = CellY * CellsX + CellX;
                for (int32 Entry = CellStarts[Cell]; Entry < CellStarts[Cell + 1]; ++Entry)
                {
                    if (Test(CellTriangles[Entry]))
                    {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    FTriangleColumnGrid() = default;

    static int32 ClampCell(double Cell, int32 Count)
    {
        return static_cast<int32>(std::clamp(std::floor(Cell), 0.0, static_cast<double>(Count - 1)));
    }

    bool FindCell(double X, double Y, int32& OutX, int32& OutY) const
    {
        const double CellX = std::floor((X - OriginX) / CellSize);
        const double CellY = std::floor((Y - OriginY) / CellSize);
        if (!(CellX >= 0.0 && CellY >= 0.0 && CellX < CellsX && CellY < CellsY))
        {
            return false;
        }
        OutX = static_cast<int32>(CellX);
        OutY = static_cast<int32>(CellY);
        return true;
    }

    double OriginX = 0.0;
    double OriginY = 0.0;
    double CellSize = 1.0;
    int32 CellsX = 1;
    int32 CellsY = 1;
    // Cell C holds CellTriangles[CellStarts[C] .. CellStarts[C + 1]), row by row.
    std::vector<int32> CellStarts;
    std::vector<int32> CellTriangles;
};
