#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

#include <limits>
#include <map>
#include <vector>

struct FCityFileData;
struct FCityMeshBuffer;
struct FQuorlMeshLibrary;

// Bridge ramps: tiles of building codes 63 to 66 whose ramp object (GEO id code + 313) exists rise
// from the road or lower neighbour they are approached from to the deck on the other side. The
// ramp tile itself gets no terrain quad; the two corners of its far edge take the top of the ramp
// as deck heights, which only the drawn terrain of low neighbouring tiles follows, and a road
// approach has its corners flattened to its own level so the road meets the ramp's foot.

inline constexpr uint8 FirstBridgeRampCode = 63;
inline constexpr uint8 LastBridgeRampCode = 66;
inline constexpr int32 BridgeRampObjectIdOffset = 313;
// A deck corner height that no ramp stamped.
inline constexpr float NoDeckCornerHeight = std::numeric_limits<float>::lowest();

struct FCityRampRecord
{
    // Where the ramp object stands: the approach tile's surface plus the object lift, cm.
    float Height = 0.0f;
    // (-dx, dy, 0) for the tile step (dx, dy) towards the approach.
    FVector Direction = FVector::ZeroVector;
    // Around the ramp object placed at the origin, cm.
    FBox Bounds;
};

// Ramp records by tile index (x + 128 y).
using FCityRampRecords = std::map<int32, FCityRampRecord>;

constexpr bool IsBridgeRampCode(uint8 Code)
{
    return Code >= FirstBridgeRampCode && Code <= LastBridgeRampCode;
}

// Roads, road crossings, highways and bridges: 29 to 43, 67 to 70, 73 to 89 and 93 to 107.
bool IsRampRoadBearingCode(uint8 Code);

// The far edge of Tile from the approach at Tile + Direction gets TopHeight in DeckCornerHeights
// (Stride corners to a row). With bFlattenApproach and the approach tile inside the city, its four
// corners in CornerGrid become ApproachLevelUnits.
void StampRampEdge(std::vector<int16>& CornerGrid, std::vector<float>& DeckCornerHeights, int32 Stride, FIntPoint Tile,
                   FIntPoint Direction, float TopHeight, bool bFlattenApproach, int32 ApproachLevelUnits);

struct FCityRampSettings
{
    // Centimetres per surface level.
    float HeightScale = 200.0f;
    // The lift of every placed object, cm.
    float ObjectZOffset = 2.0f;
    float UnitsPerCentimeter = 2621.44f;
    // TileSize / the tile size the meshes were made for.
    float ObjectScale = 0.25f;
};

// The records of every ramp tile in row order, each stamped as it is made. CornerGrid (129 x 129)
// and DeckCornerHeights (129 x 129) are changed in place; a grid of another size gives no records.
FCityRampRecords BuildBridgeRamps(const FCityFileData& City, const FQuorlMeshLibrary& Library,
                                  const FCityRampSettings& Settings, std::vector<int16>& CornerGrid,
                                  std::vector<float>& DeckCornerHeights);

// The ramp's open end as one upright quad at the end of its box in Direction, seen from both
// sides, opaque black, at PlacementPoint's x and y and the record's height.
void AppendRampEndQuad(const FCityRampRecord& Record, const FVector& PlacementPoint, FCityMeshBuffer& Buffer);
