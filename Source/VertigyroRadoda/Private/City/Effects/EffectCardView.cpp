/*
 * Supplies what effect components need to draw their cards: a view built from the first player's
 * camera, a check for whether that view changed, a coarse clock and an atlas material. The camera
 * is looked up afresh on each call and may be missing, in which case the component's own position
 * stands in.
 */
#include "City/Effects/EffectCardView.h"

#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Texture/Texture2D.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"

#include <cmath>

namespace
{
const APlayerCameraManager* FindCamera(const USceneComponent& Component)
{
    return UGameplayStatics::GetPlayerCameraManager(&Component, 0);
}
} // namespace

FVector GetEffectViewLocation(const USceneComponent& Component)
{
    const APlayerCameraManager* const Camera = FindCamera(Component);
    return Camera ? Camera->GetCameraLocation() : Component.GetComponentLocation();
}

FEffectBurstView MakeEffectCardView(const USceneComponent& Component, const FVector& Location)
{
    const APlayerCameraManager* const Camera = FindCamera(Component);
    // Without a camera the cards look from Location towards the component.
    const FRotator Rotation =
        Camera ? Camera->GetCameraRotation() : (Component.GetComponentLocation() - Location).Rotation();
    const FQuat Quat = Rotation.Quaternion();
    FEffectBurstView View;
    View.Location = Location;
    View.Forward = Quat.GetForwardVector();
    View.Right = Quat.GetRightVector();
    View.Up = Quat.GetUpVector();
    // Card corners are worked out in world space, and the inverse brings them into the component's
    // space.
    View.WorldToMesh = Component.GetComponentTransform().Inverse();
    return View;
}

bool IsSameEffectView(const FEffectBurstView& A, const FEffectBurstView& B)
{
    // Compared exactly, without a tolerance, so the smallest camera move or turn counts as a new
    // view.
    return A.Location == B.Location && A.Forward == B.Forward && A.Right == B.Right && A.Up == B.Up &&
           A.WorldToMesh.Rotation == B.WorldToMesh.Rotation && A.WorldToMesh.Translation == B.WorldToMesh.Translation &&
           A.WorldToMesh.Scale3D == B.WorldToMesh.Scale3D;
}

int32 GetEffectTick20(double TimeSeconds)
{
    // At 1.0 s this is 39.5, which rounds to 40 and gives tick 20; at 1.025 s it is 40.5, which
    // also rounds to 40 and stays on tick 20.
    const float Scaled = static_cast<float>(TimeSeconds) * 40.0f - 0.5f;
    // The default rounding mode rounds ties to even, as the original's FPU did.
    const float Rounded = std::nearbyint(Scaled);
    // Converting a value outside the int32 range is undefined, so such times give tick 0.
    if (!std::isfinite(Rounded) || std::fabs(Rounded) > 2.0e9f)
    {
        return 0;
    }
    return static_cast<int32>(Rounded) >> 1;
}

UMaterialInstanceDynamic* MakeEffectAtlasMaterial(UMaterialInterface* Material, UObject* Outer, UTexture2D* Atlas)
{
    UMaterialInstanceDynamic* const Instance = Material ? UMaterialInstanceDynamic::Create(Material, Outer) : nullptr;
    if (Instance)
    {
        Instance->SetTextureParameterValue("Texture", Atlas);
    }
    return Instance;
}
