#pragma once

#include "Input/Keys/InputCoreTypes.h"
#include "Input/Keys/Keys.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "World/GameFramework/Camera/CameraTypes.h"
#include "World/GameFramework/Camera/WorldToScreenProjection.h"
#include "World/GameFramework/Controller.h"
#include "World/GameFramework/InputModes.h"

#include <vector>

class APlayerCameraManager;
class UInputComponent;
class UPlayerInput;

// The local player's controller: possession, the view target and its camera manager, rotation
// input, the player's input (key states, the input stack, queries), the input mode and mouse
// cursor, and pausing through the game mode.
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
    // The pixels of the window the active render back end draws into; 0 x 0 without one.
    void GetViewportSize(int32& SizeX, int32& SizeY) const;
    // The window pixel (origin top left) where the camera manager's last view sees the point, as the
    // renderer projects it (horizontal field of view, the drawable's shape); false without a camera
    // manager or a drawable, or for a point not in front of the camera.
    bool ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& OutScreenLocation) const;
    // The same projection set up once, for many points; false without a camera manager or a drawable.
    bool GetWorldToScreenProjection(FWorldToScreenProjection& OutProjection) const;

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
    // Applied through the game viewport, when there is one.
    void SetInputMode(const FInputModeDataBase& InData);
    const FInputModeState& GetInputMode() const { return InputMode; }
    bool bShowMouseCursor = false;
    bool ShouldShowMouseCursor() const { return bShowMouseCursor; }
    bool bEnableClickEvents = false;
    bool bEnableMouseOverEvents = false;
    // Releases every held key at once (their released bindings fire); see UPlayerInput.
    virtual void FlushPressedKeys();
    int32 FlushPressedKeysCount = 0;
    // Makes the controller's own input component; subclasses bind after calling it.
    virtual void SetupInputComponent();

    // Section: input
    UPlayerInput* PlayerInput = nullptr;
    virtual bool InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed, bool bGamepad);
    virtual bool InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);
    // Typed text; nothing in the game layer takes it yet.
    virtual bool InputChar(char32_t Character);
    // Components pushed by actors' EnableInput; they get input before the controller and its pawn,
    // higher Priority first and, among equals, the last pushed first.
    void PushInputComponent(UInputComponent* Component);
    bool PopInputComponent(UInputComponent* Component);
    // Runs the input stack; PlayerTick calls it every frame, paused or not.
    virtual void ProcessPlayerInput(float DeltaTime, bool bGamePaused);
    // The components that get input this frame, first one first.
    void BuildInputStack(std::vector<UInputComponent*>& OutStack);

    // Section: input queries (this frame's events)
    bool IsInputKeyDown(const FKey& Key) const;
    bool WasInputKeyJustPressed(const FKey& Key) const;
    bool WasInputKeyJustReleased(const FKey& Key) const;
    float GetInputAnalogKeyState(const FKey& Key) const;
    // Window pixels; false when the cursor has not been over the window.
    bool GetMousePosition(float& LocationX, float& LocationY) const;
    // This frame's mouse movement as the MouseX and MouseY keys see it (only while captured).
    void GetInputMouseDelta(float& DeltaX, float& DeltaY) const;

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
    std::vector<TWeakObjectPtr<UInputComponent>> CurrentInputStack;
    // Reused every frame so building the stack does not allocate.
    std::vector<UInputComponent*> InputStackScratch;
};
