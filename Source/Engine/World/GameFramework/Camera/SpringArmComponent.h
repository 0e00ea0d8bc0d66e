#pragma once

#include "Collision/CollisionChannels.h"
#include "World/Components/SceneComponent.h"

// Holds its children (usually a camera) at TargetArmLength behind itself along its rotation,
// with the engine's location and rotation lag: the arm's origin and rotation chase their targets
// by exponential interpolation at CameraLagSpeed and CameraRotationLagSpeed, sub-stepped in steps
// of at most CameraLagMaxTimeStep. Children attach to the socket SocketName.
//
// With bDoCollisionTest the arm sweeps a sphere of ProbeSize on ProbeChannel from its origin to
// the camera and pulls the camera in front of the first blocking hit (its owner is ignored).
class USpringArmComponent : public USceneComponent
{
    DECLARE_CLASS(USpringArmComponent, USceneComponent)

    USpringArmComponent();

    static const FName SocketName;

    float TargetArmLength = 300.0f;
    FVector SocketOffset = FVector::ZeroVector;
    FVector TargetOffset = FVector::ZeroVector;
    float ProbeSize = 12.0f;
    ECollisionChannel ProbeChannel = ECC_Camera;
    bool bDoCollisionTest = true;
    bool bUsePawnControlRotation = false;
    bool bInheritPitch = true;
    bool bInheritYaw = true;
    bool bInheritRoll = true;
    bool bEnableCameraLag = false;
    bool bEnableCameraRotationLag = false;
    bool bUseCameraLagSubstepping = true;
    float CameraLagSpeed = 10.0f;
    float CameraRotationLagSpeed = 10.0f;
    float CameraLagMaxTimeStep = 1.0f / 60.0f;
    // 0 means unlimited.
    float CameraLagMaxDistance = 0.0f;

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    bool DoesSocketExist(FName InSocketName) const override;
    FTransform
    GetSocketTransform(FName InSocketName,
                       ERelativeTransformSpace TransformSpace = ERelativeTransformSpace::World) const override;

    // The rotation the arm aims for before lag: its own, or the pawn's view rotation.
    FRotator GetTargetRotation() const;
    FVector GetUnfixedCameraPosition() const { return UnfixedCameraPosition; }
    bool IsCollisionFixApplied() const { return bIsCameraFixed; }

protected:
    void OnRegister() override;
    virtual void UpdateDesiredArmLocation(bool bDoTrace, bool bDoLocationLag, bool bDoRotationLag, float DeltaTime);

private:
    FVector PreviousDesiredLoc = FVector::ZeroVector;
    FVector PreviousArmOrigin = FVector::ZeroVector;
    FRotator PreviousDesiredRot = FRotator::ZeroRotator;
    FVector RelativeSocketLocation = FVector::ZeroVector;
    FQuat RelativeSocketRotation = FQuat::Identity;
    FVector UnfixedCameraPosition = FVector::ZeroVector;
    bool bIsCameraFixed = false;
};
