#pragma once

#include "Object/SubclassOf.h"
#include "World/GameFramework/CameraTypes.h"
#include "World/GameFramework/Controller.h"
#include "World/GameFramework/InputModes.h"

class APlayerCameraManager;

// The local player's controller: possession, the view target and its camera manager, rotation
// input, the input mode and mouse cursor (kept as state for the input and Slate layers), and
// pausing through the game mode.
class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)

    APlayerController();

    bool IsLocalController() const override { return true; }
    bool IsPlayerController() const override { return true; }

    // Section: camera
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
    APlayerCameraManager* PlayerCameraManager = nullptr;
    virtual void SpawnPlayerCameraManager();
    virtual void SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams = {});
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f,
                                EViewTargetBlendFunction BlendFunc = VTBlend_Linear, float BlendExp = 0.0f,
                                bool bLockOutgoing = false);
    AActor* GetViewTarget() const;
    // Possessing a pawn makes it the view target unless this is cleared.
    bool bAutoManageActiveCameraTarget = true;
    virtual void UpdateCameraManager(float DeltaSeconds);
    void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

    // Section: rotation input (degrees, scaled by the input scales, applied once per tick)
    void AddPitchInput(float Value) { RotationInput.Pitch += Value * InputPitchScale; }
    void AddYawInput(float Value) { RotationInput.Yaw += Value * InputYawScale; }
    void AddRollInput(float Value) { RotationInput.Roll += Value * InputRollScale; }
    float InputYawScale = 2.5f;
    float InputPitchScale = -2.5f;
    float InputRollScale = 1.0f;
    FRotator RotationInput = FRotator::ZeroRotator;
    virtual void UpdateRotation(float DeltaTime);
    virtual void PlayerTick(float DeltaTime);
    void Tick(float DeltaSeconds) override;

    // Section: input state
    void SetInputMode(const FInputModeDataBase& InData) { InputMode = InData.GetState(); }
    const FInputModeState& GetInputMode() const { return InputMode; }
    bool bShowMouseCursor = false;
    bool ShouldShowMouseCursor() const { return bShowMouseCursor; }
    bool bEnableClickEvents = false;
    bool bEnableMouseOverEvents = false;
    // Cleared keys are the input layer's; this only counts the requests for tests and tools.
    virtual void FlushPressedKeys() { ++FlushPressedKeysCount; }
    int32 FlushPressedKeysCount = 0;
    virtual void SetupInputComponent() {}

    // Section: pause
    // Asks the game mode to pause (or unpause); false when it refuses.
    virtual bool SetPause(bool bPause);
    bool IsPaused() const;

    void ClientSetRotation(const FRotator& NewRotation, bool bResetCamera = false);

protected:
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void Destroyed() override;

private:
    FInputModeState InputMode;
};
