#pragma once

// The game's view of the window for input: platform events arrive here (as the message handler
// until the Slate application takes that role and forwards what reaches the game) and go to the
// first player controller as key and axis events, unless the input mode ignores game input.
// The input mode also decides mouse capture: UI only never captures; game and UI captures while a
// button is held on the viewport (optionally hiding the cursor); game only captures always
// (relative mouse, cursor hidden). Mouse movement reaches the game as MouseX and MouseY (Y up)
// only while the mouse is captured.

#include "Input/Backend/GenericApplicationMessageHandler.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Object/Object.h"
#include "World/GameFramework/InputModes.h"

#include <map>
#include <memory>

class APlayerController;
class SConstraintCanvas;
class SOverlay;
class SViewport;
class SWidget;
class SWindow;
struct FInputModeState;

struct FInputKeyEventArgs
{
    FInputDeviceId InputDevice = KeyboardMouseInputDeviceId;
    FKey Key;
    EInputEvent Event = IE_Pressed;
    float AmountDepressed = 1.0f;
    bool bIsGamepad = false;
};

class UGameViewportClient : public UObject, public FGenericApplicationMessageHandler
{
    DECLARE_CLASS(UGameViewportClient, UObject)

    // Section: game input (false when ignored or there is no player controller)
    virtual bool InputKey(const FInputKeyEventArgs& EventArgs);
    virtual bool InputAxis(FInputDeviceId InputDevice, const FKey& Key, float Delta, float DeltaTime,
                           int32 NumSamples = 1, bool bGamepad = false);
    virtual bool InputChar(FInputDeviceId InputDevice, char32_t Character);

    void SetIgnoreInput(bool bInIgnoreInput) { bIgnoreInput = bInIgnoreInput; }
    bool IgnoreInput() const { return bIgnoreInput; }

    // Section: mouse
    void ApplyInputMode(const FInputModeState& Mode);
    void SetMouseCaptureMode(EMouseCaptureMode Mode);
    EMouseCaptureMode GetMouseCaptureMode() const { return MouseCaptureMode; }
    void SetHideCursorDuringCapture(bool bHide) { bHideCursorDuringCapture = bHide; }
    bool HideCursorDuringCapture() const { return bHideCursorDuringCapture; }
    void SetMouseLockMode(EMouseLockMode Mode) { MouseLockMode = Mode; }
    EMouseLockMode GetMouseLockMode() const { return MouseLockMode; }
    bool IsMouseCaptured() const;
    // False until the cursor has been seen over the window.
    bool GetMousePosition(FVector2D& OutPosition) const;
    bool IsWindowActive() const { return bWindowActive; }
    // Tells the input back end how the cursor should be now (shown, relative, held in the window);
    // the input stage calls it every frame and only changes are passed on.
    void UpdateMouseCursor();

    // Section: widgets (GameViewportWidgets.cpp)
    // Makes the game's window (SizePixels) holding the viewport widget, registers it with the Slate
    // application and routes what widgets leave to this client. Nothing without an application.
    void CreateViewportWindow(const FVector2D& SizePixels);
    void ResizeViewportWindow(const FVector2D& SizePixels);
    // Higher Z orders draw above lower ones; equal ones in the order added.
    void AddViewportWidgetContent(std::shared_ptr<SWidget> Content, int32 ZOrder = 0);
    void RemoveViewportWidgetContent(const std::shared_ptr<SWidget>& Content);
    void RemoveAllViewportWidgets();
    // Hides the engine's loading and transition message while set.
    void SetSuppressTransitionMessage(bool bSuppress) { bSuppressTransitionMessage = bSuppress; }
    bool GetSuppressTransitionMessage() const { return bSuppressTransitionMessage; }
    // While set the render stage draws the view without the world (a loading city stays hidden).
    bool bDisableWorldRendering = false;
    // The canvas screen-space widget components share under Name, added at ZOrder on first use;
    // null without a viewport window.
    std::shared_ptr<SConstraintCanvas> GetOrAddWidgetLayer(FName Name, int32 ZOrder);
    const std::shared_ptr<SWindow>& GetWindow() const { return Window; }
    const std::shared_ptr<SViewport>& GetGameViewportWidget() const { return ViewportWidget; }

    // Section: platform events
    bool OnKeyChar(char32_t Character, bool bIsRepeat, FInputDeviceId DeviceId) override;
    bool OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId) override;
    bool OnKeyUp(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId) override;
    bool OnMouseDown(const FKey& Button, FVector2D CursorPosition, FInputDeviceId DeviceId) override;
    bool OnMouseUp(const FKey& Button, FVector2D CursorPosition, FInputDeviceId DeviceId) override;
    bool OnMouseDoubleClick(const FKey& Button, FVector2D CursorPosition, FInputDeviceId DeviceId) override;
    bool OnMouseWheel(float Delta, FVector2D CursorPosition, FInputDeviceId DeviceId) override;
    bool OnMouseMove(FVector2D CursorPosition, FInputDeviceId DeviceId) override;
    bool OnRawMouseMove(int32 DeltaX, int32 DeltaY, FInputDeviceId DeviceId) override;
    bool OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                            float AnalogValue) override;
    bool OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                   bool bIsRepeat) override;
    bool OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                    bool bIsRepeat) override;
    void OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId, FInputDeviceId DeviceId) override;
    bool OnWindowActivationChanged(bool bActive) override;

protected:
    void BeginDestroy() override;

private:
    APlayerController* GetFirstPlayerController() const;
    void ReleaseMouseCapture();
    // Keyboard focus as the input mode asks: its widget, or the game viewport in game-only mode.
    void FocusForInputMode(const FInputModeState& Mode);
    void DestroyViewportWindow();

    std::shared_ptr<SWindow> Window;
    std::shared_ptr<SViewport> ViewportWidget;
    std::shared_ptr<SOverlay> ViewportOverlay;
    std::map<FName, std::shared_ptr<SConstraintCanvas>> WidgetLayers;
    bool bSuppressTransitionMessage = false;
    bool MouseButtonDown(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId, EInputEvent Event);

    // Until the game sets an input mode, the mouse is only taken while a button is held.
    EMouseCaptureMode MouseCaptureMode = EMouseCaptureMode::CaptureDuringMouseDown;
    EMouseLockMode MouseLockMode = EMouseLockMode::LockOnCapture;
    bool bHideCursorDuringCapture = true;
    bool bIgnoreInput = false;
    bool bWindowActive = true;
    // Buttons held on the viewport, for capture during mouse down.
    int32 HeldMouseButtons = 0;
    bool bCapturedByButton = false;
    FVector2D CursorPosition;
    bool bHasCursorPosition = false;

    struct FCursorState
    {
        bool bVisible = true;
        bool bRelative = false;
        bool bLocked = false;
        bool operator==(const FCursorState&) const = default;
    };
    FCursorState AppliedCursor;
    bool bCursorApplied = false;
};
