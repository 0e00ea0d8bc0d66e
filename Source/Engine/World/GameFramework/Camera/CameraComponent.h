#pragma once

#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/CameraTypes.h"

// A view point an actor offers to a player camera.
class UCameraComponent : public USceneComponent
{
    DECLARE_CLASS(UCameraComponent, USceneComponent)

    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);

    void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
    void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }
    void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }

    float FieldOfView = 90.0f;
    float AspectRatio = 1.777778f;
    bool bConstrainAspectRatio = false;
    // Follows the owning pawn's control rotation instead of its own.
    bool bUsePawnControlRotation = false;
    float OrthoWidth = 512.0f;
    bool bOrthographic = false;
};
