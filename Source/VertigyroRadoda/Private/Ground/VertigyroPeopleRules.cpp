#include "Ground/VertigyroPeopleRules.h"

#include <array>

namespace
{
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

int32 GetBuildingCodeClass(uint8 BuildingCode)
{
    if (BuildingCode >= FirstTabledBuildingCode)
    {
        return FootprintTable[BuildingCode - FirstTabledBuildingCode];
    }
    const bool bTwoByTwo = (BuildingCode >= 73 && BuildingCode <= 80) || (BuildingCode >= 97 && BuildingCode <= 107);
    return bTwoByTwo ? 2 : 1;
}
