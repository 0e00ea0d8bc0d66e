#pragma once

#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"

enum EMenuPlacement : uint8
{
    MenuPlacement_BelowAnchor,
    MenuPlacement_ComboBox,
    MenuPlacement_AboveAnchor,
    MenuPlacement_RightOfAnchor,
    MenuPlacement_LeftOfAnchor,
};

// Content with a pop-up menu attached: opening pushes the menu (fixed content, or made on demand)
// onto the application's menu stack next to the anchor; a click outside, DismissAllMenus or
// SetIsOpen(false) closes it, and OnMenuOpenChanged hears every change.
class SMenuAnchor : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SMenuAnchor) : _Placement(MenuPlacement_BelowAnchor) {}
    SLATE_ARGUMENT(std::shared_ptr<SWidget>, MenuContent)
    SLATE_EVENT(FOnGetContent, OnGetMenuContent)
    SLATE_ATTRIBUTE(EMenuPlacement, Placement)
    SLATE_EVENT(FOnIsOpenChanged, OnMenuOpenChanged)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    ~SMenuAnchor() override;
    void Construct(const FArguments& InArgs);
    void SetIsOpen(bool bInIsOpen, bool bFocusMenu = true);
    bool IsOpen() const;
    void SetMenuContent(std::shared_ptr<SWidget> InContent) { MenuContent = std::move(InContent); }
    const std::shared_ptr<SWidget>& GetMenuWidget() const { return OpenContent; }
    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;

private:
    FVector2D GetMenuPosition(const FVector2D& MenuSize) const;
    std::shared_ptr<SWidget> MenuContent;
    std::shared_ptr<SWidget> OpenContent;
    FOnGetContent OnGetMenuContent;
    TAttribute<EMenuPlacement> Placement;
    FOnIsOpenChanged OnMenuOpenChanged;
    bool bWasOpen = false;
};
