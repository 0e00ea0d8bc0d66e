/*
 * Opens and closes a pop-up menu beside its content through the application's menu stack.
 * SetIsOpen picks the content, sizes it, places it and pushes it. IsOpen asks the application each
 * time, because a menu can also be closed there. Tick compares that answer with bWasOpen to report
 * such closings.
 */
#include "Slate/Widgets/Input/SMenuAnchor.h"

#include "Slate/Application/SlateApplication.h"

SMenuAnchor::~SMenuAnchor()
{
    // Takes an open menu down with its anchor; the application may already be gone at shutdown.
    if (OpenContent && FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().DismissMenuByWidget(OpenContent);
    }
}

void SMenuAnchor::Construct(const FArguments& InArgs)
{
    MenuContent = InArgs._MenuContent;
    OnGetMenuContent = InArgs._OnGetMenuContent;
    Placement = InArgs._Placement;
    OnMenuOpenChanged = InArgs._OnMenuOpenChanged;
    SetContent(InArgs._Content);
}

bool SMenuAnchor::IsOpen() const
{
    return OpenContent && FSlateApplication::IsInitialized() && FSlateApplication::Get().IsMenuOpen(OpenContent);
}

FVector2D SMenuAnchor::GetMenuPosition(const FVector2D& MenuSize) const
{
    // Works in absolute coordinates, so the menu's local size is scaled: an anchor top at 200 and
    // a menu 100 high at scale 1.5 give 50 for AboveAnchor. The default case covers BelowAnchor
    // and ComboBox.
    const FGeometry& Geometry = GetCachedGeometry();
    const FVector2D TopLeft = Geometry.LocalToAbsolute(FVector2D::ZeroVector);
    const FVector2D BottomRight = Geometry.LocalToAbsolute(Geometry.GetLocalSize());
    const double Scale = Geometry.Scale;
    switch (Placement.Get(MenuPlacement_BelowAnchor))
    {
    case MenuPlacement_AboveAnchor:
        return FVector2D(TopLeft.X, TopLeft.Y - MenuSize.Y * Scale);
    case MenuPlacement_RightOfAnchor:
        return FVector2D(BottomRight.X, TopLeft.Y);
    case MenuPlacement_LeftOfAnchor:
        return FVector2D(TopLeft.X - MenuSize.X * Scale, TopLeft.Y);
    default:
        return FVector2D(TopLeft.X, BottomRight.Y);
    }
}

void SMenuAnchor::SetIsOpen(bool bInIsOpen, bool bFocusMenu)
{
    if (!FSlateApplication::IsInitialized() || bInIsOpen == IsOpen())
    {
        return;
    }
    FSlateApplication& Application = FSlateApplication::Get();
    if (bInIsOpen)
    {
        OpenContent = OnGetMenuContent.IsBound() ? OnGetMenuContent.Execute() : MenuContent;
        if (!OpenContent)
        {
            return;
        }
        // The desired size read on the next line is computed by this pass.
        OpenContent->SlatePrepass(GetCachedGeometry().Scale);
        Application.PushMenu(shared_from_this(), OpenContent, GetMenuPosition(OpenContent->GetDesiredSize()));
        if (bFocusMenu && OpenContent->SupportsKeyboardFocus())
        {
            Application.SetKeyboardFocus(OpenContent, EFocusCause::SetDirectly);
        }
    }
    else
    {
        Application.DismissMenuByWidget(OpenContent);
    }
    // Updated before the handler runs, so Tick does not report the same change again.
    bWasOpen = bInIsOpen;
    OnMenuOpenChanged.ExecuteIfBound(bInIsOpen);
}

void SMenuAnchor::Tick(const FGeometry&, double, float)
{
    // Closed from outside (a click elsewhere, DismissAllMenus).
    if (bWasOpen && !IsOpen())
    {
        bWasOpen = false;
        OnMenuOpenChanged.ExecuteIfBound(false);
    }
}
