/*
 * Maps a tile's building code to mesh object ids through tables and switches over code ranges.
 * ChooseTileObjects drives the rest: infrastructure and building codes go to their own functions
 * first, a main id still missing is sought among the road, rail, natural and rubble ids, and a
 * road decoration may then take the companion slot. The one state carried from tile to tile is the
 * caller's flag for code 231, so the order in which tiles are visited decides which of them gets
 * the lot plate alone.
 */
#include "City/Model/Tiles/CityObjectTables.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "Core/Misc/Crc.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <algorithm>
#include <array>

namespace
{
bool InRange(int32 Value, int32 First, int32 Last)
{
    return Value >= First && Value <= Last;
}

// Consecutive codes from FirstCode to LastCode take consecutive ids from FirstId.
struct FCodeRun
{
    uint8 FirstCode;
    uint8 LastCode;
    int16 FirstId;
};

// Codes 221, 223 and 231 are chosen by rule and have no run.
constexpr FCodeRun BuildingRuns[] = {
    {112, 129, 175}, {130, 130, 169}, {131, 131, 193}, {132, 132, 157}, {133, 134, 194}, {135, 135, 158},
    {136, 137, 154}, {138, 139, 132}, {140, 140, 196}, {141, 142, 25},  {143, 144, 197}, {145, 145, 128},
    {146, 147, 199}, {148, 148, 129}, {149, 149, 201}, {150, 151, 5},   {152, 152, 14},  {153, 153, 202},
    {154, 157, 15},  {158, 165, 159}, {166, 167, 203}, {168, 168, 156}, {169, 169, 205}, {170, 173, 134},
    {174, 174, 206}, {175, 175, 11},  {176, 176, 207}, {177, 177, 12},  {178, 178, 19},  {179, 181, 170},
    {182, 184, 7},   {185, 185, 208}, {186, 186, 173}, {187, 187, 10},  {188, 188, 167}, {189, 189, 209},
    {190, 190, 168}, {191, 197, 210}, {198, 198, 217}, {199, 199, 218}, {200, 207, 219}, {208, 208, 13},
    {209, 209, 22},  {210, 210, 0},   {211, 211, 227}, {212, 212, 24},  {213, 213, 324}, {214, 214, 27},
    {215, 215, 130}, {216, 217, 228}, {218, 218, 367}, {219, 220, 230}, {222, 222, 139}, {224, 230, 141},
    {232, 232, 149}, {233, 234, 232}, {235, 235, 28},  {236, 237, 234}, {238, 238, 236}, {239, 239, 237},
    {240, 244, 238}, {245, 245, 23},  {246, 246, 150}, {247, 247, 20},  {248, 248, 243}, {249, 249, 244},
    {250, 250, 21},  {251, 251, 151}, {252, 253, 245}, {254, 255, 152},
};

// The runs do not overlap, so their order has no effect on the result. Code 114 falls in the run
// {112, 129, 175} and gives 175 + 2 = 177.
int32 FindRun(int32 Code)
{
    for (const FCodeRun& Run : BuildingRuns)
    {
        if (InRange(Code, Run.FirstCode, Run.LastCode))
        {
            return Run.FirstId + (Code - Run.FirstCode);
        }
    }
    return NoCityObject;
}

// Building codes whose companion is fixed rather than their lot plate (-1: none).
int32 GetFixedBuildingCompanion(int32 Code, bool& bOutFixed)
{
    // The flag is needed because NoCityObject is itself a valid fixed answer: code 198 has no
    // companion at all, while an unlisted code falls back to its lot plate.
    bOutFixed = true;
    switch (Code)
    {
    case 198:
    case 199:
    case 221:
    case 222:
    case 223:
        return NoCityObject;
    case 213:
        return 3;
    case 215:
    case 218:
        return 4;
    case 238:
    case 239:
        return 361;
    case 248:
        return 358;
    default:
        bOutFixed = false;
        return NoCityObject;
    }
}

constexpr uint8 FirstCode231 = 231;
constexpr int32 LaterCode231ObjectId = 148;
// Moves codes 35..38 to ids 385..388, the range IsStreetLightDecoration tests; the two must change
// together.
constexpr int32 StreetLightDecorationOffset = 350;
constexpr int32 JunctionDecoration = 389;
// By variant class 0..3.
constexpr std::array<int32, 4> RoadAlongXDecorations = {394, 392, 396, 390};
constexpr std::array<int32, 4> RoadAlongYDecorations = {395, 393, 397, 391};
} // namespace

int32 GetNaturalObjectId(int32 BuildingCode)
{
    if (InRange(BuildingCode, 6, 12))
    {
        return 269 + (BuildingCode - 6);
    }
    return BuildingCode == 13 ? 323 : NoCityObject;
}

int32 GetRoadPieceObjectId(int32 BuildingCode, bool bFlat)
{
    if (!InRange(BuildingCode, 29, 43))
    {
        return NoCityObject;
    }
    // Codes 31..34 keep their own id even on flat tiles. The two shifts below join without a gap:
    // 29 and 30 give 59 and 60, and 35 continues at 61.
    if (!bFlat || InRange(BuildingCode, 31, 34))
    {
        return BuildingCode;
    }
    if (BuildingCode <= 30)
    {
        return BuildingCode + 30;
    }
    // 35..43 -> 61..69.
    return BuildingCode + 26;
}

int32 GetRailPieceObjectId(int32 BuildingCode)
{
    // Indexed by code - 44, so code 46 gives 50. The last four entries repeat earlier ids: codes
    // 59..62 share the pieces of codes 45 and 44.
    constexpr std::array<int16, 19> RailPieces = {44, 45, 50, 51, 52, 53, 46, 47, 48, 49,
                                                  54, 55, 56, 57, 58, 45, 44, 45, 44};
    return InRange(BuildingCode, 44, 62) ? RailPieces[BuildingCode - 44] : NoCityObject;
}

FCityTileObjectIds GetInfrastructureObjectIds(int32 BuildingCode, bool bFlat, uint8 BitFlags)
{
    // 0 or 1, added to a base id to pick one of two neighbouring pieces: flags of 2 make code 87
    // give 101.
    const int32 B = (BitFlags >> 1) & 1;
    const int32 K = BuildingCode;
    if (InRange(K, 63, 66))
    {
        return {376 + (K - 63), NoCityObject};
    }
    switch (K)
    {
    case 67:
        // The main ids are those GetRoadPieceObjectId gives for code 29, flat or not; code 68 does
        // the same with code 30.
        return {bFlat ? 59 : 29, bFlat ? 296 : 383};
    case 68:
        return {bFlat ? 60 : 30, bFlat ? 297 : 384};
    case 69:
        return {bFlat ? 59 : 29, 45};
    case 70:
        return {bFlat ? 60 : 30, 44};
    case 71:
    case 72:
        return {381 + (K - 71), NoCityObject};
    case 77:
        // Codes 77 and 78 reuse the main ids of 73 and 74 and add a rail piece as companion; 79
        // and 80 reuse them without one.
        return {247, 45};
    case 78:
        return {248, 44};
    case 79:
    case 80:
        return {247 + (K - 79), NoCityObject};
    case 87:
    case 88:
        return {100 + B, NoCityObject};
    case 90:
    case 91:
        return {114 + B, NoCityObject};
    case 92:
        return {116 + B, NoCityObject};
    case 106:
    case 107:
        return {276 + B, NoCityObject};
    default:
        break;
    }
    if (InRange(K, 73, 76))
    {
        return {247 + (K - 73), NoCityObject};
    }
    if (InRange(K, 81, 86))
    {
        // Each code owns two ids, hence the factor 2: code 83 with B = 1 gives 102 + 4 + 1 = 107.
        return {102 + 2 * (K - 81) + B, NoCityObject};
    }
    if (InRange(K, 93, 96))
    {
        return {251 + 2 * (K - 93) + B, NoCityObject};
    }
    if (InRange(K, 97, 105))
    {
        return {K + 162, NoCityObject};
    }
    // 89 and everything outside the range.
    return {};
}

int32 GetLotPlateObjectId(uint8 ZoneCode, int32 FootprintSide)
{
    // Rows by side 1..4; columns: zones 1 and 2, zones 3 and 4, any other zone.
    constexpr int16 LotPlates[4][3] = {{1, 360, 356}, {2, 361, 357}, {3, 362, 362}, {4, 363, 359}};
    if (!InRange(FootprintSide, 1, 4))
    {
        // A side outside 1..4 still yields a plate, 356, which also keeps the row index below in
        // range.
        return LotPlates[0][2];
    }
    const int32 Zone = ZoneCode & 0x0F;
    // Zone code 0x13 has kind 3 and so column 1; with side 2 the plate is 361.
    const int32 Column = InRange(Zone, 1, 2) ? 0 : InRange(Zone, 3, 4) ? 1 : 2;
    return LotPlates[FootprintSide - 1][Column];
}

FCityTileObjectIds GetBuildingObjectIds(int32 BuildingCode, uint8 ZoneCode, uint8 BitFlags, int32 FootprintSide,
                                        int32 MiscValueAt8, bool& bInOutFirst231Placed)
{
    const int32 LotPlate = GetLotPlateObjectId(ZoneCode, FootprintSide);
    // Must come before the run lookup, which has no entry for 231. The first such tile returns the
    // plate as its main id; later ones return 148 with the plate as companion.
    if (BuildingCode == FirstCode231)
    {
        if (!bInOutFirst231Placed)
        {
            bInOutFirst231Placed = true;
            return {LotPlate, NoCityObject};
        }
        return {LaterCode231ObjectId, LotPlate};
    }
    if (!InRange(BuildingCode, FirstBuildingCode, 255))
    {
        return {};
    }
    FCityTileObjectIds Ids;
    // True when the two bits differ: with MiscValueAt8 = 1, a tile with bit 1 clear takes the
    // variant (283 for code 221) and one with it set takes 138.
    const bool bVariant = ((MiscValueAt8 & 1) ^ ((BitFlags >> 1) & 1)) != 0;
    if (BuildingCode == 221)
    {
        Ids.MainObjectId = bVariant ? 283 : 138;
    }
    else if (BuildingCode == 223)
    {
        Ids.MainObjectId = bVariant ? 268 : 140;
    }
    else
    {
        Ids.MainObjectId = FindRun(BuildingCode);
    }
    bool bFixedCompanion = false;
    const int32 FixedCompanion = GetFixedBuildingCompanion(BuildingCode, bFixedCompanion);
    Ids.CompanionObjectId = bFixedCompanion ? FixedCompanion : LotPlate;
    return Ids;
}

int32 GetRoadDecorationObjectId(int32 BuildingCode, int32 X, int32 Y, bool bFlat, int32 VariantHash)
{
    if (!bFlat)
    {
        return NoCityObject;
    }
    // Holds for one tile in four, which spaces the decorations out along a road.
    const bool bBothOdd = (X & 1) && (Y & 1);
    const int32 Class = GetDecorationVariantClass(VariantHash);
    if (BuildingCode == 29 && bBothOdd)
    {
        return RoadAlongXDecorations[Class];
    }
    if (BuildingCode == 30 && bBothOdd)
    {
        return RoadAlongYDecorations[Class];
    }
    // Holds at every fourth tile on both axes, such as (3, 3) and (7, 3), so one tile in sixteen.
    if (InRange(BuildingCode, 35, 38) && (X & 3) == 3 && (Y & 3) == 3)
    {
        return BuildingCode + StreetLightDecorationOffset;
    }
    // Code 43 is decorated at any position, unlike 39..42.
    if ((InRange(BuildingCode, 39, 42) && bBothOdd) || BuildingCode == 43)
    {
        return JunctionDecoration;
    }
    return NoCityObject;
}

int32 GetDecorationVariantHash(int32 X, int32 Y, uint32 CityHash)
{
    // The casts to unsigned make the products wrap instead of overflowing. Position and city name
    // are the only inputs, so a tile keeps its decoration across rebuilds.
    uint32 Hash =
        (static_cast<uint32>(X) * 0x9E3779B9u) ^ (CityHash * 0xC2B2AE35u) ^ (static_cast<uint32>(Y) * 0x85EBCA6Bu);
    Hash ^= Hash >> 16;
    Hash *= 0x7FEB352Du;
    return static_cast<int32>((Hash ^ (Hash >> 15)) & 15u);
}

int32 GetDecorationVariantClass(int32 VariantHash)
{
    // The split is uneven: classes 0, 1 and 2 take three hash values each, class 3 the remaining
    // seven, 9..15.
    return VariantHash <= 2 ? 0 : VariantHash <= 5 ? 1 : VariantHash <= 8 ? 2 : 3;
}

bool IsStreetLightDecoration(int32 ObjectId)
{
    return InRange(ObjectId, 385, 388);
}

bool IsDecorationWithoutPointLights(int32 ObjectId)
{
    return ObjectId == JunctionDecoration;
}

uint32 GetCityHash(std::string_view CityName)
{
    return FCrc::Strihash(CityName);
}

bool IsFlatCityTile(const std::vector<int16>& CornerGrid, int32 X, int32 Y)
{
    // The size is checked before any read, since the indexing below relies on a full grid.
    if (CornerGrid.size() != static_cast<std::size_t>(CityCornerCount) || !InRange(X, 0, CityCornersPerSide - 1) ||
        !InRange(Y, 0, CityCornersPerSide - 1))
    {
        return false;
    }
    // At the last row or column the neighbour is the corner itself, so (128, 128) counts as flat.
    const int32 X1 = std::min(X + 1, CityCornersPerSide - 1);
    const int32 Y1 = std::min(Y + 1, CityCornersPerSide - 1);
    const int16 H = CornerGrid[X + CityCornersPerSide * Y];
    return CornerGrid[X1 + CityCornersPerSide * Y] == H && CornerGrid[X + CityCornersPerSide * Y1] == H &&
           CornerGrid[X1 + CityCornersPerSide * Y1] == H;
}

FCityTileObjectChoice ChooseTileObjects(const FCityTile& Tile, int32 X, int32 Y, bool bFlat,
                                        const FCityObjectChoiceInputs& Inputs, bool& bInOutFirst231Placed)
{
    const int32 K = Tile.BuildingCode;
    FCityTileObjectChoice Choice;
    // Codes 108..111 match neither branch nor any fallback, so both of their ids stay -1.
    if (InRange(K, FirstInfrastructureCode, LastInfrastructureCode))
    {
        Choice.Ids = GetInfrastructureObjectIds(K, bFlat, Tile.BitFlags);
    }
    else if (K >= FirstBuildingCode)
    {
        Choice.Ids = GetBuildingObjectIds(K, Tile.ZoneCode, Tile.BitFlags, GetBuildingCodeClass(Tile.BuildingCode),
                                          Inputs.MiscValueAt8, bInOutFirst231Placed);
    }
    if (Choice.Ids.MainObjectId == NoCityObject)
    {
        // The code ranges are disjoint, so at most one entry is valid and the order does not
        // matter.
        const int32 Fallbacks[] = {GetRoadPieceObjectId(K, bFlat), GetRailPieceObjectId(K), GetNaturalObjectId(K),
                                   InRange(K, 1, 4) ? RubbleTileObjectId : NoCityObject};
        for (const int32 Id : Fallbacks)
        {
            if (Id != NoCityObject)
            {
                Choice.Ids.MainObjectId = Id;
                break;
            }
        }
    }
    if (Inputs.bRenderRoadDecorations && !InRange(K, FirstInfrastructureCode, LastInfrastructureCode))
    {
        const int32 Decoration =
            GetRoadDecorationObjectId(K, X, Y, bFlat, GetDecorationVariantHash(X, Y, Inputs.CityHash));
        // Decorated codes, 29, 30 and 35..43, have had no companion set before this point, so no
        // plate or second piece is lost.
        if (Decoration != NoCityObject)
        {
            Choice.Ids.CompanionObjectId = Decoration;
            Choice.bDecoration = true;
        }
    }
    return Choice;
}
