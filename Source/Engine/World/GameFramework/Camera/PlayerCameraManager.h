#pragma once

#include "World/Actor.h"
#include "World/GameFramework/Camera/CameraTypes.h"

class APlayerController;

// Turns the player controller's view target into the player's view each frame, blending
// between view targets as the transition asks. Location, rotation and field of view are read by
// the renderer and the audio listener.
class APlayerCameraManager : public AActor
{
    DECLARE_CLASS(APlayerCameraManager, AActor)

    APlayerCameraManager();

    struct FTViewTarget
    {
        TWeakObjectPtr<AActor> Target;
        FMinimalViewInfo POV;
    };

    virtual void InitializeFor(APlayerController* PC);
    APlayerController* GetOwningPlayerController() const { return PCOwner.Get(); }

    virtual void SetViewTarget(AActor* NewTarget, FViewTargetTransitionParams TransitionParams = {});
    AActor* GetViewTarget() const;
    // The target being blended to, or null when no blend runs.
    AActor* GetPendingViewTarget() const { return PendingViewTarget.Target.Get(); }
    float GetBlendTimeToGo() const { return BlendTimeToGo; }

    virtual void UpdateCamera(float DeltaTime);

    FVector GetCameraLocation() const { return CameraCachePOV.Location; }
    FRotator GetCameraRotation() const { return CameraCachePOV.Rotation; }
    float GetFOVAngle() const { return LockedFOV > 0.0f ? LockedFOV : CameraCachePOV.FOV; }
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCachePOV; }
    void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;

    void SetFOV(float NewFOV) { LockedFOV = NewFOV; }
    void UnlockFOV() { LockedFOV = 0.0f; }
    float DefaultFOV = 90.0f;
    float LockedFOV = 0.0f;

    // A cut: the next update skips any blend history (motion blur, temporal effects).
    void SetGameCameraCutThisFrame() { bGameCameraCutThisFrame = true; }
    bool bGameCameraCutThisFrame = false;

    // Limits of ProcessViewRotation, degrees.
    float ViewPitchMin = -89.9f;
    float ViewPitchMax = 89.9f;
    float ViewYawMin = 0.0f;
    float ViewYawMax = 359.999f;
    float ViewRollMin = -89.9f;
    float ViewRollMax = 89.9f;
    virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);

protected:
    virtual void UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime);

private:
    TWeakObjectPtr<APlayerController> PCOwner;
    FTViewTarget ViewTarget;
    FTViewTarget PendingViewTarget;
    FViewTargetTransitionParams BlendParams;
    float BlendTimeToGo = 0.0f;
    FMinimalViewInfo CameraCachePOV;
    bool bHasCachedPOV = false;
};
