/*
 * Lays the dashed centre line on road tiles. BuildTileRoadMarkings turns a building code into a
 * connection mask, keeps only tiles joined on exactly two sides and cuts the straight line between
 * those two edge middles into dashes. AddRoadMarkingDash widens a dash into a quad in world space,
 * takes each corner's height from the deck plane or the terrain, and appends four vertices and two
 * triangles to the caller's buffer. No state is kept between calls.
 */
#include "City/Mesh/CityRoadMarkings.h"

#include "City/Mesh/CityDeckPlane.h"
#include "City/Model/CityQueries.h"
#include "OriginalData/City/CityFile.h"

#include <bit>
#include <cmath>

namespace
{
constexpr double MinLength = 0.0001;
constexpr double DashShare = 0.52;
constexpr double MinSquaredLength = 1e-8;

// Local y points towards y - 1, so bit 1 lies at +Half and bit 4 at -Half. Any value besides 1, 2
// and 4 falls to the x - 1 edge, so the argument has to be a single bit.
FVector2D EdgeMiddle(uint8 Bit, double Half)
{
    switch (Bit)
    {
    case 1:
        return FVector2D(0.0, Half);
    case 2:
        return FVector2D(Half, 0.0);
    case 4:
        return FVector2D(0.0, -Half);
    default:
        return FVector2D(-Half, 0.0);
    }
}
} // namespace

uint8 GetRoadConnectionMask(uint8 BuildingCode)
{
    // Opposite sides give 5 (1 + 4) or 10 (2 + 8), adjacent sides give bends such as 12 (4 + 8),
    // and codes 39 to 43 join three or four sides, which BuildTileRoadMarkings leaves unmarked.
    switch (BuildingCode)
    {
    case 29:
    case 32:
    case 34:
    case 64:
    case 66:
    case 67:
    case 69:
        return 10;
    case 30:
    case 31:
    case 33:
    case 63:
    case 65:
    case 68:
    case 70:
        return 5;
    case 35:
        return 12;
    case 36:
        return 6;
    case 37:
        return 3;
    case 38:
        return 9;
    case 39:
        return 13;
    case 40:
        return 14;
    case 41:
        return 7;
    case 42:
        return 11;
    case 43:
        return 15;
    default:
        return 0;
    }
}

void BuildTileRoadMarkings(FCityMeshBuffer& Buffer, const std::vector<int16>& CornerHeights, uint8 BuildingCode,
                           int32 X, int32 Y, const FCityDeckPlane* DeckPlane, const FCityRoadMarkingSettings& Settings)
{
    const uint8 Mask = GetRoadConnectionMask(BuildingCode);
    if (std::popcount(static_cast<unsigned>(Mask)) != 2)
    {
        return;
    }
    // Mask & -Mask isolates the lowest set bit, so 12 splits into Low 4 and High 8.
    const uint8 Low = static_cast<uint8>(Mask & -Mask);
    const uint8 High = static_cast<uint8>(Mask & ~Low);
    const double Half = Settings.TileSize * 0.5;
    const FVector2D Start = EdgeMiddle(Low, Half);
    const FVector2D End = EdgeMiddle(High, Half);
    const int32 Dashes = (Mask == 5 || Mask == 10) ? 2 : 1;
    const FVector2D Delta = End - Start;
    const double Length = std::sqrt(Delta.X * Delta.X + Delta.Y * Delta.Y);
    if (Length <= MinLength)
    {
        return;
    }
    const FVector2D Dir = Delta / Length;
    const double Part = Length / Dashes;
    const double Dash = DashShare * Part;
    // Half the gap goes before and half after each dash, which keeps the rhythm across tile
    // borders. On a straight 400 cm tile Part is 200, Dash 104 and Gap 48, so the dashes run from
    // 48 to 152 and from 248 to 352.
    const double Gap = (Part - Dash) / 2.0;
    for (int32 J = 0; J < Dashes; ++J)
    {
        const double From = J * Part + Gap;
        AddRoadMarkingDash(Buffer, CornerHeights, X, Y, Start + Dir * From, Start + Dir * (From + Dash), DeckPlane,
                           Settings);
    }
}

void AddRoadMarkingDash(FCityMeshBuffer& Buffer, const std::vector<int16>& CornerHeights, int32 X, int32 Y,
                        const FVector2D& Start, const FVector2D& End, const FCityDeckPlane* DeckPlane,
                        const FCityRoadMarkingSettings& Settings)
{
    const FVector2D D = End - Start;
    const double Length = std::sqrt(D.X * D.X + D.Y * D.Y);
    // The negated comparison rejects a NaN width as well as zero and negative ones, and the length
    // test guards the division that follows.
    if (Length <= MinLength || !(Settings.Width > 0.0f))
    {
        return;
    }
    const FVector2D U = D / Length;
    const FVector2D Side = FVector2D(-U.Y, U.X) * (Settings.Width / 2.0);
    const FVector2D Local[4] = {Start + Side, End + Side, End - Side, Start - Side};
    const float T = Settings.TileSize;
    const float HalfExtent = 0.5f * CityTilesPerSide * T;
    const bool bDeck = DeckPlane && DeckPlane->bValid;
    FVector Corners[4];
    for (int32 I = 0; I < 4; ++I)
    {
        const float Lx = static_cast<float>(Local[I].X);
        const float Ly = static_cast<float>(Local[I].Y);
        const float Px = (static_cast<float>(X) + 0.5f) * T - HalfExtent + Lx;
        const float Py = HalfExtent - (static_cast<float>(Y) + 0.5f) * T + Ly;
        // Tile y grows against world y, so Ly is added to the world position but subtracted from
        // the terrain sample's grid position.
        const float Z = bDeck ? DeckPlane->HeightAt(Px, Py) + Settings.DeckLift
                              : SampleCornerHeightsBilinear(CornerHeights, X + 0.5 + Lx / T, Y + 0.5 - Ly / T,
                                                            Settings.HeightScale) +
                                    Settings.TerrainLift;
        Corners[I] = FVector(Px, Py, Z);
    }
    FVector Normal = (Corners[3] - Corners[0]) ^ (Corners[1] - Corners[0]);
    Normal = Normal.SizeSquared() < MinSquaredLength ? FVector(0.0, 0.0, 1.0) : Normal / Normal.Size();
    if (Normal.Z < 0.0)
    {
        Normal = -Normal;
    }
    const FVector Along = Corners[1] - Corners[0];
    const FVector Tangent = Along.SizeSquared() < MinSquaredLength ? FVector(U.X, U.Y, 0.0) : Along / Along.Size();
    // Read before the vertices are pushed, so the indices point at this quad in a buffer already
    // holding others.
    const int32 Base = static_cast<int32>(Buffer.Positions.size());
    const FVector2D Uvs[4] = {FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(0.0, 1.0)};
    for (int32 I = 0; I < 4; ++I)
    {
        Buffer.Positions.push_back(Corners[I]);
        Buffer.Normals.push_back(Normal);
        Buffer.Tangents.push_back(FProcMeshTangent(Tangent, false));
        Buffer.UV0.push_back(Uvs[I]);
        Buffer.Colors.push_back(Settings.Color);
    }
    for (const int32 Index : {0, 1, 2, 0, 2, 3})
    {
        Buffer.Triangles.push_back(Base + Index);
    }
    Buffer.TriangleCount += 2;
}
