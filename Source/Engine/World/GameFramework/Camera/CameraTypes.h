#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

// What a camera sees: enough for the renderer and the audio listener.
struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    // Horizontal field of view in degrees.
    float FOV = 90.0f;
    float AspectRatio = 1.33333333f;
    bool bConstrainAspectRatio = false;
    float OrthoWidth = 512.0f;
    bool bOrthographic = false;
};

// How a view target change blends from the old view to the new one.
enum EViewTargetBlendFunction : uint8
{
    VTBlend_Linear,
    VTBlend_Cubic,
    VTBlend_EaseIn,
    VTBlend_EaseOut,
    VTBlend_EaseInOut,
    VTBlend_PreBlended,
};

struct FViewTargetTransitionParams
{
    float BlendTime = 0.0f;
    EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
    float BlendExp = 2.0f;
    // Keeps the outgoing view frozen instead of following its target during the blend.
    bool bLockOutgoing = false;

    // Blend weight of the new view at Alpha (0..1) through the blend.
    float GetBlendAlpha(float TimePct) const;
};
