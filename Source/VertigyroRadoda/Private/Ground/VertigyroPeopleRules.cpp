/*
 * Turns a building code into a people tile class or a footprint side by table lookup. Both tables
 * are built at compile time from inclusive code ranges, so a lookup is one array read with no
 * start-up work. Footprints below code 112 have no table and are worked out by comparison.
 */
#include "Ground/VertigyroPeopleRules.h"

#include <array>
#include <span>

namespace
{
// --- People tile classes ---

struct FCodeRange
{
    int32 FirstCode;
    int32 LastCode;
    int32 Class;
};

// Grouped by class, not by code. Together the ranges cover 0..255 with no gap or overlap, so their
// order doesn't matter; a gap would leave class 0, which is outside 1..13.
constexpr FCodeRange TileCategoryRanges[] = {
    {5, 5, 1},      {108, 111, 1},  {198, 199, 1},  {221, 224, 1},  {246, 246, 1},  {248, 248, 1},  {0, 0, 2},
    {6, 12, 3},     {1, 4, 4},      {13, 13, 5},    {213, 213, 5},  {218, 218, 5},  {14, 28, 6},    {29, 43, 7},
    {67, 68, 7},    {73, 80, 7},    {97, 105, 7},   {81, 90, 8},    {106, 107, 8},  {44, 66, 9},    {69, 72, 9},
    {91, 96, 9},    {112, 123, 10}, {140, 147, 10}, {170, 177, 10}, {251, 255, 10}, {124, 129, 11}, {131, 131, 11},
    {148, 157, 11}, {210, 212, 11}, {214, 216, 11}, {219, 220, 11}, {240, 240, 11}, {245, 245, 11}, {178, 187, 12},
    {208, 209, 12}, {217, 217, 12}, {225, 225, 12}, {241, 241, 12}, {243, 243, 12}, {247, 247, 12}, {130, 130, 13},
    {132, 139, 13}, {158, 169, 13}, {188, 197, 13}, {200, 207, 13}, {226, 239, 13}, {242, 242, 13}, {244, 244, 13},
    {249, 250, 13},
};

template <std::size_t Size>
constexpr std::array<int16, Size> MakeCodeTable(std::span<const FCodeRange> Ranges, int32 FirstCode)
{
    std::array<int16, Size> Table{};
    for (const FCodeRange& Range : Ranges)
    {
        // The counter is wider than a byte because a range may end at 255, where an 8-bit counter
        // would wrap and loop forever.
        for (int32 Code = Range.FirstCode; Code <= Range.LastCode; ++Code)
        {
            Table[static_cast<std::size_t>(Code - FirstCode)] = static_cast<int16>(Range.Class);
        }
    }
    return Table;
}

// Being constexpr, this fails to compile if a range runs outside the table.
constexpr std::array<int16, 256> TileCategoryTable = MakeCodeTable<256>(TileCategoryRanges, 0);

constexpr int32 FirstTabledBuildingCode = 112;

struct FFootprintRange
{
    int32 FirstCode;
    int32 LastCode;
    int16 Side;
};

// The original keeps one signed 16-bit side per code from 112 on; these are its runs.
constexpr FFootprintRange TabledFootprintRanges[] = {
    {112, 139, 1}, {140, 173, 2}, {174, 197, 3}, {198, 200, 1}, {201, 207, 4}, {208, 214, 3},
    {215, 218, 4}, {219, 234, 1}, {235, 247, 2}, {248, 250, 3}, {251, 255, 4},
};

constexpr std::array<int16, 256 - FirstTabledBuildingCode> MakeFootprintTable()
{
    std::array<int16, 256 - FirstTabledBuildingCode> Table{};
    for (const FFootprintRange& Range : TabledFootprintRanges)
    {
        for (int32 Code = Range.FirstCode; Code <= Range.LastCode; ++Code)
        {
            Table[Code - FirstTabledBuildingCode] = Range.Side;
        }
    }
    return Table;
}

constexpr std::array<int16, 256 - FirstTabledBuildingCode> FootprintTable = MakeFootprintTable();
} // namespace

int32 GetTileCodeCategory(uint8 BuildingCode)
{
    return TileCategoryTable[BuildingCode];
}

// Code 140 reads table entry 28 and gives 2. Below 112, code 96 gives 1 and code 97 gives 2.
int32 GetBuildingCodeClass(uint8 BuildingCode)
{
    if (BuildingCode >= FirstTabledBuildingCode)
    {
        return FootprintTable[BuildingCode - FirstTabledBuildingCode];
    }
    const bool bTwoByTwo = (BuildingCode >= 73 && BuildingCode <= 80) || (BuildingCode >= 97 && BuildingCode <= 107);
    return bTwoByTwo ? 2 : 1;
}
