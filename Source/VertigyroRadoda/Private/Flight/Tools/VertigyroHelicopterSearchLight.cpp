// The searchlight under the nose.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Lights/SpotLightComponent.h"

void AVertigyroHelicopterPawn::ApplySearchLightSettings()
{
    if (!SearchLightComponent)
    {
        return;
    }
    SearchLightComponent->SetIntensity(SearchLightIntensity);
    SearchLightComponent->SetAttenuationRadius(SearchLightRangeCm);
    SearchLightComponent->SetLightColor(SearchLightBeamColor);
    SearchLightComponent->SetInverseExposureBlend(SearchLightExposureCompensation);
    SearchLightComponent->SetIndirectLightingIntensity(SearchLightIndirectLightingIntensity);
}

void AVertigyroHelicopterPawn::UpdateSearchLight(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
