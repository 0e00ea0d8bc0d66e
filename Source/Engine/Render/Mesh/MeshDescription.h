#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"
#include "Core/Math/Vector3f.h"
#include "Core/Strings/Name.h"

#include <array>
#include <vector>

// An index into one element list of a mesh description; typed so that a vertex cannot be passed
// where a vertex instance is meant.
template <typename TTag> struct TMeshElementID
{
    int32 Value = INDEX_NONE;

    constexpr TMeshElementID() = default;
    explicit constexpr TMeshElementID(int32 InValue) : Value(InValue) {}
    constexpr int32 GetValue() const { return Value; }
    constexpr bool IsValid() const { return Value != INDEX_NONE; }
    constexpr bool operator==(const TMeshElementID& Other) const { return Value == Other.Value; }
    constexpr bool operator!=(const TMeshElementID& Other) const { return Value != Other.Value; }
};

using FVertexID = TMeshElementID<struct FVertexTag>;
using FVertexInstanceID = TMeshElementID<struct FVertexInstanceTag>;
using FPolygonGroupID = TMeshElementID<struct FPolygonGroupTag>;
using FTriangleID = TMeshElementID<struct FTriangleTag>;

// Geometry for a static mesh before it is built: positions (vertices), the corners that use them
// with their own normal, tangent, colour and texture coordinates (vertex instances), triangles of
// three vertex instances, and polygon groups that gather triangles under a material slot name.
class FMeshDescription
{
public:
    static constexpr int32 MaxUVChannels = 4;

    struct FVertexInstance
    {
        FVertexID Vertex;
        FVector3f Normal = FVector3f(0.0f, 0.0f, 1.0f);
        FVector3f Tangent = FVector3f(1.0f, 0.0f, 0.0f);
        // -1 mirrors the bitangent (a flipped tangent basis).
        float BinormalSign = 1.0f;
        FLinearColor Color = FLinearColor::White;
        std::array<FVector2D, MaxUVChannels> UVs{};
    };

    struct FTriangle
    {
        FPolygonGroupID PolygonGroup;
        std::array<FVertexInstanceID, 3> Corners;
    };

    // Clamped to 1..MaxUVChannels; coordinates of channels past the count are kept but not built.
    void SetNumUVChannels(int32 NumChannels);
    int32 GetNumUVChannels() const { return NumUVChannels; }

    FVertexID CreateVertex(const FVector3f& Position = FVector3f::ZeroVector);
    void SetVertexPosition(FVertexID Vertex, const FVector3f& Position);

    // Invalid when the vertex does not exist.
    FVertexInstanceID CreateVertexInstance(FVertexID Vertex);
    // Setters ignore an instance that does not exist and a channel outside 0..MaxUVChannels-1.
    void SetVertexInstanceNormal(FVertexInstanceID Instance, const FVector3f& Normal);
    void SetVertexInstanceTangent(FVertexInstanceID Instance, const FVector3f& Tangent);
    void SetVertexInstanceBinormalSign(FVertexInstanceID Instance, float Sign);
    void SetVertexInstanceColor(FVertexInstanceID Instance, const FLinearColor& Color);
    void SetVertexInstanceUV(FVertexInstanceID Instance, const FVector2D& UV, int32 Channel = 0);

    FPolygonGroupID CreatePolygonGroup(FName MaterialSlotName = NAME_None);
    void SetPolygonGroupMaterialSlotName(FPolygonGroupID Group, FName MaterialSlotName);
    FName GetPolygonGroupMaterialSlotName(FPolygonGroupID Group) const;

    // Invalid, adding nothing, when the group or a corner does not exist or two corners are the
    // same instance. Triangles whose positions coincide are kept here and dropped by the build.
    FTriangleID CreateTriangle(FPolygonGroupID Group, FVertexInstanceID A, FVertexInstanceID B, FVertexInstanceID C);

    int32 GetNumVertices() const { return static_cast<int32>(VertexPositions.size()); }
    int32 GetNumVertexInstances() const { return static_cast<int32>(VertexInstances.size()); }
    int32 GetNumPolygonGroups() const { return static_cast<int32>(PolygonGroupSlotNames.size()); }
    int32 GetNumTriangles() const { return static_cast<int32>(Triangles.size()); }

    const std::vector<FVector3f>& GetVertexPositions() const { return VertexPositions; }
    const std::vector<FVertexInstance>& GetVertexInstances() const { return VertexInstances; }
    const std::vector<FTriangle>& GetTriangles() const { return Triangles; }

    void Empty();

private:
    FVertexInstance* FindInstance(FVertexInstanceID Instance);

    int32 NumUVChannels = 1;
    std::vector<FVector3f> VertexPositions;
    std::vector<FVertexInstance> VertexInstances;
    std::vector<FName> PolygonGroupSlotNames;
    std::vector<FTriangle> Triangles;
};
