/*
 * Keeps two things in step with the city's smoke markers: a mesh of cards, refilled on each
 * update, and a set of point lights, rebuilt only when the markers are set. Both use the palette
 * that InitializeFromPalette copies: the atlas is built from it and the lights are tinted by it.
 * UpdateLightIntensity then scales the lights by the time of day, after a rebuild and again on
 * each update. Initialise before setting markers, since a light takes its colour when it is made.
 */
#include "City/Effects/VertigyroSmokeStacksComponent.h"

#include "City/Effects/EffectCardView.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Effects/OriginalEffectSelectors.h"
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "City/Lights/NightLightScale.h"
#include "Object/ObjectGlobals.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/EngineTypes.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroSmokeStacksComponent);

namespace
{
constexpr std::size_t FullPaletteSize = 256;
constexpr float MinimumAttenuationRadiusCm = 100.0f;
} // namespace

UVertigyroSmokeStacksComponent::UVertigyroSmokeStacksComponent()
{
    PrimaryComponentTick.bCanEverTick = false;
}

bool UVertigyroSmokeStacksComponent::InitializeFromPalette(std::span<const FColor> InPalette,
                                                           UMaterialInterface* Material, std::string& OutError)
{
    if (bInitialized)
    {
        return true;
    }
    if (InPalette.size() < FullPaletteSize)
    {
        OutError = "Shared VYR3D palette is missing or incomplete.";
        return false;
    }
    // The copy stays even if the atlas then fails; bInitialized is still false, so the next call
    // tries again from the start.
    Palette.assign(InPalette.begin(), InPalette.end());
    CardMaterial = Material;
    SelectorAtlas = BuildOriginalEffectSelectorAtlas(this, Palette);
    if (!SelectorAtlas)
    {
        OutError = "Could not build the original effect selector atlas.";
        return false;
    }
    CardMaterialInstance = MakeEffectAtlasMaterial(CardMaterial, this, SelectorAtlas);
    bInitialized = true;
    return true;
}

void UVertigyroSmokeStacksComponent::SetSmokeMarkers(std::vector<FVertigyroSmokeMarker>&& Markers)
{
    SmokeMarkers = std::move(Markers);
    // A moved-from vector is valid but its contents are unspecified; clearing it guarantees that
    // the caller's array ends up empty.
    Markers.clear();
    // The city calls Update only while there are markers, so no later update would take the
    // previous city's smoke away.
    if (SmokeMarkers.empty() && MeshComponent && MeshComponent->GetNumSections() > 0)
    {
        MeshComponent->ClearAllMeshSections();
    }
    RebuildPointLights();
}

// Averages the burst kind's palette colours over the selector phases. The entries are converted to
// linear colour first, because sRGB values do not add up as light does; the factor 0.125 makes the
// sum a mean for eight phases. Without a full palette the fixed PointLightColor is used.
FLinearColor UVertigyroSmokeStacksComponent::GetLightColor(uint8 BurstKind) const
{
    if (!bUsePaletteLightColor || Palette.size() < FullPaletteSize)
    {
        return FLinearColor::FromSRGBColor(PointLightColor);
    }
    FLinearColor Sum(0.0f, 0.0f, 0.0f, 1.0f);
    for (int32 Phase = 0; Phase < EffectSelectorPhaseCount; ++Phase)
    {
        const FLinearColor Entry = FLinearColor::FromSRGBColor(Palette[GetEffectColorIndex(BurstKind, Phase)]);
        Sum.R += Entry.R;
        Sum.G += Entry.G;
        Sum.B += Entry.B;
    }
    return FLinearColor(Sum.R * 0.125f, Sum.G * 0.125f, Sum.B * 0.125f, 1.0f);
}

void UVertigyroSmokeStacksComponent::RebuildPointLights()
{
    for (UPointLightComponent* Light : PointLights)
    {
        if (Light)
        {
            Light->DestroyComponent();
        }
    }
    PointLights.clear();
    // Forgets the scale given to the destroyed lights, so that the call at the end does not
    // measure the new ones against it.
    LastLightScale = -1.0f;
    if (!bCastPointLights)
    {
        return;
    }
    for (const FVertigyroSmokeMarker& Marker : SmokeMarkers)
    {
        if (!Marker.bTopOfObject)
        {
            continue;
        }
        UPointLightComponent* const Light = NewObject<UPointLightComponent>(this);
        if (!Light)
        {
            continue;
        }
        Light->AttachToComponent(this, FAttachmentTransformRules::KeepRelativeTransform);
        Light->SetRelativeLocation(Marker.Location);
        Light->SetLightColor(GetLightColor(Marker.BurstKind), true);
        Light->SetAttenuationRadius(std::max(PointLightAttenuationRadiusCm, MinimumAttenuationRadiusCm));
        // A new light starts dark and hidden, so it cannot show at a default brightness before
        // UpdateLightIntensity gives the whole set its scale.
        Light->SetIntensity(0.0f);
        Light->SetInverseExposureBlend(1.0f);
        Light->SetCastShadows(bPointLightsCastShadows);
        Light->SetVisibility(false, true);
        Light->RegisterComponent();
        PointLights.push_back(Light);
    }
    UpdateLightIntensity();
}

void UVertigyroSmokeStacksComponent::UpdateLightIntensity()
{
    if (PointLights.empty())
    {
        return;
    }
    // Staying at 0 hides the lights without destroying them, so they can return when the stacks
    // are enabled or low-power mode ends.
    float Scale = 0.0f;
    if (bEnabled && bCastPointLights && !IsLowPowerModeActive())
    {
        Scale = GetNightLightScale(this, DaytimeIntensityScale);
    }
    if (!TakeLightScaleChange(Scale, LastLightScale))
    {
        return;
    }
    // At a scale of 0.15 the default intensity of 4000 becomes 600. A changed PointLightIntensity
    // gets here only when the scale has changed too.
    const float Intensity = std::max(PointLightIntensity, 0.0f) * Scale;
    for (UPointLightComponent* Light : PointLights)
    {
        Light->SetVisibility(Scale > 0.0f, true);
        if (Scale > 0.0f)
        {
            Light->SetIntensity(Intensity);
        }
    }
}

void UVertigyroSmokeStacksComponent::Update(double WorldTimeSeconds)
{
    UpdateSmokeCards(WorldTimeSeconds, GetEffectViewLocation(*this));
}

void UVertigyroSmokeStacksComponent::UpdateSmokeCards(double WorldTimeSeconds, const FVector& ViewLocation)
{
    // Runs before the early returns because the lights need neither the atlas nor the mesh.
    UpdateLightIntensity();
    if (!bInitialized)
    {
        return;
    }
    if (!MeshComponent)
    {
        MeshComponent = CreateEffectMeshComponent(*this, "SmokeCards");
        if (!MeshComponent)
        {
            return;
        }
    }
    if (SmokeMarkers.empty() || !bEnabled)
    {
        if (MeshComponent->GetNumSections() > 0)
        {
            MeshComponent->ClearAllMeshSections();
        }
        return;
    }
    const FEffectBurstView View = MakeEffectCardView(*this, ViewLocation);
    const FTransform& ComponentToWorld = GetComponentTransform();
    const uint32 Tick20 = static_cast<uint32>(GetEffectTick20(WorldTimeSeconds));
    Section.Reset();
    for (std::size_t Index = 0; Index < SmokeMarkers.size(); ++Index)
    {
        const FVertigyroSmokeMarker& Marker = SmokeMarkers[Index];
        // The seed changes with the 20 Hz tick, not with the frame rate. Both multipliers are odd,
        // so two markers never share a seed within a tick: at tick 0, marker 0 gets 0 and marker 1
        // gets 0x9E3779B9.
        const uint32 Seed = (Tick20 * 0xC2B2AE35u) ^ (static_cast<uint32>(Index) * 0x9E3779B9u);
        EmitSelectorBurst(View, ComponentToWorld.TransformPosition(Marker.Location), Marker.BurstKind, Seed, Section);
    }
    if (!Section.Positions.empty() && CardMaterialInstance)
    {
        UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(CardMaterialInstance, GetWorld(), false);
    }
    ShowEffectMeshSection(*MeshComponent, Section, CardMaterialInstance);
}
