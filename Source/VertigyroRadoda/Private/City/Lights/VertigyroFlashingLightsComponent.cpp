#include "City/Lights/VertigyroFlashingLightsComponent.h"

#include "Core/Config/ConfigCacheIni.h"

#include <cmath>

IMPLEMENT_CLASS(UVertigyroFlashingLightsComponent);

void UVertigyroFlashingLightsComponent::SetLights(std::vector<FVertigyroFlashingLight>&& InLights)
{
    Lights = std::move(InLights);
    InLights.clear();
}

void UVertigyroFlashingLightsComponent::ClearLights()
{
    Lights.clear();
}

void UVertigyroFlashingLightsComponent::TickLights(double WorldTimeSeconds)
{
    (void)WorldTimeSeconds;
}

void UVertigyroFlashingLightsComponent::SetIntensityScale(float Scale)
{
    if (!GConfig || GGameUserSettingsIni.empty())
    {
        return;
    }
    const float Stored = std::isfinite(Scale) && Scale > 0.0f ? Scale : 0.0f;
    GConfig->SetFloat("Vertigyro.FlashingLights", "IntensityScale", Stored, GGameUserSettingsIni);
    GConfig->Flush(false, GGameUserSettingsIni);
}
