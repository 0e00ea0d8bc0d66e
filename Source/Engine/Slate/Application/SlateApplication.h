#pragma once

#include "Core/Delegates/MulticastDelegate.h"
#include "Input/Backend/GenericApplicationMessageHandler.h"
#include "Slate/Application/WidgetPath.h"
#include "Slate/Input/CursorReply.h"
#include "Slate/Input/DragAndDrop.h"
#include "Slate/Input/Events.h"
#include "Slate/Input/InputProcessor.h"
#include "Slate/Input/Reply.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Rendering/ElementBatcher.h"
#include "Slate/Rendering/SlateRenderer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class SWindow;
class SWidget;

// The toolkit's hub: the windows, the renderer, the application scale and the per-frame work, and
// the message handler of the input back end. Tick runs in the engine's Slate stage (before the
// world): pre-processors tick, hover and tool tips follow the cursor. TickAndDrawWidgets runs after
// the world: every window is measured, painted into its element list, batched and handed to the
// renderer, with open menus, the tool tip and the drag decorator on top of the first window.
//
// Events (sections below): pre-processors see each first, in registration order, and may consume
// it. Keys tunnel (preview) from the window to the focused widget, then bubble back up; unhandled
// ones become navigation. Mouse events go to the captor, else to the widgets under the cursor
// (through visibility, render transforms and clipping), deepest first. What widgets leave reaches
// the game's handler (the game viewport client). Every Process...Event may be called from inside
// a handler.
class FSlateApplication : public FGenericApplicationMessageHandler
{
public:
    // Past this many Slate units with the button held, a drag is detected.
    static constexpr float DragTriggerDistance = 5.0f;
    static constexpr double ToolTipDelaySeconds = 0.5;
    // Stick deflection that counts as a navigation step.
    static constexpr float AnalogNavigationThreshold = 0.5f;

    static FSlateApplication& Create(std::shared_ptr<FSlateRenderer> InRenderer = nullptr);
    static bool IsInitialized() { return Instance != nullptr; }
    static FSlateApplication& Get() { return *Instance; }
    static void Shutdown();
    ~FSlateApplication() override;

    // Section: windows, rendering and the frame
    FSlateRenderer* GetRenderer() const { return Renderer.get(); }
    void SetRenderer(std::shared_ptr<FSlateRenderer> InRenderer);
    void AddWindow(const std::shared_ptr<SWindow>& Window);
    void RemoveWindow(const std::shared_ptr<SWindow>& Window);
    const std::vector<std::shared_ptr<SWindow>>& GetTopLevelWindows() const { return Windows; }
    // The HUD scale, times every window's DPI scale.
    void SetApplicationScale(float InScale) { ApplicationScale = InScale > 0.0f ? InScale : 1.0f; }
    float GetApplicationScale() const { return ApplicationScale; }
    double GetCurrentTime() const { return CurrentTime; }
    float GetDeltaTime() const { return DeltaTime; }
    void Tick(float InDeltaSeconds);
    void TickAndDrawWidgets();
    // Paints Widget alone into OutList at Size (pixels) and Scale: what the loading-screen painter
    // and tests use. Touches no application state, so another thread may call it for its own tree.
    static void PaintWidget(const std::shared_ptr<SWidget>& Widget, const FVector2D& SizePixels, float Scale,
                            FSlateWindowElementList& OutList, double Time = 0.0, float Delta = 0.0f);
    const std::vector<FSlateWindowElementList>& GetLastElementLists() const { return ElementLists; }
    const std::vector<FSlateBatchedWindow>& GetLastBatches() const { return Batches; }

    // Section: platform events (the input back end calls these)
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
    // Where what the widgets leave goes (the game viewport client); null: nowhere.
    void SetGameMessageHandler(FGenericApplicationMessageHandler* InHandler) { GameHandler = InHandler; }
    FGenericApplicationMessageHandler* GetGameMessageHandler() const { return GameHandler; }

    // Section: synthetic events (true when something handled them)
    bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
    bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
    bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
    bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent);
    bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent, const FPointerEvent* GestureEvent = nullptr);
    // A pointer event at Position with the buttons held now, for synthetic clicks.
    FPointerEvent MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton,
                                   float WheelDelta = 0.0f) const;
    FKeyEvent MakeKeyEvent(const FKey& Key, bool bIsRepeat = false, uint32 UserIndex = 0) const;

    // Section: pre-processors
    // Index -1 adds after the others; false for null or one registered already.
    bool RegisterInputPreProcessor(std::shared_ptr<IInputProcessor> InProcessor, int32 Index = -1);
    void UnregisterInputPreProcessor(const std::shared_ptr<IInputProcessor>& InProcessor);
    int32 GetNumInputPreProcessors() const { return static_cast<int32>(PreProcessors.size()); }

    // Section: focus (per user; the keyboard is user 0)
    bool SetUserFocus(uint32 UserIndex, const std::shared_ptr<SWidget>& Widget,
                      EFocusCause Cause = EFocusCause::SetDirectly);
    bool SetKeyboardFocus(const std::shared_ptr<SWidget>& Widget, EFocusCause Cause = EFocusCause::SetDirectly)
    {
        return SetUserFocus(0, Widget, Cause);
    }
    void ClearUserFocus(uint32 UserIndex, EFocusCause Cause = EFocusCause::Cleared);
    void ClearKeyboardFocus(EFocusCause Cause = EFocusCause::Cleared) { ClearUserFocus(0, Cause); }
    void SetAllUserFocus(const std::shared_ptr<SWidget>& Widget, EFocusCause Cause = EFocusCause::SetDirectly);
    void SetAllUserFocusToGameViewport(EFocusCause Cause = EFocusCause::SetDirectly);
    std::shared_ptr<SWidget> GetUserFocusedWidget(uint32 UserIndex) const;
    std::shared_ptr<SWidget> GetKeyboardFocusedWidget() const { return GetUserFocusedWidget(0); }
    bool IsFocusedByAnyUser(const SWidget* Widget) const;
    // From the window down to Widget, through the parent links and last painted geometry.
    FWidgetPath GetPathToWidget(const std::shared_ptr<SWidget>& Widget) const;
    void SetGameViewportWidget(const std::shared_ptr<SWidget>& InViewport) { GameViewportWidget = InViewport; }
    std::shared_ptr<SWidget> GetGameViewportWidget() const { return GameViewportWidget.lock(); }

    // Section: mouse capture, hover and the cursor
    std::shared_ptr<SWidget> GetMouseCaptor() const { return MouseCaptor.lock(); }
    bool HasAnyMouseCaptor() const { return GetMouseCaptor() != nullptr; }
    void ReleaseAllPointerCapture();
    const FVector2D& GetCursorPos() const { return CursorPosition; }
    void SetPlatformCursor(std::shared_ptr<ICursor> InCursor);
    const std::shared_ptr<ICursor>& GetPlatformCursor() const { return PlatformCursor; }
    // The widgets under Position (window pixels), window first, deepest last.
    FWidgetPath LocateWidgetsUnder(const FVector2D& Position) const;
    bool IsToolTipShown() const { return ToolTipText.has_value(); }
    const FText& GetShownToolTipText() const;

    // Section: drag and drop
    bool IsDragDropping() const { return DragDropContent != nullptr; }
    const std::shared_ptr<FDragDropOperation>& GetDragDroppingContent() const { return DragDropContent; }
    // Ends the drag as a drop nobody handled.
    void CancelDragDrop();

    // Section: pop-up menus
    // Opens Content at Position (window pixels) above everything, moved left and up as far as it
    // takes to stay inside the first window, as pop-ups are kept on screen; Parent is the widget it
    // belongs to.
    void PushMenu(const std::shared_ptr<SWidget>& Parent, const std::shared_ptr<SWidget>& Content,
                  const FVector2D& Position);
    // Closes the menu showing Content and every menu opened after it.
    void DismissMenuByWidget(const std::shared_ptr<SWidget>& Content);
    void DismissAllMenus();
    bool AnyMenusVisible() const { return !Menus.empty(); }
    bool IsMenuOpen(const std::shared_ptr<SWidget>& Content) const;

    // Section: activation
    bool IsActive() const { return bAppIsActive; }
    TMulticastDelegate<void(const bool)>& OnApplicationActivationStateChanged() { return ActivationChanged; }

private:
    explicit FSlateApplication(std::shared_ptr<FSlateRenderer> InRenderer);
    static FSlateApplication* Instance;

    struct FMenu
    {
        std::weak_ptr<SWidget> Parent;
        std::shared_ptr<SWidget> Content;
        FVector2D Position;
    };
    struct FDragDetection
    {
        std::weak_ptr<SWidget> Widget;
        FKey Button;
        FVector2D StartPosition;
    };

    // Without a game viewport widget to pass them on, what widgets leave goes to the game directly.
    bool ShouldForwardUnhandled() const { return GameHandler && !GetGameViewportWidget(); }
    float GetScaleOfFirstWindow() const;
    FGeometry GetMenuGeometry(const FMenu& Menu) const;
    void ProcessReply(const FReply& Reply, const FWidgetPath& Path, const FPointerEvent* MouseEvent, uint32 UserIndex);
    void SetMouseCaptor(const std::shared_ptr<SWidget>& Widget);
    void UpdateModifiers(const FKey& Key, bool bDown);
    using FMouseHandler = std::function<FReply(SWidget&, const FGeometry&)>;
    // A widget holding the mouse capture takes every mouse event alone: nothing without a captor,
    // else whether it handled the event.
    std::optional<bool> RouteToMouseCaptor(const FPointerEvent& MouseEvent, const FMouseHandler& Handler);
    // From the deepest widget of Path up to the root until one handles the event; BeforeReply sees
    // the reply of the widget that did before it is processed.
    bool BubbleMouseEvent(const FWidgetPath& Path, const FPointerEvent& MouseEvent, const FMouseHandler& Handler,
                          const std::function<void(const FReply&)>& BeforeReply = {});
    // To the captor if there is one, else bubbled along Path.
    bool RouteMouseEvent(const FWidgetPath& Path, const FPointerEvent& MouseEvent, const FMouseHandler& Handler);
    bool RouteToFocusPath(uint32 UserIndex, const std::function<FReply(SWidget&, const FGeometry&)>& Handler,
                          const std::function<FReply(SWidget&, const FGeometry&)>* Preview = nullptr);
    bool ProcessNavigation(uint32 UserIndex, EUINavigation Navigation, EUINavigationGenesis Genesis);
    std::shared_ptr<SWidget> FindNavigationTarget(const std::shared_ptr<SWidget>& From, EUINavigation Navigation) const;
    void UpdateHover(const FWidgetPath& Path, const FPointerEvent& MouseEvent);
    void UpdateDragTargets(const FWidgetPath& Path, const FPointerEvent& MouseEvent);
    void EndDragDrop(bool bHandled, const FPointerEvent& MouseEvent);
    void QueryCursor(const FWidgetPath& Path, const FPointerEvent& MouseEvent);
    void PaintOverlays(FSlateWindowElementList& List, float Scale);
    std::vector<std::shared_ptr<IInputProcessor>> CopyPreProcessors() const { return PreProcessors; }

    std::shared_ptr<FSlateRenderer> Renderer;
    std::vector<std::shared_ptr<SWindow>> Windows;
    std::vector<FSlateWindowElementList> ElementLists;
    std::vector<FSlateBatchedWindow> Batches;
    FSlateElementBatcher Batcher;
    float ApplicationScale = 1.0f;
    double CurrentTime = 0.0;
    float DeltaTime = 0.0f;

    FGenericApplicationMessageHandler* GameHandler = nullptr;
    std::vector<std::shared_ptr<IInputProcessor>> PreProcessors;
    std::map<uint32, std::weak_ptr<SWidget>> UserFocus;
    std::weak_ptr<SWidget> GameViewportWidget;
    std::weak_ptr<SWidget> MouseCaptor;
    std::vector<std::weak_ptr<SWidget>> HoveredWidgets;
    std::vector<std::weak_ptr<SWidget>> DragTargets;
    std::optional<FDragDetection> DragDetection;
    std::shared_ptr<FDragDropOperation> DragDropContent;
    std::shared_ptr<SWidget> DragDecorator;
    std::vector<FMenu> Menus;
    std::shared_ptr<ICursor> PlatformCursor;
    FVector2D CursorPosition;
    FVector2D LastCursorPosition;
    std::set<FKey> PressedMouseButtons;
    FModifierKeysState Modifiers;
    std::map<FKey, float> LastAnalogValues;
    std::weak_ptr<SWidget> ToolTipOwner;
    double ToolTipHoverSeconds = 0.0;
    std::optional<FText> ToolTipText;
    TMulticastDelegate<void(const bool)> ActivationChanged;
    bool bAppIsActive = true;
};
