#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <map>
#include <utility>
#include <vector>

struct FQuorlCompositeBitmap;
struct FQuorlImage;

// One sprite card of a natural object, drawn as its own model so that it can be grounded alone.
struct FCityNaturalTemplatePart
{
    // The natural object with only this sprite face.
    FQuorlMeshObject Object;
    // Relative to the tree's placement point, under the lowest opaque row of the sprite image.
    std::vector<FVector> GroundingPoints;
    // The natural model key of the part: face index + natural id * 32 + 0x100000.
    int32 Key = 0;
};

// One placed part, kept until the trees are grounded.
struct FCityNaturalPlacement
{
    FVector Location = FVector(0.0, 0.0, 0.0);
    std::vector<FVector> GroundingPoints;
    // The natural model that draws it, -1 when it was merged into the sections.
    int32 ModelIndex = INDEX_NONE;
    int32 InstanceIndex = INDEX_NONE;
    // For a merged part: per section key the vertices it added, [first, end).
    std::map<int32, std::pair<int32, int32>> VertexRanges;
};

// Where a sprite card touches the ground: the centre of every opaque pixel of the lowest row that
// has one, on each of the card's two planes. Origin is the card's first corner, HalfWidth and
// HalfHeight its half sizes in centimetres.
std::vector<FVector> CollectSpriteGroundingPoints(const FQuorlImage& Image, const FVector& Origin, double HalfWidth,
                                                  double HalfHeight);

// The sprite faces (kind 2, two valid corners) of a natural object as template parts. Bitmap may
// be null; a face whose image is missing gets no grounding points.
std::vector<FCityNaturalTemplatePart> MakeNaturalTemplateParts(const FQuorlMeshObject& Object, int32 NaturalId,
                                                               const FQuorlCompositeBitmap* Bitmap,
                                                               float UnitsPerCentimeter, float ObjectScale);
