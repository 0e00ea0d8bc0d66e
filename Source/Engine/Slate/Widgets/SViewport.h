#pragma once

#include "Input/Backend/GenericApplicationMessageHandler.h"
#include "Slate/Widgets/SCompoundWidget.h"

// The game's area of a window. Its content (the game's widgets, by Z order) is painted over the
// frame; every event that reaches it unhandled goes on to the viewport interface (the game
// viewport client) as the platform event it came from, unless input is ignored.
class SViewport : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SViewport) : _IgnoreTextureAlpha(true) {}
    SLATE_ARGUMENT(bool, IgnoreTextureAlpha)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void SetViewportInterface(FGenericApplicationMessageHandler* InInterface) { ViewportInterface = InInterface; }
    FGenericApplicationMessageHandler* GetViewportInterface() const { return ViewportInterface; }

    bool SupportsKeyboardFocus() const override { return true; }
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
    FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

private:
    static FReply ToReply(bool bHandled) { return bHandled ? FReply::Handled() : FReply::Unhandled(); }
    FGenericApplicationMessageHandler* ViewportInterface = nullptr;
};
