/*
 * Finds a place for the hangar in the city's airport zone, writes the hangar and its pads into the
 * tiles, and answers questions about the block's layout. The search tests origins in a fixed order
 * and stops at the first fit, levelling the ground before stamping the codes. The layout helpers
 * work from the origin alone and do not look at the city. Separately, a claim function marks
 * building footprints in a mask that the caller keeps between calls.
 */
#include "City/Model/Tiles/HangarSite.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"

namespace
{
constexpr int32 SiteSide = 4;
constexpr uint8 AirportZoneKind = 8;

// Fill order of the pads around the block, as offsets from the origin.
constexpr FIntPoint PadSlotOffsets[HelipadSlotCount] = {{2, 3}, {1, 3}, {3, 3}, {0, 3}, {3, 2}, {3, 1},
                                                        {0, 1}, {0, 2}, {0, 0}, {3, 0}, {1, 0}, {2, 0}};

bool IsInCity(int32 X, int32 Y)
{
    return X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide;
}

class FSiteTiles
{
public:
    explicit FSiteTiles(const FCityFileData& InCity) : City(InCity) {}
    // Outside the city the zone reads as 0, which is not the airport kind, so probing past the
    // edge needs no check by the caller.
    uint8 Zone(int32 X, int32 Y) const { return IsInCity(X, Y) ? Tile(X, Y).ZoneCode : 0; }
    uint8 Building(int32 X, int32 Y) const { return IsInCity(X, Y) ? Tile(X, Y).BuildingCode : 0; }

private:
    const FCityTile& Tile(int32 X, int32 Y) const { return City.Tiles[X + CityTilesPerSide * Y]; }
    const FCityFileData& City;
};

// A 2 x 2 building at the block's far edge must lie inside the block: its partner tile is the one
// before it, and a building that starts one further in must start at the block's first tile.
// Step is the unit offset towards the block's first column (or row).
bool KeepsTwoByTwoWhole(const FSiteTiles& Site, FIntPoint Last, FIntPoint Step)
{
    const uint8 Code = Site.Building(Last.X, Last.Y);
    // Codes from 128 up pass unchecked. That covers the stamped codes 222 and 246, so a block that
    // was stamped before still passes here.
    if (Code >= 128 || GetBuildingCodeClass(Code) != 2)
    {
        return true;
    }
    const FIntPoint Second = Last - Step;
    if (Site.Building(Second.X, Second.Y) != Code)
    {
        return false;
    }
    const FIntPoint Third = Second - Step;
    const FIntPoint First = Third - Step;
    // Three equal codes in a row mean that one of two adjoining buildings would be cut, unless the
    // fourth matches too and makes two whole pairs. Along a row, A A A A passes and B A A A fails.
    return Site.Building(Third.X, Third.Y) != Code || Site.Building(First.X, First.Y) == Code;
}

bool IsSiteOrigin(const FSiteTiles& Site, int32 X, int32 Y)
{
    for (int32 I = 0; I < SiteSide; ++I)
    {
        for (int32 J = 0; J < SiteSide; ++J)
        {
            const int32 TX = X + I;
            const int32 TY = Y + J;
            // Only the low four bits hold the zone kind; the high bits are corner flags and must
            // be masked off.
            if (TX >= CityTilesPerSide || TY >= CityTilesPerSide || (Site.Zone(TX, TY) & 0x0F) != AirportZoneKind)
            {
                return false;
            }
            if (I == SiteSide - 1 && !KeepsTwoByTwoWhole(Site, {TX, TY}, {1, 0}))
            {
                return false;
            }
            if (J == SiteSide - 1 && !KeepsTwoByTwoWhole(Site, {TX, TY}, {0, 1}))
            {
                return false;
            }
        }
    }
    return true;
}

void LevelSite(std::vector<int16>& CornerHeights, FIntPoint Origin)
{
    // Taken before the loops because this corner is itself overwritten. The loops include the far
    // edge, as four tiles span five corners.
    const int16 Height = CornerHeights[CityCornerIndex(Origin.X + 1, Origin.Y + 1)];
    for (int32 VY = Origin.Y; VY <= Origin.Y + SiteSide; ++VY)
    {
        for (int32 VX = Origin.X; VX <= Origin.X + SiteSide; ++VX)
        {
            if (VX < CityCornersPerSide && VY < CityCornersPerSide)
            {
                CornerHeights[CityCornerIndex(VX, VY)] = Height;
            }
        }
    }
}

// The high four bits of the zone code tell which corner of its building a tile is.
uint8 SiteCornerBits(int32 DX, int32 DY)
{
    // The offsets are already relative to the block, hence the origin of (0, 0). A pad fills a
    // single tile, so that tile is all four corners at once.
    if (GetHangarSiteTileCode({0, 0}, DX, DY) != HangarBuildingCode)
    {
        return 0xF0;
    }
    if (DY == 1)
    {
        return DX == 1 ? 0x80 : 0x40;
    }
    return DX == 1 ? 0x10 : 0x20;
}

void StampSite(FCityFileData& City, FIntPoint Origin)
{
    for (int32 DY = 0; DY < SiteSide; ++DY)
    {
        for (int32 DX = 0; DX < SiteSide; ++DX)
        {
            FCityTile& Tile = City.Tiles[(Origin.X + DX) + CityTilesPerSide * (Origin.Y + DY)];
            Tile.BuildingCode = static_cast<uint8>(GetHangarSiteTileCode({0, 0}, DX, DY));
            // Keeping the low bits leaves the tile in the airport zone, so a later scan still
            // accepts this origin. At offset (1, 1), 0x18 becomes 0x88.
            Tile.ZoneCode = static_cast<uint8>((Tile.ZoneCode & 0x0F) | SiteCornerBits(DX, DY));
        }
    }
}
} // namespace

FIntPoint FindHangarSite(FCityFileData& City, std::vector<int16>* CornerHeights)
{
    if (City.Tiles.size() != static_cast<std::size_t>(CityTileCount))
    {
        return NoHangarSiteOrigin;
    }
    const FSiteTiles Site(City);
    for (int32 X = 0; X < CityTilesPerSide; ++X)
    {
        // X is the outer loop, so a block at (3, 90) wins over one at (4, 0). Swapping the loops
        // would move the site in cities with several candidates.
        for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
        {
            if (!IsSiteOrigin(Site, X, Y))
            {
                continue;
            }
            const FIntPoint Origin(X, Y);
            // Without a grid of the right size only the levelling is skipped; the tiles are
            // stamped all the same.
            if (CornerHeights && CornerHeights->size() == static_cast<std::size_t>(CityCornerCount))
            {
                LevelSite(*CornerHeights, Origin);
            }
            StampSite(City, Origin);
            return Origin;
        }
    }
    return NoHangarSiteOrigin;
}

int32 FindFreePadSlot(const std::function<bool(int32)>& IsTaken, const std::function<bool(int32)>& IsTakenFallback)
{
    int32 FallbackSlot = -1;
    for (int32 Slot = 0; Slot < HelipadSlotCount; ++Slot)
    {
        if (!IsTaken(Slot))
        {
            return Slot;
        }
        if (!IsTakenFallback(Slot))
        {
            // Overwritten on each hit, so the last such slot wins: with every slot taken by the
            // first test and slots 3 and 7 free by the second, the result is 7.
            FallbackSlot = Slot;
        }
    }
    return FallbackSlot;
}

FIntPoint GetPadSlotTile(FIntPoint Origin, int32 Slot)
{
    if (Slot < 0 || Slot >= HelipadSlotCount)
    {
        return FIntPoint(-1, -1);
    }
    // For origin (10, 20), slot 0 is tile (12, 23). The origin is not checked, so without a site
    // the result lies beyond the map.
    return Origin + PadSlotOffsets[Slot];
}

int32 GetHangarSiteTileCode(FIntPoint Origin, int32 X, int32 Y)
{
    const int32 DX = X - Origin.X;
    const int32 DY = Y - Origin.Y;
    if (DX < 0 || DY < 0 || DX >= SiteSide || DY >= SiteSide)
    {
        return -1;
    }
    const bool bInner = DX >= 1 && DX <= 2 && DY >= 1 && DY <= 2;
    return bInner ? HangarBuildingCode : HelipadBuildingCode;
}

FIntPoint GetHangarSiteCenterTile(FIntPoint Origin)
{
    return Origin + FIntPoint(1, 1);
}

bool IsTileOutsideMap(FIntPoint Tile)
{
    return Tile.X >= CityTilesPerSide || Tile.Y >= CityTilesPerSide;
}

FIntPoint ClaimBuildingFootprintAtTile(const FCityFileData& City, int32 X, int32 Y, std::vector<uint8>& FootprintMask)
{
    if (City.Tiles.size() != static_cast<std::size_t>(CityTileCount) || !IsInCity(X, Y))
    {
        return FIntPoint(0, 0);
    }
    if (FootprintMask.size() != static_cast<std::size_t>(CityTileCount))
    {
        // Must come before the reference below is taken, since assigning can reallocate the mask.
        FootprintMask.assign(CityTileCount, 0);
    }
    uint8& Anchor = FootprintMask[X + CityTilesPerSide * Y];
    if (Anchor != static_cast<uint8>(EFootprintMaskState::Unvisited))
    {
        return FIntPoint(0, 0);
    }
    const uint8 Code = City.Tiles[X + CityTilesPerSide * Y].BuildingCode;
    if (Code < 112)
    {
        return FIntPoint(0, 0);
    }
    const int32 Side = GetBuildingCodeClass(Code);
    // A side of 3 at X = 126 would need column 128, so the anchor is rejected and later calls for
    // it stop at the mask test.
    if (X + Side > CityTilesPerSide || Y + Side > CityTilesPerSide)
    {
        Anchor = static_cast<uint8>(EFootprintMaskState::Rejected);
        return FIntPoint(0, 0);
    }
    for (int32 I = 0; I < Side; ++I)
    {
        for (int32 J = 0; J < Side; ++J)
        {
            const int32 Index = (X + J) + CityTilesPerSide * (Y + I);
            // The whole square is checked before anything is claimed, so a mismatch changes the
            // anchor's mask entry and no other.
            if (FootprintMask[Index] == static_cast<uint8>(EFootprintMaskState::Rejected) ||
                City.Tiles[Index].BuildingCode != Code)
            {
                Anchor = static_cast<uint8>(EFootprintMaskState::Rejected);
                return FIntPoint(0, 0);
            }
        }
    }
    for (int32 I = 0; I < Side; ++I)
    {
        for (int32 J = 0; J < Side; ++J)
        {
            FootprintMask[(X + J) + CityTilesPerSide * (Y + I)] = static_cast<uint8>(EFootprintMaskState::Claimed);
        }
    }
    return FIntPoint(Side, Side);
}
