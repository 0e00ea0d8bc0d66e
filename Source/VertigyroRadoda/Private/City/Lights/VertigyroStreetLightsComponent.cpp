#include "City/Lights/VertigyroStreetLightsComponent.h"

IMPLEMENT_CLASS(UVertigyroStreetLightsComponent);

void UVertigyroStreetLightsComponent::SetStreetLights(std::vector<FCityStreetLightSpot>&& Spots)
{
    StreetLightSpots = std::move(Spots);
    Spots.clear();
}
