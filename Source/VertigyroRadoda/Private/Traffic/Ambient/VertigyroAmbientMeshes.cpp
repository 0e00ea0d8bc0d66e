/*
 * Turns original vehicle models into procedural mesh components and poses them in the world.
 * Creation resolves the game root, loads the mesh library on first need, converts one model to
 * triangles and leaves the component hidden. The transform call then places it and makes it
 * visible, so a mesh never shows at the actor's root before its vehicle has a position.
 */
#include "Collision/PrimitiveComponentCollision.h"
#include "Core/Math/Rotator.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "World/EngineTypes.h"

#include <algorithm>
#include <limits>

namespace
{
// Textured faces take this grey; the vehicles carry no textures of their own.
const FLinearColor TexturedFaceColor(0.72f, 0.72f, 0.75f, 1.0f);
// Tile size times this is the scale that fits an original vehicle to the tiles.
constexpr float MeshScalePerTileCm = 0.000625f;
} // namespace

// Each failure returns null, which the transform call accepts, so a vehicle can run without a
// mesh.
UProceduralMeshComponent* AVertigyroAmbientVehiclesActor::CreateVehicleMesh(int32 MeshId, const std::string& Name)
{
    const std::string GameRoot = FindOriginalGameRoot();
    if (GameRoot.size() < 2)
    {
        return nullptr;
    }
    if (!MeshLibrary)
    {
        auto Loaded = std::make_shared<FQuorlMeshLibrary>();
        std::string IgnoredError;
        if (!Loaded->LoadFromOriginalGameRoot(GameRoot, IgnoredError))
        {
            return nullptr;
        }
        // Kept only after a full load: a failed one leaves the member empty and the next call
        // tries again.
        MeshLibrary = std::move(Loaded);
    }
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* const Object = MeshLibrary->FindObjectByGeoId(MeshId, Palette);
    if (!Object)
    {
        return nullptr;
    }
    FMeshTriangleBuffers Buffers;
    // With 400 cm tiles the scale is 400 * 0.000625 = 0.25.
    Object->BuildTriangleBuffers(Palette, DefaultQuorlUnitsPerCm, GetTileSizeCm() * MeshScalePerTileCm, true,
                                 TexturedFaceColor, Buffers);
    if (Buffers.Positions.empty() || Buffers.Triangles.size() < 3)
    {
        return nullptr;
    }
    // Starts from lowest(), since min() of a float is a small positive number and would hide the
    // top of a model lying wholly below its origin.
    float Top = std::numeric_limits<float>::lowest();
    for (const FVector& Position : Buffers.Positions)
    {
        Top = std::max(Top, static_cast<float>(Position.Z));
    }
    MeshTopHeights[MeshId] = Top;

    UProceduralMeshComponent* const Mesh = NewObject<UProceduralMeshComponent>(this, Name);
    if (!Mesh)
    {
        return nullptr;
    }
    Mesh->AttachToComponent(Root, FAttachmentTransformRules::KeepRelativeTransform);
    Mesh->bUseAsyncCooking = false;
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetCastShadow(false);
    Mesh->RegisterComponent();
    Mesh->CreateMeshSection_LinearColor(0, Buffers.Positions, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
                                        Buffers.Colors, Buffers.Tangents, false);
    if (VertexColorMaterial)
    {
        Mesh->SetMaterial(0, VertexColorMaterial);
    }
    Mesh->SetVisibility(false);
    OwnedMeshes.push_back(Mesh);
    return Mesh;
}

void AVertigyroAmbientVehiclesActor::SetVehicleMeshTransform(UProceduralMeshComponent* Mesh, const FVector& Location,
                                                             const FVector& Heading, float YawOffsetDegrees,
                                                             float PitchOffsetDegrees)
{
    if (!Mesh)
    {
        return;
    }
    Mesh->SetWorldLocationAndRotation(Location, GetVehicleMeshRotation(Heading, YawOffsetDegrees, PitchOffsetDegrees));
    // Only the first placement after hiding has to switch visibility.
    if (!Mesh->IsVisible())
    {
        Mesh->SetVisibility(true);
    }
}

// Keeps the heading's own pitch, so a vehicle moving downwards points down, and adds the offsets
// on top. A heading along +Y is yaw 90; an offset of 90 makes it 180. A near-zero heading leaves
// just the offsets.
FRotator AVertigyroAmbientVehiclesActor::GetVehicleMeshRotation(const FVector& Heading, float YawOffsetDegrees,
                                                                float PitchOffsetDegrees)
{
    FRotator Rotation = Heading.IsNearlyZero(0.0001) ? FRotator::ZeroRotator : Heading.Rotation();
    Rotation.Roll = 0.0;
    Rotation.Pitch += PitchOffsetDegrees;
    Rotation.Yaw += YawOffsetDegrees;
    return Rotation;
}
