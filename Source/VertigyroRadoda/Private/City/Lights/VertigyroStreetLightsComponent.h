#pragma once

#include "City/Model/CityStreetLightSpot.h"
#include "World/SceneComponent.h"

#include <vector>

// Turns the city's street lamps into spot lights at night.
class UVertigyroStreetLightsComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroStreetLightsComponent, USceneComponent)

    // Set from the city's street-light setting at each rebuild; false shows no light.
    bool bEnabled = true;

    // Takes the spots over, leaving the caller's array empty. The spot lights are not built yet.
    void SetStreetLights(std::vector<FCityStreetLightSpot>&& Spots);
    const std::vector<FCityStreetLightSpot>& GetStreetLights() const { return StreetLightSpots; }

private:
    std::vector<FCityStreetLightSpot> StreetLightSpots;
};
