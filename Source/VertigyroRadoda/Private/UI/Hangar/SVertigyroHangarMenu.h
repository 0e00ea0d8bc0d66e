#pragma once

#include "Core/Math/Color.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Types/SlateDelegates.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/Hangar/VertigyroHangarStore.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <string>
#include <vector>

class IVertigyroHelicopterOwnership;
class SButton;
class SConstraintCanvas;
class SOverlay;
class STextBlock;
class UVertigyroHangarArt;

enum class EVertigyroHangarPage : uint8
{
    Hangar = 0,
    Catalog = 1,
    MissionLog = 2,
    Inventory = 3,
};

// The hangar screen: the hangar picture with its four buttons, the catalogue of the eight models
// and of the equipment with Buy and Sell, the inventory and the career's mission log, laid out on
// the original 640 x 480 screen over the hangar art. Every decision is the store's: the menu
// shows its offers, calls it and shows its answer. Every click builds the page again from the
// store's state, so what it shows is always current.
class SVertigyroHangarMenu : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroHangarMenu) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroHangarArt>, HangarArt)
    SLATE_ARGUMENT(FVertigyroHangarStoreContext, Store)
    // The owner takes the screen away.
    SLATE_EVENT(FSimpleDelegate, OnClose)
    SLATE_END_ARGS()

    // The log page shows the newest of its entries, at most this many.
    static constexpr int32 MaxShownLogEntries = 20;
    static constexpr int32 MaxInventoryRows = 11;
    // CatalogSlot's value for the equipment; any value above the last model also shows it.
    static constexpr int32 EquipmentCatalogSlot = -1;
    static constexpr int32 LastModelSlot = VertigyroHangarStore::HelicopterSlotCount - 1;

    static const FLinearColor DarkColor;
    static const FLinearColor GreyColor;
    static const FLinearColor BlueColor;
    static const FLinearColor StatusColor;
    static const FLinearColor WindowColor;
    static const FLinearColor MissingBackgroundColor;

    ~SVertigyroHangarMenu() override;
    void Construct(const FArguments& InArgs);

    // Builds the current page again from the store's state.
    void ShowPage();
    // Escape leaves a page for the hangar, and the hangar for the world.
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

    FReply OnShowPage(EVertigyroHangarPage NewPage);
    FReply OnSelectCatalogSlot(int32 Slot);
    FReply OnSelectEquipment(int32 Slot);
    FReply OnSetLogSort(uint8 Mode);
    FReply OnBuy();
    FReply OnSell();
    // The player leaves the screen.
    FReply OnDone();

    const TWeakObjectPtr<UVertigyroHangarArt>& GetHangarArt() const { return HangarArt; }
    const FVertigyroHangarStoreContext& GetStore() const { return Store; }
    EVertigyroHangarPage GetPage() const { return Page; }
    uint8 GetLogSortMode() const { return LogSortMode; }
    int32 GetCatalogSlot() const { return CatalogSlot; }
    int32 GetEquipmentSlot() const { return EquipmentSlot; }
    const std::string& GetStatusText() const { return StatusText; }
    bool IsShowingEquipment() const { return static_cast<uint32>(CatalogSlot) > static_cast<uint32>(LastModelSlot); }
    const std::vector<std::shared_ptr<SButton>>& GetFocusableButtons() const { return FocusableButtons; }
    const std::shared_ptr<SConstraintCanvas>& GetCanvas() const { return Canvas; }
    const std::shared_ptr<SOverlay>& GetBackdrop() const { return Backdrop; }

private:
    void AddCanvasSlot(float X, float Y, float Width, float Height, const std::shared_ptr<SWidget>& Widget);
    void AddPageBackground(const std::string& BitmapName);
    static std::shared_ptr<STextBlock> MakeHangarText(const std::string& Text, float Size,
                                                      const FLinearColor& Color = DarkColor, bool bBold = false,
                                                      ETextJustify::Type Justification = ETextJustify::Left,
                                                      float WrapWidth = 0.0f);
    std::shared_ptr<SButton> MakeHangarArtButton(const std::string& StripName, const std::string& Label,
                                                 FOnClicked OnClicked, bool bEnabled, float Size);
    std::shared_ptr<SButton> MakeHangarHotspot(FOnClicked OnClicked, const std::string& Label);

    void BuildHangarPage();
    void BuildModelCatalogPage();
    void BuildEquipmentCatalogPage();
    void BuildCatalogTabs();
    void BuildInventoryPage();
    void AddInventoryRows(const IVertigyroHelicopterOwnership& Ownership);
    void BuildMissionLogPage();

    TWeakObjectPtr<UVertigyroHangarArt> HangarArt;
    FVertigyroHangarStoreContext Store;
    FSimpleDelegate OnClose;

    EVertigyroHangarPage Page = EVertigyroHangarPage::Hangar;
    // 0 by time, 1 by type.
    uint8 LogSortMode = 0;
    int32 CatalogSlot = 0;
    int32 EquipmentSlot = 0;
    // The store's last answer; empty shows nothing.
    std::string StatusText;
    // The buttons of the current page point at these.
    FVertigyroButtonStyleList ButtonStyles;
    // The enabled art buttons of the current page, in the order made.
    std::vector<std::shared_ptr<SButton>> FocusableButtons;
    std::shared_ptr<SConstraintCanvas> Canvas;
    std::shared_ptr<SOverlay> Backdrop;
};
