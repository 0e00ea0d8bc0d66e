/*
 * Works out the player's view each update from the current view target, blending towards a pending
 * one when a timed change was requested. SetViewTarget either cuts at once or records the pending
 * target and blend time; UpdateCamera then counts the time down, mixes both views and finally
 * makes the pending target current. The result is cached, and both GetCameraViewPoint and the
 * start of the next blend read that cache. ProcessViewRotation separately applies turn input
 * within the view limits.
 */
#include "World/GameFramework/Camera/PlayerCameraManager.h"

#include "Core/Math/MathUtility.h"
#include "World/GameFramework/PlayerController.h"

IMPLEMENT_CLASS(APlayerCameraManager);

namespace
{
FMinimalViewInfo BlendViews(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha)
{
    // Only location, rotation and field of view are blended; the other settings switch to the new
    // view's values from the first blended frame.
    FMinimalViewInfo Result = To;
    Result.Location = From.Location + (To.Location - From.Location) * Alpha;
    // The difference is normalized so the turn takes the short way round: from yaw 350 to 10 it is
    // 20 rather than -340, and halfway gives 360, the same heading as 0.
    Result.Rotation = From.Rotation + (To.Rotation - From.Rotation).GetNormalized() * Alpha;
    Result.FOV = From.FOV + (To.FOV - From.FOV) * Alpha;
    return Result;
}
} // namespace

APlayerCameraManager::APlayerCameraManager()
{
    bHidden = true;
}

void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
    // The owner must be set before SetViewTarget, which uses it as the fallback target and passes
    // it to the targets' notifications.
    PCOwner = PC;
    CameraCachePOV.FOV = DefaultFOV;
    SetViewTarget(PC);
}

AActor* APlayerCameraManager::GetViewTarget() const
{
    return ViewTarget.Target.Get();
}

void APlayerCameraManager::SetViewTarget(AActor* NewTarget, FViewTargetTransitionParams TransitionParams)
{
    if (!IsValid(NewTarget))
    {
        NewTarget = PCOwner.Get();
    }
    APlayerController* PC = PCOwner.Get();
    if (TransitionParams.BlendTime > 0.0f && NewTarget != ViewTarget.Target.Get())
    {
        // Asking again for the target already being blended to leaves the running blend alone;
        // restarting it on repeated calls would keep it from finishing.
        if (PendingViewTarget.Target.Get() == NewTarget)
        {
            return;
        }
        // The outgoing view starts from what was last seen.
        if (bHasCachedPOV)
        {
            // If another blend is under way, this is the mixed view, so the new blend starts
            // without a jump. UpdateCamera keeps it only when the outgoing view is locked;
            // otherwise it recalculates the old target's view.
            ViewTarget.POV = CameraCachePOV;
        }
        PendingViewTarget.Target = NewTarget;
        PendingViewTarget.POV = ViewTarget.POV;
        BlendParams = TransitionParams;
        BlendTimeToGo = TransitionParams.BlendTime;
        if (NewTarget)
        {
            // The new target is told when the blend starts, while the old one is told only when
            // UpdateCamera completes it.
            NewTarget->BecomeViewTarget(PC);
        }
        return;
    }
    AActor* OldTarget = ViewTarget.Target.Get();
    // An immediate change cancels any running blend. This path is also taken for a timed request
    // naming the current target, which then gets no notifications.
    PendingViewTarget.Target.Reset();
    BlendTimeToGo = 0.0f;
    if (OldTarget != NewTarget)
    {
        ViewTarget.Target = NewTarget;
        if (OldTarget)
        {
            OldTarget->EndViewTarget(PC);
        }
        if (NewTarget)
        {
            NewTarget->BecomeViewTarget(PC);
        }
    }
}

void APlayerCameraManager::UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime)
{
    AActor* Target = OutVT.Target.Get();
    if (!Target)
    {
        return;
    }
    // Reset on each update, so a target that leaves the field of view alone gets the default and
    // not last frame's value.
    OutVT.POV.FOV = DefaultFOV;
    if (APlayerController* PC = Cast<APlayerController>(Target))
    {
        // The controller itself as target: its location and control rotation (or its pawn's eyes).
        PC->AController::GetPlayerViewPoint(OutVT.POV.Location, OutVT.POV.Rotation);
        return;
    }
    Target->CalcCamera(DeltaTime, OutVT.POV);
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    FMinimalViewInfo NewPOV;
    // If the pending target disappears during the blend, the other branch drops it and returns to
    // the current target.
    if (PendingViewTarget.Target.IsValid() && BlendTimeToGo > 0.0f)
    {
        BlendTimeToGo -= DeltaTime;
        if (!BlendParams.bLockOutgoing)
        {
            UpdateViewTarget(ViewTarget, DeltaTime);
        }
        UpdateViewTarget(PendingViewTarget, DeltaTime);
        if (BlendTimeToGo > 0.0f)
        {
            // Time left is turned into the fraction elapsed. With a 2 second blend and 0.5 left,
            // that is 0.75, which the cubic curve maps to about 0.84.
            const float Alpha = BlendParams.GetBlendAlpha(1.0f - BlendTimeToGo / BlendParams.BlendTime);
            NewPOV = BlendViews(ViewTarget.POV, PendingViewTarget.POV, Alpha);
        }
        else
        {
            AActor* OldTarget = ViewTarget.Target.Get();
            // The switch comes before the old target's notification, so GetViewTarget already
            // returns the new target during that call.
            ViewTarget = PendingViewTarget;
            PendingViewTarget.Target.Reset();
            BlendTimeToGo = 0.0f;
            if (OldTarget && OldTarget != ViewTarget.Target.Get())
            {
                OldTarget->EndViewTarget(PCOwner.Get());
            }
            NewPOV = ViewTarget.POV;
        }
    }
    else
    {
        PendingViewTarget.Target.Reset();
        UpdateViewTarget(ViewTarget, DeltaTime);
        NewPOV = ViewTarget.POV;
    }
    // A positive locked value overrides the targets' and the blend's field of view, and enters the
    // cache as well.
    if (LockedFOV > 0.0f)
    {
        NewPOV.FOV = LockedFOV;
    }
    CameraCachePOV = NewPOV;
    bHasCachedPOV = true;
    if (RootComponent)
    {
        // The manager's own actor follows the final view, so its transform matches the cached one.
        SetActorLocationAndRotation(NewPOV.Location, NewPOV.Rotation);
    }
}

void APlayerCameraManager::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const
{
    OutCamLoc = CameraCachePOV.Location;
    OutCamRot = CameraCachePOV.Rotation;
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
    (void)DeltaTime;
    OutViewRotation += OutDeltaRot;
    // The turn has been used up; clearing it keeps the caller from applying it twice.
    OutDeltaRot = FRotator::ZeroRotator;

    // Limits are checked on the signed angle: 350 becomes -10 and passes a -80 to 80 range, where
    // the raw value would be cut to 80. The result then goes back to the unsigned form.
    OutViewRotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(OutViewRotation.Pitch),
                                         static_cast<double>(ViewPitchMin), static_cast<double>(ViewPitchMax));
    OutViewRotation.Pitch = FRotator::ClampAxis(OutViewRotation.Pitch);
    // A yaw range of 359 degrees or more counts as unlimited, so the view can turn full circles
    // without stopping at a seam.
    if (ViewYawMax - ViewYawMin < 359.0f)
    {
        OutViewRotation.Yaw = FMath::Clamp(FRotator::ClampAxis(OutViewRotation.Yaw), static_cast<double>(ViewYawMin),
                                           static_cast<double>(ViewYawMax));
    }
    OutViewRotation.Roll = FMath::Clamp(FRotator::NormalizeAxis(OutViewRotation.Roll), static_cast<double>(ViewRollMin),
                                        static_cast<double>(ViewRollMax));
    OutViewRotation.Roll = FRotator::ClampAxis(OutViewRotation.Roll);
}
