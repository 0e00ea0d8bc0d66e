/*
 * Pins the search for a 4 x 4 hangar site in an airport zone, and the footprint claims of larger
 * buildings. FindHangarSite changes its inputs: it stamps building and zone codes into the city
 * and levels the corner grid when one of the right size is given, so the tests build a fresh city
 * for each search. The origin it returns then feeds the tile code and pad slot lookups, which must
 * agree with what was stamped. The claim tests share one mask across calls, so their order
 * matters.
 */
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Terrain/CityCornerHeights.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint8 AirportZone = 8;

// Marks an airport zone over [X, X + Width) x [Y, Y + Height); the high bits of the zone code
// (the building corners) are set to show that only the low four bits count.
void MakeAirport(FCityFileData& City, int32 X, int32 Y, int32 Width, int32 Height)
{
    for (int32 TY = Y; TY < Y + Height; ++TY)
    {
        for (int32 TX = X; TX < X + Width; ++TX)
        {
            TileAt(City, TX, TY).ZoneCode = 0x30 | AirportZone;
        }
    }
}

// (X, Y) is the lowest corner. Only building codes are written, so a zone marked earlier stays in
// place.
void PlaceTwoByTwo(FCityFileData& City, int32 X, int32 Y, uint8 Code = 100)
{
    for (int32 DY = 0; DY < 2; ++DY)
    {
        for (int32 DX = 0; DX < 2; ++DX)
        {
            TileAt(City, X + DX, Y + DY).BuildingCode = Code;
        }
    }
}
} // namespace

TEST(HangarSite, NoFourByFourAirportMeansNoSiteAndNoChange)
{
    FCityFileData City = MakeFlatCity();
    // Both areas hold 24 tiles, more than the 16 of a block, but each is only three wide on one
    // side.
    MakeAirport(City, 10, 10, 3, 8);
    MakeAirport(City, 40, 40, 8, 3);
    const FCityFileData Before = City;
    std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    // An uneven corner inside the first area makes any levelling show up in the comparison below.
    Grid[CityCornerIndex(11, 11)] = 500;
    const std::vector<int16> GridBefore = Grid;

    EXPECT_EQ(FindHangarSite(City, &Grid), NoHangarSiteOrigin);
    EXPECT_TRUE(IsTileOutsideMap(NoHangarSiteOrigin));
    EXPECT_EQ(Grid, GridBefore);
    for (int32 Index = 0; Index < CityTileCount; ++Index)
    {
        ASSERT_EQ(City.Tiles[Index].BuildingCode, Before.Tiles[Index].BuildingCode);
        ASSERT_EQ(City.Tiles[Index].ZoneCode, Before.Tiles[Index].ZoneCode);
    }

    FCityFileData Short = MakeFlatCity();
    MakeAirport(Short, 0, 0, 4, 4);
    // The 4 x 4 zone would be a valid site; one missing tile is enough to refuse the whole city.
    Short.Tiles.pop_back();
    EXPECT_EQ(FindHangarSite(Short), NoHangarSiteOrigin);
}

TEST(HangarSite, LevelsAndStampsTheFirstBlockByColumnThenRow)
{
    FCityFileData City = MakeFlatCity();
    MakeAirport(City, 30, 50, 6, 6);
    MakeAirport(City, 30, 10, 4, 4); // same column, lower row: wins
    MakeAirport(City, 70, 0, 4, 4);  // lower row but a later column
    TileAt(City, 31, 11).LandAltitude = 5;
    std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    // The level must be read before the search, because the search overwrites the grid.
    const int16 SiteHeight = Grid[CityCornerIndex(31, 11)];
    // If the two heights were equal, the levelling check below would pass without any levelling.
    ASSERT_NE(SiteHeight, Grid[CityCornerIndex(30, 10)]);

    const FIntPoint Origin = FindHangarSite(City, &Grid);
    ASSERT_EQ(Origin, FIntPoint(30, 10));
    EXPECT_FALSE(IsTileOutsideMap(Origin));
    EXPECT_EQ(GetHangarSiteCenterTile(Origin), FIntPoint(31, 11));
    // Four tiles have five corners per side, so the upper bounds are inclusive and 25 corners are
    // compared.
    for (int32 VY = 10; VY <= 14; ++VY)
    {
        for (int32 VX = 30; VX <= 34; ++VX)
        {
            EXPECT_EQ(Grid[CityCornerIndex(VX, VY)], SiteHeight) << VX << ", " << VY;
        }
    }
    EXPECT_EQ(Grid[CityCornerIndex(35, 12)], 96); // untouched beyond the block

    struct FCase
    {
        int32 DX;
        int32 DY;
        uint8 ZoneHighBits;
    };
    // The inner 2 x 2 is one hangar, so each of its tiles carries a single corner bit. The twelve
    // tiles around it are pads of one tile each and carry all four bits, 0xF0.
    const FCase Inner[] = {{1, 1, 0x80}, {2, 1, 0x40}, {1, 2, 0x10}, {2, 2, 0x20}};
    for (int32 DY = 0; DY < 4; ++DY)
    {
        for (int32 DX = 0; DX < 4; ++DX)
        {
            const FCityTile& Tile = TileAt(City, 30 + DX, 10 + DY);
            const int32 Code = GetHangarSiteTileCode(Origin, 30 + DX, 10 + DY);
            EXPECT_EQ(Tile.BuildingCode, Code) << DX << ", " << DY;
            uint8 HighBits = 0xF0;
            for (const FCase& Case : Inner)
            {
                if (Case.DX == DX && Case.DY == DY)
                {
                    HighBits = Case.ZoneHighBits;
                }
            }
            EXPECT_EQ(Tile.BuildingCode, HighBits == 0xF0 ? HelipadBuildingCode : HangarBuildingCode);
            // The old high bits 0x30 must be replaced, not added to: tile (1, 1) goes from 0x38 to
            // 0x88, with zone 8 kept in the low bits.
            EXPECT_EQ(Tile.ZoneCode, HighBits | AirportZone) << DX << ", " << DY;
        }
    }
    // A block at 30 ends at column 33 and row 13, so 34 and 14 are the first values past it.
    EXPECT_EQ(GetHangarSiteTileCode(Origin, 29, 10), -1);
    EXPECT_EQ(GetHangarSiteTileCode(Origin, 34, 13), -1);
    EXPECT_EQ(GetHangarSiteTileCode(Origin, 30, 14), -1);
}

TEST(HangarSite, ABlockMustFitTheMapAndKeepItsLastColumnAndRowWhole)
{
    struct FCase
    {
        const char* Name;
        int32 AirportX;
        int32 AirportY;
        int32 Width;
        int32 Height;
        std::vector<FIntPoint> TwoByTwos;
        FIntPoint Expected;
    };
    // Only the last column and row are tested for cut buildings. The one at (13, 11) covers
    // columns 13..14, so a block at 10 would split it and the search moves on to 11. The one at
    // (9, 11) is split by the first column, and the block at 10 is still accepted.
    const FCase Cases[] = {
        {"fits at x = 124", 124, 20, 4, 4, {}, {124, 20}},
        {"x = 125 runs off the map", 125, 20, 3, 4, {}, NoHangarSiteOrigin},
        {"fits at y = 124", 20, 124, 4, 4, {}, {20, 124}},
        {"last column cuts a building", 10, 10, 5, 4, {{13, 11}}, {11, 10}},
        {"last row cuts a building", 10, 10, 4, 5, {{11, 13}}, {10, 11}},
        {"first column cuts a building", 10, 10, 5, 4, {{9, 11}}, {10, 10}},
        {"building whole in the last two columns", 10, 10, 4, 4, {{12, 11}}, {10, 10}},
        {"two buildings side by side", 10, 10, 4, 4, {{10, 11}, {12, 11}}, {10, 10}},
    };
    for (const FCase& Case : Cases)
    {
        FCityFileData City = MakeFlatCity();
        MakeAirport(City, Case.AirportX, Case.AirportY, Case.Width, Case.Height);
        for (const FIntPoint& Building : Case.TwoByTwos)
        {
            PlaceTwoByTwo(City, Building.X, Building.Y);
        }
        // The search runs without a grid here; the site choice does not depend on one.
        EXPECT_EQ(FindHangarSite(City), Case.Expected) << Case.Name;
    }
}

TEST(HangarSite, WithAGridOfAnotherSizeStampsButDoesNotLevel)
{
    FCityFileData City = MakeFlatCity();
    MakeAirport(City, 0, 0, 4, 4);
    // A grid that does not match the map only switches the levelling off, whereas a short tile
    // list refuses the site altogether.
    std::vector<int16> Grid(100, 7);
    EXPECT_EQ(FindHangarSite(City, &Grid), FIntPoint(0, 0));
    EXPECT_EQ(Grid, std::vector<int16>(100, 7));
    EXPECT_EQ(TileAt(City, 1, 1).BuildingCode, HangarBuildingCode);
    EXPECT_EQ(TileAt(City, 3, 3).BuildingCode, HelipadBuildingCode);
}

TEST(HangarSite, PadSlotsGoRoundTheBlockInTheirFixedOrder)
{
    const FIntPoint Origin(40, 60);
    // Slot order is a preference order, since the free pad search takes the lowest free slot: slot
    // 0 is tile (42, 63) here. The twelve entries are the block's outer ring.
    const FIntPoint Offsets[] = {{2, 3}, {1, 3}, {3, 3}, {0, 3}, {3, 2}, {3, 1},
                                 {0, 1}, {0, 2}, {0, 0}, {3, 0}, {1, 0}, {2, 0}};
    for (int32 Slot = 0; Slot < HelipadSlotCount; ++Slot)
    {
        const FIntPoint Tile = GetPadSlotTile(Origin, Slot);
        EXPECT_EQ(Tile, Origin + Offsets[Slot]) << Slot;
        EXPECT_EQ(GetHangarSiteTileCode(Origin, Tile.X, Tile.Y), HelipadBuildingCode) << Slot;
    }
    // Bad slots on either side give a tile off the map instead of wrapping round.
    for (const int32 Slot : {-1, 12, 1000})
    {
        EXPECT_EQ(GetPadSlotTile(Origin, Slot), FIntPoint(-1, -1)) << Slot;
    }
}

TEST(HangarSite, FreePadIsTheFirstFreeElseTheLastFreeByTheFallback)
{
    // Bit n of the mask marks slot n as taken. The mask is captured by value, so the predicate
    // stays valid after this helper returns.
    const auto Taken = [](uint32 Mask) { return [Mask](int32 Slot) { return ((Mask >> Slot) & 1u) != 0; }; };
    EXPECT_EQ(FindFreePadSlot(Taken(0), Taken(0)), 0);
    // The first predicate alone decides while it has a free slot; the fallback being full does not
    // matter.
    EXPECT_EQ(FindFreePadSlot(Taken(0b0111), Taken(0xFFF)), 3);
    EXPECT_EQ(FindFreePadSlot(Taken(0xFFF), Taken(0xFFF)), -1);
    // Slots 1 and 5 are free in the fallback, and the higher one wins.
    EXPECT_EQ(FindFreePadSlot(Taken(0xFFF), Taken(0xFFF & ~0b100010u)), 5);
}

TEST(HangarSite, FootprintClaimsMarkTheirTilesAndRejectAnchorsThatDoNotFit)
{
    FCityFileData City = MakeFlatCity();
    for (int32 Y = 10; Y < 13; ++Y)
    {
        for (int32 X = 126; X < 128; ++X)
        {
            TileAt(City, X, Y).BuildingCode = 174; // 3 x 3, but only two columns left
        }
    }
    for (int32 Y = 20; Y < 23; ++Y)
    {
        for (int32 X = 20; X < 23; ++X)
        {
            TileAt(City, X, Y).BuildingCode = 180; // 3 x 3
        }
    }
    TileAt(City, 40, 40).BuildingCode = 140; // 2 x 2 with one tile of another code
    TileAt(City, 41, 40).BuildingCode = 140;
    TileAt(City, 40, 41).BuildingCode = 140;
    TileAt(City, 41, 41).BuildingCode = 141;
    TileAt(City, 50, 50).BuildingCode = 100; // below 112: placed as a single tile by the caller
    TileAt(City, 60, 60).BuildingCode = 112;

    // The mask starts empty, and the first claim sizes it to one entry per tile.
    std::vector<uint8> Mask;
    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 126, 10, Mask), FIntPoint(0, 0));
    ASSERT_EQ(Mask.size(), static_cast<std::size_t>(CityTileCount));
    EXPECT_EQ(Mask[126 + 128 * 10], static_cast<uint8>(EFootprintMaskState::Rejected));

    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 20, 20, Mask), FIntPoint(3, 3));
    for (int32 Y = 20; Y < 23; ++Y)
    {
        for (int32 X = 20; X < 23; ++X)
        {
            EXPECT_EQ(Mask[X + 128 * Y], static_cast<uint8>(EFootprintMaskState::Claimed));
        }
    }
    // A tile inside a claimed block gives no second footprint, so the building is placed once.
    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 21, 21, Mask), FIntPoint(0, 0));

    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 40, 40, Mask), FIntPoint(0, 0));
    EXPECT_EQ(Mask[40 + 128 * 40], static_cast<uint8>(EFootprintMaskState::Rejected));
    // A failed claim marks its anchor alone; the other tiles stay open for claims of their own.
    EXPECT_EQ(Mask[41 + 128 * 40], static_cast<uint8>(EFootprintMaskState::Unvisited));

    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 50, 50, Mask), FIntPoint(0, 0));
    // The size (0, 0) is returned for a small code as well as for a rejection; the mask tells them
    // apart.
    EXPECT_EQ(Mask[50 + 128 * 50], static_cast<uint8>(EFootprintMaskState::Unvisited));
    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 60, 60, Mask), FIntPoint(1, 1));
    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, -1, 60, Mask), FIntPoint(0, 0));
    EXPECT_EQ(ClaimBuildingFootprintAtTile(City, 60, 128, Mask), FIntPoint(0, 0));

    // A claimed tile does not block a new footprint over it; a rejected one does.
    FCityFileData Overlap = MakeFlatCity();
    PlaceTwoByTwo(Overlap, 70, 70, 150);
    std::vector<uint8> OverlapMask(CityTileCount, 0);
    // Tile (71, 71) is the far corner of the footprint anchored at (70, 70), not the anchor
    // itself.
    OverlapMask[71 + 128 * 71] = static_cast<uint8>(EFootprintMaskState::Claimed);
    EXPECT_EQ(ClaimBuildingFootprintAtTile(Overlap, 70, 70, OverlapMask), FIntPoint(2, 2));
    PlaceTwoByTwo(Overlap, 80, 80, 150);
    OverlapMask[81 + 128 * 81] = static_cast<uint8>(EFootprintMaskState::Rejected);
    EXPECT_EQ(ClaimBuildingFootprintAtTile(Overlap, 80, 80, OverlapMask), FIntPoint(0, 0));
}
