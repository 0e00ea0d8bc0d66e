// The pawn's original meshes: sections, placements, the rotor discs and the collider.
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Core/Strings/Printf.h"
#include "Flight/ModelSwitch/HelicopterMeshPlacement.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Components/ShapeComponent.h"

namespace
{
const FName DiscOpacityParameter("DiscOpacity");
const FName DiscColorParameter("DiscColor");

// A frame without a model: the search light's last resort sits this many original units up.
constexpr double SearchLightFallbackHeightUnits = 3.0;

// Accepts a null component, so the callers below can clear a part without testing that it exists.
void ClearSections(UProceduralMeshComponent* Component)
{
    if (Component)
    {
        Component->ClearAllMeshSections();
    }
}
} // namespace

// Leaves the component as it is when the buffers hold no triangle. It never removes an older
// section, so a caller replacing a model clears the component first; otherwise the last type's
// geometry would stay visible. The final false asks for no collision on the section, as the craft
// collides through its capsule.
void AVertigyroHelicopterPawn::ApplyMeshSection(UProceduralMeshComponent* Component, int32 SectionIndex,
                                                const FMeshTriangleBuffers& Buffers, UMaterialInterface* Material)
{
    if (!Component || !HasMeshTriangle(Buffers))
    {
        return;
    }
    Component->CreateMeshSection_LinearColor(SectionIndex, Buffers.Positions, Buffers.Triangles, Buffers.Normals,
                                             Buffers.UV0, Buffers.Colors, Buffers.Tangents, false);
    Component->SetMaterial(SectionIndex, Material);
}

// Creates the disc material on first use and keeps it, so the main and tail rotor discs share one
// instance and one set of parameters. Without a source material the discs fall back to the vertex
// colour material, and a later call tries again.
UMaterialInterface* AVertigyroHelicopterPawn::GetRotorDiscMaterial()
{
    if (!RotorDiscMaterialInstance && RotorDiscMaterial)
    {
        RotorDiscMaterialInstance = UMaterialInstanceDynamic::Create(RotorDiscMaterial, this);
        ApplyRotorDiscParameters();
    }
    return RotorDiscMaterialInstance ? static_cast<UMaterialInterface*>(RotorDiscMaterialInstance)
                                     : ModelVertexColorMaterial;
}

// Pushes the current opacity and colour into the instance. Before the first disc has been built
// there is no instance and the call does nothing; GetRotorDiscMaterial calls it on creation, so
// earlier changes to the values are not lost.
void AVertigyroHelicopterPawn::ApplyRotorDiscParameters()
{
    if (RotorDiscMaterialInstance)
    {
        RotorDiscMaterialInstance->SetScalarParameterValue(DiscOpacityParameter, RotorDiscOpacity);
        RotorDiscMaterialInstance->SetVectorParameterValue(DiscColorParameter, RotorDiscColor);
    }
}

// Puts the blades in section 0 and the disc in the next free one. With both meshes the disc index
// is 1, with a disc alone it is 0, and without a disc it stays -1, so code that toggles the disc
// must test for a negative index.
void AVertigyroHelicopterPawn::ApplyRotorMeshes(UProceduralMeshComponent* Component, const FMeshTriangleBuffers& Blades,
                                                const FMeshTriangleBuffers& Disc, int32& OutDiscSectionIndex)
{
    ClearSections(Component);
    // Reset before the null check, so an index from the former model cannot survive a missing
    // component or a type without a disc.
    OutDiscSectionIndex = -1;
    if (!Component)
    {
        return;
    }
    ApplyMeshSection(Component, 0, Blades, ModelVertexColorMaterial);
    if (HasMeshTriangle(Disc))
    {
        // The disc shows only while the rotor spins fast; it starts hidden.
        OutDiscSectionIndex = HasMeshTriangle(Blades) ? 1 : 0;
        ApplyMeshSection(Component, OutDiscSectionIndex, Disc, GetRotorDiscMaterial());
        Component->SetMeshSectionVisible(OutDiscSectionIndex, false);
    }
}

// Replaces the whole visible model with the one in Build and derives the points that hang on its
// shape: rope anchor, nose, muzzle, bracket and search light. Each component is optional. The
// collider is fitted last because it needs the new bounds.
void AVertigyroHelicopterPawn::ApplyHelicopterMeshes(const FVertigyroHelicopterBuild& Build)
{
    const FMeshTriangleBuffers& Body = Build.BodyMesh;
    // This is the capsule as it stood before the fit at the end of the method. With a half height
    // of 100 and a body whose lowest point is at -20, ModelZ becomes -80 and that point lands at
    // -100, the capsule's bottom.
    const double HalfHeight = CollisionComponent ? CollisionComponent->GetScaledCapsuleHalfHeight() : 0.0;
    // The body's lowest point on the capsule's bottom.
    const double ModelZ = -HalfHeight - (Body.Bounds.bIsValid ? Body.Bounds.Min.Z : 0.0);
    const FVector ModelOffset(0.0, 0.0, ModelZ);

    ClearSections(HeliBodyMeshComponent);
    ApplyMeshSection(HeliBodyMeshComponent, 0, Body, ModelVertexColorMaterial);
    if (HeliBodyMeshComponent)
    {
        HeliBodyMeshComponent->SetRelativeLocation(ModelOffset);
    }
    // Kept in the pivot's frame, offset included, because GetLocalModelBounds hands this box out
    // unchanged while the original mesh is in use.
    OriginalBodyBoundsInPivot =
        Body.Bounds.bIsValid ? FBox(Body.Bounds.Min + ModelOffset, Body.Bounds.Max + ModelOffset) : FBox();

    // The anchor height is found in the body's own frame, so ModelZ is added to bring it into the
    // pivot's frame.
    RopeAnchorOffsetCm = FVector(0.0, 0.0, ModelZ + FindRopeAnchorHeight(Body));
    // The nose point keeps its former value when the body has no valid bounds, so this flag has to
    // be tested before the point is used.
    bNoseLaunchPointValid = Body.Bounds.bIsValid;
    if (bNoseLaunchPointValid)
    {
        // The foremost X on the centre line, halfway up the body. Bounds from -20 to 60 with a
        // ModelZ of -80 give a height of 20 - 80 = -60.
        NoseLaunchPointCm = FVector(Body.Bounds.Max.X, 0.0, (Body.Bounds.Min.Z + Body.Bounds.Max.Z) * 0.5 + ModelZ);
    }

    // The parts below hang from the body and share its frame, so they sit where the body sits.
    ApplyRotorMeshes(HeliMainRotorMeshComponent, Build.MainRotorMesh, Build.MainRotorDiscMesh,
                     MainRotorDiscSectionIndex);
    if (HeliMainRotorMeshComponent)
    {
        HeliMainRotorMeshComponent->SetRelativeLocation(FVector(0.0, 0.0, 0.0));
    }

    // Cleared here as well as in ApplyRotorMeshes, which runs only when a tail rotor was built.
    // Without this, switching to a type that has none would keep the old sections and a stale disc
    // index.
    ClearSections(HeliTailRotorMeshComponent);
    TailRotorDiscSectionIndex = -1;
    if (HeliTailRotorMeshComponent)
    {
        if (Build.bTailRotorBuilt)
        {
            ApplyRotorMeshes(HeliTailRotorMeshComponent, Build.TailRotorMesh, Build.TailRotorDiscMesh,
                             TailRotorDiscSectionIndex);
            HeliTailRotorMeshComponent->SetRelativeLocation(Build.TailRotorOffsetCm);
        }
        HeliTailRotorMeshComponent->SetVisibility(Build.bTailRotorBuilt);
    }

    ClearSections(HeliBracketMeshComponent);
    ApplyMeshSection(HeliBracketMeshComponent, 0, Build.BracketMesh, ModelVertexColorMaterial);
    bUsingOriginalBracketMesh = Build.bBracketBuilt;
    // The found flags belong to the points: each is renewed with its mesh, and a point is
    // meaningful only while its flag is true.
    bBracketRopePointFound = FindBracketRopePoint(Build.BracketMesh, Body, BracketRopePointCm);

    ClearSections(HeliCannonMeshComponent);
    ApplyMeshSection(HeliCannonMeshComponent, 0, Build.CannonMesh, ModelVertexColorMaterial);
    bUsingOriginalCannonMesh = Build.bCannonBuilt;
    bCannonMuzzlePointFound = FindCannonMuzzlePoint(Build.CannonMesh, CannonMuzzlePointCm);
    for (UProceduralMeshComponent* Part : {HeliBracketMeshComponent, HeliCannonMeshComponent})
    {
        if (Part)
        {
            Part->SetRelativeLocation(FVector(0.0, 0.0, 0.0));
        }
    }

    if (SearchLightComponent)
    {
        // The light takes the best mounting point there is: the cannon's muzzle, then the nose,
        // then a fixed height above the pivot. At 6.25 cm per original unit that last height is 3
        // * 6.25 = 18.75 cm.
        FVector Light(SearchLightForwardOfCannonOffsetCm, 0.0, SearchLightFallbackHeightUnits * OriginalUnitToCm);
        if (bUsingOriginalCannonMesh && bCannonMuzzlePointFound)
        {
            // The muzzle is given in the body's frame and needs ModelZ added; the nose point below
            // already contains it.
            Light = FVector(SearchLightForwardOfCannonOffsetCm + CannonMuzzlePointCm.X, CannonMuzzlePointCm.Y,
                            ModelZ + CannonMuzzlePointCm.Z);
        }
        else if (bNoseLaunchPointValid)
        {
            Light = NoseLaunchPointCm + FVector(SearchLightForwardOfCannonOffsetCm, 0.0, 0.0);
        }
        SearchLightComponent->SetRelativeLocation(Light);
    }

    if (FlashingLightsComponent)
    {
        // Build is const and stays intact, so the list is copied first and the copy is moved into
        // the component.
        std::vector<FVertigyroFlashingLight> Lights = Build.BodyLightPoints;
        FlashingLightsComponent->SetLights(std::move(Lights));
    }

    ClearSections(OriginalBucketMeshComponent);
    ApplyMeshSection(OriginalBucketMeshComponent, 0, Build.BucketMesh, ModelVertexColorMaterial);
    bUsingOriginalBucketMesh = Build.bBucketBuilt;
    ClearSections(OriginalHarnessMeshComponent);
    ApplyMeshSection(OriginalHarnessMeshComponent, 0, Build.HarnessMesh, ModelVertexColorMaterial);
    bUsingOriginalHarnessMesh = Build.bHarnessBuilt;
    if (OriginalHarnessMeshComponent)
    {
        // The rope shows it when it is lowered.
        OriginalHarnessMeshComponent->SetVisibility(false);
    }

    // Must be set before FitAirframeCollider, which gets its box from GetLocalModelBounds; that
    // method picks the original or the fallback body by this flag.
    bUsingOriginalMesh = true;
    // The cannon and bracket follow the tools each frame; the tail rotor was settled above.
    for (UProceduralMeshComponent* Part : {HeliBodyMeshComponent, HeliMainRotorMeshComponent})
    {
        if (Part)
        {
            Part->SetVisibility(true);
        }
    }
    if (BodyMeshComponent)
    {
        BodyMeshComponent->SetVisibility(false);
    }
    FitAirframeCollider();
}

// Hides the original parts without clearing their sections, shows the static body and refits the
// collider to it. The flag is dropped first so that the fit measures the fallback mesh.
void AVertigyroHelicopterPawn::ShowFallbackBody()
{
    bUsingOriginalMesh = false;
    // The parts hang from the original body but keep their own visibility, so a model shown before
    // would leave its rotors and lights around the fallback body.
    for (UProceduralMeshComponent* Part :
         {HeliBodyMeshComponent, HeliMainRotorMeshComponent, HeliTailRotorMeshComponent, HeliCannonMeshComponent,
          HeliBracketMeshComponent})
    {
        if (Part)
        {
            Part->SetVisibility(false);
        }
    }
    if (FlashingLightsComponent)
    {
        FlashingLightsComponent->ClearLights();
    }
    if (BodyMeshComponent)
    {
        BodyMeshComponent->SetVisibility(true);
    }
    FitAirframeCollider();
}

// Rebuilds the active type's meshes only. Tuning read into Build is neither required nor applied
// here, unlike in a model switch. On failure the fallback body appears and LastModelLoadError says
// why.
bool AVertigyroHelicopterPawn::LoadHelicopterMeshFromOriginalGameRoot()
{
    LastModelLoadError.clear();
    // The fallback path does not touch these two flags, so they are lowered before the build is
    // tried.
    bUsingOriginalBucketMesh = false;
    bUsingOriginalHarnessMesh = false;
    FVertigyroHelicopterBuild Build;
    BuildHelicopter(ActiveHelicopterTypeIndex, Build);
    // A definition, a body and a main rotor are the minimum. A missing tail rotor, bucket,
    // harness, cannon or bracket does not stop the model from being shown.
    if (Build.Definition && HasMeshTriangle(Build.BodyMesh) && Build.bMainRotorBuilt)
    {
        ApplyHelicopterMeshes(Build);
        return true;
    }
    LastModelLoadError = Build.Errors.empty()
                             ? Printf("No helicopter registry entry for runtime type %d.", ActiveHelicopterTypeIndex)
                             : Build.JoinErrors();
    ShowFallbackBody();
    return false;
}

// Gives the box of whichever body is in use, in the frame of ModelPivot. For the fallback body the
// mesh's own box is scaled and then shifted by the component's placement. An empty box comes back
// when there is no usable mesh.
FBox AVertigyroHelicopterPawn::GetLocalModelBounds() const
{
    if (bUsingOriginalMesh)
    {
        return OriginalBodyBoundsInPivot;
    }
    const UStaticMesh* Mesh = BodyMeshComponent ? BodyMeshComponent->GetStaticMesh() : nullptr;
    if (!Mesh || !Mesh->GetBoundingBox().bIsValid)
    {
        return FBox();
    }
    const FBox Box = Mesh->GetBoundingBox();
    const FVector Scale = BodyMeshComponent->GetRelativeScale3D();
    const FVector Location = BodyMeshComponent->GetRelativeLocation();
    return FBox(Box.Min * Scale + Location, Box.Max * Scale + Location);
}

// Sizes the capsule to the body and moves the pivot with it. The two changes belong together:
// resizing alone would leave the model displaced within its collider. Without valid bounds, a
// capsule or a pivot, both keep their former values.
void AVertigyroHelicopterPawn::FitAirframeCollider()
{
    const FBox Bounds = GetLocalModelBounds();
    if (!CollisionComponent || !ModelPivot || !Bounds.bIsValid)
    {
        return;
    }
    const FAirframeCapsule Capsule =
        FitAirframeCapsule(Bounds, AirframeColliderMinHalfHeightCm, AirframeColliderMinRadiusCm);
    CollisionComponent->SetCapsuleSize(Capsule.RadiusCm, Capsule.HalfHeightCm, true);
    ModelPivot->SetRelativeLocation(FVector(0.0, 0.0, Capsule.PivotZ));
}
