/*
 * Builds the meshes that pooled shots are drawn with and fetches the original triangles to fill
 * them. LoadPoolObjectTriangles gets shared geometry from the mesh library, and MakePoolObjectMesh
 * copies such buffers into a hidden component made by MakePoolMesh. Failure is reported by a null
 * result, with a message as well when loading triangles, so callers must check before use.
 */
#include "Flight/Pools/VertigyroPoolMesh.h"

#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Strings/Printf.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/Actor.h"
#include "World/EngineTypes.h"

UProceduralMeshComponent* MakePoolMesh(USceneComponent& Pool, const std::string& Name)
{
    UProceduralMeshComponent* const Mesh = NewObject<UProceduralMeshComponent>(&Pool, Name);
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->AttachToComponent(&Pool, FAttachmentTransformRules::KeepRelativeTransform);
    // These switches are set before registration, so the component never enters the world with a
    // shadow or collision.
    Mesh->SetCastShadow(false);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->SetCanEverAffectNavigation(false);
    Mesh->bUseAsyncCooking = false;
    Mesh->RegisterComponent();
    return Mesh;
}

UProceduralMeshComponent* MakePoolObjectMesh(USceneComponent& Pool, const std::string& Name,
                                             const FMeshTriangleBuffers& Triangles, UMaterialInterface* Material)
{
    UProceduralMeshComponent* const Mesh = MakePoolMesh(Pool, Name);
    if (!Mesh)
    {
        return nullptr;
    }
    // The mesh stays attached to the pool but ignores its transform; otherwise a shot in flight
    // would swing along with the craft that fired it.
    Mesh->SetAbsolute(true, true, true);
    Mesh->CreateMeshSection_LinearColor(0, Triangles.Positions, Triangles.Triangles, Triangles.Normals, Triangles.UV0,
                                        Triangles.Colors, Triangles.Tangents, false);
    if (Material)
    {
        Mesh->SetMaterial(0, Material);
    }
    Mesh->SetVisibility(false);
    return Mesh;
}

std::shared_ptr<const FMeshTriangleBuffers> LoadPoolObjectTriangles(const FPoolObjectSource& Source,
                                                                    std::string& OutError)
{
    const std::shared_ptr<const FQuorlMeshLibrary> Library = LoadSharedQuorlMeshLibrary(Source.Root, OutError);
    if (!Library)
    {
        return nullptr;
    }
    const std::vector<FColor>* Palette = nullptr;
    // The object is borrowed from the library, so Library must stay in scope until the buffers
    // below are built. The lookup also sets the palette that belongs to the object.
    const FQuorlMeshObject* const Object = Library->FindObjectByGeoId(Source.GeoId, Palette);
    if (!Object)
    {
        OutError =
            Printf("Could not find %s (GEO id 0x%03x) in '%s'.", Source.ObjectName, Source.GeoId, Source.Root.c_str());
        return nullptr;
    }
    std::shared_ptr<const FMeshTriangleBuffers> Triangles =
        GetSharedTriangleBuffers(*Object, Palette, Source.UnitsPerCm, Source.Scale, true, Source.DefaultColor);
    // Fewer than three indices cannot form one triangle, so such an object counts as empty.
    if (!Triangles || Triangles->Positions.empty() || Triangles->Triangles.size() < 3)
    {
        OutError = Source.EmptyMessage;
        return nullptr;
    }
    return Triangles;
}
