#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

struct FGLFrameLights;

// The simple sky: a zenith, a horizon and a ground colour blended along the view ray, a sun disc,
// and the ambient light that sky gives surfaces. Brightness follows the key directional light
// (its illuminance and height) and the day-and-night collection's NightBlend; a world without a
// directional light gets the engine's reference daylight of 120000 lux from high in the sky.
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
};

namespace GLSkyModel
{
inline constexpr float ReferenceDaylightLux = 120000.0f;

// MaxSunDiscNits bounds the disc so its pre-exposed value stays inside half-float range.
FGLSkyState Compute(const FGLFrameLights& Lights, float NightBlend, float MaxSunDiscNits);
} // namespace GLSkyModel
