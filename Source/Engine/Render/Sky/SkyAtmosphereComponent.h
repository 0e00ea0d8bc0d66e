#pragma once

#include "Core/Math/Color.h"
#include "World/Components/SceneComponent.h"

// How a sky looks: its colours and how bright the sun makes it. The defaults are the back ends'
// fixed simple sky.
struct FSkyAtmosphereLook
{
    FLinearColor ZenithColor = FLinearColor(0.12f, 0.30f, 0.95f);
    FLinearColor HorizonColor = FLinearColor(0.50f, 0.66f, 0.95f);
    // The horizon while the sun is low.
    FLinearColor SunsetHorizonColor = FLinearColor(1.00f, 0.55f, 0.30f);
    // Sky luminance per lux of sunlight.
    float ZenithNitsPerLux = 0.05f;
    float HorizonNitsPerLux = 0.07f;
    // The sky without sun or moon, nits and colour.
    float NightSkyLuminanceNits = 0.08f;
    FLinearColor NightSkyColor = FLinearColor(0.30f, 0.38f, 0.60f);
    // Reflectance of the ground below the horizon.
    float GroundAlbedo = 0.18f;
};

// The sky a world draws behind everything. Without one a back end draws its own fixed daylight
// sky; with one the sky is lit by the scene's key directional light alone, so it goes dark when
// that sun sets.
class USkyAtmosphereComponent : public USceneComponent
{
    DECLARE_CLASS(USkyAtmosphereComponent, USceneComponent)

    FSkyAtmosphereLook Look;
};
