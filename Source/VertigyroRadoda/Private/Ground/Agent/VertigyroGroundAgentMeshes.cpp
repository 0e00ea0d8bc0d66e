// The agent's vehicle mesh with its headlights, and the flat people-sheet card.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "OriginalAssets/PeopleArtTextures.h"
#include "OriginalAssets/PeopleSpriteSheetAssets.h"
#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"
#include "OriginalData/People/PeopleSpriteSheet.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

namespace
{
// Passed to BuildSpriteCardMesh as the height of the flat card.
constexpr float SpriteCardHeightCm = 162.0f;
const FLinearColor VehicleFallbackColor(0.33f, 0.34f, 0.35f, 1.0f);
const FLinearColor OtherFallbackColor(0.72f, 0.63f, 0.52f, 1.0f);
} // namespace

// Shared exit for both loaders: resets the flags that say what is shown, hides the original mesh
// and returns false, so that a loader can return its result directly. The caller sets
// LastMeshLoadError first, as this does not touch it.
bool AVertigyroGroundAgent::FailOriginalMeshLoad()
{
    bFigureBuilt = false;
    bSpriteCard = false;
    bUsingOriginalMesh = false;
    ShowOriginalMesh(false);
    return false;
}

// Builds the agent's mesh from the shared library, or passes on to the flat card for pedestrians
// whose mesh name belongs to the people sheet. Sets its feet or wheels at the capsule's bottom,
// then fits or switches off the headlights. On failure the reason is left in LastMeshLoadError.
bool AVertigyroGroundAgent::LoadOriginalMeshFromOriginalGameRoot()
{
    const bool bVehicle = AgentKind == EVertigyroGroundAgentKind::Vehicle;
    if (!bVehicle && IsPeople1MeshName(MeshTableName))
    {
        return LoadOriginalPedestrianSpriteFromOriginalGameRoot();
    }
    LastMeshLoadError.clear();
    // Old sections go before any check that can fail, so a failed reload does not leave the
    // previous mesh behind.
    if (OriginalMeshComponent)
    {
        OriginalMeshComponent->ClearAllMeshSections();
    }
    bSpriteCard = false;
    bFigureBuilt = false;

    const std::string Root = ResolveOriginalGameRoot();
    if (Root.empty())
    {
        LastMeshLoadError = "Original game root is empty.";
        return FailOriginalMeshLoad();
    }
    std::string Error;
    const std::shared_ptr<const FQuorlMeshLibrary> Library = LoadSharedQuorlMeshLibrary(Root, Error);
    if (!Library)
    {
        LastMeshLoadError = Error;
        return FailOriginalMeshLoad();
    }
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* Object = Library->FindObjectByName(MeshTableName, Palette);
    if (!Object)
    {
        LastMeshLoadError =
            Printf("Could not find ground-agent mesh '%s' in '%s'.", MeshTableName.c_str(), Root.c_str());
        return FailOriginalMeshLoad();
    }
    const std::shared_ptr<const FMeshTriangleBuffers> Shared = GetSharedTriangleBuffers(
        *Object, Palette, ModelUnitsPerCentimeter, bVehicle ? VehicleModelScale : PedestrianModelScale,
        bRenderModelBackfaces, bVehicle ? VehicleFallbackColor : OtherFallbackColor);
    // Only a reference: Shared must stay in scope for as long as Buffers is used.
    const FMeshTriangleBuffers& Buffers = *Shared;
    // Three indices make one triangle, so fewer than that cannot be drawn.
    if (Buffers.Positions.empty() || Buffers.Triangles.size() < 3 || !OriginalMeshComponent)
    {
        LastMeshLoadError = Printf("Ground-agent mesh '%s' built no triangles.", MeshTableName.c_str());
        return FailOriginalMeshLoad();
    }
    OriginalMeshComponent->CreateMeshSection_LinearColor(0, Buffers.Positions, Buffers.Triangles, Buffers.Normals,
                                                         Buffers.UV0, Buffers.Colors, Buffers.Tangents, false);
    if (VertexColorMaterial)
    {
        OriginalMeshComponent->SetMaterial(0, VertexColorMaterial);
    }
    const FBox Bounds = Buffers.Bounds.bIsValid ? Buffers.Bounds : FBox(Buffers.Positions);
    // Puts the lowest vertex at the bottom of the capsule. With a half height of 90 and Min.Z of
    // -10 the offset is -80, and the vertex ends up at -90.
    OriginalMeshComponent->SetRelativeLocation(FVector(0.0, 0.0, -GetCapsuleHalfHeight() - Bounds.Min.Z));
    bUsingOriginalMesh = true;
    ShowOriginalMesh(true);
    if (bVehicle)
    {
        SetupVehicleHeadlights(Bounds);
    }
    else
    {
        // The agent may have been loaded as a vehicle before, so lights left from then are turned
        // off.
        DisableVehicleHeadlights();
    }
    return true;
}

// Creates whichever of the two lights is missing and leaves an existing one alone, so repeated
// mesh loads do not add more. New lights start hidden; UpdateHeadlightVisibility decides when they
// show.
void AVertigyroGroundAgent::FitVehicleHeadlightComponents()
{
    if (HeadlightLeft && HeadlightRight)
    {
        return;
    }
    // Loops over the addresses of the members, so that each new component is stored in the member
    // itself and not in a copy of the pointer.
    for (USpotLightComponent** Light : {&HeadlightLeft, &HeadlightRight})
    {
        if (*Light)
        {
            continue;
        }
        *Light = NewObject<USpotLightComponent>(this, Light == &HeadlightLeft ? "HeadlightLeft" : "HeadlightRight");
        if (!*Light)
        {
            continue;
        }
        (*Light)->AttachToComponent(VisualRoot, FAttachmentTransformRules::KeepRelativeTransform);
        (*Light)->SetCastShadows(false);
        (*Light)->SetVisibility(false);
        (*Light)->RegisterComponent();
    }
}

// Places both lights at the front of the mesh bounds and applies the light settings. It runs again
// on each vehicle load, so the lights follow the size of the new mesh.
void AVertigyroGroundAgent::SetupVehicleHeadlights(const FBox& MeshBounds)
{
    FitVehicleHeadlightComponents();
    if (!HeadlightLeft || !HeadlightRight)
    {
        return;
    }
    // A quarter of the mesh height, kept between 8 and 30 cm: a mesh 100 cm high gives 25, one of
    // 150 would give 37.5 and is held at 30. The next line measures it up from the capsule's
    // bottom, so 25 with a half height of 90 becomes -65.
    const float Elevation = FMath::Clamp(static_cast<float>(MeshBounds.Max.Z - MeshBounds.Min.Z) * 0.25f, 8.0f, 30.0f);
    const double RelativeZ = Elevation - GetCapsuleHalfHeight();
    // Distance of each light from the centre line. Max.Y of 90 gives 55.8 cm; the floor of 10
    // keeps the lights 6.2 cm out even on a very narrow mesh.
    const double HalfSpan = 0.62 * FMath::Max(MeshBounds.Max.Y, 10.0);
    for (USpotLightComponent* Light : {HeadlightLeft, HeadlightRight})
    {
        const double Side = Light == HeadlightLeft ? -1.0 : 1.0;
        Light->SetRelativeLocationAndRotation(FVector(MeshBounds.Max.X, Side * HalfSpan, RelativeZ),
                                              FRotator(-9.0, 0.0, 0.0));
        Light->SetIntensity(HeadlightIntensity);
        Light->SetInverseExposureBlend(1.0f);
        Light->SetIndirectLightingIntensity(HeadlightIndirectLightingIntensity);
        Light->SetAttenuationRadius(HeadlightAttenuationRadiusCm);
        Light->SetInnerConeAngle(11.0f);
        Light->SetOuterConeAngle(26.0f);
        Light->SetLightColor(FLinearColor::FromSRGBColor(HeadlightColor));
    }
    // Must be set before the call below, which keeps the lights hidden while it is false.
    bHeadlightsFitted = true;
    UpdateHeadlightVisibility();
    // The handle check keeps a reload from subscribing twice. The lambda holds a weak pointer, so
    // a mode change after the agent is gone does nothing.
    if (!LowPowerListener.IsValid())
    {
        TWeakObjectPtr<AVertigyroGroundAgent> Weak = MakeWeakObjectPtr(this);
        LowPowerListener = GetLowPowerModeChangedDelegate().AddLambda(
            [Weak](bool)
            {
                if (AVertigyroGroundAgent* Agent = Weak.Get())
                {
                    Agent->UpdateHeadlightVisibility();
                }
            });
    }
}

void AVertigyroGroundAgent::DisableVehicleHeadlights()
{
    // Clearing this matters as much as hiding the lights: otherwise the next change of low-power
    // mode would turn them on again through UpdateHeadlightVisibility.
    bHeadlightsFitted = false;
    for (USpotLightComponent* Light : {HeadlightLeft, HeadlightRight})
    {
        if (Light)
        {
            Light->SetVisibility(false);
        }
    }
}

// The lights show only when they are fitted, enabled and low-power mode is off. Call it again
// after changing either flag, since it sets the visibility once and does not watch them.
void AVertigyroGroundAgent::UpdateHeadlightVisibility()
{
    const bool bVisible = bHeadlightsFitted && bEnableVehicleHeadlights && !IsLowPowerModeActive();
    for (USpotLightComponent* Light : {HeadlightLeft, HeadlightRight})
    {
        if (Light)
        {
            Light->SetVisibility(bVisible);
        }
    }
}

// Builds the flat card for a people-sheet pedestrian: material, shared texture, card geometry,
// then a material instance of its own. The old card is cleared first, and each failure goes
// through FailOriginalMeshLoad.
bool AVertigyroGroundAgent::LoadOriginalPedestrianSpriteFromOriginalGameRoot()
{
    LastMeshLoadError.clear();
    bSpriteCard = false;
    bFigureBuilt = false;
    PedestrianSpriteTexture = nullptr;
    SpriteMaterialInstance = nullptr;
    if (OriginalMeshComponent)
    {
        OriginalMeshComponent->ClearAllMeshSections();
    }
    const std::string Root = ResolveOriginalGameRoot();
    if (Root.empty())
    {
        LastMeshLoadError = "Original game root is empty.";
        return FailOriginalMeshLoad();
    }
    // Loaded on first need and kept in the member, so later calls skip it. The second test catches
    // a load that gave nothing.
    if (!SpriteMaterial)
    {
        LoadSpriteMaterial();
    }
    if (!SpriteMaterial)
    {
        LastMeshLoadError =
            Printf("Missing %s for original pedestrian sprites.", BuiltInAssetPaths::SpriteTextureMaterial);
        return FailOriginalMeshLoad();
    }
    UTexture2D* Texture = nullptr;
    std::string Error;
    if (!LoadSharedPeople1Texture(Root, Texture, Error) || !OriginalMeshComponent)
    {
        LastMeshLoadError = Error;
        return FailOriginalMeshLoad();
    }
    PedestrianSpriteTexture = Texture;
    SpriteVariant = GetPeople1SpriteVariant(MeshTableName, this);
    SpriteFrame = 0;
    // The card has to be built first, because the material below is assigned to its section 0.
    BuildSpriteCardMesh(OriginalMeshComponent, SpriteVariant, SpriteFrame, SpriteCardHeightCm);
    // An instance for this agent, so that setting its texture and brightness does not alter the
    // shared SpriteMaterial.
    SpriteMaterialInstance = UMaterialInstanceDynamic::Create(SpriteMaterial, this);
    if (SpriteMaterialInstance)
    {
        SpriteMaterialInstance->SetTextureParameterValue("Texture", PedestrianSpriteTexture);
        OriginalMeshComponent->SetMaterial(0, SpriteMaterialInstance);
        UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(SpriteMaterialInstance, GetWorld(), true);
    }
    // Unlike the mesh path there is no bounds term, so this relies on the card's geometry starting
    // at its own origin to stand at the capsule's bottom.
    OriginalMeshComponent->SetRelativeLocation(FVector(0.0, 0.0, -GetCapsuleHalfHeight()));
    bSpriteCard = true;
    bUsingOriginalMesh = true;
    ShowOriginalMesh(true);
    return true;
}
