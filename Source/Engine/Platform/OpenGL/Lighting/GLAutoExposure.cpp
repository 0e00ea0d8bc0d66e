/*
 * Keeps one adapted luminance and derives the exposure from it, so both change together in
 * SetAdapted. Key light guesses apply until a valid measurement arrives; the first one replaces
 * the guess outright, and later ones pull the value along in log2 steps.
 */
#include "Platform/OpenGL/Lighting/GLAutoExposure.h"

#include "Core/Math/MathUtility.h"

#include <cmath>

namespace
{
// A white diffuse surface under the key light, guessed to average out at about this fraction.
constexpr float GuessedSceneAlbedo = 0.35f;
constexpr float InvPi = 0.31830987f;
} // namespace

void FGLAutoExposure::SetAdapted(float Nits)
{
    AdaptedNits = FMath::Clamp(Nits, MinAdaptedNits, MaxAdaptedNits);
    Exposure = MiddleGrey / AdaptedNits;
}

void FGLAutoExposure::GuessFromKeyLight(float KeyIlluminanceLux)
{
    if (bHasMeasurement)
    {
        return;
    }
    const float Lux = std::isfinite(KeyIlluminanceLux) && KeyIlluminanceLux > 0.0f ? KeyIlluminanceLux : 0.0f;
    SetAdapted(Lux * InvPi * GuessedSceneAlbedo);
}

void FGLAutoExposure::AddMeasurement(float AverageLuminanceNits, float DeltaSeconds)
{
    if (!std::isfinite(AverageLuminanceNits) || AverageLuminanceNits <= 0.0f)
    {
        return;
    }
    MeasuredNits = AverageLuminanceNits;
    if (!bHasMeasurement)
    {
        bHasMeasurement = true;
        SetAdapted(AverageLuminanceNits);
        return;
    }
    const float Target = FMath::Clamp(AverageLuminanceNits, MinAdaptedNits, MaxAdaptedNits);
    const float CurrentEv = std::log2(AdaptedNits);
    const float TargetEv = std::log2(Target);
    const float Speed = TargetEv > CurrentEv ? BrighteningSpeed : DarkeningSpeed;
    // Time is held to one second so a long hitch cannot jump the picture. From 100 nits towards
    // 800, half a second adds 1.5 light values and gives about 283 nits.
    const float Step = Speed * FMath::Clamp(DeltaSeconds, 0.0f, 1.0f);
    const float NewEv =
        TargetEv > CurrentEv ? std::min(CurrentEv + Step, TargetEv) : std::max(CurrentEv - Step, TargetEv);
    SetAdapted(std::exp2(NewEv));
}
