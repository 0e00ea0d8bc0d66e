/*
 * Translates the render data of mesh components into collision elements on their bodies.
 * RefreshMeshCollision picks the path by component type, and each path compares the new element
 * with the one stored under the same key before it touches the body, so unchanged meshes are left
 * alone. Geometry work is put off while the body's collision is disabled, and a flag on the body
 * records that it is still owed. Static meshes share one cooked triangle mesh, cached on the mesh
 * itself.
 */
#include "Collision/MeshCollision.h"

#include "Collision/BodyInstance.h"
#include "Collision/Scene/CollisionTriangleMesh.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"

#include <utility>

namespace
{
bool SectionMatches(const FProcMeshSection& Section, const FCollisionTriangleMesh& Mesh)
{
    const std::vector<FVector>& Vertices = Mesh.GetVertices();
    const std::vector<int32>& Indices = Mesh.GetIndices();
    // Sizes are compared first, which also makes the indexed loops below valid. The cooked mesh
    // holds only kept triangles, so a section that lost some does not match.
    if (Vertices.size() != Section.ProcVertexBuffer.size() || Indices.size() != Section.ProcIndexBuffer.size())
    {
        return false;
    }
    for (std::size_t Index = 0; Index < Vertices.size(); ++Index)
    {
        if (Vertices[Index] != Section.ProcVertexBuffer[Index].Position)
        {
            return false;
        }
    }
    for (std::size_t Index = 0; Index < Indices.size(); ++Index)
    {
        // Indices in a cooked mesh passed the range filter and are never negative, so the cast
        // keeps their value.
        if (static_cast<uint32>(Indices[Index]) != Section.ProcIndexBuffer[Index])
        {
            return false;
        }
    }
    return true;
}

void RefreshProceduralMesh(UProceduralMeshComponent& Component)
{
    FBodyInstance& Body = Component.BodyInstance;
    const int32 NumSections = Component.GetNumSections();
    // Face indices run on through the collision sections in section order.
    int32 FaceIndexBase = 0;
    for (int32 SectionIndex = 0; SectionIndex < NumSections; ++SectionIndex)
    {
        const FProcMeshSection& Section = *std::as_const(Component).GetProcMeshSection(SectionIndex);
        // A section without collision or without a full triangle gives up its element and takes no
        // face numbers.
        if (!Section.bEnableCollision || Section.ProcIndexBuffer.size() < 3)
        {
            Body.RemoveElement(SectionIndex);
            continue;
        }
        const FCollisionElement* Existing = Body.FindElement(SectionIndex);
        FCollisionElement Element;
        // Comparing positions and indices is what avoids cooking again: if only other vertex data
        // changed, the existing element and its mesh are taken over.
        if (Existing && Existing->Mesh && SectionMatches(Section, *Existing->Mesh))
        {
            Element = *Existing;
        }
        else
        {
            std::vector<FVector> Vertices;
            Vertices.reserve(Section.ProcVertexBuffer.size());
            for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
            {
                Vertices.push_back(Vertex.Position);
            }
            Element = FCollisionElement::MakeTriangleMesh(
                FCollisionTriangleMesh::Create(std::move(Vertices), Section.ProcIndexBuffer), true);
        }
        // Set on both paths, because the component's flag or the triangle count of an earlier
        // section can change while this section's mesh stays the same.
        Element.bSimpleCollision = Component.bUseComplexAsSimpleCollision;
        Element.FaceIndexBase = FaceIndexBase;
        // Counts the section's source triangles, including those dropped in cooking, so that face
        // numbers follow the render data. With sections of 12 and 4 triangles the bases are 0 and
        // 12.
        FaceIndexBase += static_cast<int32>(Section.ProcIndexBuffer.size() / 3);
        // Cooking returns null when no triangle is usable; an older element under this key must
        // then go too.
        if (!Element.Mesh)
        {
            Body.RemoveElement(SectionIndex);
        }
        else if (!Existing || !Existing->IsSameShape(Element) || Existing->FaceIndexBase != Element.FaceIndexBase ||
                 Existing->bSimpleCollision != Element.bSimpleCollision)
        {
            Body.SetElement(SectionIndex, Element);
        }
    }
    // Handles a component that now has fewer sections. The elements are ordered by key, so the
    // leftovers sit at the end and the loop can stop at the first key still in use.
    while (!Body.GetElements().empty() && Body.GetElements().rbegin()->first >= NumSections)
    {
        Body.RemoveElement(Body.GetElements().rbegin()->first);
    }
}

// The mesh's elements placed at Local: its triangles, and its bounding box as simple collision
// when the triangles are not used as simple.
void SetMeshElements(FBodyInstance& Body, int32 FirstKey, const UStaticMesh* Mesh,
                     const std::shared_ptr<const FCollisionTriangleMesh>& Triangles, const FTransform& Local,
                     int32 Item)
{
    // Both keys are cleared, since the earlier mesh may have had a box next to its triangles.
    if (!Mesh || !Triangles)
    {
        Body.RemoveElement(FirstKey);
        Body.RemoveElement(FirstKey + 1);
        return;
    }
    const bool bComplexAsSimple = Mesh->bUseComplexAsSimpleCollision;
    FCollisionElement TriangleElement = FCollisionElement::MakeTriangleMesh(Triangles, bComplexAsSimple, Local, Item);
    const FCollisionElement* Existing = Body.FindElement(FirstKey);
    // The placement is left out of this test so that a pure move takes the branch below, which
    // changes only the transform and keeps the shape.
    if (Existing && Existing->IsSameShape(TriangleElement) && Existing->Item == Item &&
        Existing->bSimpleCollision == bComplexAsSimple)
    {
        // With a tolerance of zero, even a tiny move is passed on.
        if (!Existing->LocalTransform.Equals(Local, 0.0))
        {
            Body.SetElementTransform(FirstKey, Local);
        }
    }
    else
    {
        Body.SetElement(FirstKey, TriangleElement);
    }
    // The triangles now serve as simple collision as well, so a box left from an earlier setting
    // has to be removed.
    if (bComplexAsSimple)
    {
        Body.RemoveElement(FirstKey + 1);
        return;
    }
    const FBox& Box = Triangles->GetBounds();
    // Shifts the box to the middle of the mesh before placing it. A mesh reaching from (0, 0, 0)
    // to (100, 100, 200) has its centre at (50, 50, 100), not at its origin.
    const FTransform BoxLocal = FTransform(FQuat::Identity, Box.GetCenter()) * Local;
    FCollisionElement BoxElement = FCollisionElement::MakeBox(Box.GetExtent(), BoxLocal);
    BoxElement.Item = Item;
    // Keeps the box out of complex collision, which the triangles provide.
    BoxElement.bComplexCollision = false;
    const FCollisionElement* ExistingBox = Body.FindElement(FirstKey + 1);
    if (!ExistingBox || !ExistingBox->IsSameShape(BoxElement) || !ExistingBox->LocalTransform.Equals(BoxLocal, 0.0) ||
        ExistingBox->Item != Item)
    {
        Body.SetElement(FirstKey + 1, BoxElement);
    }
}

// Crowds of instances move every frame with their collision off; their elements wait until it
// is switched on, when the component refreshes them whole.
bool DefersMeshGeometry(UPrimitiveComponent& Component)
{
    // Asks the body's own setting, not the component's, which also looks at the owning actor.
    // CatchUpDeferredGeometry tests the same setting, so the two agree on when geometry is due.
    if (Component.BodyInstance.GetCollisionEnabled() != ECollisionEnabled::NoCollision)
    {
        return false;
    }
    Component.BodyInstance.bMeshGeometryDeferred = true;
    return true;
}

void RefreshInstances(UInstancedStaticMeshComponent& Component)
{
    const int32 NumInstances = Component.GetInstanceCount();
    for (int32 Instance = 0; Instance < NumInstances; ++Instance)
    {
        RefreshInstanceCollision(Component, Instance);
    }
    // Runs after the loop to drop elements of instances that no longer exist.
    RemoveInstanceCollisionFrom(Component, NumInstances);
}
} // namespace

std::shared_ptr<const FCollisionTriangleMesh> GetStaticMeshCollision(const UStaticMesh& Mesh)
{
    const FStaticMeshRenderData* RenderData = Mesh.GetRenderData();
    if (!Mesh.IsCollisionRequested() || !RenderData)
    {
        return nullptr;
    }
    // The cache can be filled through a const mesh. A null result from Create is not remembered,
    // so a mesh without usable triangles is tried again on the next call.
    if (!Mesh.CookedCollisionMesh)
    {
        // Uses the first level only, and relies on the render data having at least one.
        const FStaticMeshLODResources& Level = RenderData->LODResources.front();
        std::vector<FVector> Vertices;
        Vertices.reserve(Level.Vertices.size());
        for (const FStaticMeshVertex& Vertex : Level.Vertices)
        {
            Vertices.push_back(FVector(Vertex.Position));
        }
        Mesh.CookedCollisionMesh = FCollisionTriangleMesh::Create(std::move(Vertices), Level.Indices);
    }
    return Mesh.CookedCollisionMesh;
}

bool RefreshMeshCollision(UPrimitiveComponent& Component)
{
    if (!Cast<UMeshComponent>(&Component))
    {
        return false;
    }
    if (DefersMeshGeometry(Component))
    {
        // True although nothing was built: the component has been dealt with, and the caller must
        // not go on to treat it as a simple shape.
        return true;
    }
    Component.BodyInstance.bMeshGeometryDeferred = false;
    if (UProceduralMeshComponent* Procedural = Cast<UProceduralMeshComponent>(&Component))
    {
        RefreshProceduralMesh(*Procedural);
        return true;
    }
    // Tested ahead of the plain static mesh, because an instanced component that also passes that
    // cast would otherwise get a single element at the identity transform.
    if (UInstancedStaticMeshComponent* Instanced = Cast<UInstancedStaticMeshComponent>(&Component))
    {
        RefreshInstances(*Instanced);
        return true;
    }
    if (UStaticMeshComponent* Static = Cast<UStaticMeshComponent>(&Component))
    {
        const UStaticMesh* Mesh = Static->GetStaticMesh();
        SetMeshElements(Static->BodyInstance, 0, Mesh, Mesh ? GetStaticMeshCollision(*Mesh) : nullptr,
                        FTransform::Identity, INDEX_NONE);
        return true;
    }
    return false;
}

void RefreshInstanceCollision(UInstancedStaticMeshComponent& Component, int32 InstanceIndex)
{
    if (!Component.IsValidInstance(InstanceIndex) || DefersMeshGeometry(Component))
    {
        return;
    }
    const UStaticMesh* Mesh = Component.GetStaticMesh();
    // Each instance owns two neighbouring keys, so instance 3 uses 6 for its triangles and 7 for
    // its box. The instance index is also stored as the element's item, which lets a hit name the
    // instance.
    SetMeshElements(Component.BodyInstance, 2 * InstanceIndex, Mesh, Mesh ? GetStaticMeshCollision(*Mesh) : nullptr,
                    Component.GetInstances()[InstanceIndex].Transform, InstanceIndex);
}

void RemoveInstanceCollisionFrom(UInstancedStaticMeshComponent& Component, int32 FirstGoneInstance)
{
    FBodyInstance& Body = Component.BodyInstance;
    // With 3 as the first gone instance, keys from 6 upwards are removed and instances 0 to 2 keep
    // keys 0 to 5.
    while (!Body.GetElements().empty() && Body.GetElements().rbegin()->first >= 2 * FirstGoneInstance)
    {
        Body.RemoveElement(Body.GetElements().rbegin()->first);
    }
}
