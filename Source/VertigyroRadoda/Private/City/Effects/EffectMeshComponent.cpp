/*
 * Creates the procedural mesh that effect cards are drawn into and swaps its contents. One
 * section, index 0, holds all the cards.
 */
#include "City/Effects/EffectMeshComponent.h"

#include "City/Effects/EffectFacingQuad.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Object/ObjectGlobals.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/EngineTypes.h"

UProceduralMeshComponent* CreateEffectMeshComponent(USceneComponent& Parent, std::string_view Name)
{
    // Parent is the outer as well as the attachment parent; callers have to handle a null result.
    UProceduralMeshComponent* const Mesh = NewObject<UProceduralMeshComponent>(&Parent, Name);
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->AttachToComponent(&Parent, FAttachmentTransformRules::KeepRelativeTransform);
    // Set before RegisterComponent, so the mesh is registered with these settings already in
    // place.
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetCanEverAffectNavigation(false);
    Mesh->bUseAsyncCooking = false;
    Mesh->SetCastShadow(false);
    Mesh->RegisterComponent();
    return Mesh;
}

void ShowEffectMeshSection(UProceduralMeshComponent& Mesh, const FMeshSectionArrays& Section,
                           UMaterialInterface* Material)
{
    // Without clearing, the cards of the previous call would stay visible.
    if (Section.Positions.empty())
    {
        Mesh.ClearAllMeshSections();
        return;
    }
    Mesh.CreateMeshSection_LinearColor(0, Section.Positions, Section.Triangles, Section.Normals, Section.UV0,
                                       Section.Colors, Section.Tangents, false, false);
    // A null Material leaves the mesh's current one in place.
    if (Material)
    {
        Mesh.SetMaterial(0, Material);
    }
}
