#pragma once

#include "City/Mesh/CityMeshBuffer.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <map>
#include <unordered_set>
#include <vector>

struct FQuorlMeshObject;

// Original mesh objects as triangles in mesh sections keyed by material. Keys:
//   -1                 vertex colours
//   0 .. 0xFFFF        a runtime texture of that number (kinds 2 and 13: ColorIndex; kind 18:
//                      ColorIndexHigh * 256 + ColorIndex)
//   0x10000 + page     a prebuilt page material (kind 18, ColorIndex below 64 picks the cell)
//   0x20000 + image    a prebuilt image material (kinds 2 and 13)
//   0x40000            the blur disc of light cones (kind 11)
// Vertices are placed by the city's turn: P + (-s X, -s Y, s Z) of the engine vertex.

inline constexpr int32 VertexColorSectionKey = -1;
inline constexpr int32 PageSectionKeyBit = 0x10000;
inline constexpr int32 ImageSectionKeyBit = 0x20000;
inline constexpr int32 BlurDiscSectionKey = 0x40000;

// Sections by key, ascending; a key's buffer is made on its first use.
using FCitySectionMap = std::map<int32, FCityMeshBuffer>;

// What textured faces may use in this rebuild.
struct FCityObjectTextureKeys
{
    bool bTexturesUsable = false;
    // Texture numbers that have a runtime texture; null for none.
    const std::unordered_set<int32>* RuntimeTextureNumbers = nullptr;
    std::unordered_set<int32> PagesWithMaterial;
    std::unordered_set<int32> ImagesWithMaterial;
};

// Faces an object leaves out where the city draws them otherwise.
struct FCityObjectSkipFlags
{
    // Kind 15 with colour 48 or 128: the road surface of a companion over a crossing.
    bool bSkipRoadSurfaceFaces = false;
    // Kind 20 with colour 112: the deck markers of bridge ends.
    bool bSkipDeckMarkerFaces = false;
    // Kind 11: light cones that became street-light spots.
    bool bSkipLightConeFaces = false;
};

struct FCityObjectAppendSettings
{
    float UnitsPerCentimeter = 2621.44f;
    float ObjectScale = 0.25f;
    // Every fan is followed by its reverse, except in the blur-disc section.
    bool bTwoSided = false;
    // Textured faces that have no texture.
    FLinearColor FallbackColor = FLinearColor::White;
    // Two-corner faces other than sprite cards become crossed ribbons.
    bool bDrawLines = true;
    FCityObjectSkipFlags Skips;
};

// The triangles added. Palette may be null (faces are white then); InOutTexturedTriangles grows by
// the textured ones.
int32 AppendObjectToSections(const FQuorlMeshObject& Object, const std::vector<FColor>* Palette,
                             const FVector& PlacementPoint, const FCityObjectAppendSettings& Settings,
                             const FCityObjectTextureKeys& Textures, FCitySectionMap& Sections,
                             int32& InOutTexturedTriangles);

// Two crossed quads around a stored centre vertex, half sizes in stored units, always seen from
// both sides (8 triangles).
void AppendSpriteCard(FCityMeshBuffer& Section, const FVector& PlacementPoint, const FIntVector& CentreVertex,
                      double HalfWidth, double HalfHeight, const FVector2D& UvMin, const FVector2D& UvMax,
                      const FLinearColor& Color, float UnitsPerCentimeter, float ObjectScale,
                      int32& InOutTotalTriangles, int32& InOutTexturedTriangles, bool bTextured);

// Two crossed ribbons of Width along a segment, shaded like a cylinder (8 triangles); nothing for
// a segment without length.
void AppendRibbon(FCityMeshBuffer& Section, const FVector& Start, const FVector& End, const FLinearColor& Color,
                  double Width, bool bWithUV1, int32& InOutTotalTriangles);
