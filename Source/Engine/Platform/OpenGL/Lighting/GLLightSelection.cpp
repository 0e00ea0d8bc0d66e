/*
 * Chooses a frame's lights and packs them into flat arrays of four floats per light, then tells
 * which local lights can touch a given draw. Selection filters out unusable lights, sorts the rest
 * and fills the arrays in that order, so a light's index is its rank. The reach test works purely
 * on the packed arrays and returns those same indices as bits, which makes a mask valid only with
 * the light set it was computed from.
 */
#include "Platform/OpenGL/Lighting/GLLightSelection.h"

#include "Core/Math/MathUtility.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Lights/SpotLightComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The engine's light unit rules: a candela lights 1 lux at 1 m, i.e. 10000 "lux at 1 cm"; a
// unitless intensity is 1/625 candela (16 in those units); lumens spread over the light's cone.
constexpr float CandelaToShaderUnits = 100.0f * 100.0f;
constexpr float UnitlessToShaderUnits = 16.0f;
// Spot cones are drawn between these half-angles (degrees).
constexpr float MinSpotOuterDegrees = 1.0f;
constexpr float MaxSpotOuterDegrees = 89.0f;
// Lies below every real cosine, so a stored value under -1 marks a light without a cone.
constexpr float PointLightCosOuter = -2.0f;

float DegreesCos(float Degrees)
{
    return std::cos(Degrees * PI / 180.0f);
}

// Lights that are not spots get -1, the cosine of a half-angle of 180 degrees, which makes the
// lumen formula cover the full sphere.
float GetSpotCosOuter(const ULocalLightComponent& Light)
{
    const auto* const Spot = Cast<const USpotLightComponent>(&Light);
    return Spot ? DegreesCos(FMath::Clamp(Spot->OuterConeAngle, MinSpotOuterDegrees, MaxSpotOuterDegrees)) : -1.0f;
}

bool IsUsable(const ULightComponentBase& Light)
{
    const FLinearColor Color = Light.GetLightColor();
    // A NaN intensity fails the first comparison and infinity fails the second, so neither reaches
    // the sort, where NaN would break the ordering.
    return Light.Intensity > 0.0f && std::isfinite(Light.Intensity) &&
           (Color.R > 0.0f || Color.G > 0.0f || Color.B > 0.0f);
}

void Store(std::array<float, GLLightBudget::MaxLocalLights * 4>& Target, int32 Index, float X, float Y, float Z,
           float W)
{
    Target[Index * 4 + 0] = X;
    Target[Index * 4 + 1] = Y;
    Target[Index * 4 + 2] = Z;
    Target[Index * 4 + 3] = W;
}
// Whether a sphere (centre relative to the light) meets a spot light's outer cone, which the
// shaders light nothing outside of; point lights shine all round.
bool IsInSpotCone(const FGLFrameLights& Lights, int32 Index, const FVector& CenterFromLight, double Radius)
{
    const float* const Direction = &Lights.LocalDirection[static_cast<std::size_t>(Index) * 4];
    const double CosOuter = Direction[3];
    if (CosOuter < -1.0)
    {
        return true;
    }
    const double Along = FVector::DotProduct(CenterFromLight, FVector(Direction[0], Direction[1], Direction[2]));
    // The whole sphere lies behind the plane through the light at right angles to its axis, and a
    // cone under 90 degrees never crosses that plane.
    if (Along < -Radius)
    {
        return false;
    }
    // The distance from the cone's side, for a centre outside it (cones are under 90 degrees wide).
    const double FromAxis = std::sqrt(std::max(CenterFromLight.SizeSquared() - Along * Along, 0.0));
    const double SinOuter = std::sqrt(std::max(1.0 - CosOuter * CosOuter, 0.0));
    // This is the signed distance to the cone's side, negative inside. With a 45 degree cone, a
    // centre 100 along and 150 off the axis is 0.707 * 50 = 35 away, so a radius of 40 meets it.
    // Near the tip the value can fall short of the true distance, which may keep a light
    // needlessly but does not lose one.
    return CosOuter * FromAxis - SinOuter * Along <= Radius;
}
} // namespace

float GetLocalLightShaderIntensity(const ULocalLightComponent& Light)
{
    const auto* const Point = Cast<const UPointLightComponent>(&Light);
    if (Point && !Point->bUseInverseSquaredFalloff)
    {
        // An exponent falloff has no physical unit: the intensity is the brightness at the light.
        return Light.Intensity;
    }
    switch (Light.IntensityUnits)
    {
    case ELightUnits::Candelas:
    case ELightUnits::Nits:
        return Light.Intensity * CandelaToShaderUnits;
    case ELightUnits::Lumens:
        // Divides by the cone's solid angle. A 1000 lumen point light spreads over 4 pi and gives
        // about 80 candela; a spot with a 60 degree outer angle covers only pi and gives about
        // 318.
        return Light.Intensity * CandelaToShaderUnits / (2.0f * PI * (1.0f - std::max(GetSpotCosOuter(Light), -1.0f)));
    case ELightUnits::EV:
        // Each step doubles the intensity, and a value of 3 equals one candela.
        return std::exp2(Light.Intensity - 3.0f) * CandelaToShaderUnits;
    default:
        return Light.Intensity * UnitlessToShaderUnits;
    }
}

FGLFrameLights SelectFrameLights(const FRenderScene& Scene, const FVector& CameraLocation)
{
    FGLFrameLights Lights;

    std::vector<const UDirectionalLightComponent*> Directional;
    for (const UDirectionalLightComponent* const Light : Scene.DirectionalLights)
    {
        if (Light && IsUsable(*Light))
        {
            Directional.push_back(Light);
        }
    }
    // The sort is stable so that equally bright lights keep their scene order and the key light
    // does not swap between frames. Only Intensity counts here; colour does not.
    std::stable_sort(Directional.begin(), Directional.end(),
                     [](const auto* A, const auto* B) { return A->Intensity > B->Intensity; });
    for (const UDirectionalLightComponent* const Light : Directional)
    {
        const FVector Direction = Light->GetDirection().GetSafeNormal();
        if (Direction.IsNearlyZero())
        {
            continue;
        }
        const FVector TowardsLight = -Direction;
        const FLinearColor Color = Light->GetLightColor() * Light->Intensity;
        // The first light with a usable direction becomes the key light, which after the sort is
        // the brightest such light. Its colour is kept without the intensity, unlike the packed
        // colour.
        if (!Lights.bHasKeyLight)
        {
            Lights.bHasKeyLight = true;
            Lights.KeyDirection = TowardsLight;
            Lights.KeyIlluminanceLux = Light->Intensity;
            Lights.KeyColor = Light->GetLightColor();
        }
        if (Lights.NumDirectional == GLLightBudget::MaxDirectionalLights)
        {
            continue;
        }
        const int32 Index = Lights.NumDirectional++;
        Lights.DirectionalDirection[Index * 4 + 0] = static_cast<float>(TowardsLight.X);
        Lights.DirectionalDirection[Index * 4 + 1] = static_cast<float>(TowardsLight.Y);
        Lights.DirectionalDirection[Index * 4 + 2] = static_cast<float>(TowardsLight.Z);
        Lights.DirectionalColor[Index * 4 + 0] = Color.R;
        Lights.DirectionalColor[Index * 4 + 1] = Color.G;
        Lights.DirectionalColor[Index * 4 + 2] = Color.B;
    }

    struct FCandidate
    {
        const ULocalLightComponent* Light;
        double DistanceSquared;
    };
    std::vector<FCandidate> Candidates;
    for (const ULocalLightComponent* const Light : Scene.LocalLights)
    {
        if (Light && IsUsable(*Light) && Light->AttenuationRadius > 0.0f)
        {
            Candidates.push_back({Light, FVector::DistSquared(Light->GetComponentLocation(), CameraLocation)});
        }
    }
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [](const FCandidate& A, const FCandidate& B) { return A.DistanceSquared < B.DistanceSquared; });
    // The size is made signed before subtracting, because an unsigned 3 - 16 would wrap to a huge
    // number instead of being raised to 0.
    Lights.NumDroppedLocal = std::max(0, static_cast<int32>(Candidates.size()) - GLLightBudget::MaxLocalLights);
    for (const FCandidate& Candidate : Candidates)
    {
        if (Lights.NumLocal == GLLightBudget::MaxLocalLights)
        {
            break;
        }
        const ULocalLightComponent& Light = *Candidate.Light;
        const int32 Index = Lights.NumLocal++;
        // Subtracting before narrowing to float keeps positions near the camera precise even far
        // from the world origin.
        const FVector Position = Light.GetComponentLocation() - CameraLocation;
        Store(Lights.LocalPositionRadius, Index, static_cast<float>(Position.X), static_cast<float>(Position.Y),
              static_cast<float>(Position.Z), Light.AttenuationRadius);

        const auto* const Point = Cast<const UPointLightComponent>(&Light);
        const bool bInverseSquared = !Point || Point->bUseInverseSquaredFalloff;
        // The exponent is kept above zero because a stored 0 means inverse-squared falloff. Point
        // is not null on the second branch.
        const float FalloffExponent = bInverseSquared ? 0.0f : std::max(Point->LightFalloffExponent, 1e-3f);
        const FLinearColor Color = Light.GetLightColor() * GetLocalLightShaderIntensity(Light);
        Store(Lights.LocalColor, Index, Color.R, Color.G, Color.B, FalloffExponent);

        const FVector Direction = Light.GetDirection().GetSafeNormal();
        const auto* const Spot = Cast<const USpotLightComponent>(&Light);
        float CosOuter = PointLightCosOuter;
        float InvConeRange = 0.0f;
        if (Spot)
        {
            const float Outer = FMath::Clamp(Spot->OuterConeAngle, MinSpotOuterDegrees, MaxSpotOuterDegrees);
            // The inner angle may not exceed the outer one, or the range below would turn
            // negative.
            const float Inner = FMath::Clamp(Spot->InnerConeAngle, 0.0f, Outer);
            CosOuter = DegreesCos(Outer);
            // An outer angle of 60 and an inner of 30 give 1 / (0.866 - 0.5) = 2.73. Equal angles
            // would divide by zero; the floor yields 10000 instead, a practically hard edge.
            InvConeRange = 1.0f / std::max(DegreesCos(Inner) - CosOuter, 1e-4f);
        }
        Store(Lights.LocalDirection, Index, static_cast<float>(Direction.X), static_cast<float>(Direction.Y),
              static_cast<float>(Direction.Z), CosOuter);
        Store(Lights.LocalSpot, Index, InvConeRange, FMath::Clamp(Light.InverseExposureBlend, 0.0f, 1.0f), 0.0f, 0.0f);
    }
    return Lights;
}

uint32 GetLocalLightsReaching(const FGLFrameLights& Lights, const FVector& CenterFromCamera, double Radius,
                              const FVector& Extent)
{
    // One bit per light needs MaxLocalLights to stay at 32 or below.
    uint32 Mask = 0;
    for (int32 Index = 0; Index < Lights.NumLocal; ++Index)
    {
        const float* const Light = &Lights.LocalPositionRadius[static_cast<std::size_t>(Index) * 4];
        const FVector Position(Light[0], Light[1], Light[2]);
        const double LightRadius = Light[3];
        const double Reach = LightRadius + Radius;
        // The cheap sphere test comes first; bounds that merely touch count as out of reach.
        if (FVector::DistSquared(Position, CenterFromCamera) >= Reach * Reach)
        {
            continue;
        }
        const FVector Offset = Position - CenterFromCamera;
        const auto Outside = [](double Along, double HalfSize) { return std::max(std::abs(Along) - HalfSize, 0.0); };
        // Gap is the shortest offset from the box to the light, zero on an axis where the light
        // lies within the box. For ground of half-size 1000 x 1000 x 10 and a light 500 above its
        // centre with radius 300, the spheres overlap, but the gap of 490 rules the light out.
        const FVector Gap(Outside(Offset.X, Extent.X), Outside(Offset.Y, Extent.Y), Outside(Offset.Z, Extent.Z));
        // Offset points from the draw to the light, so it is negated for the cone test, which
        // measures from the light.
        if (Gap.SizeSquared() < LightRadius * LightRadius && IsInSpotCone(Lights, Index, -Offset, Radius))
        {
            Mask |= 1u << Index;
        }
    }
    return Mask;
}
