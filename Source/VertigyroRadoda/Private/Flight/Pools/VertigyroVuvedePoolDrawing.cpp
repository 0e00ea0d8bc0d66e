// How the weapon pool looks: tracer squares for the rounds, the original mesh for each missile.
#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroPoolMesh.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/EngineTypes.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

using namespace VertigyroVuvedePool;

namespace
{
// About the same size on screen at any distance.
constexpr double TracerHalfSizePerDepthCm = 0.0020621049;
// Depth in front of the camera at which a square starts to be drawn. Anything nearer or behind the
// view is dropped, since a negative depth would also give a negative half size.
constexpr double TracerMinimumDepthCm = 1.0;
const FLinearColor TracerFallbackColor(1.0f, 0.871f, 0.0137f, 1.0f);

constexpr float MissileUnitsPerCm = 2621.44f;
constexpr float MissileScale = 0.25f;
const FLinearColor MissileFallbackColor(0.45f, 0.45f, 0.48f, 1.0f);
} // namespace

// Finds the view and hands it to the overload below, which does the drawing. A missing world,
// player or camera each ends in the same branch, because every lookup passes null on.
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
        // With no view to face, the squares of the last call are removed rather than left turned
        // to an old camera.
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
    // The squares are worked out in world space, so the inverse of the component's transform goes
    // along with each one to bring it into the mesh's space.
    const FTransform WorldToMesh = GetComponentTransform().Inverse();
    // The section is a member used again on each call; without the reset, the squares of earlier
    // calls would pile up in it.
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
            // The three squares lie in a line along the flight: at the round itself, 62.5 cm ahead
            // and 125 cm ahead.
            const FVector Centre = Round.Location + Round.Direction * (MuzzleOffsetCm * Square);
            // Depth runs along the view's forward axis and is not the straight distance. At a
            // depth of 1000 cm the half size is about 2.06 cm, at 10000 cm about 20.6 cm, which
            // perspective shrinks back to the same size on screen.
            const double Depth = FVector::DotProduct(Centre - CameraLocation, Forward);
            // Written as a negated test so that a NaN depth is skipped too; a plain "less or
            // equal" would let it through.
            if (!(Depth > TracerMinimumDepthCm))
            {
                continue;
            }
            const double HalfSize = Depth * TracerHalfSizePerDepthCm;
            AppendFacingQuad(WorldToMesh, TracerSection, Centre, Right, Up, HalfSize, HalfSize, FVector2D(0.0, 0.0),
                             FVector2D(1.0, 1.0), Color, -Forward);
        }
    }
    // Reached with an empty section as well when no round is flying, so the squares drawn before
    // do not stay behind.
    ShowEffectMeshSection(*BulletMesh, TracerSection, BulletMaterial);
}

UProceduralMeshComponent* UVertigyroVuvedePoolComponent::MakeAttachedMesh(const std::string& Name)
{
    return MakePoolMesh(*this, Name);
}

void UVertigyroVuvedePoolComponent::LoadMissileTriangles()
{
    // Set before the load and whatever its outcome, so a failed load is not repeated for each
    // missile while the flag stands; GetMissileMesh then just finds no triangles.
    bMissileMeshLoaded = true;
    const FPoolObjectSource Source{.Root = OriginalGameRoot,
                                   .GeoId = MissileGeoId,
                                   .UnitsPerCm = MissileUnitsPerCm,
                                   .Scale = MissileScale,
                                   .DefaultColor = MissileFallbackColor,
                                   .ObjectName = "the Vuvede missile",
                                   .EmptyMessage = "The Vuvede missile built no triangles."};
    MissileTriangles = LoadPoolObjectTriangles(Source, LastMeshError);
}

// Makes a slot's mesh the first time it is asked for and keeps it in MissileMeshes for later
// missiles in that slot. The triangles are loaded once and shared by all ten slots. Gives null for
// a round's slot or when the triangles could not be loaded, so callers must check.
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
    UProceduralMeshComponent* const Mesh =
        MakePoolObjectMesh(*this, Printf("VuvedeMissile%d", Slot), *MissileTriangles, VertexColorMaterial);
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
        // The pose is set before the mesh becomes visible, since a mesh kept from an earlier
        // missile still stands where that one ended.
        const FVertigyroVuvedeProjectile& Missile = Projectiles[Slot];
        Mesh->SetWorldLocationAndRotation(Missile.Location, Missile.Direction.Rotation());
    }
    Mesh->SetVisibility(bShow);
}
