/*
 * Files scene elements in a hashed grid of X-Y cells so that queries meet few elements far from
 * their point or rectangle. Place turns bounds into a cell range and links the element into one
 * bucket list per cell, or puts it in Large when the range is too big. The slot kept in the
 * element records which, and Unfile uses it to undo the filing.
 */
#include "Collision/Scene/ElementColumnIndex.h"

#include "Collision/Scene/CollisionSceneInternal.h"

void FElementColumnIndex::Place(FSceneElement& Element, const FVector& Min, const FVector& Max)
{
    FElementColumnSlot& Slot = Element.ColumnSlot;
    const int32 FirstX = ToCell(Min.X);
    const int32 FirstY = ToCell(Min.Y);
    const int32 LastX = ToCell(Max.X);
    const int32 LastY = ToCell(Max.Y);
    // With 1000-unit cells, a square from 0 to 2500 covers 3 x 3 = 9 cells and is linked; one from
    // 0 to 4500 covers 25 and goes to Large.
    const bool bLarge = static_cast<int64>(LastX - FirstX + 1) * (LastY - FirstY + 1) > MaxCellsPerElement;
    const bool bSameCells =
        Slot.bFiled && (Slot.LargeIndex != INDEX_NONE) == bLarge &&
        (bLarge || (Slot.FirstX == FirstX && Slot.FirstY == FirstY && Slot.LastX == LastX && Slot.LastY == LastY));
    Slot.Min = Min;
    Slot.Max = Max;
    // Something walking about mostly stays in its cells: only its bounds change.
    if (bSameCells)
    {
        return;
    }
    // Has to run before the slot's cells are overwritten, as it finds the old entries by the old
    // range.
    Unfile(Element);
    Slot.bFiled = true;
    if (bLarge)
    {
        Slot.LargeIndex = static_cast<int32>(Large.size());
        Large.push_back(&Element);
        return;
    }
    Slot.FirstX = FirstX;
    Slot.FirstY = FirstY;
    Slot.LastX = LastX;
    Slot.LastY = LastY;
    for (int32 CellY = FirstY; CellY <= LastY; ++CellY)
    {
        for (int32 CellX = FirstX; CellX <= LastX; ++CellX)
        {
            Link(GetBucket(CellX, CellY), Element);
        }
    }
}

// Needed before the element goes away, since the lists hold raw pointers to it.
void FElementColumnIndex::Remove(FSceneElement& Element)
{
    Unfile(Element);
}

void FElementColumnIndex::Unfile(FSceneElement& Element)
{
    FElementColumnSlot& Slot = Element.ColumnSlot;
    if (!Slot.bFiled)
    {
        return;
    }
    Slot.bFiled = false;
    if (Slot.LargeIndex != INDEX_NONE)
    {
        FSceneElement* const Last = Large.back();
        Large[Slot.LargeIndex] = Last;
        Last->ColumnSlot.LargeIndex = Slot.LargeIndex;
        Large.pop_back();
        // Cleared after the swap, because the write above lands on this same element when it was
        // the last in the list.
        Slot.LargeIndex = INDEX_NONE;
        return;
    }
    // One entry per cell it was filed under, even where two of its cells share a bucket.
    for (int32 CellY = Slot.FirstY; CellY <= Slot.LastY; ++CellY)
    {
        for (int32 CellX = Slot.FirstX; CellX <= Slot.LastX; ++CellX)
        {
            Unlink(GetBucket(CellX, CellY), Element);
        }
    }
}

void FElementColumnIndex::Link(int32 Bucket, FSceneElement& Element)
{
    int32 Entry = FreeEntries;
    if (Entry != INDEX_NONE)
    {
        FreeEntries = Entries[Entry].Next;
    }
    else
    {
        Entry = static_cast<int32>(Entries.size());
        Entries.emplace_back();
    }
    Entries[Entry] = FEntry{&Element, Heads[Bucket]};
    Heads[Bucket] = Entry;
}

void FElementColumnIndex::Unlink(int32 Bucket, const FSceneElement& Element)
{
    // Points at the link itself, head or Next, so the first entry is taken out like any other.
    int32* Link = &Heads[Bucket];
    while (*Link != INDEX_NONE && Entries[*Link].Element != &Element)
    {
        Link = &Entries[*Link].Next;
    }
    if (*Link == INDEX_NONE)
    {
        return;
    }
    const int32 Entry = *Link;
    *Link = Entries[Entry].Next;
    Entries[Entry] = FEntry{nullptr, FreeEntries};
    FreeEntries = Entry;
}
