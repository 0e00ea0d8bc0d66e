#pragma once

#include "Core/Math/Vector.h"
#include "Object/ObjectGlobals.h"

enum class EAttenuationShape : uint8
{
    Sphere,
};

enum class EAttenuationDistanceModel : uint8
{
    Linear,
};

// How a positional sound fades and pans. The engine models the sphere shape with a linear
// falloff: full volume inside the radius (AttenuationShapeExtents.X), down to silence
// FalloffDistance further out. With bAttenuate off the distance changes nothing: the source only
// pans. Occlusion, low-pass and reverb send are accepted and not modelled.
struct FSoundAttenuationSettings
{
    bool bAttenuate = true;
    bool bSpatialize = true;
    bool bAttenuateWithLPF = false;
    bool bEnableOcclusion = false;
    bool bEnableReverbSend = true;
    EAttenuationShape AttenuationShape = EAttenuationShape::Sphere;
    EAttenuationDistanceModel DistanceAlgorithm = EAttenuationDistanceModel::Linear;
    FVector AttenuationShapeExtents = FVector(400.0, 0.0, 0.0);
    float FalloffDistance = 3600.0f;

    // The distance gain at DistanceCm from the listener, 0..1.
    float EvaluateDistanceGain(double DistanceCm) const;
};

class USoundAttenuation : public UObject
{
    DECLARE_CLASS(USoundAttenuation, UObject)

    FSoundAttenuationSettings Attenuation;
};
