#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

struct FGLFrameLights;
class USkyAtmosphereComponent;
class UMoonDiscComponent;
class UStarFieldComponent;

// The sky: a zenith, a horizon and a ground colour blended along the view ray, a sun disc, the
// moon and the stars, and the ambient light that sky gives surfaces. Brightness follows the key
// directional light (its illuminance and height) and the day-and-night collection's NightBlend.
// The colours are the world's sky component's; without one the fixed simple sky stands in, and a
// world without a directional light gets the engine's reference daylight of 120000 lux from high
// in the sky. With a sky component the sun alone lights it: after sunset only the night sky,
// moon and stars remain.
struct FGLSkyState
{
    // Radiance, nits.
    FLinearColor Zenith;
    FLinearColor Horizon;
    FLinearColor Ground;
    FLinearColor SunDisc;
    FVector SunDirection = FVector(0.0, 0.0, 1.0);
    float SunDiscCos = 1.0f;
    // Irradiance (lux) the sky and the lit ground give surfaces facing up and facing down.
    FLinearColor AmbientUpper;
    FLinearColor AmbientLower;
    // 0 at night, 1 in full day.
    float DayAmount = 1.0f;
    // The moon disc (towards it), its radiance (nits) and the cosine of its angular radius; no
    // radiance without a moon.
    FVector MoonDirection = FVector(0.0, 0.0, 1.0);
    FLinearColor MoonRadiance;
    float MoonDiscCos = 1.0f;
    // Engine world directions into the star field's frame (rows), the brightest star's radiance
    // (0 without stars) and the fraction of sky cells holding one.
    float StarRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float StarNits = 0.0f;
    float StarDensity = 0.0f;
};

namespace GLSkyModel
{
inline constexpr float ReferenceDaylightLux = 120000.0f;

// MaxSunDiscNits bounds the disc so its pre-exposed value stays inside half-float range.
FGLSkyState Compute(const FGLFrameLights& Lights, float NightBlend, float MaxSunDiscNits,
                    const USkyAtmosphereComponent* SkyComponent = nullptr);
// Adds the moon disc (its element-0 material's "Brightness") and the stars (dimmed by
// "MagnitudeOffset" magnitudes); either may be null.
void AddCelestialBodies(FGLSkyState& Sky, const UMoonDiscComponent* Moon, const UStarFieldComponent* Stars,
                        float MaxDiscNits);
} // namespace GLSkyModel
