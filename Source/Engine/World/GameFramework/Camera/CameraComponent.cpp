/*
 * Fills in the view a camera component offers, and turns the elapsed fraction of a view target
 * blend into a weight for the new view.
 */
#include "World/GameFramework/Camera/CameraComponent.h"

#include "Core/Math/MathUtility.h"
#include "World/GameFramework/Pawn.h"

IMPLEMENT_CLASS(UCameraComponent);

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    (void)DeltaTime;
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = Cast<APawn>(GetOwner()); Pawn && Pawn->GetController())
        {
            const FRotator ViewRotation = Pawn->GetViewRotation();
            // The component itself is turned, not just the view, so whatever reads its rotation
            // agrees with the camera. An equal rotation skips the transform update.
            if (!ViewRotation.Equals(GetComponentRotation()))
            {
                SetWorldRotation(ViewRotation);
            }
        }
    }
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    DesiredView.FOV = FieldOfView;
    DesiredView.AspectRatio = AspectRatio;
    DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
    DesiredView.OrthoWidth = OrthoWidth;
    DesiredView.bOrthographic = bOrthographic;
}

float FViewTargetTransitionParams::GetBlendAlpha(float TimePct) const
{
    const float Alpha = FMath::Clamp(TimePct, 0.0f, 1.0f);
    // An exponent of zero or below falls back to 1, which makes the eased curves linear and avoids
    // dividing by zero in the ease-out.
    const float Exponent = BlendExp > 0.0f ? BlendExp : 1.0f;
    switch (BlendFunction)
    {
    case VTBlend_Linear:
        return Alpha;
    case VTBlend_Cubic:
        // Hermite with zero tangents: 3a^2 - 2a^3.
        return Alpha * Alpha * (3.0f - 2.0f * Alpha);
    case VTBlend_EaseIn:
        return std::pow(Alpha, Exponent);
    case VTBlend_EaseOut:
        return std::pow(Alpha, 1.0f / Exponent);
    case VTBlend_EaseInOut:
        // Two mirrored halves meet at 0.5. With exponent 2, alpha 0.25 gives 0.125 and alpha 0.75
        // gives 0.875.
        return Alpha < 0.5f ? 0.5f * std::pow(2.0f * Alpha, Exponent)
                            : 1.0f - 0.5f * std::pow(2.0f * (1.0f - Alpha), Exponent);
    case VTBlend_PreBlended:
    default:
        return 1.0f;
    }
}
