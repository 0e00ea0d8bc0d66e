/*
 * Works out how bridge ramps meet the ground and closes their open ends. BuildBridgeRamps scans
 * the tiles for ramps, lets ChooseApproachStep pick the side a ramp is entered from, and returns a
 * record per ramp under its tile index. On the way StampRampEdge changes the caller's two corner
 * grids in place: the deck height at the ramp's high edge and, next to a road-bearing tile, a
 * level approach. AppendRampEndQuad then needs only such a record and a placement point to add the
 * end face to a mesh buffer.
 */
#include "City/Mesh/CityBridgeRamps.h"

#include "City/Mesh/CityMeshBuffer.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <algorithm>
#include <cmath>

namespace
{
// A neighbour beyond the map becomes the nearest border tile: for a ramp at x = 0, the neighbour
// at -1 is the ramp's own tile.
FIntPoint ClampToCity(FIntPoint Tile)
{
    return FIntPoint(std::clamp(Tile.X, 0, CityTilesPerSide - 1), std::clamp(Tile.Y, 0, CityTilesPerSide - 1));
}

// Does no range check: callers pass a tile inside the city, clamped where needed, and
// BuildBridgeRamps has checked the size of the tile array first.
const FCityTile& TileAt(const FCityFileData& City, FIntPoint Tile)
{
    return City.Tiles[static_cast<std::size_t>(Tile.X + CityTilesPerSide * Tile.Y)];
}

float SurfaceHeight(const FCityTile& Tile, float HeightScale)
{
    return static_cast<float>(GetCityTileSurfaceLevel(Tile)) * HeightScale;
}

// Codes 63 and 65 run along y, 64 and 66 along x. The ramp climbs away from a road-bearing
// neighbour when exactly one is road-bearing, else away from the lower one (x - 1 or y - 1 on a
// tie). Returns the tile step towards the approach.
FIntPoint ChooseApproachStep(const FCityFileData& City, FIntPoint Tile, uint8 Code, float HeightScale)
{
    const bool bAlongY = Code == 63 || Code == 65;
    const FIntPoint Axis = bAlongY ? FIntPoint(0, 1) : FIntPoint(1, 0);
    const FCityTile& A = TileAt(City, ClampToCity(FIntPoint(Tile.X - Axis.X, Tile.Y - Axis.Y)));
    const FCityTile& B = TileAt(City, ClampToCity(FIntPoint(Tile.X + Axis.X, Tile.Y + Axis.Y)));
    const bool bRoadA = IsRampRoadBearingCode(A.BuildingCode);
    const bool bRoadB = IsRampRoadBearingCode(B.BuildingCode);
    int32 Step = 0;
    if (bRoadA != bRoadB)
    {
        // A is the neighbour at -1 and B the one at +1. For code 64 with a road only at x - 1, the
        // step is (-1, 0).
        Step = bRoadA ? -1 : 1;
    }
    else
    {
        Step = SurfaceHeight(B, HeightScale) >= SurfaceHeight(A, HeightScale) ? -1 : 1;
    }
    return FIntPoint(Axis.X * Step, Axis.Y * Step);
}
} // namespace

// The ramp codes 63 to 66 are not in these ranges, so a ramp beside another ramp, or clamped onto
// itself at the map's edge, does not count it as a road.
bool IsRampRoadBearingCode(uint8 Code)
{
    return (Code >= 29 && Code <= 43) || (Code >= 67 && Code <= 70) || (Code >= 73 && Code <= 89) ||
           (Code >= 93 && Code <= 107);
}

// Direction points to the approach, so the raised edge is the opposite side of the tile. For tile
// (10, 20) and direction (1, 0), the corners (10, 20) and (10, 21) get TopHeight.
void StampRampEdge(std::vector<int16>& CornerGrid, std::vector<float>& DeckCornerHeights, int32 Stride, FIntPoint Tile,
                   FIntPoint Direction, float TopHeight, bool bFlattenApproach, int32 ApproachLevelUnits)
{
    FIntPoint Edge[2];
    if (Direction.X == 1)
    {
        Edge[0] = FIntPoint(Tile.X, Tile.Y);
        Edge[1] = FIntPoint(Tile.X, Tile.Y + 1);
    }
    else if (Direction.X == -1)
    {
        Edge[0] = FIntPoint(Tile.X + 1, Tile.Y);
        Edge[1] = FIntPoint(Tile.X + 1, Tile.Y + 1);
    }
    else if (Direction.Y == 1)
    {
        Edge[0] = FIntPoint(Tile.X, Tile.Y);
        Edge[1] = FIntPoint(Tile.X + 1, Tile.Y);
    }
    else if (Direction.Y == -1)
    {
        Edge[0] = FIntPoint(Tile.X, Tile.Y + 1);
        Edge[1] = FIntPoint(Tile.X + 1, Tile.Y + 1);
    }
    else
    {
        return;
    }
    auto CornerIndex = [Stride](FIntPoint Corner) { return static_cast<std::size_t>(Corner.X + Stride * Corner.Y); };
    for (const FIntPoint& Corner : Edge)
    {
        // The x limit is needed as well as the size check: a corner past the stride would
        // otherwise land on the first corners of the next row.
        if (Corner.X >= 0 && Corner.Y >= 0 && Corner.X < Stride && CornerIndex(Corner) < DeckCornerHeights.size())
        {
            DeckCornerHeights[CornerIndex(Corner)] = TopHeight;
        }
    }

    const FIntPoint Approach(Tile.X + Direction.X, Tile.Y + Direction.Y);
    if (!bFlattenApproach || Approach.X < 0 || Approach.Y < 0 || Approach.X >= CityTilesPerSide ||
        Approach.Y >= CityTilesPerSide)
    {
        return;
    }
    // Giving the four corners one height makes the approach tile flat at the foot of the ramp.
    // Corners are shared, so the adjoining tiles bend with it.
    for (const FIntPoint& Offset : {FIntPoint(0, 0), FIntPoint(1, 0), FIntPoint(0, 1), FIntPoint(1, 1)})
    {
        const FIntPoint Corner(Approach.X + Offset.X, Approach.Y + Offset.Y);
        if (Corner.X < Stride && CornerIndex(Corner) < CornerGrid.size())
        {
            CornerGrid[CornerIndex(Corner)] = static_cast<int16>(ApproachLevelUnits);
        }
    }
}

FCityRampRecords BuildBridgeRamps(const FCityFileData& City, const FQuorlMeshLibrary& Library,
                                  const FCityRampSettings& Settings, std::vector<int16>& CornerGrid,
                                  std::vector<float>& DeckCornerHeights)
{
    FCityRampRecords Records;
    // With an array of the wrong size nothing is stamped and the result is empty; past this point
    // the tile lookups can index freely.
    if (City.Tiles.size() != static_cast<std::size_t>(CityTileCount) ||
        CornerGrid.size() != static_cast<std::size_t>(CityCornerCount) ||
        DeckCornerHeights.size() != static_cast<std::size_t>(CityCornerCount))
    {
        return Records;
    }
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            const uint8 Code = TileAt(City, FIntPoint(X, Y)).BuildingCode;
            if (!IsBridgeRampCode(Code))
            {
                continue;
            }
            const std::vector<FColor>* Palette = nullptr;
            const FQuorlMeshObject* Object = Library.FindObjectByGeoId(Code + BridgeRampObjectIdOffset, Palette);
            // A ramp without a mesh in the library gets no record and leaves both grids as they
            // were.
            if (!Object)
            {
                continue;
            }
            // Reads the city's tiles and not the grids being stamped, so ramps handled earlier
            // cannot sway this choice.
            const FIntPoint Step = ChooseApproachStep(City, FIntPoint(X, Y), Code, Settings.HeightScale);
            const FIntPoint Approach = ClampToCity(FIntPoint(X + Step.X, Y + Step.Y));
            const FCityTile& ApproachTile = TileAt(City, Approach);

            FCityRampRecord Record;
            // Taken from the approach tile, not from the ramp's own, so that the foot of the ramp
            // meets the tile it is entered from.
            Record.Height = SurfaceHeight(ApproachTile, Settings.HeightScale) + Settings.ObjectZOffset;
            // Only x changes sign: a step of (1, 0) gives (-1, 0, 0), while (0, 1) gives (0, 1,
            // 0). AppendRampEndQuad picks the end by these signs.
            Record.Direction = FVector(-Step.X, Step.Y, 0.0);
            for (const FIntVector& Vertex : Object->Vertices)
            {
                // Placed at the zero point, so the bounds stay relative to the ramp and
                // AppendRampEndQuad can add the real position later.
                Record.Bounds += PlaceOriginalMeshVertex(Vertex, FVector::ZeroVector, Settings.UnitsPerCentimeter,
                                                         Settings.ObjectScale);
            }
            // The deck's height is the foot of the ramp plus the top of its mesh: a foot at 300
            // and a mesh reaching 150 stamp 450.
            StampRampEdge(CornerGrid, DeckCornerHeights, CityCornersPerSide, FIntPoint(X, Y), Step,
                          Record.Height + static_cast<float>(Record.Bounds.Max.Z),
                          IsRampRoadBearingCode(ApproachTile.BuildingCode),
                          GetCityTileSurfaceLevel(ApproachTile) * CityHeightUnitsPerLevel);
            Records.emplace(X + CityTilesPerSide * Y, Record);
        }
    }
    return Records;
}

void AppendRampEndQuad(const FCityRampRecord& Record, const FVector& PlacementPoint, FCityMeshBuffer& Buffer)
{
    const FBox& Box = Record.Bounds;
    // The height comes from the record; the placement point's own z is ignored.
    const FVector Offset(PlacementPoint.X, PlacementPoint.Y, Record.Height);
    FVector Corners[4];
    if (std::fabs(Record.Direction.X) > 0.5)
    {
        // The end face lies on the side of the bounds that Direction points to. Its corners go
        // around the face, two at the bottom and then two at the top, as the triangle indices
        // below expect.
        const double EndX = Record.Direction.X > 0.0 ? Box.Max.X : Box.Min.X;
        Corners[0] = FVector(EndX, Box.Min.Y, Box.Min.Z);
        Corners[1] = FVector(EndX, Box.Max.Y, Box.Min.Z);
        Corners[2] = FVector(EndX, Box.Max.Y, Box.Max.Z);
        Corners[3] = FVector(EndX, Box.Min.Y, Box.Max.Z);
    }
    else
    {
        const double EndY = Record.Direction.Y > 0.0 ? Box.Max.Y : Box.Min.Y;
        Corners[0] = FVector(Box.Min.X, EndY, Box.Min.Z);
        Corners[1] = FVector(Box.Max.X, EndY, Box.Min.Z);
        Corners[2] = FVector(Box.Max.X, EndY, Box.Max.Z);
        Corners[3] = FVector(Box.Min.X, EndY, Box.Max.Z);
    }
    const FVector Tangent = (Corners[1] - Corners[0]).GetSafeNormal();
    // Must be read before the corners are added, because the indices below count from the first of
    // them.
    const int32 First = static_cast<int32>(Buffer.Positions.size());
    for (const FVector& Corner : Corners)
    {
        Buffer.Positions.push_back(Corner + Offset);
        Buffer.Normals.push_back(-Record.Direction);
        Buffer.UV0.push_back(FVector2D(0.0, 0.0));
        Buffer.Colors.push_back(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
        Buffer.Tangents.push_back(FProcMeshTangent(Tangent, false));
    }
    // Both windings: the end is seen from the deck and from below the bridge.
    for (const int32 Index : {0, 1, 2, 0, 2, 3, 2, 1, 0, 3, 2, 0})
    {
        Buffer.Triangles.push_back(First + Index);
    }
    // Twelve indices make four triangles; the count has to change together with the index list.
    Buffer.TriangleCount += 4;
}
