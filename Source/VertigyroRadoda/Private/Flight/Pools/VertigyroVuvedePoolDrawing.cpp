// How the weapon pool looks: tracer squares for the rounds, the original mesh for each missile.
#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/QuorlMeshLibraryCache.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/EngineTypes.h"
#include "World/GameFramework/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

using namespace VertigyroVuvedePool;

namespace
{
// About the same size on screen at any distance.
constexpr double TracerHalfSizePerDepthCm = 0.0020621049;
constexpr double TracerMinimumDepthCm = 1.0;
const FLinearColor TracerFallbackColor(1.0f, 0.871f, 0.0137f, 1.0f);

constexpr float MissileUnitsPerCm = 2621.44f;
constexpr float MissileScale = 0.25f;
const FLinearColor MissileFallbackColor(0.45f, 0.45f, 0.48f, 1.0f);
} // namespace

void UVertigyroVuvedePoolComponent::RebuildTracers()
{
    if (!BulletMesh)
    {
        return;
    }
    // The first player's camera; looked up without the copy of every controller that the player
    // index lookup makes each frame.
    const UWorld* const World = GetWorld();
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* const Camera = Player ? Player->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        BulletMesh->ClearAllMeshSections();
        return;
    }
    RebuildTracers(Camera->GetCameraLocation(), Camera->GetCameraRotation());
}

void UVertigyroVuvedePoolComponent::RebuildTracers(const FVector& CameraLocation, const FRotator& CameraRotation)
{
    if (!BulletMesh)
    {
        return;
    }
    const FQuat View = CameraRotation.Quaternion();
    const FVector Forward = View.GetForwardVector();
    const FVector Right = View.GetRightVector();
    const FVector Up = View.GetUpVector();
    const FTransform WorldToMesh = GetComponentTransform().Inverse();
    TracerSection.Reset();
    for (const FVertigyroVuvedeProjectile& Round : Projectiles)
    {
        if (!Round.bActive || Round.Kind != RoundKind)
        {
            continue;
        }
        const FLinearColor Color = Effects ? Effects->GetEffectColor(Round.ColorIndex) : TracerFallbackColor;
        for (int32 Square = 0; Square < 3; ++Square)
        {
            const FVector Centre = Round.Location + Round.Direction * (MuzzleOffsetCm * Square);
            const double Depth = FVector::DotProduct(Centre - CameraLocation, Forward);
            if (!(Depth > TracerMinimumDepthCm))
            {
                continue;
            }
            const double HalfSize = Depth * TracerHalfSizePerDepthCm;
            AppendFacingQuad(WorldToMesh, TracerSection, Centre, Right, Up, HalfSize, HalfSize, FVector2D(0.0, 0.0),
                             FVector2D(1.0, 1.0), Color, -Forward);
        }
    }
    ShowEffectMeshSection(*BulletMesh, TracerSection, BulletMaterial);
}

UProceduralMeshComponent* UVertigyroVuvedePoolComponent::MakeAttachedMesh(const std::string& Name)
{
    // A component finds its actor through its outer alone, and only a component with an actor is
    // registered and drawn: the pool's meshes belong to its actor, attached to the pool.
    UObject* const Outer = GetOwner() ? static_cast<UObject*>(GetOwner()) : this;
    UProceduralMeshComponent* const Mesh = NewObject<UProceduralMeshComponent>(Outer, Name);
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->AttachToComponent(this, FAttachmentTransformRules::KeepRelativeTransform);
    Mesh->SetCastShadow(false);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->SetCanEverAffectNavigation(false);
    Mesh->bUseAsyncCooking = false;
    Mesh->RegisterComponent();
    return Mesh;
}

void UVertigyroVuvedePoolComponent::LoadMissileTriangles()
{
    bMissileMeshLoaded = true;
    std::string Error;
    const std::shared_ptr<const FQuorlMeshLibrary> Library = LoadSharedQuorlMeshLibrary(OriginalGameRoot, Error);
    if (!Library)
    {
        LastMeshError = Error;
        return;
    }
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* const Object = Library->FindObjectByGeoId(MissileGeoId, Palette);
    if (!Object)
    {
        LastMeshError = Printf("Could not find the Vuvede missile (GEO id 0x%03x) in '%s'.", MissileGeoId,
                               OriginalGameRoot.c_str());
        return;
    }
    std::shared_ptr<const FMeshTriangleBuffers> Triangles =
        GetSharedTriangleBuffers(*Object, Palette, MissileUnitsPerCm, MissileScale, true, MissileFallbackColor);
    if (!Triangles || Triangles->Positions.empty() || Triangles->Triangles.size() < 3)
    {
        LastMeshError = "The Vuvede missile built no triangles.";
        return;
    }
    MissileTriangles = std::move(Triangles);
}

UProceduralMeshComponent* UVertigyroVuvedePoolComponent::GetMissileMesh(int32 Slot)
{
    if (!IsMissileSlot(Slot))
    {
        return nullptr;
    }
    if (MissileMeshes[Slot])
    {
        return MissileMeshes[Slot];
    }
    if (!bMissileMeshLoaded)
    {
        LoadMissileTriangles();
    }
    if (!MissileTriangles)
    {
        return nullptr;
    }
    UProceduralMeshComponent* const Mesh = MakeAttachedMesh(Printf("VuvedeMissile%d", Slot));
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->SetAbsolute(true, true, true);
    const FMeshTriangleBuffers& Triangles = *MissileTriangles;
    Mesh->CreateMeshSection_LinearColor(0, Triangles.Positions, Triangles.Triangles, Triangles.Normals, Triangles.UV0,
                                        Triangles.Colors, Triangles.Tangents, false);
    if (VertexColorMaterial)
    {
        Mesh->SetMaterial(0, VertexColorMaterial);
    }
    Mesh->SetVisibility(false);
    MissileMeshes[Slot] = Mesh;
    return Mesh;
}

void UVertigyroVuvedePoolComponent::ShowMissileMesh(int32 Slot, bool bShow)
{
    if (!IsMissileSlot(Slot))
    {
        return;
    }
    // Hiding never makes a mesh.
    UProceduralMeshComponent* const Mesh = bShow ? GetMissileMesh(Slot) : MissileMeshes[Slot];
    if (!Mesh)
    {
        return;
    }
    if (bShow)
    {
        const FVertigyroVuvedeProjectile& Missile = Projectiles[Slot];
        Mesh->SetWorldLocationAndRotation(Missile.Location, Missile.Direction.Rotation());
    }
    Mesh->SetVisibility(bShow);
}
