/*
 * Holds the city's flashing lights: each new list is moved in and replaces the old one whole,
 * leaving the caller's vector empty.
 */
#include "City/Actor/VertigyroFlashingLightsComponent.h"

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
