/*
 * Builds spot lights from the street lamp spots and drives them with one shared scale taken from
 * the night. SetStreetLights replaces the lights and leaves them hidden until ApplyScale decides
 * what shows. ApplyScale also runs at registration, on each tick and when low power mode changes,
 * but writes to the lights only when the scale has moved. Setting LastAppliedScale to -1 forces
 * that write, which new lights need because they have not received the current scale.
 */
#include "City/Lights/VertigyroStreetLightsComponent.h"

#include "City/Lights/NightLightScale.h"
#include "Object/ObjectGlobals.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Lights/SpotLightComponent.h"
#include "World/EngineTypes.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroStreetLightsComponent);

namespace
{
constexpr float MinimumAttenuationRadiusCm = 100.0f;
constexpr float MinimumConeAngleDegrees = 5.0f;
constexpr float MaximumConeAngleDegrees = 80.0f;
} // namespace

UVertigyroStreetLightsComponent::UVertigyroStreetLightsComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

void UVertigyroStreetLightsComponent::OnRegister()
{
    Super::OnRegister();
    // Keeps a repeated registration from binding the handler twice.
    if (!LowPowerHandle.IsValid())
    {
        LowPowerHandle =
            GetLowPowerModeChangedDelegate().AddUObject(this, &UVertigyroStreetLightsComponent::OnLowPowerModeChanged);
    }
    ApplyScale();
}

void UVertigyroStreetLightsComponent::OnUnregister()
{
    // Unbound here so that the delegate no longer calls a component that is out of the world; the
    // reset handle lets OnRegister bind again.
    if (LowPowerHandle.IsValid())
    {
        GetLowPowerModeChangedDelegate().Remove(LowPowerHandle);
        LowPowerHandle.Reset();
    }
    Super::OnUnregister();
}

void UVertigyroStreetLightsComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                    FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    ApplyScale();
}

void UVertigyroStreetLightsComponent::OnLowPowerModeChanged(bool)
{
    LastAppliedScale = -1.0f;
    ApplyScale();
}

void UVertigyroStreetLightsComponent::DestroySpotLights()
{
    for (USpotLightComponent* Light : SpotLights)
    {
        if (Light)
        {
            Light->DestroyComponent();
        }
    }
    SpotLights.clear();
}

void UVertigyroStreetLightsComponent::SetStreetLights(std::vector<FCityStreetLightSpot>&& Spots)
{
    DestroySpotLights();
    StreetLightSpots = std::move(Spots);
    Spots.clear();
    LastAppliedScale = -1.0f;

    const FLinearColor LinearColor = FLinearColor::FromSRGBColor(Color);
    const float InnerFraction = std::clamp(InnerConeFraction, 0.05f, 1.0f);
    // A scale below 1 is raised to 1, so the light reaches at least the full height of its cone.
    const float RadiusScale = std::max(AttenuationRadiusScale, 1.0f);
    SpotLights.reserve(StreetLightSpots.size());
    for (const FCityStreetLightSpot& Spot : StreetLightSpots)
    {
        USpotLightComponent* const Light = NewObject<USpotLightComponent>(this);
        if (!Light)
        {
            continue;
        }
        Light->AttachToComponent(this, FAttachmentTransformRules::KeepRelativeTransform);
        // Straight down.
        Light->SetRelativeLocationAndRotation(Spot.Location, FRotator(-90.0, 0.0, 0.0));
        // A cone angle of 40 stays 40 and, with the default fraction of 0.55, gets an inner angle
        // of 22; an angle of 90 is cut to 80.
        const float Outer = std::clamp(Spot.ConeAngleDegrees, MinimumConeAngleDegrees, MaximumConeAngleDegrees);
        Light->SetOuterConeAngle(Outer);
        Light->SetInnerConeAngle(InnerFraction * Outer);
        // With the default scale, a cone 600 cm high gets a radius of 1500 cm; very low cones
        // still get 100 cm.
        Light->SetAttenuationRadius(std::max(RadiusScale * Spot.ConeHeight, MinimumAttenuationRadiusCm));
        Light->SetLightColor(LinearColor, true);
        Light->SetIntensity(0.0f);
        Light->SetInverseExposureBlend(1.0f);
        Light->SetCastShadows(bCastShadows);
        Light->bAffectsWorld = true;
        Light->SetVisibility(false);
        Light->RegisterComponent();
        SpotLights.push_back(Light);
    }
    LastAppliedScale = -1.0f;
    ApplyScale();
}

void UVertigyroStreetLightsComponent::ApplyScale()
{
    if (SpotLights.empty())
    {
        return;
    }
    float Scale = 0.0f;
    if (bEnabled && !(bDisableInLowPower && IsLowPowerModeActive()))
    {
        Scale = GetNightLightScale(this, DaytimeIntensityScale);
    }
    // Cuts off the faint end of the fade, so the lights are hidden instead of being rendered at
    // almost no intensity. The negated test also turns a NaN into 0.
    if (!(Scale >= MinimumVisibleScale))
    {
        Scale = 0.0f;
    }
    if (!TakeLightScaleChange(Scale, LastAppliedScale))
    {
        return;
    }
    const float LitIntensity = std::max(Intensity, 0.0f) * Scale;
    for (USpotLightComponent* Light : SpotLights)
    {
        if (Scale > 0.0f)
        {
            Light->SetVisibility(true);
            Light->SetIntensity(LitIntensity);
        }
        else
        {
            // The intensity can stay as it was, since a hidden light gets a new one before it next
            // matters.
            Light->SetVisibility(false);
        }
    }
}
