#pragma once

#include "World/SceneComponent.h"

// Turns the city's street lamps into spot lights at night.
class UVertigyroStreetLightsComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroStreetLightsComponent, USceneComponent)

    // Set from the city's street-light setting at each rebuild.
    bool bEnabled = true;
};
