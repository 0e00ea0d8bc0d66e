#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "OriginalData/VertigyroFlashingLight.h"
#include "World/SceneComponent.h"

#include <vector>

// Draws the blinking lights of the meshes its owner placed and lights the nearest ones. It does
// not tick: its owner hands it the lights and calls TickLights every frame with the world time.
class UVertigyroFlashingLightsComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroFlashingLightsComponent, USceneComponent)

    // Point light intensity before scaling (unitless).
    float PointLightIntensity = 12.0f;
    // Multiplies PointLightIntensity.
    float PointLightIntensityScale = 0.02f;
    float PointLightAttenuationRadiusCm = 1200.0f;

    // Takes the lights over, leaving the caller's array empty.
    void SetLights(std::vector<FVertigyroFlashingLight>&& InLights);
    void ClearLights();
    const std::vector<FVertigyroFlashingLight>& GetLights() const { return Lights; }

    // The blink cycle at this world time. The cards and point lights are not drawn yet.
    void TickLights(double WorldTimeSeconds);

    // Keeps the player's light scale as "IntensityScale" of [Vertigyro.FlashingLights] in the user
    // settings file (a negative or non-finite scale as 0) and flushes it; no component changes.
    static void SetIntensityScale(float Scale);

private:
    std::vector<FVertigyroFlashingLight> Lights;
};
