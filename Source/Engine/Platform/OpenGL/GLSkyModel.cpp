/*
 * Works out one frame's sky without keeping any state between calls. The key light's height and
 * the night blend give a day amount that scales the light's illuminance; zenith and horizon are
 * coloured from the result, the ground is lit by sun and sky together, and the ambient terms are
 * taken from those three. The lights must already be selected, since a missing key light switches
 * to fixed daylight values.
 */
#include "Platform/OpenGL/GLSkyModel.h"

#include "Core/Math/MathUtility.h"
#include "Platform/OpenGL/GLLightSelection.h"

#include <algorithm>
#include <cmath>

namespace
{
// Luminance of the clear sky per lux of sunlight, at the zenith and at the horizon.
constexpr float ZenithNitsPerLux = 0.05f;
constexpr float HorizonNitsPerLux = 0.07f;
// Moonless night sky, nits.
constexpr float NightSkyNits = 0.08f;
constexpr float GroundAlbedo = 0.18f;
// Half the sun's angular diameter.
constexpr float SunRadiusRadians = 0.0047f;

const FLinearColor DayZenithColor(0.12f, 0.30f, 0.95f);
const FLinearColor DayHorizonColor(0.50f, 0.66f, 0.95f);
const FLinearColor SunsetHorizonColor(1.00f, 0.55f, 0.30f);
const FLinearColor NightColor(0.30f, 0.38f, 0.60f);

float SmoothStep(float Edge0, float Edge1, float X)
{
    const float T = FMath::Clamp((X - Edge0) / (Edge1 - Edge0), 0.0f, 1.0f);
    return T * T * (3.0f - 2.0f * T);
}

FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float Alpha)
{
    return A + (B - A) * Alpha;
}
} // namespace

namespace GLSkyModel
{
FGLSkyState Compute(const FGLFrameLights& Lights, float NightBlend, float MaxSunDiscNits)
{
    FGLSkyState Sky;
    const float SunHeight = Lights.bHasKeyLight ? static_cast<float>(Lights.KeyDirection.Z) : 0.7f;
    const float ReferenceLux = Lights.bHasKeyLight ? Lights.KeyIlluminanceLux : ReferenceDaylightLux;
    const FLinearColor SunColor = Lights.bHasKeyLight ? Lights.KeyColor : FLinearColor::White;
    Sky.SunDirection = Lights.bHasKeyLight ? Lights.KeyDirection : FVector(0.5, 0.2, 0.7).GetSafeNormal();
    // A sun exactly on the horizon gives T = 0.12 / 0.32 = 0.375, so about 0.32 of the day remains
    // before NightBlend is applied.
    Sky.DayAmount = SmoothStep(-0.12f, 0.2f, SunHeight) * (1.0f - FMath::Clamp(NightBlend, 0.0f, 1.0f));

    const float DayLux = ReferenceLux * Sky.DayAmount;
    const FLinearColor HorizonTint = Lerp(SunsetHorizonColor, DayHorizonColor, SmoothStep(0.0f, 0.35f, SunHeight));
    const FLinearColor Night = NightColor * NightSkyNits;
    Sky.Zenith = DayZenithColor * (DayLux * ZenithNitsPerLux) + Night;
    Sky.Horizon = HorizonTint * (DayLux * HorizonNitsPerLux) + Night;
    const float SunOnGroundLux = DayLux * std::max(SunHeight, 0.0f);
    // Averages the two radiances and multiplies by pi, the irradiance of a uniform sky.
    const FLinearColor SkyIrradiance = (Sky.Zenith + Sky.Horizon) * (0.5f * PI);
    Sky.Ground = (SunColor * SunOnGroundLux + SkyIrradiance) * (GroundAlbedo * INV_PI);
    Sky.AmbientUpper = SkyIrradiance;
    Sky.AmbientLower = Sky.Ground * PI;

    Sky.SunDiscCos = std::cos(SunRadiusRadians);
    const float SunSolidAngle = PI * SunRadiusRadians * SunRadiusRadians;
    // Spreading 120000 lux over the tiny disc gives about 1.7 billion nits, so by day the limit
    // usually decides.
    const float DiscNits = std::min(DayLux / SunSolidAngle, std::max(MaxSunDiscNits, 0.0f));
    Sky.SunDisc = SunColor * (SunHeight > -0.02f ? DiscNits : 0.0f);
    Sky.Zenith.A = Sky.Horizon.A = Sky.Ground.A = Sky.SunDisc.A = 1.0f;
    Sky.AmbientUpper.A = Sky.AmbientLower.A = 1.0f;
    return Sky;
}
} // namespace GLSkyModel
