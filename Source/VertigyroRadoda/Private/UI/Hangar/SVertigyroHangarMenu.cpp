/*
 * Builds the hangar's shop screens on a canvas with fixed page coordinates. The current page,
 * chosen slots, sort order and status text are the whole state of the view: a click handler
 * changes some of them and calls ShowPage, which throws the widgets away and builds the page anew.
 * Funds, offers, ownership and log entries are read from the store again on each build, so a
 * purchase shows up without separate updating. Pictures that cannot be had are replaced by plain
 * colours or text. Canvas and Backdrop must exist before the first ShowPage, which is why
 * Construct makes them early.
 */
#include "UI/Hangar/SVertigyroHangarMenu.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Keys/Keys.h"
#include "Profile/Career/VertigyroCareerLogView.h"
#include "Profile/Career/VertigyroHelicopterOwnership.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "World/Engine.h"
#include "World/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// Sections: construction and building blocks, the hangar page, the catalogue, the inventory, the
// mission log, handlers and keys.

const FLinearColor SVertigyroHangarMenu::DarkColor(0.06f, 0.06f, 0.08f, 1.0f);
const FLinearColor SVertigyroHangarMenu::GreyColor(0.24f, 0.24f, 0.28f, 1.0f);
const FLinearColor SVertigyroHangarMenu::BlueColor(0.1f, 0.28f, 0.85f, 1.0f);
const FLinearColor SVertigyroHangarMenu::StatusColor(1.0f, 0.92f, 0.55f, 1.0f);
const FLinearColor SVertigyroHangarMenu::WindowColor(0.02f, 0.02f, 0.03f, 1.0f);
const FLinearColor SVertigyroHangarMenu::MissingBackgroundColor(0.88f, 0.86f, 0.8f, 1.0f);

namespace
{
namespace Art
{
constexpr const char* Button = "BUTTON.BMP";
constexpr const char* CatalogButton = "CAT_BTN.BMP";
constexpr const char* ModelCatalog = "CATALOG.BMP";
constexpr const char* EquipmentCatalog = "CATALOGE.BMP";
constexpr const char* Inventory = "INVNTORY.BMP";
constexpr const char* InventoryCheck = "INVNCHK.BMP";
constexpr const char* MissionLog = "MSSNLOG.BMP";
// The night replacement was once drawn under a misspelt name, which is still tried first.
constexpr std::array<const char*, 2> NightPictures = {"NHANGER-upscaled.png", "NHANGAR-upscaled.png"};
// Used when neither night picture above can be loaded.
constexpr const char* NightBitmap = "NHANGAR.BMP";
constexpr const char* DayPicture = "DHANGAR-upscaled.png";
constexpr const char* DayBitmap = "DHANGAR.BMP";
} // namespace Art

constexpr const char* HangarSound = "hangar";
constexpr float ButtonTextSize = 11.0f;

// The equipment boxes of the catalogue by slot: the picture box at X, Y, the text box at X2, Y2.
struct FEquipmentBox
{
    float X, Y, X2, Y2;
};
// The order is that of the catalogue's equipment slots, which index this table directly: three
// boxes down the left column, then two down the right.
constexpr std::array<FEquipmentBox, VertigyroHangarStore::EquipmentSlotCount> EquipmentBoxes = {{
    {60, 100, 159, 99},
    {60, 207, 159, 207},
    {60, 314, 159, 312},
    {329, 100, 428, 99},
    {329, 207, 428, 207},
}};

// The catalogue tabs' x ranges, by model slot.
constexpr std::array<float, VertigyroHangarStore::HelicopterSlotCount> TabStarts = {92,  151, 209, 266,
                                                                                    323, 381, 438, 497};
// Paired with TabStarts by index, the difference being the tab's width: slot 0 runs from 92 to 141
// and is 49 wide. Gaps of 7 to 10 units between tabs belong to no slot.
constexpr std::array<float, VertigyroHangarStore::HelicopterSlotCount> TabEnds = {141, 201, 257, 316,
                                                                                  372, 430, 488, 547};

// The inventory's equipment columns by name index.
constexpr std::array<float, VertigyroHangarStore::EquipmentSlotCount> InventoryColumns = {297, 322, 348, 376, 404};
constexpr float InventoryRowPitch = 18.7f;

// The engine's "Border" brush is a filled panel, which would hide the item's picture: the chosen
// box gets the blue frame alone.
constexpr float ChosenBoxFrameWidth = 2.0f;
// The image widget is given this brush's address, so it lives at file scope and outlasts the
// pages. Its outline repeats the numbers of BlueColor, so a change to the blue has to be made in
// both places.
const FSlateRoundedBoxBrush ChosenBoxFrame(FLinearColor::Transparent, 0.0f, FLinearColor(0.1f, 0.28f, 0.85f, 1.0f),
                                           ChosenBoxFrameWidth);

constexpr float LogRowTop = 102.0f;
constexpr float LogRowPitch = 15.0f;

// Null when there is no engine or no game viewport. Construct tests for that before asking for the
// audio subsystem.
UWorld* GetViewportWorld()
{
    return GEngine && GEngine->GameViewport ? GEngine->GetGameWorld() : nullptr;
}

FText AsText(const std::string& Text)
{
    return FText::FromString(Text);
}

// The career's class lives on the game flow's floor; only its faces are known here.
template <typename FaceType> const FaceType* FindCareerFace(const FVertigyroHangarStoreContext& Store)
{
    // Null when the career is gone or does not implement the asked interface. The inventory then
    // has no rows and the log no entries, while the rest of the page is still built.
    return dynamic_cast<const FaceType*>(Store.Career.GetWeakPtr().Get());
}

// Whole seconds, never negative, as minutes and seconds.
std::string FormatLogTime(float SessionSeconds)
{
    // Fractions are cut, not rounded: 125.7 seconds become 125 and read "02:05".
    const double Floored = std::floor(static_cast<double>(SessionSeconds));
    // The comparison also sends a NaN to 0, and the upper bound keeps the cast within 64 bits.
    // Minutes do not roll over into hours, so 3725 seconds read "62:05".
    const int64 Seconds = Floored > 0.0 ? static_cast<int64>(std::min(Floored, 1.0e15)) : 0;
    return Printf("%02lld:%02lld", static_cast<long long>(Seconds / 60), static_cast<long long>(Seconds % 60));
}
} // namespace

// ---- Construction and building blocks ----

SVertigyroHangarMenu::~SVertigyroHangarMenu() = default;

void SVertigyroHangarMenu::Construct(const FArguments& InArgs)
{
    HangarArt = InArgs._HangarArt;
    Store = InArgs._Store;
    OnClose = InArgs._OnClose;

    // Without a world or an audio subsystem the menu simply opens in silence.
    if (UWorld* const World = GetViewportWorld())
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(World))
        {
            Audio->PlayNamedOneShot(HangarSound, false, 1.0f, false);
        }
    }
    // The catalogue opens on the helicopter the pilot came with. Without one, or when its type has
    // no catalogue slot and the lookup gives -1, it opens on slot 0.
    const AVertigyroHelicopterPawn* const Helicopter = Store.Helicopter.Get();
    const int32 StartSlot = Helicopter ? GetCatalogIndexOfHelicopter(Helicopter->ActiveHelicopterTypeIndex) : -1;
    CatalogSlot = StartSlot >= 0 ? StartSlot : 0;

    // Made before the base class is constructed, because both are placed inside the content handed
    // to it.
    Canvas = SNew(SConstraintCanvas);
    Backdrop = SNew(SOverlay);
    // Two layers: Backdrop lies straight in the window over a dark fill and can cover its full
    // area, while Canvas goes through MakeScaledPage, so page coordinates scale together on top of
    // it.
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()
                                           [SNew(SOverlay) +
                                            SOverlay::Slot()[SNew(SBorder)
                                                                 .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                                                                 .BorderBackgroundColor(WindowColor)
                                                                 .Padding(FMargin(0.0f))[Backdrop]] +
                                            SOverlay::Slot()[MakeScaledPage(Canvas)]]);
    // The menu normally has no parent yet at this point, so this first build leaves the keyboard
    // focus where it is.
    ShowPage();
}

void SVertigyroHangarMenu::AddCanvasSlot(float X, float Y, float Width, float Height,
                                         const std::shared_ptr<SWidget>& Widget)
{
    // With anchors and alignment at 0 the offset is read as left, top, width and height in page
    // units. Slots added later lie over earlier ones, so page builders add the background first
    // and hotspots after what they cover.
    Canvas->AddSlot()
        .Offset(FMargin(X, Y, Width, Height))
        .Anchors(FAnchors(0.0, 0.0))
        .Alignment(FVector2D(0.0, 0.0))
        .AutoSize(false)[Widget];
}

void SVertigyroHangarMenu::AddPageBackground(const std::string& BitmapName)
{
    UVertigyroHangarArt* const Art = HangarArt.Get();
    const FVector2D Page(VertigyroFrontEndPage::PageWidth, VertigyroFrontEndPage::PageHeight);
    // Without the art object or the bitmap a pale sheet of the same size takes its place, so the
    // dark page texts stay readable over the dark window.
    if (const FSlateBrush* const Brush = Art ? Art->GetBrush(BitmapName, false) : nullptr)
    {
        AddCanvasSlot(0, 0, Page.X, Page.Y, SNew(SImage).Image(Brush));
        return;
    }
    AddCanvasSlot(0, 0, Page.X, Page.Y,
                  SNew(SBorder)
                      .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                      .BorderBackgroundColor(MissingBackgroundColor));
}

std::shared_ptr<STextBlock> SVertigyroHangarMenu::MakeHangarText(const std::string& Text, float Size,
                                                                 const FLinearColor& Color, bool bBold,
                                                                 ETextJustify::Type Justification, float WrapWidth)
{
    // Text does not take the mouse, so a label lying over a hotspot does not swallow its click.
    const std::shared_ptr<STextBlock> Block =
        SNew(STextBlock)
            .Visibility(EVisibility::HitTestInvisible)
            .Text(AsText(Text))
            .Font(FCoreStyle::GetDefaultFontStyle(bBold ? "Bold" : "Regular", Size))
            .ColorAndOpacity(Color)
            .Justification(Justification);
    // A width of 0 leaves wrapping off; the line breaks written into a text, as in
    // "Current\nFunds", still apply.
    if (WrapWidth > 0.0f)
    {
        Block->SetWrapTextAt(WrapWidth);
    }
    return Block;
}

std::shared_ptr<SButton> SVertigyroHangarMenu::MakeHangarArtButton(const std::string& StripName,
                                                                   const std::string& Label, FOnClicked OnClicked,
                                                                   bool bEnabled, float Size)
{
    std::shared_ptr<SButton> Button =
        MakeStripArtButton(HangarArt.Get(), StripName, AsText(Label), FCoreStyle::GetDefaultFontStyle("Bold", Size),
                           bEnabled, std::move(OnClicked), ButtonStyles);
    // A disabled button is drawn but stays out of the list for keyboard and pad navigation, so the
    // focus cannot stop on a Buy that would be refused. The list follows the order in which a page
    // creates its buttons.
    if (bEnabled)
    {
        FocusableButtons.push_back(Button);
    }
    return Button;
}

std::shared_ptr<SButton> SVertigyroHangarMenu::MakeHangarHotspot(FOnClicked OnClicked, const std::string& Label)
{
    std::shared_ptr<SButton> Hotspot =
        MakeHotspotButton(std::move(OnClicked), FSimpleDelegate(), ButtonStyles, nullptr);
    // The hotspot carries no wording of its own, so its name is offered as a tooltip.
    Hotspot->SetToolTipText(AsText(Label));
    return Hotspot;
}

void SVertigyroHangarMenu::ShowPage()
{
    // Nothing can be built before Construct has made both containers.
    if (!Canvas || !Backdrop)
    {
        return;
    }
    // The widgets go first and the lists that served them after: the buttons were made with
    // ButtonStyles, so those entries should not be dropped while buttons still hang in the canvas.
    // FocusableButtons must be emptied too, or navigation would keep buttons of the previous page.
    Canvas->ClearChildren();
    Backdrop->ClearChildren();
    FocusableButtons.clear();
    ButtonStyles.clear();
    switch (Page)
    {
    case EVertigyroHangarPage::Hangar:
        BuildHangarPage();
        break;
    case EVertigyroHangarPage::Catalog:
        // The catalogue is one page with two bodies, and the tab strip is shared. It is added
        // after the body because each body begins with a background that would otherwise cover the
        // tabs.
        if (IsShowingEquipment())
        {
            BuildEquipmentCatalogPage();
        }
        else
        {
            BuildModelCatalogPage();
        }
        BuildCatalogTabs();
        break;
    case EVertigyroHangarPage::MissionLog:
        BuildMissionLogPage();
        break;
    case EVertigyroHangarPage::Inventory:
        BuildInventoryPage();
        break;
    }
    // Added last so that it lies over whatever page was built. Changing the page or the selection
    // empties the text first; buying and selling leave their answer in it.
    if (!StatusText.empty())
    {
        AddCanvasSlot(20, 2, 600, 16, MakeHangarText(StatusText, 11, StatusColor, true, ETextJustify::Center));
    }
    // Only once shown: a menu still being built must not take the focus from another screen.
    if (FSlateApplication::IsInitialized() && GetParentWidget())
    {
        FSlateApplication::Get().SetKeyboardFocus(shared_from_this());
    }
}

// ---- The hangar page ----

void SVertigyroHangarMenu::BuildHangarPage()
{
    // This pointer and the namespace Art can be used side by side, because a name in front of ::
    // is looked up among namespaces and types, not variables.
    UVertigyroHangarArt* const Art = HangarArt.Get();
    const FSlateBrush* Picture = nullptr;
    if (Art)
    {
        if (UVertigyroDayNightSubsystem::IsNightInWorld(GetViewportWorld()))
        {
            for (const char* const Name : Art::NightPictures)
            {
                // The first picture that loads is kept: once Picture is set, the conditional no
                // longer evaluates the load call, so the second name is not tried.
                Picture = Picture ? Picture : Art->LoadSlatePngBrush(Name);
            }
            Picture = Picture ? Picture : Art->GetBrush(Art::NightBitmap, false);
        }
        else
        {
            // By day the order is the same, the PNG first and then the bitmap. If both fail,
            // Picture stays null and the dark window fill shows.
            Picture = Art->LoadSlatePngBrush(Art::DayPicture);
            Picture = Picture ? Picture : Art->GetBrush(Art::DayBitmap, false);
        }
    }
    if (Picture)
    {
        // The picture goes into Backdrop, not onto the scaled page. ScaleToFill keeps its
        // proportions and crops what sticks out, so no bars are left at the window's edges.
        Backdrop->AddSlot()[SNew(SScaleBox)
                                .Stretch(EStretch::ScaleToFill)
                                .StretchDirection(EStretchDirection::Both)[SNew(SImage).Image(Picture)]];
    }
    // The Done row closes the menu instead of opening a page, so its Target is just a filler for
    // the field.
    const struct
    {
        const char* Label;
        float X;
        EVertigyroHangarPage Target;
        bool bDone;
    } Buttons[] = {
        {"Catalog", 60, EVertigyroHangarPage::Catalog, false},
        {"Mission Log", 205, EVertigyroHangarPage::MissionLog, false},
        {"Inventory", 350, EVertigyroHangarPage::Inventory, false},
        {"Done", 495, EVertigyroHangarPage::Hangar, true},
    };
    for (const auto& Button : Buttons)
    {
        // Copied out of the table for the lambda, which lives on in the button after this local
        // array is gone.
        const EVertigyroHangarPage Target = Button.Target;
        FOnClicked Clicked = Button.bDone ? FOnClicked::CreateLambda([this] { return OnDone(); })
                                          : FOnClicked::CreateLambda([this, Target] { return OnShowPage(Target); });
        AddCanvasSlot(Button.X, 436, 100, 28,
                      MakeHangarArtButton(Art::Button, Button.Label, std::move(Clicked), true, ButtonTextSize));
    }
}

// ---- The catalogue ----

void SVertigyroHangarMenu::BuildModelCatalogPage()
{
    AddPageBackground(Art::ModelCatalog);
    UVertigyroHangarArt* const Art = HangarArt.Get();
    const int32 Slot = CatalogSlot;
    // Without a picture the model's name in large type stands in its place, so the pilot can still
    // tell what the price belongs to.
    if (const FSlateBrush* const Picture = Art ? Art->GetCatalogPictureBrush(Slot) : nullptr)
    {
        AddCanvasSlot(53, 57, 430, 228, SNew(SImage).Image(Picture));
    }
    else
    {
        AddCanvasSlot(65, 69, 406, 40,
                      MakeHangarText(std::string(GetHelicopterModelName(GetHelicopterOfCatalogIndex(Slot))), 22,
                                     DarkColor, true));
    }
    AddCanvasSlot(64, 306, 248, 16, MakeHangarText("History", 11, DarkColor, true));
    AddCanvasSlot(
        68, 325, 244, 30,
        MakeHangarText(std::string(GetCatalogHistoryText(Slot)), 9, GreyColor, false, ETextJustify::Left, 244));
    AddCanvasSlot(64, 357, 248, 16, MakeHangarText("Specialties", 11, DarkColor, true));
    AddCanvasSlot(
        68, 376, 244, 30,
        MakeHangarText(std::string(GetCatalogSpecialtiesText(Slot)), 9, GreyColor, false, ETextJustify::Left, 244));
    AddCanvasSlot(333, 306, 256, 16, MakeHangarText("Description", 11, DarkColor, true));
    AddCanvasSlot(337, 325, 252, 82,
                  MakeHangarText(GetCatalogSpecText(Slot), 9, GreyColor, false, ETextJustify::Left, 252));

    // One offer feeds the price, the owned mark and both buttons below, so they agree with each
    // other. A trade rebuilds the page, and with it this offer.
    const FVertigyroStoreOffer Offer = GetHelicopterOffer(Store, Slot);
    AddCanvasSlot(509, 72, 86, 32, MakeHangarText("Current\nFunds", 11, DarkColor, true, ETextJustify::Center));
    AddCanvasSlot(509, 106, 86, 20,
                  MakeHangarText(std::to_string(GetCurrentFunds(Store)), 14, DarkColor, true, ETextJustify::Center));
    AddCanvasSlot(509, 140, 86, 32, MakeHangarText("Item\nValue", 11, DarkColor, true, ETextJustify::Center));
    AddCanvasSlot(509, 178, 86, 20,
                  MakeHangarText(std::to_string(Offer.Price), 14, DarkColor, true, ETextJustify::Center));
    if (Offer.bOwned)
    {
        AddCanvasSlot(505, 198, 94, 14, MakeHangarText("On the books", 9, BlueColor, true, ETextJustify::Center));
    }
    // The lambda captures no slot; OnBuy reads the current selection when clicked. That matches
    // what is shown, since the handlers that change the selection rebuild the page.
    AddCanvasSlot(509, 213, 86, 28,
                  MakeHangarArtButton(Art::CatalogButton, "Buy", FOnClicked::CreateLambda([this] { return OnBuy(); }),
                                      Offer.bCanBuy, ButtonTextSize));
    AddCanvasSlot(509, 240, 86, 28,
                  MakeHangarArtButton(Art::CatalogButton, "Sell", FOnClicked::CreateLambda([this] { return OnSell(); }),
                                      Offer.bCanSell, ButtonTextSize));
    AddCanvasSlot(
        509, 267, 86, 28,
        MakeHangarArtButton(Art::CatalogButton, "Done",
                            FOnClicked::CreateLambda([this] { return OnShowPage(EVertigyroHangarPage::Hangar); }), true,
                            ButtonTextSize));
}

void SVertigyroHangarMenu::BuildEquipmentCatalogPage()
{
    AddPageBackground(Art::EquipmentCatalog);
    for (int32 Slot = 0; Slot < VertigyroHangarStore::EquipmentSlotCount; ++Slot)
    {
        const FEquipmentBox& Box = EquipmentBoxes[Slot];
        const FVertigyroStoreOffer Offer = GetEquipmentOffer(Store, Slot);
        if (Slot == EquipmentSlot)
        {
            // Two units wider than the picture box on every side: slot 0's box of 97 x 98 at 60,
            // 100 gets a frame of 101 x 102 at 58, 98.
            AddCanvasSlot(Box.X - 2, Box.Y - 2, 101, 102, SNew(SImage).Image(&ChosenBoxFrame));
        }
        // Set in by 4 units, and 159 wide in a box of 167, which leaves 4 on the right too.
        // Equipment not owned is described in grey.
        AddCanvasSlot(Box.X2 + 4, Box.Y2 + 4, 159, 90,
                      MakeHangarText(std::string(GetEquipmentDescription(Slot)), 8,
                                     Offer.bOwned ? DarkColor : GreyColor, false, ETextJustify::Left, 159));
        if (Offer.bOwned)
        {
            AddCanvasSlot(Box.X, Box.Y + 84, 97, 13, MakeHangarText("OWNED", 8, BlueColor, true, ETextJustify::Center));
        }
        const std::string ToolName(GetToolDisplayName(static_cast<uint8>(GetToolForEquipmentSlot(Slot))));
        // Picture and text box lead to the same choice. They are placed after the texts and the
        // frame, so they lie on top and receive the click.
        AddCanvasSlot(
            Box.X, Box.Y, 97, 98,
            MakeHangarHotspot(FOnClicked::CreateLambda([this, Slot] { return OnSelectEquipment(Slot); }), ToolName));
        AddCanvasSlot(
            Box.X2, Box.Y2, 167, 96,
            MakeHangarHotspot(FOnClicked::CreateLambda([this, Slot] { return OnSelectEquipment(Slot); }), ToolName));
    }

    // Funds, value and the two trade buttons concern the chosen box, so this offer is asked for
    // EquipmentSlot, apart from the offers used in the loop.
    const FVertigyroStoreOffer Offer = GetEquipmentOffer(Store, EquipmentSlot);
    AddCanvasSlot(338, 311, 120, 18, MakeHangarText("Current Funds", 12, DarkColor, true));
    AddCanvasSlot(460, 311, 120, 18, MakeHangarText(std::to_string(GetCurrentFunds(Store)), 12, DarkColor, true));
    AddCanvasSlot(338, 327, 120, 18, MakeHangarText("Item Value", 12, DarkColor, true));
    AddCanvasSlot(460, 327, 120, 18, MakeHangarText(std::to_string(Offer.Price), 12, DarkColor, true));
    AddCanvasSlot(355, 348, 100, 28,
                  MakeHangarArtButton(Art::Button, "Buy", FOnClicked::CreateLambda([this] { return OnBuy(); }),
                                      Offer.bCanBuy, ButtonTextSize));
    AddCanvasSlot(355, 378, 100, 28,
                  MakeHangarArtButton(Art::Button, "Sell", FOnClicked::CreateLambda([this] { return OnSell(); }),
                                      Offer.bCanSell, ButtonTextSize));
    AddCanvasSlot(
        478, 363, 100, 28,
        MakeHangarArtButton(Art::Button, "Done",
                            FOnClicked::CreateLambda([this] { return OnShowPage(EVertigyroHangarPage::Hangar); }), true,
                            ButtonTextSize));
}

void SVertigyroHangarMenu::BuildCatalogTabs()
{
    UVertigyroHangarArt* const Art = HangarArt.Get();
    // Only the picture of the tabs depends on the art; the hotspots below are added either way, so
    // the models can be chosen even when the strip is blank.
    if (const FSlateBrush* const Tabs = Art ? Art->GetCatalogTextBrush(CatalogSlot) : nullptr)
    {
        AddCanvasSlot(80, 420, 470, 40, SNew(SImage).Image(Tabs));
    }
    // A slot is a place in the catalogue, not a helicopter type. GetHelicopterOfCatalogIndex
    // translates it for the name, the reverse of the lookup in Construct.
    for (int32 Slot = 0; Slot < VertigyroHangarStore::HelicopterSlotCount; ++Slot)
    {
        AddCanvasSlot(TabStarts[Slot], 420, TabEnds[Slot] - TabStarts[Slot], 26,
                      MakeHangarHotspot(FOnClicked::CreateLambda([this, Slot] { return OnSelectCatalogSlot(Slot); }),
                                        std::string(GetHelicopterModelName(GetHelicopterOfCatalogIndex(Slot)))));
    }
    AddCanvasSlot(140, 442, 160, 15, MakeHangarText("Upgrades", 9, IsShowingEquipment() ? BlueColor : DarkColor, true));
    // Reaches from 439 to 459 and so overlaps the lower 7 units of the tabs above it, which end at
    // 446. Being added last, it lies on top there and gets the click.
    AddCanvasSlot(
        134, 439, 174, 20,
        MakeHangarHotspot(FOnClicked::CreateLambda([this] { return OnSelectCatalogSlot(EquipmentCatalogSlot); }),
                          "Upgrades"));
}

// ---- The inventory ----

void SVertigyroHangarMenu::BuildInventoryPage()
{
    AddPageBackground(Art::Inventory);
    AddCanvasSlot(176, 110, 100, 52,
                  MakeHangarText(std::string(GetVendorCardText(0)), 6, DarkColor, false, ETextJustify::Left, 100));
    AddCanvasSlot(268, 114, 100, 26,
                  MakeHangarText(std::string(GetVendorCardText(1)), 8, DarkColor, true, ETextJustify::Center));
    AddCanvasSlot(372, 110, 100, 52,
                  MakeHangarText(std::string(GetVendorCardText(2)), 6, DarkColor, false, ETextJustify::Left, 100));

    // Reading upwards to the right, turned about the middle of the left edge.
    const FSlateRenderTransform Turned = FSlateRenderTransform::MakeRotation(-45.0);
    for (int32 Column = 0; Column < static_cast<int32>(InventoryColumns.size()); ++Column)
    {
        const std::shared_ptr<STextBlock> Header = MakeHangarText(std::string(GetEquipmentName(Column)), 8);
        Header->SetRenderTransform(std::optional<FSlateRenderTransform>(Turned));
        Header->SetRenderTransformPivot(FVector2D(0.0, 0.5));
        // The same 4 units to the right as the marks in AddInventoryRows, so a heading starts over
        // its column of marks.
        AddCanvasSlot(InventoryColumns[Column] + 4, 232, 120, 12, Header);
    }

    if (const IVertigyroHelicopterOwnership* const Ownership = FindCareerFace<IVertigyroHelicopterOwnership>(Store))
    {
        AddInventoryRows(*Ownership);
    }
    AddCanvasSlot(
        505, 424, 100, 28,
        MakeHangarArtButton(Art::Button, "Done",
                            FOnClicked::CreateLambda([this] { return OnShowPage(EVertigyroHangarPage::Hangar); }), true,
                            ButtonTextSize));
}

void SVertigyroHangarMenu::AddInventoryRows(const IVertigyroHelicopterOwnership& Ownership)
{
    // The marks are the equipment of the helicopter the pilot came with, the same on every row.
    const AVertigyroHelicopterPawn* const Helicopter = Store.Helicopter.Get();
    // Without a helicopter the mask is empty and the owned models are listed without marks.
    const int32 FittedMask = Helicopter ? Helicopter->EquipmentState.CareerEquipmentMask : 0;
    UVertigyroHangarArt* const Art = HangarArt.Get();
    const FSlateBrush* const Check = Art ? Art->GetBrush(Art::InventoryCheck, true) : nullptr;
    // Counts the rows written, not the registry entries passed, so helicopters that are not owned
    // leave no gaps in the table.
    int32 Row = 0;
    for (const FVertigyroHelicopterDefinition& Definition : GetHelicopterRegistry())
    {
        // The page has room for a fixed number of rows; further owned helicopters in registry
        // order are not listed.
        if (Row >= MaxInventoryRows)
        {
            break;
        }
        if (!Ownership.IsHelicopterOwned(Definition.InternalTypeIndex))
        {
            continue;
        }
        // Row 3 lies 56.1 units below the first, so its name starts at 299.1.
        const float RowOffset = InventoryRowPitch * static_cast<float>(Row);
        AddCanvasSlot(178, 243 + RowOffset, 111, 16.7f,
                      MakeHangarText(std::string(GetHelicopterModelName(Definition.InternalTypeIndex)), 10));
        for (int32 Column = 0; Column < static_cast<int32>(InventoryColumns.size()); ++Column)
        {
            // Columns follow the equipment name index, not the catalogue slot, which is why the
            // tool comes from GetToolForEquipmentName here. The test is by bits: a fitted mask of
            // 5 marks the columns with masks 1 and 4 but not 2.
            const int32 Mask = GetEquipmentMask(static_cast<uint8>(GetToolForEquipmentName(Column)));
            if (Mask == 0 || (FittedMask & Mask) == 0)
            {
                continue;
            }
            const float X = InventoryColumns[Column] + 4;
            // Without the check picture a bold X in the same box keeps the table readable.
            if (Check)
            {
                AddCanvasSlot(X, 242 + RowOffset, 18, 15, SNew(SImage).Image(Check));
            }
            else
            {
                AddCanvasSlot(X, 242 + RowOffset, 18, 15,
                              MakeHangarText("X", 10, DarkColor, true, ETextJustify::Center));
            }
        }
        ++Row;
    }
}

// ---- The mission log ----

void SVertigyroHangarMenu::BuildMissionLogPage()
{
    AddPageBackground(Art::MissionLog);
    std::vector<FVertigyroCareerLogEntry> Entries;
    if (const IVertigyroCareerLogView* const Log = FindCareerFace<IVertigyroCareerLogView>(Store))
    {
        // The entries go into a local list, so sorting them below does not reorder the career's
        // own log.
        Entries = Log->GetCareerLogEntries();
    }
    // Mode 0 keeps the order in which the career hands the entries over; nothing here sorts them
    // by time.
    if (LogSortMode == 1)
    {
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const FVertigyroCareerLogEntry& A, const FVertigyroCareerLogEntry& B) {
                             // Type first, time within a type: mask 1 at 90 s, mask 2 at 10 s and
                             // mask 1 at 30 s come out as 1 at 30, 1 at 90, 2 at 10. Entries equal
                             // in both keep their order because the sort is stable.
                             return A.TypeMask != B.TypeMask ? A.TypeMask < B.TypeMask
                                                             : A.SessionSeconds < B.SessionSeconds;
                         });
    }
    const int32 Count = static_cast<int32>(Entries.size());
    // Count is the full number of entries, which can be larger than the number of rows shown
    // below.
    AddCanvasSlot(64, 74, 500, 16,
                  MakeHangarText(Printf("Mission Log        %d entries        %s", Count,
                                        LogSortMode == 1 ? "By Type" : "By Time"),
                                 11, DarkColor, true));
    // Shows the end of the list: with five entries too many the first five are left out, and a
    // shorter list starts at 0. The cut comes after sorting, so by type it is the lowest masks
    // that drop out.
    const int32 First = std::max(Count - MaxShownLogEntries, 0);
    for (int32 Index = First; Index < Count; ++Index)
    {
        // Rows are counted from the first one shown, so the page starts at 102 whatever was cut;
        // the third row is at 132.
        const float Y = LogRowTop + LogRowPitch * static_cast<float>(Index - First);
        const FVertigyroCareerLogEntry& Entry = Entries[static_cast<std::size_t>(Index)];
        AddCanvasSlot(64, Y, 40, 15, MakeHangarText(FormatLogTime(Entry.SessionSeconds), 9, GreyColor));
        AddCanvasSlot(108, Y, 456, 15, MakeHangarText(Entry.Text, 9));
    }
    if (Count == 0)
    {
        AddCanvasSlot(64, 106, 500, 16, MakeHangarText("Nothing logged yet.", 10, GreyColor));
    }
    // The button of the order in use is the disabled one, so the pair also shows which order
    // applies.
    AddCanvasSlot(92, 424, 100, 28,
                  MakeHangarArtButton(Art::Button, "By Time",
                                      FOnClicked::CreateLambda([this] { return OnSetLogSort(0); }), LogSortMode == 1,
                                      ButtonTextSize));
    AddCanvasSlot(220, 424, 100, 28,
                  MakeHangarArtButton(Art::Button, "By Type",
                                      FOnClicked::CreateLambda([this] { return OnSetLogSort(1); }), LogSortMode == 0,
                                      ButtonTextSize));
    AddCanvasSlot(
        420, 424, 100, 28,
        MakeHangarArtButton(Art::Button, "Done",
                            FOnClicked::CreateLambda([this] { return OnShowPage(EVertigyroHangarPage::Hangar); }), true,
                            ButtonTextSize));
}

// ---- Handlers and keys ----

FReply SVertigyroHangarMenu::OnShowPage(EVertigyroHangarPage NewPage)
{
    Page = NewPage;
    // Emptied before the rebuild, or an answer about the last trade would be shown on the new
    // page.
    StatusText.clear();
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnSelectCatalogSlot(int32 Slot)
{
    // Takes a model's slot or EquipmentCatalogSlot, which the Upgrades tab passes. EquipmentSlot
    // is left alone, so the box chosen earlier is still chosen on return.
    CatalogSlot = Slot;
    StatusText.clear();
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnSelectEquipment(int32 Slot)
{
    EquipmentSlot = Slot;
    StatusText.clear();
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnSetLogSort(uint8 Mode)
{
    LogSortMode = Mode;
    // The status text needs no clearing here, as OnShowPage emptied it when the log was opened.
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnBuy()
{
    // The answer is shown whether the purchase went through or not.
    if (IsShowingEquipment())
    {
        BuyEquipment(Store, EquipmentSlot, StatusText);
    }
    else
    {
        BuyHelicopter(Store, CatalogSlot, StatusText);
    }
    // Rebuilt after the trade, so that funds, ownership and the state of both buttons come from
    // the changed store.
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnSell()
{
    // The same test that chose the page's body in ShowPage, so the sale concerns the kind of goods
    // on view.
    if (IsShowingEquipment())
    {
        SellEquipment(Store, EquipmentSlot, StatusText);
    }
    else
    {
        SellHelicopter(Store, CatalogSlot, StatusText);
    }
    ShowPage();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnDone()
{
    // The owner may drop the last reference to this screen while it closes it.
    const FSimpleDelegate Close = OnClose;
    // Does nothing when the owner bound no handler. From here on no member may be used.
    Close.ExecuteIfBound();
    return FReply::Handled();
}

FReply SVertigyroHangarMenu::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    // Keys other than Escape are left to the base menu.
    if (InKeyEvent.GetKey() != EKeys::Escape)
    {
        return SVertigyroNavigableMenu::OnKeyDown(MyGeometry, InKeyEvent);
    }
    // Escape goes back one level at a time: from a subpage to the hangar, and from the hangar out
    // of the menu. Leaving from the catalogue therefore takes two presses.
    if (Page != EVertigyroHangarPage::Hangar)
    {
        OnShowPage(EVertigyroHangarPage::Hangar);
    }
    else
    {
        // The screen may already be released when this returns, so what follows must not touch its
        // members.
        OnDone();
    }
    return FReply::Handled();
}
