/*
 * Builds the sky in two steps. Compute makes a fresh state from the key light, the night blend and
 * either the sky component's look or a default one. AddCelestialBodies then fills in the moon and
 * star fields of that state from their components and material parameters, leaving the rest alone,
 * so it has to run after Compute. Nothing is kept between calls.
 */
#include "Platform/OpenGL/Lighting/GLSkyModel.h"

#include "Core/Math/MathUtility.h"
#include "Platform/OpenGL/Lighting/GLLightSelection.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "Render/Sky/SkyAtmosphereComponent.h"
#include "Render/Sky/StarFieldComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half the sun's angular diameter.
constexpr float SunRadiusRadians = 0.0047f;

// The fixed simple sky, for worlds without a sky component.
const FSkyAtmosphereLook SimpleSky;

float SmoothStep(float Edge0, float Edge1, float X)
{
    const float T = FMath::Clamp((X - Edge0) / (Edge1 - Edge0), 0.0f, 1.0f);
    return T * T * (3.0f - 2.0f * T);
}

FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float Alpha)
{
    return A + (B - A) * Alpha;
}

float ReadScalar(const UMeshComponent& Component, const char* Name, float Fallback)
{
    const UMaterialInterface* const Material = Component.GetMaterial(0);
    float Value = Fallback;
    if (Material && Material->GetScalarParameterValue(FName(Name), Value) && std::isfinite(Value))
    {
        return Value;
    }
    // Returns Fallback rather than Value, which a failed or non-finite read may have changed.
    return Fallback;
}
} // namespace

namespace GLSkyModel
{
FGLSkyState Compute(const FGLFrameLights& Lights, float NightBlend, float MaxSunDiscNits,
                    const USkyAtmosphereComponent* SkyComponent)
{
    const FSkyAtmosphereLook& Atmosphere = SkyComponent ? SkyComponent->Look : SimpleSky;
    FGLSkyState Sky;
    const float SunHeight = Lights.bHasKeyLight ? static_cast<float>(Lights.KeyDirection.Z) : 0.7f;
    const float FallbackLux = SkyComponent ? 0.0f : ReferenceDaylightLux;
    const float ReferenceLux = Lights.bHasKeyLight ? Lights.KeyIlluminanceLux : FallbackLux;
    const FLinearColor SunColor = Lights.bHasKeyLight ? Lights.KeyColor : FLinearColor::White;
    Sky.SunDirection = Lights.bHasKeyLight ? Lights.KeyDirection : FVector(0.5, 0.2, 0.7).GetSafeNormal();
    // At a height of 0.04 the ramp is halfway: T = 0.16 / 0.32 = 0.5, which also smooths to 0.5.
    Sky.DayAmount = SmoothStep(-0.12f, 0.2f, SunHeight) * (1.0f - FMath::Clamp(NightBlend, 0.0f, 1.0f));

    const float DayLux = ReferenceLux * Sky.DayAmount;
    const FLinearColor HorizonTint =
        Lerp(Atmosphere.SunsetHorizonColor, Atmosphere.HorizonColor, SmoothStep(0.0f, 0.35f, SunHeight));
    const FLinearColor Night = Atmosphere.NightSkyColor * std::max(Atmosphere.NightSkyLuminanceNits, 0.0f);
    Sky.Zenith = Atmosphere.ZenithColor * (DayLux * Atmosphere.ZenithNitsPerLux) + Night;
    Sky.Horizon = HorizonTint * (DayLux * Atmosphere.HorizonNitsPerLux) + Night;
    const float SunOnGroundLux = DayLux * std::max(SunHeight, 0.0f);
    const FLinearColor SkyIrradiance = (Sky.Zenith + Sky.Horizon) * (0.5f * PI);
    // Albedo over pi turns the irradiance reaching the ground into the radiance it reflects evenly
    // in all directions; multiplying by pi below turns that back into irradiance for surfaces
    // facing down.
    Sky.Ground = (SunColor * SunOnGroundLux + SkyIrradiance) * (Atmosphere.GroundAlbedo * INV_PI);
    Sky.AmbientUpper = SkyIrradiance;
    Sky.AmbientLower = Sky.Ground * PI;

    Sky.SunDiscCos = std::cos(SunRadiusRadians);
    const float SunSolidAngle = PI * SunRadiusRadians * SunRadiusRadians;
    const float DiscNits = std::min(DayLux / SunSolidAngle, std::max(MaxSunDiscNits, 0.0f));
    // The disc stays until the sun's centre is about 1.1 degrees below the horizon, then is cut to
    // black.
    Sky.SunDisc = SunColor * (SunHeight > -0.02f ? DiscNits : 0.0f);
    Sky.Zenith.A = Sky.Horizon.A = Sky.Ground.A = Sky.SunDisc.A = 1.0f;
    Sky.AmbientUpper.A = Sky.AmbientLower.A = 1.0f;
    return Sky;
}

void AddCelestialBodies(FGLSkyState& Sky, const UMoonDiscComponent* Moon, const UStarFieldComponent* Stars,
                        float MaxDiscNits)
{
    if (Moon)
    {
        // The upper limit is raised to at least 0 because std::clamp needs ordered bounds. A
        // material without the parameter reads as 0, leaving a black moon.
        const float Nits = std::clamp(ReadScalar(*Moon, "Brightness", 0.0f), 0.0f, std::max(MaxDiscNits, 0.0f));
        Sky.MoonDirection = Moon->GetForwardVector();
        Sky.MoonRadiance = Moon->DiscColor * Nits;
        Sky.MoonRadiance.A = 1.0f;
        Sky.MoonDiscCos = std::cos(FMath::DegreesToRadians(std::max(Moon->AngularDiameterDegrees, 0.0f) * 0.5f));
    }
    if (Stars)
    {
        const float Offset = ReadScalar(*Stars, "MagnitudeOffset", 0.0f);
        // Five magnitudes are a factor of 100 in brightness, so an offset of 2.5 leaves a tenth
        // and a negative offset brightens the stars.
        Sky.StarNits = std::max(Stars->BrightestStarNits, 0.0f) * std::pow(10.0f, -0.4f * Offset);
        Sky.StarDensity = std::clamp(Stars->Density, 0.0f, 1.0f);
        const FQuat Rotation = Stars->GetComponentQuat();
        // Each row holds one of the star field's axes in world space, so a matrix product with a
        // world direction takes its dot product with each axis and gives the direction in the star
        // field's frame.
        const FVector Axes[3] = {Rotation.GetForwardVector(), Rotation.GetRightVector(), Rotation.GetUpVector()};
        for (int32 Row = 0; Row < 3; ++Row)
        {
            Sky.StarRotation[Row * 3 + 0] = static_cast<float>(Axes[Row].X);
            Sky.StarRotation[Row * 3 + 1] = static_cast<float>(Axes[Row].Y);
            Sky.StarRotation[Row * 3 + 2] = static_cast<float>(Axes[Row].Z);
        }
    }
}
} // namespace GLSkyModel
