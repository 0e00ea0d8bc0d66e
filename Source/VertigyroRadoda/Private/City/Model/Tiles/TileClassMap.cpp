/*
 * Sorts city tiles into water, shore and height bands, then encodes how each band borders the one
 * below it. The map is built by passes that rewrite it in place: base classes from the tiles,
 * shores and coastal water, bands by height, neighbour masks, and last the variants. Later passes
 * look for codes that earlier ones wrote, so their order matters. Random-looking choices come from
 * hashes of the position, so the same input gives the same map.
 */
#include "City/Model/Tiles/TileClassMap.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityNoise.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>

namespace
{
struct FOffset
{
    int32 DX;
    int32 DY;
};

// Four neighbours in visiting order, each with its mask bit.
constexpr FOffset FourNeighbours[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
// Must stay in step with FourNeighbours: the second entry is y + 1, so its bit is 4 and not 2.
constexpr uint8 FourNeighbourBits[] = {1, 4, 2, 8};

constexpr FOffset EightNeighbours[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

bool IsInCity(int32 X, int32 Y)
{
    return X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide;
}

int32 TileIndex(int32 X, int32 Y)
{
    return X + CityTilesPerSide * Y;
}

// Whether a neighbour inside the city at one of Offsets passes Predicate.
template <std::size_t Count, typename PredicateType>
bool AnyNeighbour(const FOffset (&Offsets)[Count], const std::vector<uint8>& Map, int32 X, int32 Y,
                  PredicateType&& Predicate)
{
    for (const FOffset& Offset : Offsets)
    {
        const int32 NX = X + Offset.DX;
        const int32 NY = Y + Offset.DY;
        if (IsInCity(NX, NY) && Predicate(Map[TileIndex(NX, NY)]))
        {
            return true;
        }
    }
    return false;
}

template <typename PredicateType>
bool AnyEightNeighbour(const std::vector<uint8>& Map, int32 X, int32 Y, PredicateType&& Predicate)
{
    return AnyNeighbour(EightNeighbours, Map, X, Y, Predicate);
}

template <typename PredicateType>
bool AnyFourNeighbour(const std::vector<uint8>& Map, int32 X, int32 Y, PredicateType&& Predicate)
{
    return AnyNeighbour(FourNeighbours, Map, X, Y, Predicate);
}

// Neighbours outside the city do not count against the tile.
template <typename PredicateType>
bool AllFourNeighboursInCity(const std::vector<uint8>& Map, int32 X, int32 Y, PredicateType&& Predicate)
{
    // Asks whether some neighbour fails the predicate and negates the answer, which is why a
    // missing neighbour counts as passing.
    return !AnyFourNeighbour(Map, X, Y, [&Predicate](uint8 Code) { return !Predicate(Code); });
}

// The building code decides first and the terrain code only when no building rule applies, so a
// listed building on a water tile still gets a land class.
uint8 BaseCodeForBuilding(const FCityTile& Tile, int32 X, int32 Y)
{
    const uint8 Code = Tile.BuildingCode;
    if (Code >= 1 && Code <= 4)
    {
        // The lowest hash bit chooses between 10 and 11.
        return static_cast<uint8>(10 + (LowBias32(HashCityPositionX(X) ^ HashCityPositionY(Y) ^ 0x764CA31Fu) & 1u));
    }
    if ((Code >= 6 && Code <= 13) || Code == 213 || Code == 218)
    {
        return TileClassBand1;
    }
    if (Code == 248)
    {
        return TileClassShore;
    }
    return Tile.TerrainCode <= 15 ? TileClassLand : TileClassOpenWater;
}

// Mean of the tile's four corner heights, rounded down.
int32 MeanCornerHeight(std::span<const int16> CornerHeights, int32 X, int32 Y)
{
    auto Corner = [CornerHeights](int32 I, int32 J)
    {
        // Clamping repeats the border corner for indices past the grid.
        return static_cast<int32>(CornerHeights[CityCornerIndex(std::clamp(I, 0, CityCornersPerSide - 1),
                                                                std::clamp(J, 0, CityCornersPerSide - 1))]);
    };
    // The shift rounds towards the lower value: 10 + 11 + 11 + 11 = 43 gives 10.
    return (Corner(X, Y) + Corner(X + 1, Y) + Corner(X, Y + 1) + Corner(X + 1, Y + 1)) >> 2;
}

// Both bounds are inclusive, and rows are visited in rising y. A pass that edits the map therefore
// sees its own changes at y - 1 and x - 1.
template <typename PassType> void ForEachTile(int32 First, int32 Last, PassType&& Pass)
{
    for (int32 Y = First; Y <= Last; ++Y)
    {
        for (int32 X = First; X <= Last; ++X)
        {
            Pass(X, Y);
        }
    }
}
} // namespace

uint8 GetTileClassBaseCode(uint8 Code)
{
    if (Code < 10)
    {
        return TileClassOpenWater;
    }
    if (Code == 10 || Code == 11)
    {
        return Code;
    }
    // Variants must be mapped before the final masking, which would leave 115 at 112 instead of
    // its band's 32.
    if (Code >= 112 && Code <= 114)
    {
        return TileClassShore;
    }
    if (Code >= 115 && Code <= 117)
    {
        return TileClassBand1;
    }
    if (Code >= 118 && Code <= 120)
    {
        return TileClassLand;
    }
    if (Code >= 121 && Code <= 123)
    {
        return TileClassBand3;
    }
    if (Code >= 124 && Code <= 126)
    {
        return TileClassBand5;
    }
    // Drops the neighbour mask: 37 becomes 32.
    return static_cast<uint8>(Code & 0xF0);
}

int32 GetTileClassBand(uint8 Code)
{
    if (Code <= 16)
    {
        return 0;
    }
    if (Code >= 96)
    {
        return 5;
    }
    // Integer division ignores the mask, so 37 gives 21 / 16 = 1. For the band of a variant, pass
    // its base code: 115 itself gives 5, its base 32 gives 1.
    return std::clamp((Code - 16) / 16, 0, 5);
}

bool IsTileClassMaskNeighbour(uint8 Base, uint8 NeighbourCode)
{
    // The general range would be 0 to 15 for the shore and would let in codes 10 and 11, which are
    // not water.
    if (Base == TileClassShore)
    {
        return IsWaterTileClass(NeighbourCode);
    }
    return NeighbourCode >= Base - 16 && NeighbourCode < Base;
}

std::vector<uint8> BuildTileClassMap(std::span<const FCityTile> Tiles, std::span<const int16> CornerHeights)
{
    if (Tiles.size() != static_cast<std::size_t>(CityTileCount) ||
        CornerHeights.size() != static_cast<std::size_t>(CityCornerCount))
    {
        return {};
    }

    // The height range comes from the tiles' surface levels, scaled to the units of the corner
    // heights so that the two can be compared.
    int32 LowestLevel = GetCityTileSurfaceLevel(Tiles[0]) * CityHeightUnitsPerLevel;
    int32 HighestLevel = LowestLevel;
    for (const FCityTile& Tile : Tiles)
    {
        const int32 Level = GetCityTileSurfaceLevel(Tile) * CityHeightUnitsPerLevel;
        LowestLevel = std::min(LowestLevel, Level);
        HighestLevel = std::max(HighestLevel, Level);
    }
    // The margins keep flat ground out of the extreme bands. Levels from 100 to 700 give Low 50,
    // High 800 and Step 750 >> 4 = 46, so shore ends at 142, band 1 at 280, band 3 starts at 524
    // and band 4 at 662.
    const int32 Low = std::max(LowestLevel - 50, 0);
    const int32 High = HighestLevel + 100;
    const int32 Step = (High - Low) >> 4;

    std::vector<uint8> Map(CityTileCount);
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y) { Map[TileIndex(X, Y)] = BaseCodeForBuilding(Tiles[TileIndex(X, Y)], X, Y); });

    // Shores and their second row, away from the city's border.
    ForEachTile(1, CityTilesPerSide - 2,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    // Tests for a code that this pass never writes, so the shore stays one tile
                    // wide whatever the visiting order.
                    if ((Code == TileClassBand1 || Code == TileClassLand) &&
                        AnyEightNeighbour(Map, X, Y, [](uint8 N) { return N == TileClassOpenWater; }))
                    {
                        Code = TileClassShore;
                    }
                });
    ForEachTile(1, CityTilesPerSide - 2,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    // Needs the finished shore from the pass before. Band 1 tiles written here do
                    // not count as shore, so the row does not spread.
                    if (Code == TileClassLand &&
                        AnyEightNeighbour(Map, X, Y, [](uint8 N) { return N == TileClassShore; }))
                    {
                        Code = TileClassBand1;
                    }
                });
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    // Runs after the shore pass, which looks for open water and would miss tiles
                    // already turned to coastal. Codes above 9 are the land classes, 10 and 11
                    // included.
                    if (Code == TileClassOpenWater && AnyEightNeighbour(Map, X, Y, [](uint8 N) { return N > 9; }))
                    {
                        Code = TileClassCoastalWater;
                    }
                });

    // Height bands of ordinary land.
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    // Also reaches the border tiles that the first shore pass left out. Land that
                    // touches coastal water along an edge becomes shore at any height.
                    if (Code == TileClassLand &&
                        (AnyFourNeighbour(Map, X, Y, [](uint8 N) { return N == TileClassCoastalWater; }) ||
                         MeanCornerHeight(CornerHeights, X, Y) <= Low + 2 * Step))
                    {
                        Code = TileClassShore;
                    }
                });
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    // The neighbour test puts band 1 between shore and ordinary land even where
                    // the ground rises steeply.
                    if (Code == TileClassLand &&
                        (AnyFourNeighbour(Map, X, Y, [](uint8 N) { return N == TileClassShore; }) ||
                         MeanCornerHeight(CornerHeights, X, Y) <= Low + 5 * Step))
                    {
                        Code = TileClassBand1;
                    }
                });
    ForEachTile(
        0, CityTilesPerSide - 1,
        [&](int32 X, int32 Y)
        {
            uint8& Code = Map[TileIndex(X, Y)];
            // Band 3 is accepted beside land because neighbours visited earlier may already have
            // been raised. A tile touching shore, band 1, water or code 10 or 11 stays ordinary
            // land, so no band is skipped.
            if (Code == TileClassLand && MeanCornerHeight(CornerHeights, X, Y) >= High - 6 * Step &&
                AllFourNeighboursInCity(Map, X, Y, [](uint8 N) { return N == TileClassLand || N == TileClassBand3; }))
            {
                Code = TileClassBand3;
            }
        });
    ForEachTile(
        0, CityTilesPerSide - 1,
        [&](int32 X, int32 Y)
        {
            uint8& Code = Map[TileIndex(X, Y)];
            // Neighbours outside the city would count as passing, so border tiles are excluded
            // here and stay in band 3.
            const bool bInner = X > 0 && Y > 0 && X < CityTilesPerSide - 1 && Y < CityTilesPerSide - 1;
            if (Code == TileClassBand3 && bInner && MeanCornerHeight(CornerHeights, X, Y) >= High - 3 * Step &&
                AllFourNeighboursInCity(Map, X, Y, [](uint8 N) { return N == TileClassBand3 || N == TileClassBand4; }))
            {
                Code = TileClassBand4;
            }
        });

    // Masks must be set before the variants are picked, since codes from 112 up lie outside the
    // ranges that the neighbour test accepts.
    for (const uint8 Base : TileClassMaskBases)
    {
        ApplyTileClassNeighbourMask(Map, Base);
    }
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = Map[TileIndex(X, Y)];
                    Code = PickTileClassVariant(Code, X, Y);
                });
    return Map;
}

void ApplyTileClassNeighbourMask(std::vector<uint8>& ClassMap, uint8 Base)
{
    if (ClassMap.size() != static_cast<std::size_t>(CityTileCount))
    {
        return;
    }
    // Band 3 draws its transition at the city's border as if lower land lay beyond it.
    const bool bOutsideSetsBit = Base == TileClassBand3;
    ForEachTile(0, CityTilesPerSide - 1,
                [&](int32 X, int32 Y)
                {
                    uint8& Code = ClassMap[TileIndex(X, Y)];
                    // Tiles that already carry a mask no longer equal Base and are left alone.
                    if (Code != Base)
                    {
                        return;
                    }
                    uint8 Mask = 0;
                    for (int32 Neighbour = 0; Neighbour < 4; ++Neighbour)
                    {
                        const int32 NX = X + FourNeighbours[Neighbour].DX;
                        const int32 NY = Y + FourNeighbours[Neighbour].DY;
                        // Reading the map while it changes is harmless: this pass writes Base to
                        // Base + 15, and none of these codes counts as lower ground for the same
                        // Base.
                        const bool bSetsBit = IsInCity(NX, NY)
                                                  ? IsTileClassMaskNeighbour(Base, ClassMap[TileIndex(NX, NY)])
                                                  : bOutsideSetsBit;
                        if (bSetsBit)
                        {
                            Mask |= FourNeighbourBits[Neighbour];
                        }
                    }
                    // The mask is at most 15, so the code stays below the next base. For base 32,
                    // shore at y - 1 and x + 1 gives 1 + 2 = 3 and code 35.
                    Code = static_cast<uint8>(Base + Mask);
                });
}

uint8 PickTileClassVariant(uint8 Code, int32 X, int32 Y)
{
    uint8 FirstVariant = 0;
    switch (Code)
    {
    case TileClassShore:
        FirstVariant = 112;
        break;
    case TileClassBand1:
        FirstVariant = 115;
        break;
    case TileClassLand:
        FirstVariant = 118;
        break;
    case TileClassBand3:
        FirstVariant = 121;
        break;
    case TileClassBand5:
        FirstVariant = 124;
        break;
    // Codes with a mask end up here, so a drawn transition is never replaced by a variant. So do
    // water, band 4 and codes 10 and 11.
    default:
        return Code;
    }
    const uint32 Mixed = HashCityPositionX(X) ^ HashCityPositionY(Y);
    const uint32 First = LowBias32(Mixed ^ 0x33650900u) & 0x7FFFu;
    // The lowest bit decides whether the tile changes at all; about half of the positions keep the
    // plain code.
    if ((First & 1u) == 0)
    {
        return Code;
    }
    // A second hash, seeded by the first, picks among the three variants. Land with a remainder of
    // 2 becomes 118 + 2 = 120.
    const uint32 Second =
        LowBias32((((2u * First) ^ 0x4AD701u) * 0xCB1AB31Fu) ^ HashCityPositionY(Y) ^ HashCityPositionX(X)) & 0x7FFFu;
    return static_cast<uint8>(FirstVariant + Second % 3u);
}
