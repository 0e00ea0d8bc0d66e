/*
 * Turns listener distance into a gain.
 */
#include "Audio/SoundAttenuation.h"

#include <algorithm>

IMPLEMENT_CLASS(USoundAttenuation);

float FSoundAttenuationSettings::EvaluateDistanceGain(double DistanceCm) const
{
    if (!bAttenuate)
    {
        return 1.0f;
    }
    const double Radius = std::max(0.0, AttenuationShapeExtents.X);
    if (DistanceCm <= Radius)
    {
        return 1.0f;
    }
    // A hard edge at the radius, which also avoids dividing by zero below.
    if (FalloffDistance <= 0.0f)
    {
        return 0.0f;
    }
    // With radius 400 and falloff 3600, distance 2200 gives 0.5.
    return static_cast<float>(std::clamp(1.0 - (DistanceCm - Radius) / FalloffDistance, 0.0, 1.0));
}
