#pragma once

// Internal to the collision layer: the scene's elements filed by the cells of a flat grid their
// bounds touch, beside Bullet's tree. A vertical line or a small box meets one or a few cells,
// where the tree's walk from its root through a city's thousands of elements costs more than the
// exact tests it leads to. Answers only queries whose result does not depend on the order the
// elements are met in.

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <array>
#include <cmath>
#include <vector>

struct FSceneElement;

// Where one element is filed: kept in the element.
struct FElementColumnSlot
{
    // The element's broadphase bounds when it was filed.
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    int32 FirstX = 0;
    int32 FirstY = 0;
    int32 LastX = -1;
    int32 LastY = -1;
    // Index in the list of elements too big for cells, or INDEX_NONE.
    int32 LargeIndex = INDEX_NONE;
    bool bFiled = false;
};

class FElementColumnIndex
{
public:
    // Files the element under its bounds now, or moves it there.
    void Place(FSceneElement& Element, const FVector& Min, const FVector& Max);
    void Remove(FSceneElement& Element);

    // Every filed element whose bounds may hold the point's X and Y; one may come twice.
    template <typename TVisit> void ForEachAt(double X, double Y, TVisit&& Visit) const
    {
        for (FSceneElement* const Element : Large)
        {
            Visit(*Element);
        }
        for (int32 Entry = Heads[GetBucket(ToCell(X), ToCell(Y))]; Entry != INDEX_NONE; Entry = Entries[Entry].Next)
        {
            Visit(*Entries[Entry].Element);
        }
    }

    // Whether Test holds for any filed element whose cells the rectangle touches.
    template <typename TTest> bool AnyInRect(double MinX, double MinY, double MaxX, double MaxY, TTest&& Test) const
    {
        for (FSceneElement* const Element : Large)
        {
            if (Test(*Element))
            {
                return true;
            }
        }
        const int32 FirstX = ToCell(MinX);
        const int32 LastX = ToCell(MaxX);
        const int32 FirstY = ToCell(MinY);
        const int32 LastY = ToCell(MaxY);
        if (static_cast<int64>(LastX - FirstX + 1) * (LastY - FirstY + 1) > BucketCount)
        {
            // Wider than the table: every bucket once.
            for (const int32 Head : Heads)
            {
                if (AnyInBucket(Head, Test))
                {
                    return true;
                }
            }
            return false;
        }
        for (int32 CellY = FirstY; CellY <= LastY; ++CellY)
        {
            for (int32 CellX = FirstX; CellX <= LastX; ++CellX)
            {
                if (AnyInBucket(Heads[GetBucket(CellX, CellY)], Test))
                {
                    return true;
                }
            }
        }
        return false;
    }

private:
    template <typename TTest> bool AnyInBucket(int32 Head, TTest& Test) const
    {
        for (int32 Entry = Head; Entry != INDEX_NONE; Entry = Entries[Entry].Next)
        {
            if (Test(*Entries[Entry].Element))
            {
                return true;
            }
        }
        return false;
    }

    // About a city block: a person or a car touches one to four cells, a building a few.
    static constexpr double CellSizeCm = 1000.0;
    // Elements over more cells than this (the ground, the sea) are tried by every query.
    static constexpr int64 MaxCellsPerElement = 16;
    // Cells share buckets by a hash, so the table is fixed; the bounds test sorts out the
    // neighbours. A bucket is a list through one pool of entries, so people walking into cells
    // nobody stood in allocate nothing once the pool has held as many entries.
    static constexpr int32 BucketCount = 4096;

    static int32 ToCell(double Coordinate)
    {
        constexpr double Limit = 1e9;
        double Cell = std::floor(Coordinate / CellSizeCm);
        // Written so a NaN lands on the low limit.
        Cell = Cell > -Limit ? Cell : -Limit;
        return static_cast<int32>(Cell < Limit ? Cell : Limit);
    }
    static int32 GetBucket(int32 CellX, int32 CellY)
    {
        const uint32 Hash = static_cast<uint32>(CellX) * 73856093u ^ static_cast<uint32>(CellY) * 19349663u;
        return static_cast<int32>(Hash & (BucketCount - 1));
    }
    void Unfile(FSceneElement& Element);
    void Link(int32 Bucket, FSceneElement& Element);
    void Unlink(int32 Bucket, const FSceneElement& Element);

    struct FEntry
    {
        FSceneElement* Element = nullptr;
        int32 Next = INDEX_NONE;
    };
    std::array<int32, BucketCount> Heads = MakeEmptyHeads();
    std::vector<FEntry> Entries;
    int32 FreeEntries = INDEX_NONE;
    std::vector<FSceneElement*> Large;

    static std::array<int32, BucketCount> MakeEmptyHeads()
    {
        std::array<int32, BucketCount> Empty;
        Empty.fill(INDEX_NONE);
        return Empty;
    }
};
