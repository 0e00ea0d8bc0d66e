#include "City/Effects/VertigyroFireRenderComponent.h"

#include "City/Effects/EffectCardView.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <algorithm>
#include <bit>
#include <limits>

IMPLEMENT_CLASS(UVertigyroFireRenderComponent);

namespace
{
// The original's flame object.
constexpr int32 FirePointsGeoId = 288;
constexpr float FirePointsUnitsPerCm = 2621.44f;
constexpr double FirePointsScale = 0.25;
constexpr std::size_t FullPaletteSize = 256;
} // namespace

UVertigyroFireRenderComponent::UVertigyroFireRenderComponent()
{
    PrimaryComponentTick.bCanEverTick = false;
}

bool UVertigyroFireRenderComponent::BuildFromOriginalGame(const std::string& OriginalGameRoot,
                                                          UMaterialInterface* Material, std::string& OutError)
{
    if (bBuilt)
    {
        return true;
    }
    FlameMaterial = Material;
    if (OriginalGameRoot.empty())
    {
        OutError = "Original game root is empty.";
        return false;
    }
    FQuorlMeshLibrary Library;
    if (!Library.LoadFromOriginalGameRoot(OriginalGameRoot, OutError))
    {
        return false;
    }
    const std::vector<FColor>* FilePalette = nullptr;
    const FQuorlMeshObject* const Object = Library.FindObjectByGeoId(FirePointsGeoId, FilePalette);
    if (!Object)
    {
        OutError =
            Printf("FIREPTS flame object (id 0x%x) not found in '%s'.", FirePointsGeoId, OriginalGameRoot.c_str());
        return false;
    }
    if (!FilePalette || FilePalette->size() < FullPaletteSize)
    {
        OutError = "FIREPTS shared palette is missing or incomplete.";
        return false;
    }
    Palette = *FilePalette;
    SelectorAtlas = BuildOriginalEffectSelectorAtlas(this, Palette);
    if (!SelectorAtlas)
    {
        OutError = "Could not build the original effect selector atlas.";
        return false;
    }
    FlameMaterialInstance = MakeEffectAtlasMaterial(FlameMaterial, this, SelectorAtlas);

    FirePoints.clear();
    double LowestZ = std::numeric_limits<double>::max();
    for (const FQuorlMeshFace& Face : Object->Faces)
    {
        if (Face.VertexIndices.empty() || Face.VertexIndices[0] >= Object->Vertices.size())
        {
            continue;
        }
        const FVector P =
            FQuorlMeshLibrary::ToUnrealVertex(Object->Vertices[Face.VertexIndices[0]], FirePointsUnitsPerCm);
        FVertigyroFirePoint Point;
        Point.Location = FVector(-FirePointsScale * P.X, -FirePointsScale * P.Y, FirePointsScale * P.Z);
        Point.BurstKind = Face.ColorIndex;
        LowestZ = std::min(LowestZ, Point.Location.Z);
        FirePoints.push_back(Point);
    }
    if (FirePoints.empty())
    {
        OutError = "FIREPTS produced no fire points.";
        return false;
    }
    const double Floor = static_cast<float>(LowestZ);
    for (FVertigyroFirePoint& Point : FirePoints)
    {
        Point.Location.Z -= Floor;
    }
    bBuilt = true;
    return true;
}

void UVertigyroFireRenderComponent::UpdateFireCards(std::span<const FVertigyroFireCardRequest> Requests,
                                                    double TimeSeconds, const FVector& CameraLocation)
{
    if (!bBuilt)
    {
        return;
    }
    if (!MeshComponent)
    {
        MeshComponent = CreateEffectMeshComponent(*this, "FireCards");
        if (!MeshComponent)
        {
            return;
        }
    }
    if (Requests.empty())
    {
        if (MeshComponent->GetNumSections() > 0)
        {
            MeshComponent->ClearAllMeshSections();
        }
        return;
    }
    const FEffectBurstView View = MakeEffectCardView(*this, CameraLocation);
    const uint32 Tick20 = static_cast<uint32>(GetEffectTick20(TimeSeconds));
    Section.Reset();
    for (const FVertigyroFireCardRequest& Request : Requests)
    {
        const uint32 FireSeed = (static_cast<uint32>(Request.Id) * 0x9E3779B9u) ^ (Tick20 * 0xC2B2AE35u) ^
                                std::bit_cast<uint32>(Request.Phase);
        for (std::size_t Index = 0; Index < FirePoints.size(); ++Index)
        {
            const FVertigyroFirePoint& Point = FirePoints[Index];
            // The fire keeps the world's axes; only its points scale.
            const FVector Where = Request.Location + static_cast<double>(Request.Scale) * Point.Location;
            const uint32 Seed = FireSeed ^ (static_cast<uint32>(Index) * 0x85EBCA6Bu);
            EmitSelectorBurst(View, Where, Point.BurstKind, Seed, Section);
        }
    }
    if (!Section.Positions.empty() && FlameMaterialInstance)
    {
        UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(FlameMaterialInstance, GetWorld(), true);
    }
    ShowEffectMeshSection(*MeshComponent, Section, FlameMaterialInstance);
}
