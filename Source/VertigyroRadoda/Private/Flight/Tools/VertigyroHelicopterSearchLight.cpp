// The searchlight under the nose.
#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Lights/SpotLightComponent.h"

#include <algorithm>

namespace
{
constexpr float MinBeamLengthCm = 100.0f;
constexpr float MinBeamWidthCm = 20.0f;
constexpr float MinOuterConeDeg = 2.0f;
constexpr float MaxOuterConeDeg = 80.0f;
constexpr float InnerConeShare = 0.45f;
constexpr float MinInnerConeDeg = 1.0f;
} // namespace

void AVertigyroHelicopterPawn::ApplySearchLightSettings()
{
    if (!SearchLightComponent)
    {
        return;
    }
    // The beam's far end is as wide as BeamWidth.
    const float Length = std::max(SearchLightBeamLengthCm, MinBeamLengthCm);
    const float Width = std::max(SearchLightBeamWidthCm, MinBeamWidthCm);
    const float Outer =
        std::clamp(FMath::RadiansToDegrees(FMath::Atan2(Width * 0.5f, Length)), MinOuterConeDeg, MaxOuterConeDeg);
    SearchLightComponent->SetOuterConeAngle(Outer);
    SearchLightComponent->SetInnerConeAngle(std::max(InnerConeShare * Outer, MinInnerConeDeg));
    // The intensity is a unitless one (1/625 candela), the scale it was tuned in: the light cancels
    // the camera's exposure, so read as candelas it would burn the lit spot out to white.
    SearchLightComponent->SetIntensityUnits(ELightUnits::Unitless);
    SearchLightComponent->SetIntensity(SearchLightIntensity);
    SearchLightComponent->SetInverseExposureBlend(SearchLightExposureCompensation);
    SearchLightComponent->SetAttenuationRadius(std::max(SearchLightRangeCm, Length));
    SearchLightComponent->SetLightColor(SearchLightBeamColor);
    SearchLightComponent->SetIndirectLightingIntensity(SearchLightIndirectLightingIntensity);
}

void AVertigyroHelicopterPawn::UpdateSearchLight(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
