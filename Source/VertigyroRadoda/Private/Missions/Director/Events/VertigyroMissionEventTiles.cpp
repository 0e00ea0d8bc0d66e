/*
 * Sorts building codes into event, person, rooftop and hospital classes and searches the 128 x 128
 * grid for tiles of those classes. The classes are bit flags in one table built at compile time,
 * which the public class tests and the searches share. PickTileNearPlayer and AcceptsFireTile use
 * up random draws, so how often and in what order they are called affects everything drawn later;
 * the other searches are deterministic. Tile codes come from the Host, and each function has its
 * own answer for when there is none.
 */
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// The building-code classes that place events, and the tile searches built on them.

namespace
{
constexpr int32 GridSize = 128;
// Also used as a bit mask for random tiles, so GridSize must stay a power of two.
constexpr int32 GridMax = GridSize - 1;
constexpr int32 HospitalCode = 209;
constexpr int32 CentreTile = 64; // where events go without a view of the player

namespace ETileClass
{
// Separate bits, since one code can belong to several classes: 129 is event, person and rooftop,
// while 209 is rooftop and hospital only.
enum Type : uint8
{
    Event = 1 << 0,
    Person = 1 << 1,
    Rooftop = 1 << 2,
    Hospital = 1 << 3,
};
} // namespace ETileClass

constexpr uint8 RooftopCodes[] = {129, 144, 145, 146, 147, 154, 155, 156, 157, 171, 172, 173, 175,
                                  177, 178, 179, 183, 184, 185, 186, 187, 196, 197, 201, 202, 203,
                                  207, 209, 210, 211, 212, 214, 216, 217, 251, 252, 253, 254, 255};

constexpr std::array<uint8, 256> MakeTileClassTable()
{
    std::array<uint8, 256> Table{};
    for (int32 Code = 0; Code < 256; ++Code)
    {
        const bool bInExcludedBand = Code >= 29 && Code <= 107;
        const bool bSpecialBuilding = Code >= 209 && Code <= 211; // the hospital and its grounds
        // Leaves 5 to 28, 108 to 208 and 212 to 255, without 222 and 246.
        const bool bEvent = Code > 4 && !bInExcludedBand && !bSpecialBuilding && Code != 222 && Code != 246;
        const bool bPerson = Code >= 112 && Code <= 219 && !bSpecialBuilding;
        Table[Code] = static_cast<uint8>((bEvent ? ETileClass::Event : 0) | (bPerson ? ETileClass::Person : 0) |
                                         (Code == HospitalCode ? ETileClass::Hospital : 0));
    }
    for (const uint8 Code : RooftopCodes)
    {
        // Adds to the flags, so this loop must follow the one above, which overwrites each entry.
        Table[Code] |= ETileClass::Rooftop;
    }
    return Table;
}

constexpr std::array<uint8, 256> TileClassTable = MakeTileClassTable();

// Internal, so that the whole-grid scans inline it (the class functions may be interposed).
bool HasTileClass(int32 Code, uint8 Class)
{
    // The range test comes first because callers pass a full int32, which may be negative or above
    // 255.
    return Code >= 0 && Code < 256 && (TileClassTable[Code] & Class) != 0;
}

// Takes 64-bit values so that callers can add an offset to any int32 tile without wrapping.
bool IsInsideGrid(int64 X, int64 Y)
{
    return X >= 0 && X <= GridMax && Y >= 0 && Y <= GridMax;
}

// The order matters: FindOpenTileNear takes the first match. Diagonals move the full distance on
// both axes.
constexpr int32 RingDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int32 FirstOpenTileDistance = 14;
constexpr int32 LastOpenTileDistance = 68;
constexpr int32 OpenTileDistanceStep = 6;

constexpr int32 FlameSearchReach = 4; // the original's spiral covers the 9 x 9 square
} // namespace

bool FVertigyroMissionDirector::IsEventTileCode(int32 Code)
{
    return HasTileClass(Code, ETileClass::Event);
}

bool FVertigyroMissionDirector::IsPersonTileCode(int32 Code)
{
    return HasTileClass(Code, ETileClass::Person);
}

bool FVertigyroMissionDirector::HasRooftopProperty(int32 Code)
{
    return HasTileClass(Code, ETileClass::Rooftop);
}

bool FVertigyroMissionDirector::IsHospitalCode(int32 Code)
{
    return HasTileClass(Code, ETileClass::Hospital);
}

// The formulas use the tier as a divisor and a shift count, so they go through this clamp instead
// of reading Tier directly.
int32 FVertigyroMissionDirector::DrawTier() const
{
    return std::clamp(Tier, MinTier, MaxTier);
}

// Code 0 stands in for a missing Host; it has no class flags, so every class test on it fails.
uint8 FVertigyroMissionDirector::TileCode(int32 X, int32 Y)
{
    return Host != nullptr ? Host->GetTileBuildingCode(X, Y) : 0;
}

// A flame 4 tiles off on both axes is near, one 5 tiles off on either axis isn't. A flame on the
// tile itself doesn't count. The differences are 64-bit so that extreme coordinates can't
// overflow.
bool FVertigyroMissionDirector::IsNearFlame(int32 X, int32 Y) const
{
    for (const FVertigyroMissionFlame& Flame : Flames)
    {
        if (!Flame.bActive)
        {
            continue;
        }
        const int64 DX = static_cast<int64>(Flame.TileX) - X;
        const int64 DY = static_cast<int64>(Flame.TileY) - Y;
        if (std::abs(DX) <= FlameSearchReach && std::abs(DY) <= FlameSearchReach && (DX != 0 || DY != 0))
        {
            return true;
        }
    }
    return false;
}

bool FVertigyroMissionDirector::IsTileFreeForEvent(int32 X, int32 Y)
{
    return Host != nullptr && IsEventTileCode(Host->GetTileBuildingCode(X, Y)) && !IsNearFlame(X, Y);
}

// Higher tiers lean towards larger buildings with roofs. Tier 1 makes no draw and every other tier
// makes exactly one, whatever the building is.
bool FVertigyroMissionDirector::AcceptsFireTile(int32 X, int32 Y)
{
    const int32 Size = Host != nullptr ? Host->GetBuildingSize(X, Y) : 1;
    const bool bRoof = Host != nullptr && HasRooftopProperty(Host->GetTileBuildingCode(X, Y));
    switch (DrawTier())
    {
    case 1:
        return Size == 1;
    case 2:
        if (DrawRandom() % 3 != 0)
        {
            return (Size == 2 || Size == 3) && !bRoof;
        }
        return Size == 1;
    case 3:
        // The draw stands on the left of the "or" so that it is always made. A multiple of 4
        // accepts any building; otherwise the size must be 2 to 4 and the code a rooftop one.
        return DrawRandom() % 4 == 0 || (Size >= 2 && Size <= 4 && bRoof);
    default:
        return DrawRandom() % 7 == 0 || ((Size == 3 || Size == 4) && bRoof);
    }
}

void FVertigyroMissionDirector::PickTileNearPlayer(int32& OutX, int32& OutY)
{
    int32 ViewX = CentreTile;
    int32 ViewY = CentreTile;
    if (Host == nullptr || !Host->GetPlayerViewTile(ViewX, ViewY))
    {
        // Set again because the Host may have written to these before returning false.
        ViewX = CentreTile;
        ViewY = CentreTile;
    }

    // A saved game may carry any count; the reach stays positive and bounded.
    const int32 Failures = std::clamp(PlacementFailures, 0, 20);
    // Tier 1 with no failures gives 26, so offsets of up to 25 tiles; tier 3 with 20 failures
    // gives 38 * 3 + 8 = 122.
    const int32 Reach = (Failures + 18) * DrawTier() + 8;
    const auto Offset = [this, Reach]()
    {
        const int32 First = DrawRandom() % Reach;
        const int32 Second = DrawRandom() % Reach;
        // Keeping the larger of two draws favours distant tiles: 3 and 17 give 17 one way or the
        // other. Each offset takes three draws, the sign last.
        const int32 Larger = std::max(First, Second);
        return (DrawRandom() & 1) != 0 ? -Larger : Larger;
    };
    const int64 X = static_cast<int64>(ViewX) + Offset();
    const int64 Y = static_cast<int64>(ViewY) + Offset();
    if (IsInsideGrid(X, Y))
    {
        OutX = static_cast<int32>(X);
        OutY = static_cast<int32>(Y);
        return;
    }
    // If either axis leaves the grid, both are thrown away and two more draws pick any tile of the
    // city, 0 to 127 on each axis.
    OutX = DrawRandom() & GridMax;
    OutY = DrawRandom() & GridMax;
}

// Tries eight directions at distances 14, 20 and so on up to 68, at most 80 candidates, and takes
// the first rooftop tile. Without a Host the first candidate other than the start is taken.
void FVertigyroMissionDirector::FindOpenTileNear(int32 X, int32 Y, int32& OutX, int32& OutY)
{
    for (int32 Distance = FirstOpenTileDistance; Distance <= LastOpenTileDistance; Distance += OpenTileDistanceStep)
    {
        for (const auto& Direction : RingDirections)
        {
            const int32 CandidateX =
                static_cast<int32>(std::clamp<int64>(static_cast<int64>(X) + Distance * Direction[0], 0, GridMax));
            const int32 CandidateY =
                static_cast<int32>(std::clamp<int64>(static_cast<int64>(Y) + Distance * Direction[1], 0, GridMax));
            // Clamping can bring a candidate back to the start, as the (-1, -1) direction does
            // from corner (0, 0).
            if (CandidateX == X && CandidateY == Y)
            {
                continue;
            }
            if (Host == nullptr || HasRooftopProperty(Host->GetTileBuildingCode(CandidateX, CandidateY)))
            {
                OutX = CandidateX;
                OutY = CandidateY;
                return;
            }
        }
    }
    // With no roof found, the start is mirrored through the grid: (30, 100) gives (97, 27). The
    // result is held to int32 because X may be any value.
    OutX = HoldToInt32(static_cast<int64>(GridMax) - X);
    OutY = HoldToInt32(static_cast<int64>(GridMax) - Y);
}

// Scans the whole grid by rows. When it returns false the outputs are untouched, so the caller
// must supply its own target.
bool FVertigyroMissionDirector::FindNearestHospitalTile(int32 X, int32 Y, int32& OutX, int32& OutY)
{
    if (Host == nullptr)
    {
        return false;
    }
    bool bFound = false;
    int64 Nearest = 0;
    for (int32 TileY = 0; TileY < GridSize; ++TileY)
    {
        for (int32 TileX = 0; TileX < GridSize; ++TileX)
        {
            if (!HasTileClass(Host->GetTileBuildingCode(TileX, TileY), ETileClass::Hospital))
            {
                continue;
            }
            const int64 DX = static_cast<int64>(TileX) - X;
            const int64 DY = static_cast<int64>(TileY) - Y;
            const int64 Distance = DX * DX + DY * DY;
            // The strict comparison keeps the first of several equally near tiles, and squared
            // distances order them without a root.
            if (!bFound || Distance < Nearest)
            {
                bFound = true;
                Nearest = Distance;
                OutX = TileX;
                OutY = TileY;
            }
        }
    }
    return bFound;
}

// Searches square rings outwards from the tile itself, which is ring 0. Within a ring the first
// match by rows wins, so a corner can beat a tile that is nearer in a straight line. On false the
// outputs are untouched.
bool FVertigyroMissionDirector::FindEventTileNear(int32 X, int32 Y, int32 Radius, int32& OutX, int32& OutY)
{
    if (Host == nullptr)
    {
        return false;
    }
    for (int32 Ring = 0; Ring <= Radius; ++Ring)
    {
        for (int32 DY = -Ring; DY <= Ring; ++DY)
        {
            for (int32 DX = -Ring; DX <= Ring; ++DX)
            {
                // Skips the inside of the square, which smaller rings have already covered: ring 2
                // walks 25 tiles but tests 16.
                if (std::abs(DX) != Ring && std::abs(DY) != Ring)
                {
                    continue;
                }
                const int64 CandidateX = static_cast<int64>(X) + DX;
                const int64 CandidateY = static_cast<int64>(Y) + DY;
                if (!IsInsideGrid(CandidateX, CandidateY))
                {
                    continue;
                }
                const int32 TileX = static_cast<int32>(CandidateX);
                const int32 TileY = static_cast<int32>(CandidateY);
                if (IsEventTileCode(Host->GetTileBuildingCode(TileX, TileY)))
                {
                    OutX = TileX;
                    OutY = TileY;
                    return true;
                }
            }
        }
    }
    return false;
}
