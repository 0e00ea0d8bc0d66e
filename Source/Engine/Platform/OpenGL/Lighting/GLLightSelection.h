#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

#include <array>

struct FRenderScene;
class ULocalLightComponent;

// How many lights one frame draws. Every lit pixel loops over the chosen lights, so the budget is
// fixed and small; when a scene holds more, the ones nearest the camera win.
namespace GLLightBudget
{
inline constexpr int32 MaxDirectionalLights = 2;
inline constexpr int32 MaxLocalLights = 16;
} // namespace GLLightBudget

// The lights of one frame, packed as the shaders read them (see Content/Shaders/Common.glsl).
// Positions are relative to the camera; everything is in the engine's frame.
struct FGLFrameLights
{
    int32 NumDirectional = 0;
    // xyz: unit vector towards the light; w: unused.
    std::array<float, GLLightBudget::MaxDirectionalLights * 4> DirectionalDirection{};
    // rgb: linear colour times illuminance in lux.
    std::array<float, GLLightBudget::MaxDirectionalLights * 4> DirectionalColor{};

    int32 NumLocal = 0;
    // xyz: position relative to the camera (cm); w: attenuation radius (cm).
    std::array<float, GLLightBudget::MaxLocalLights * 4> LocalPositionRadius{};
    // rgb: linear colour times intensity, in lux at 1 cm for inverse-squared lights and in lux for
    // the others; w: falloff exponent, 0 for inverse-squared falloff.
    std::array<float, GLLightBudget::MaxLocalLights * 4> LocalColor{};
    // xyz: the direction the light shines (spot lights); w: cosine of the outer cone, -2 for a
    // point light.
    std::array<float, GLLightBudget::MaxLocalLights * 4> LocalDirection{};
    // x: 1 / (cos inner - cos outer); y: inverse exposure blend; zw: unused.
    std::array<float, GLLightBudget::MaxLocalLights * 4> LocalSpot{};

    // The brightest directional light (the sun, normally): towards the light, and lux.
    FVector KeyDirection = FVector(0.0, 0.0, 1.0);
    float KeyIlluminanceLux = 0.0f;
    FLinearColor KeyColor = FLinearColor::White;
    bool bHasKeyLight = false;
    // Lights that were left out for the budget.
    int32 NumDroppedLocal = 0;
};

// The local light's intensity as the shaders take it: lux at 1 cm (candela x 10000) for
// inverse-squared lights; the plain brightness for lights with an exponent falloff.
float GetLocalLightShaderIntensity(const ULocalLightComponent& Light);

// Picks the frame's lights: directional lights brightest first, local lights nearest the camera
// first (scene order breaks ties), each list cut to its budget. Lights without intensity or
// colour, or with no reach, are left out.
FGLFrameLights SelectFrameLights(const FRenderScene& Scene, const FVector& CameraLocation);

// The frame's local lights (bit i: light i) whose reach meets a draw's bounds: the sphere round
// it and the box (half-size Extent, axis-aligned) round it, both centred on CenterFromCamera,
// and for a spot light, the sphere meets its outer cone.
// Each pixel pays for every light in the mask whether or not the light reaches it, so a flat
// run of ground leaves out the lights its sphere meets only high above it.
uint32 GetLocalLightsReaching(const FGLFrameLights& Lights, const FVector& CenterFromCamera, double Radius,
                              const FVector& Extent);
