// The helicopter's side of the check-up dialog: opening it over the HUD and giving the pilot the
// cockpit back when it closes.
#include "Flight/VertigyroHelicopterPawn.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "World/Engine.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"

namespace
{
// Above every HUD piece.
constexpr int32 CheckupMenuLayer = 70;

UGameViewportClient* GetGameViewport()
{
    // Null while there is no engine object, so callers have to check the result.
    return GEngine ? GEngine->GameViewport : nullptr;
}
} // namespace

// Answers whether the dialog is up. A second call while it is open returns true and keeps the
// existing dialog with the quote it was built from.
bool AVertigyroHelicopterPawn::OpenCheckupMenu()
{
    if (CheckupMenu)
    {
        return true;
    }
    UGameViewportClient* const Viewport = GetGameViewport();
    if (!Viewport || !PrepareFlapArt())
    {
        // Without a viewport or the art no dialog is made, and the input mode stays as it was.
        return false;
    }
    CheckupMenu = SNew(SVertigyroCheckupMenu)
                      .Quote(GetCheckupQuote())
                      .Art(FlapArt)
                      .OnApply(FOnCheckupPurchase::CreateWeakLambda(this,
                                                                    [this](const FVertigyroCheckupPurchase& Purchase)
                                                                    {
                                                                        // The purchase is applied before closing, while the
                                                                        // dialog that sent it is still held. The weak
                                                                        // binding skips the call if the pawn is gone.
                                                                        ApplyCheckupPurchase(Purchase);
                                                                        CloseCheckupMenu();
                                                                    }))
                      .OnCancel(FSimpleDelegate::CreateUObject(this, &AVertigyroHelicopterPawn::CloseCheckupMenu));
    Viewport->AddViewportWidgetContent(CheckupMenu, CheckupMenuLayer);
    if (APlayerController* const Player = GetController<APlayerController>())
    {
        // Focus goes to the dialog because key events, including the gamepad's, travel along the
        // path to the focused widget.
        Player->SetInputMode(
            FInputModeUIOnly().SetWidgetToFocus(CheckupMenu).SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock));
        Player->bShowMouseCursor = true;
    }
    return true;
}

void AVertigyroHelicopterPawn::CloseCheckupMenu()
{
    if (!CheckupMenu)
    {
        // Closing twice, or with nothing open, does nothing and leaves the input mode alone.
        return;
    }
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        Viewport->RemoveViewportWidgetContent(CheckupMenu);
    }
    // Released only after the viewport has used the pointer to remove the widget. The empty
    // pointer lets the next opening build a dialog with a fresh quote.
    CheckupMenu.reset();
    // The pilot's own mode from boarding, so the mouse still reaches the cockpit after an automatic
    // check-up.
    if (APlayerController* const Player = GetController<APlayerController>())
    {
        Player->SetInputMode(FInputModeGameAndUI());
        Player->bShowMouseCursor = true;
        RestoreGameViewportFocus();
    }
}
