/*
 * Builds a mesh in flat arrays, where each ID is simply the index of its element. The order of
 * calls follows the references: vertices come before the vertex instances that point at them, and
 * instances and polygon groups before the triangles that use them. Creating something from an
 * unknown ID adds nothing and returns a default ID, and setters ignore an ID that is out of range.
 */
#include "Render/Mesh/MeshDescription.h"

#include <algorithm>

void FMeshDescription::SetNumUVChannels(int32 NumChannels)
{
    // Zero or a negative count becomes 1. Only the count changes; UVs already stored stay where
    // they are.
    NumUVChannels = std::clamp(NumChannels, 1, MaxUVChannels);
}

FVertexID FMeshDescription::CreateVertex(const FVector3f& Position)
{
    VertexPositions.push_back(Position);
    return FVertexID(static_cast<int32>(VertexPositions.size()) - 1);
}

void FMeshDescription::SetVertexPosition(FVertexID Vertex, const FVector3f& Position)
{
    if (Vertex.Value >= 0 && Vertex.Value < GetNumVertices())
    {
        VertexPositions[Vertex.Value] = Position;
    }
}

FVertexInstanceID FMeshDescription::CreateVertexInstance(FVertexID Vertex)
{
    if (Vertex.Value < 0 || Vertex.Value >= GetNumVertices())
    {
        return FVertexInstanceID();
    }
    FVertexInstance& Instance = VertexInstances.emplace_back();
    // Only the vertex is filled in; the other attributes keep their defaults until a setter
    // changes them.
    Instance.Vertex = Vertex;
    return FVertexInstanceID(static_cast<int32>(VertexInstances.size()) - 1);
}

FMeshDescription::FVertexInstance* FMeshDescription::FindInstance(FVertexInstanceID Instance)
{
    // The pointer aims into the vector, so it must not be kept across CreateVertexInstance, which
    // may move the storage.
    return Instance.Value >= 0 && Instance.Value < GetNumVertexInstances() ? &VertexInstances[Instance.Value] : nullptr;
}

void FMeshDescription::SetVertexInstanceNormal(FVertexInstanceID Instance, const FVector3f& Normal)
{
    if (FVertexInstance* const Found = FindInstance(Instance))
    {
        Found->Normal = Normal;
    }
}

void FMeshDescription::SetVertexInstanceTangent(FVertexInstanceID Instance, const FVector3f& Tangent)
{
    if (FVertexInstance* const Found = FindInstance(Instance))
    {
        Found->Tangent = Tangent;
    }
}

void FMeshDescription::SetVertexInstanceBinormalSign(FVertexInstanceID Instance, float Sign)
{
    if (FVertexInstance* const Found = FindInstance(Instance))
    {
        Found->BinormalSign = Sign;
    }
}

void FMeshDescription::SetVertexInstanceColor(FVertexInstanceID Instance, const FLinearColor& Color)
{
    if (FVertexInstance* const Found = FindInstance(Instance))
    {
        Found->Color = Color;
    }
}

void FMeshDescription::SetVertexInstanceUV(FVertexInstanceID Instance, const FVector2D& UV, int32 Channel)
{
    FVertexInstance* const Found = FindInstance(Instance);
    // Checked against the maximum, not the current channel count, so UVs can be written before
    // SetNumUVChannels raises the count.
    if (Found && Channel >= 0 && Channel < MaxUVChannels)
    {
        Found->UVs[Channel] = UV;
    }
}

FPolygonGroupID FMeshDescription::CreatePolygonGroup(FName MaterialSlotName)
{
    // Names aren't compared, so using one twice makes two groups with the same slot name.
    PolygonGroupSlotNames.push_back(MaterialSlotName);
    return FPolygonGroupID(static_cast<int32>(PolygonGroupSlotNames.size()) - 1);
}

void FMeshDescription::SetPolygonGroupMaterialSlotName(FPolygonGroupID Group, FName MaterialSlotName)
{
    if (Group.Value >= 0 && Group.Value < GetNumPolygonGroups())
    {
        PolygonGroupSlotNames[Group.Value] = MaterialSlotName;
    }
}

FName FMeshDescription::GetPolygonGroupMaterialSlotName(FPolygonGroupID Group) const
{
    return Group.Value >= 0 && Group.Value < GetNumPolygonGroups() ? PolygonGroupSlotNames[Group.Value] : FName();
}

FTriangleID FMeshDescription::CreateTriangle(FPolygonGroupID Group, FVertexInstanceID A, FVertexInstanceID B,
                                             FVertexInstanceID C)
{
    const auto Exists = [this](FVertexInstanceID Instance)
    { return Instance.Value >= 0 && Instance.Value < GetNumVertexInstances(); };
    // The corners must be three different instances, but their vertices aren't compared: instances
    // 4 and 5 that both sit on vertex 2 are accepted together.
    if (Group.Value < 0 || Group.Value >= GetNumPolygonGroups() || !Exists(A) || !Exists(B) || !Exists(C) || A == B ||
        B == C || A == C)
    {
        return FTriangleID();
    }
    // The corners are stored in the order given, which preserves the caller's winding.
    Triangles.push_back({Group, {A, B, C}});
    return FTriangleID(static_cast<int32>(Triangles.size()) - 1);
}

void FMeshDescription::Empty()
{
    // All four arrays go together because they refer to each other by index. The UV channel count
    // is kept, and numbering restarts at 0, so an ID from before would name a new element.
    VertexPositions.clear();
    VertexInstances.clear();
    PolygonGroupSlotNames.clear();
    Triangles.clear();
}
