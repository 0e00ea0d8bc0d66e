/*
 * Works out how bright effect materials must be to match the scene's light. The brightest
 * directional light gives the illuminance on flat ground, the view extension gives the measured
 * scene luminance, and console and user factors scale both. The result is computed at most once
 * per frame, and the getters go through that computation, so they agree within a frame. The static
 * functions write the value into a material and assume full daylight when the world has no
 * subsystem.
 */
#include "City/Environment/VertigyroEffectExposureSubsystem.h"

#include "City/Environment/VertigyroEffectExposureViewExtension.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Time/PlatformTime.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroEffectExposureSubsystem);

namespace
{
TAutoConsoleVariable<float> CVarEffectsBrightness(
    "Vertigyro.Effects.Brightness", 1.0f,
    "How bright an unlit effect card (fire, spray, dust, smoke, blinking markers) is relative to white ground under "
    "the same light. Multiplies the settings' emissive brightness; the effect materials add their own factor of 1.4 "
    "on top.");

TAutoConsoleVariable<int32> CVarEffectsMeasuredFloor(
    "Vertigyro.Effects.MeasuredFloor", 1,
    "1: an unlit effect card is never dimmer than the scene luminance the automatic exposure measured in the "
    "previous frame, which keeps fire, spray and smoke visible through dusk and dawn, when the sun's cosine against "
    "flat ground is near 0. 0: the key light alone decides.");

constexpr double KeyLightSearchIntervalSeconds = 2.0;
// 120000 / pi: nits of white diffuse ground under 120000 lux.
constexpr float FullDaylightWhiteNits = 38197.184f;
constexpr float InversePi = 0.31830987f;
constexpr float MinimumEffectNits = 1.5f;
constexpr float FullDaylightLux = 120000.0f;

const FName EmissiveNitsName("EmissiveNits");

// NaN fails the comparison too and becomes 0, so it does not spread into the material values.
float Positive(float Value)
{
    return Value > 0.0f ? Value : 0.0f;
}

// B: the console factor times the settings' emissive brightness (the factor alone without settings).
float GetBrightnessFactor(const UWorld* World)
{
    const float Factor = CVarEffectsBrightness.GetValueOnGameThread();
    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(World);
    return Settings ? Factor * Settings->EmissiveBrightness : Factor;
}
} // namespace

UVertigyroEffectExposureSubsystem* UVertigyroEffectExposureSubsystem::Get(const UWorld* World)
{
    return UWorld::GetSubsystem<UVertigyroEffectExposureSubsystem>(World);
}

void UVertigyroEffectExposureSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UWorld* const World = GetWorld();
    // In other worlds ViewExtension stays null, and the measured luminance then counts as 0.
    if (World && World->IsGameWorld())
    {
        ViewExtension = std::make_shared<FVertigyroEffectExposureViewExtension>(World);
        FSceneViewExtensions::Register(ViewExtension);
    }
}

void UVertigyroEffectExposureSubsystem::Deinitialize()
{
    ViewExtension.reset();
    Super::Deinitialize();
}

// A light once found is kept as long as it is valid, even if another becomes brighter later.
// Without one, the scan over all actors and their components runs at most once in two seconds, and
// calls in between return null.
UDirectionalLightComponent* UVertigyroEffectExposureSubsystem::FindKeyLight()
{
    if (UDirectionalLightComponent* const Known = KeyLight.Get(); IsValid(Known))
    {
        return Known;
    }
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const double Now = FPlatformTime::Seconds();
    if (LastKeyLightSearchTime >= 0.0 && Now - LastKeyLightSearchTime < KeyLightSearchIntervalSeconds)
    {
        return nullptr;
    }
    LastKeyLightSearchTime = Now;
    UDirectionalLightComponent* Brightest = nullptr;
    for (const AActor* const Actor : World->GetActors())
    {
        if (!IsValid(Actor))
        {
            continue;
        }
        for (UActorComponent* const Component : Actor->GetComponents())
        {
            UDirectionalLightComponent* const Light = Cast<UDirectionalLightComponent>(Component);
            // The negated test on the intensity also rejects NaN, which would upset the comparison
            // for the brightest light.
            if (!IsValid(Light) || !Light->IsRegistered() || !Light->IsVisible() || !(Light->Intensity > 0.0f))
            {
                continue;
            }
            // Of equal intensities the first found stays.
            if (!Brightest || Light->Intensity > Brightest->Intensity)
            {
                Brightest = Light;
            }
        }
    }
    KeyLight = Brightest;
    return Brightest;
}

float UVertigyroEffectExposureSubsystem::GetEffectEmissiveNits()
{
    const UWorld* const World = GetWorld();
    const uint64 FrameNumber = World ? World->GetFrameCounter() : 0;
    // The flag tells a result computed on frame 0 from no result at all. A changed console
    // variable or setting shows from the next frame on.
    if (bCacheValid && FrameNumber == LastFrameNumber)
    {
        return EffectEmissiveNits;
    }
    LastFrameNumber = FrameNumber;
    bCacheValid = true;
    KeyIlluminanceLux = 0.0f;
    if (const UDirectionalLightComponent* const Light = FindKeyLight(); Light && Light->Intensity > 0.0f)
    {
        const FVector Forward = Light->GetForwardVector();
        const FVector Axis = Forward.SizeSquared() < 1e-8 ? FVector::ZeroVector : Forward.GetSafeNormal();
        if (std::max({std::abs(Axis.X), std::abs(Axis.Y), std::abs(Axis.Z)}) > 0.0001)
        {
            // The downward part of the light's direction is the cosine against flat ground. A
            // 120000 lux light 30 degrees above the horizon has Z = -0.5 and gives 60000 lux; one
            // shining upward gives 0.
            KeyIlluminanceLux = Positive(static_cast<float>(-Axis.Z)) * Light->Intensity;
        }
    }
    const float Exposure = Positive(GetBrightnessFactor(World));
    const float Measured =
        CVarEffectsMeasuredFloor.GetValueOnGameThread() != 0 && ViewExtension ? ViewExtension->MeasuredLuminance : 0.0f;
    MeasuredSceneLuminanceNits = Measured;
    // The floor follows the measured luminance but stops at white ground in full daylight: with
    // factor 1, a measured 500 gives 500 and 50000 gives 38197.
    const float Floor =
        Measured > 0.0f ? std::min(Positive(Exposure * FullDaylightWhiteNits), Exposure * Measured) : 0.0f;
    // Dividing lux by pi gives the nits of white diffuse ground, so 60000 lux become about 19099.
    // The minimum of 1.5 is not scaled, so a card keeps it even with a brightness factor of 0.
    EffectEmissiveNits = std::max({Positive(KeyIlluminanceLux) * InversePi * Exposure, MinimumEffectNits, Floor});
    return EffectEmissiveNits;
}

float UVertigyroEffectExposureSubsystem::GetKeyIlluminanceLux()
{
    // Called for its side effect: it brings the stored illuminance up to the current frame.
    GetEffectEmissiveNits();
    return KeyIlluminanceLux;
}

float UVertigyroEffectExposureSubsystem::GetMeasuredSceneLuminanceNits()
{
    GetEffectEmissiveNits();
    return MeasuredSceneLuminanceNits;
}

float UVertigyroEffectExposureSubsystem::GetEmissiveNitsFor(const UWorld* World)
{
    if (UVertigyroEffectExposureSubsystem* const Subsystem = Get(World))
    {
        return Subsystem->GetEffectEmissiveNits();
    }
    // Without a subsystem there is no light to ask, so the card is lit as under 120000 lux, still
    // with the minimum applied.
    return std::max(Positive(GetBrightnessFactor(World)) * FullDaylightWhiteNits, MinimumEffectNits);
}

// A card gets the value with the minimum and the measured floor. Other materials get only the key
// light's share, which can fall to 0 at night. Without a subsystem both start from full daylight,
// about 38197 nits at factor 1.
void UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(UMaterialInstanceDynamic* Material, const UWorld* World,
                                                          bool bUnlitCard)
{
    if (!Material)
    {
        return;
    }
    float Nits = 0.0f;
    if (bUnlitCard)
    {
        Nits = GetEmissiveNitsFor(World);
    }
    else
    {
        UVertigyroEffectExposureSubsystem* const Subsystem = Get(World);
        const float Lux = Subsystem ? Subsystem->GetKeyIlluminanceLux() : FullDaylightLux;
        Nits = Positive(Lux) * InversePi * Positive(GetBrightnessFactor(World));
    }
    Material->SetScalarParameterValue(EmissiveNitsName, Nits);
}
