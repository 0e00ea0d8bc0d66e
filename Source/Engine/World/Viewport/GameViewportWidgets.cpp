/*
 * Builds and tears down the widget side of the game viewport: a window holding a viewport widget,
 * which holds an overlay where game widgets are stacked. CreateViewportWindow fills the shared
 * pointers the other methods test, so adding, removing or layering widgets does nothing before it
 * has run. It also puts the Slate application between the input back end and this client, and
 * DestroyViewportWindow takes that link apart again.
 */
#include "World/Viewport/GameViewportClient.h"

#include "Input/Backend/InputBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "Slate/Widgets/SWindow.h"

void UGameViewportClient::CreateViewportWindow(const FVector2D& SizePixels)
{
    // An existing window makes a second call do nothing, so the widgets already in the overlay are
    // kept.
    if (!FSlateApplication::IsInitialized() || Window)
    {
        return;
    }
    FSlateApplication& Application = FSlateApplication::Get();
    // SAssignNew stores the inner widgets in their members while the tree is built, so all three
    // pointers are set after this statement.
    Window = SNew(SWindow).ClientSize(
        SizePixels)[SAssignNew(ViewportWidget, SViewport)[SAssignNew(ViewportOverlay, SOverlay)]];
    ViewportWidget->SetViewportInterface(this);
    Application.AddWindow(Window);
    Application.SetGameViewportWidget(ViewportWidget);
    Application.SetGameMessageHandler(this);
    Application.SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    // The role is passed on only if this client holds it; a different handler stays in place.
    if (GetInputBackend().GetMessageHandler() == this)
    {
        // Platform events reach widgets first from now on; what they leave comes back here.
        GetInputBackend().SetMessageHandler(&Application);
    }
}

void UGameViewportClient::ResizeViewportWindow(const FVector2D& SizePixels)
{
    // A size with a zero or negative side, such as 0 by 720, is ignored and the window keeps its
    // present one.
    if (Window && SizePixels.X > 0.0 && SizePixels.Y > 0.0)
    {
        Window->Resize(SizePixels);
    }
}

void UGameViewportClient::DestroyViewportWindow()
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication& Application = FSlateApplication::Get();
        if (Application.GetGameMessageHandler() == this)
        {
            Application.SetGameMessageHandler(nullptr);
        }
        // The application stays the handler if this client has no window, since then it was not
        // this client that put it there.
        if (GetInputBackend().GetMessageHandler() == &Application && Window)
        {
            GetInputBackend().SetMessageHandler(nullptr);
        }
        if (Window)
        {
            Application.RemoveWindow(Window);
        }
    }
    // Other owners may keep the viewport widget alive after the reset below, so its pointer back
    // to this client is cleared first.
    if (ViewportWidget)
    {
        ViewportWidget->SetViewportInterface(nullptr);
    }
    WidgetLayers.clear();
    ViewportOverlay.reset();
    ViewportWidget.reset();
    Window.reset();
}

void UGameViewportClient::AddViewportWidgetContent(std::shared_ptr<SWidget> Content, int32 ZOrder)
{
    if (ViewportOverlay && Content)
    {
        ViewportOverlay->AddSlot(ZOrder)[std::move(Content)];
    }
}

void UGameViewportClient::RemoveViewportWidgetContent(const std::shared_ptr<SWidget>& Content)
{
    if (ViewportOverlay && Content)
    {
        ViewportOverlay->RemoveSlot(Content);
    }
}

void UGameViewportClient::RemoveAllViewportWidgets()
{
    if (ViewportOverlay)
    {
        ViewportOverlay->ClearChildren();
    }
    // The named layers were children of the overlay. If they stayed in the map,
    // GetOrAddWidgetLayer would hand out canvases that are no longer shown.
    WidgetLayers.clear();
}

std::shared_ptr<SConstraintCanvas> UGameViewportClient::GetOrAddWidgetLayer(FName Name, int32 ZOrder)
{
    if (!ViewportOverlay)
    {
        return nullptr;
    }
    // A reference into the map: a new name creates an empty entry, and assigning Layer below fills
    // it. ZOrder counts only then, so a layer made at 10 and asked for again at 50 stays at 10.
    std::shared_ptr<SConstraintCanvas>& Layer = WidgetLayers[Name];
    if (!Layer)
    {
        // The canvas itself takes no mouse hits, so its empty area does not block what lies
        // beneath, while its children can still be hit.
        Layer = SNew(SConstraintCanvas).Visibility(EVisibility::SelfHitTestInvisible);
        ViewportOverlay->AddSlot(ZOrder)[Layer];
    }
    return Layer;
}

void UGameViewportClient::FocusForInputMode(const FInputModeState& Mode)
{
    if (!FSlateApplication::IsInitialized())
    {
        return;
    }
    FSlateApplication& Application = FSlateApplication::Get();
    // A given widget wins in every mode, game only included. Without one, UI only and game and UI
    // leave the focus where it is.
    if (Mode.WidgetToFocus)
    {
        Application.SetKeyboardFocus(Mode.WidgetToFocus, EFocusCause::SetDirectly);
    }
    else if (Mode.Kind == EInputModeKind::GameOnly)
    {
        Application.SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}
