// How a canister in flight looks: the original "TEARGAS" mesh, tumbling along its heading.
#include "Core/Math/Rotator.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroPoolMesh.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

using namespace VertigyroTearGasPool;

namespace
{
// Gives canisters in flight their look, with meshes made only on demand. The triangles are loaded
// once for the whole pool and used for the mesh of each slot, while a slot gets its own component
// on its first request and keeps it for later launches. ShowCanisterMesh goes through
// GetCanisterMesh, which triggers both steps; HideCanisterMesh touches only a mesh that already
// exists.
const FLinearColor CanisterDefaultColor(0.55f, 0.58f, 0.52f, 1.0f);
} // namespace

void UVertigyroTearGasPoolComponent::LoadCanisterTriangles()
{
    // Set before the load and whatever its outcome, so a failed load is not tried again on each
    // request; GetCanisterMesh then keeps answering null.
    bCanisterMeshLoaded = true;
    const FPoolObjectSource Source{.Root = OriginalGameRoot,
                                   .GeoId = CanisterGeoId,
                                   .UnitsPerCm = CanisterUnitsPerCm,
                                   .Scale = CanisterScale,
                                   .DefaultColor = CanisterDefaultColor,
                                   .ObjectName = "TEARGAS",
                                   .EmptyMessage = "TEARGAS built no triangles."};
    CanisterTriangles = LoadPoolObjectTriangles(Source, LastMeshError);
}

UProceduralMeshComponent* UVertigyroTearGasPoolComponent::GetCanisterMesh(int32 Slot)
{
    if (Slot < 0 || Slot >= SlotCount)
    {
        return nullptr;
    }
    if (CanisterMeshes[Slot])
    {
        return CanisterMeshes[Slot];
    }
    if (!bCanisterMeshLoaded)
    {
        LoadCanisterTriangles();
    }
    if (!CanisterTriangles)
    {
        return nullptr;
    }
    CanisterMeshes[Slot] =
        MakePoolObjectMesh(*this, Printf("TearGasCanister%d", Slot), *CanisterTriangles, VertexColorMaterial);
    return CanisterMeshes[Slot];
}

void UVertigyroTearGasPoolComponent::ShowCanisterMesh(int32 Slot)
{
    UProceduralMeshComponent* const Mesh = GetCanisterMesh(Slot);
    if (!Mesh)
    {
        return;
    }
    const FVertigyroTearGasCanister& Canister = Canisters[Slot];
    const FIntVector& Heading = Canister.Projectile.Direction;
    // Yaw depends only on the ratio of X and Y, so the fixed-point heading needs no conversion: X
    // 0 with a positive Y gives 90 degrees. The climb or dive is left out, because the pitch is
    // taken by SpinDeg for the tumbling.
    const double Yaw = FVector(Heading.X, Heading.Y, Heading.Z).Rotation().Yaw;
    Mesh->SetWorldLocationAndRotation(Canister.Location, FRotator(Canister.SpinDeg, Yaw, 0.0));
    Mesh->SetVisibility(true);
}

void UVertigyroTearGasPoolComponent::HideCanisterMesh(int32 Slot)
{
    // Hiding never makes a mesh.
    if (UProceduralMeshComponent* const Mesh = CanisterMeshes[Slot])
    {
        Mesh->SetVisibility(false);
    }
}
