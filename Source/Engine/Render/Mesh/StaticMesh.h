#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"
#include "Core/Math/Vector3f.h"
#include "Object/ObjectGlobals.h"
#include "Object/WeakObjectPtr.h"
#include "Render/Materials/MaterialInterface.h"
#include "World/BoxSphereBounds.h"

#include <array>
#include <memory>
#include <vector>

class FCollisionTriangleMesh;
class FMeshDescription;

struct FStaticMaterial
{
    TWeakObjectPtr<UMaterialInterface> MaterialInterface;
    FName MaterialSlotName;

    FStaticMaterial() = default;
    FStaticMaterial(UMaterialInterface* InMaterial, FName InSlotName)
        : MaterialInterface(InMaterial), MaterialSlotName(InSlotName)
    {
    }
};

inline constexpr int32 MaxStaticMeshUVChannels = 4;

struct FStaticMeshVertex
{
    FVector3f Position;
    FVector3f TangentX = FVector3f(1.0f, 0.0f, 0.0f);
    // The normal.
    FVector3f TangentZ = FVector3f(0.0f, 0.0f, 1.0f);
    float BinormalSign = 1.0f;
    // The description's linear colour quantised without a curve, as procedural sections made
    // without sRGB conversion hold it, so the same colour draws the same either way.
    FColor Color = FColor::White;
    std::array<FVector2D, MaxStaticMeshUVChannels> UVs{};
};

// A run of triangles drawn with one material slot.
struct FStaticMeshSection
{
    int32 MaterialIndex = 0;
    uint32 FirstIndex = 0;
    uint32 NumTriangles = 0;
    uint32 MinVertexIndex = 0;
    uint32 MaxVertexIndex = 0;
};

struct FStaticMeshLODResources
{
    std::vector<FStaticMeshVertex> Vertices;
    std::vector<uint32> Indices;
    std::vector<FStaticMeshSection> Sections;
    int32 NumTexCoords = 1;

    int32 GetNumVertices() const { return static_cast<int32>(Vertices.size()); }
    int32 GetNumTriangles() const { return static_cast<int32>(Indices.size() / 3); }
};

struct FStaticMeshRenderData
{
    std::vector<FStaticMeshLODResources> LODResources;
    FBoxSphereBounds Bounds;
    FBox BoundingBox;
};

struct FBuildMeshDescriptionsParams
{
    // Collision is cooked by the collision layer from the built triangles; this asks for it.
    bool bBuildSimpleCollision = false;
    bool bMarkPackageDirty = false;
    bool bFastBuild = false;
    bool bAllowCpuAccess = true;
};

// A mesh built once and drawn by static and instanced mesh components. Built from mesh
// descriptions (one per level of detail): every vertex instance a kept triangle uses becomes a
// render vertex, triangles are grouped into one section per polygon group, and triangles whose
// corners coincide or lie on one line are dropped.
class UStaticMesh : public UObject
{
    DECLARE_CLASS(UStaticMesh, UObject)

    const std::vector<FStaticMaterial>& GetStaticMaterials() const { return StaticMaterials; }
    void SetStaticMaterials(std::vector<FStaticMaterial> InMaterials) { StaticMaterials = std::move(InMaterials); }
    int32 AddMaterial(UMaterialInterface* Material, FName SlotName = NAME_None);
    // Null for an index without a slot or a material that is gone.
    UMaterialInterface* GetMaterial(int32 MaterialIndex) const;
    int32 GetMaterialIndex(FName MaterialSlotName) const;

    // A polygon group's triangles take the slot whose name matches the group's slot name, else
    // the slot of the group's own index when there is one, else slot 0. False, leaving the mesh
    // empty, when no description is given or the first one keeps no triangle.
    bool BuildFromMeshDescriptions(const std::vector<const FMeshDescription*>& MeshDescriptions,
                                   const FBuildMeshDescriptionsParams& Params = FBuildMeshDescriptionsParams());

    const FStaticMeshRenderData* GetRenderData() const
    {
        return RenderData.LODResources.empty() ? nullptr : &RenderData;
    }
    // Moves on every build, so a back end knows to upload the mesh again.
    uint32 GetRenderRevision() const { return RenderRevision; }
    int32 GetNumLODs() const { return static_cast<int32>(RenderData.LODResources.size()); }
    int32 GetNumVertices(int32 LODIndex) const;
    int32 GetNumTriangles(int32 LODIndex) const;
    int32 GetNumSections(int32 LODIndex) const;
    // Of the first level; zero at the origin before a build.
    FBoxSphereBounds GetBounds() const { return RenderData.Bounds; }
    FBox GetBoundingBox() const { return RenderData.BoundingBox; }

    // Collision is data here: the collision layer cooks the triangles of level 0 once asked,
    // either by a build with bBuildSimpleCollision or by CreatePhysicsMeshes.
    bool bUseComplexAsSimpleCollision = false;
    void CreatePhysicsMeshes() { bCollisionRequested = true; }
    bool IsCollisionRequested() const { return bCollisionRequested; }
    // Collision glue: the collision layer's triangles of level 0, cooked on first use; a build
    // drops them.
    mutable std::shared_ptr<const FCollisionTriangleMesh> CookedCollisionMesh;

private:
    std::vector<FStaticMaterial> StaticMaterials;
    FStaticMeshRenderData RenderData;
    uint32 RenderRevision = 0;
    bool bCollisionRequested = false;
};
