/*
 * Draws the gamepad layer over the helicopter view: a pause veil, the dispatch and tool wheels,
 * and a panel for choosing a passenger. The overlay takes no input and changes nothing on the
 * pawn; it reads the pawn's menu state, highlight and passenger data through a weak pointer
 * whenever an attribute is evaluated. Construct lays out the panels with empty wheel boxes, then
 * RefreshWheels fills them. Wheel entries are copied at that moment, so RefreshWheels must run
 * again after the pawn's tool list changes, while visibility, highlight and passenger texts follow
 * by themselves.
 */
#include "UI/Gamepad/SVertigyroControllerOverlay.h"

#include "Core/Strings/Printf.h"
#include "Flight/Controls/VertigyroRadialSelection.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScaleBox.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Gamepad/SVertigyroRadialWheel.h"
#include "World/Engine.h"
#include "World/World.h"

namespace
{
constexpr float WheelPadding = 24.0f;
constexpr float PassengerPanelTop = 54.0f;
constexpr float PassengerPanelMinWidth = 430.0f;
constexpr float PausedFontSize = 28.0f;
constexpr float PassengerTitleFontSize = 19.0f;
constexpr float PassengerBodyFontSize = 13.0f;
// Partly transparent, so the paused game stays visible behind the text.
const FLinearColor VeilColor(0.0f, 0.0f, 0.0f, 0.58f);
const FLinearColor PanelColor(0.015f, 0.025f, 0.045f, 0.86f);
const FLinearColor LightText(0.92f, 0.96f, 1.0f, 1.0f);
const FLinearColor TitleText(1.0f, 0.7f, 0.25f, 1.0f);
// Stands in as the single entry of an empty tool wheel.
constexpr const char* NoToolsEntry = "NO TOOLS INSTALLED";

// Collapsed panels take no room in the layout, and GatherVisibleChildren leaves them out because
// they do not count as visible.
EVisibility ShownWhen(bool bShown)
{
    return bShown ? EVisibility::Visible : EVisibility::Collapsed;
}

// Without an engine or a game viewport no world is asked for, and the answer is "not paused".
bool IsGameWorldPaused()
{
    const UWorld* const World = GEngine && GEngine->GameViewport ? GEngine->GetGameWorld() : nullptr;
    return World && World->IsPaused();
}

// The default branch covers each kind other than medevac and rescue.
const char* GetPassengerKindWord(EVertigyroMissionPassengerKind Kind)
{
    switch (Kind)
    {
    case EVertigyroMissionPassengerKind::Medevac:
        return "MEDEVAC";
    case EVertigyroMissionPassengerKind::Rescue:
        return "RESCUE";
    default:
        return "TRANSPORT";
    }
}
} // namespace

void SVertigyroControllerOverlay::Construct(const FArguments& InArgs)
{
    // Set before anything else, because RefreshWheels at the end of Construct reads the tool list
    // through it.
    Pawn = InArgs._Pawn;
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    using EState = EVertigyroRadialMenuState;
    // Takes two states because the passenger panel stays up for both the select and the action
    // step. It captures the overlay by bare pointer, as do other lambdas below, so these
    // attributes must not be evaluated after the overlay is destroyed.
    const auto MenuStateIs = [this](EState First, EState Second)
    {
        const AVertigyroHelicopterPawn* const Helicopter = Pawn.Get();
        return Helicopter && (Helicopter->RadialMenuState == First || Helicopter->RadialMenuState == Second);
    };
    // Later overlay slots are drawn over earlier ones, so the wheels and the passenger panel
    // appear above the pause veil. The visibility lambdas read DispatchWheel and ToolWheel when
    // called, not now, so they follow whichever wheel RefreshWheels created last.
    SetContent(
        SNew(SOverlay) +
        SOverlay::Slot()
            .HAlign(HAlign_Fill)
            .VAlign(VAlign_Fill)[SAssignNew(PausedPanel, SBorder)
                                     .BorderImage(White)
                                     .BorderBackgroundColor(FSlateColor(VeilColor))
                                     .HAlign(HAlign_Center)
                                     .VAlign(VAlign_Center)
                                     .Visibility(TAttribute<EVisibility>::CreateLambda(
                                         [] {
                                             return ShownWhen(IsGameWorldPaused());
                                         }))[SNew(STextBlock)
                                                 .Text(NSLOCTEXT("VertigyroController", "Paused",
                                                                 "PAUSED\n\nSTART  RESUME"))
                                                 .Justification(ETextJustify::Center)
                                                 .ColorAndOpacity(FSlateColor(LightText))
                                                 .Font(FCoreStyle::GetDefaultFontStyle("Bold", PausedFontSize))]] +
        SOverlay::Slot()
            .HAlign(HAlign_Fill)
            .VAlign(VAlign_Fill)
            .Padding(FMargin(
                WheelPadding))[SAssignNew(DispatchWheelBox, SBox)
                                   .Visibility(TAttribute<EVisibility>::CreateLambda(
                                       [this] { return ShownWhen(IsWheelShown(DispatchWheelKind, DispatchWheel)); }))] +
        SOverlay::Slot()
            .HAlign(HAlign_Fill)
            .VAlign(VAlign_Fill)
            .Padding(
                FMargin(WheelPadding))[SAssignNew(ToolWheelBox, SBox)
                                           .Visibility(TAttribute<EVisibility>::CreateLambda(
                                               [this] { return ShownWhen(IsWheelShown(ToolWheelKind, ToolWheel)); }))] +
        SOverlay::Slot()
            .HAlign(HAlign_Center)
            .VAlign(VAlign_Top)
            .Padding(FMargin(0.0f, PassengerPanelTop, 0.0f, 0.0f))
                [SNew(SBorder)
                     .BorderImage(White)
                     .BorderBackgroundColor(FSlateColor(PanelColor))
                     .Padding(FMargin(24.0f, 14.0f, 24.0f, 14.0f))
                     .Visibility(TAttribute<EVisibility>::CreateLambda(
                         [MenuStateIs] {
                             return ShownWhen(MenuStateIs(EState::PassengerSelect, EState::PassengerAction));
                         }))[SNew(SBox).MinDesiredWidth(PassengerPanelMinWidth)
                                 [SNew(SVerticalBox) +
                                  SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
                                      [SNew(STextBlock)
                                           .Justification(ETextJustify::Center)
                                           .ColorAndOpacity(FSlateColor(TitleText))
                                           .Font(FCoreStyle::GetDefaultFontStyle("Bold", PassengerTitleFontSize))
                                           .Text(TAttribute<FText>::CreateLambda([this]
                                                                                 { return GetPassengerTitle(); }))] +
                                  SVerticalBox::Slot()
                                      .AutoHeight()
                                      .HAlign(HAlign_Center)
                                      .Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))
                                          [SNew(STextBlock)
                                               .Justification(ETextJustify::Center)
                                               .ColorAndOpacity(FSlateColor(LightText))
                                               .Font(FCoreStyle::GetDefaultFontStyle("Bold", PassengerBodyFontSize))
                                               .Text(TAttribute<FText>::CreateLambda(
                                                   [this] { return GetPassengerBody(); }))]]]]);
    // Has to come after SetContent, which creates the two boxes. Before that both are null and
    // RefreshWheels would skip them, leaving the wheels empty.
    RefreshWheels();
    // Applies to the children as well, so a panel that reports Visible still lets the mouse
    // through to what lies below.
    SetVisibility(EVisibility::HitTestInvisible);
}

// Any kind other than ToolWheelKind is treated as the dispatch wheel.
bool SVertigyroControllerOverlay::IsWheelShown(uint8 WheelKind,
                                               const std::shared_ptr<SVertigyroRadialWheel>& Wheel) const
{
    const AVertigyroHelicopterPawn* const Helicopter = Pawn.Get();
    if (!Helicopter)
    {
        return false;
    }
    const EVertigyroRadialMenuState Open =
        WheelKind == ToolWheelKind ? EVertigyroRadialMenuState::ToolWheel : EVertigyroRadialMenuState::DispatchWheel;
    // The pulse keeps a wheel on screen after its menu has closed, until the highlight animation
    // ends. Without a pawn the wheel is hidden even if a pulse is still running.
    return Helicopter->RadialMenuState == Open || (Wheel && Wheel->IsHighlightPulseActive());
}

// Const although it replaces a wheel: the caller passes the member to fill as OutWheel, and this
// method writes only through that reference.
std::shared_ptr<SWidget> SVertigyroControllerOverlay::MakeWheel(std::vector<std::string> Items, const FText& Title,
                                                                const FText& Hint,
                                                                std::shared_ptr<SVertigyroRadialWheel>& OutWheel) const
{
    const TWeakObjectPtr<AVertigyroHelicopterPawn> WeakPawn = Pawn;
    // Scales down only and keeps the shape. In an area half as wide as the wheel it is drawn at
    // half size, and in a larger one it stays at Width by Height, centred.
    return SNew(SScaleBox)
        .Stretch(EStretch::ScaleToFit)
        .StretchDirection(EStretchDirection::DownOnly)
        .HAlign(HAlign_Center)
        .VAlign(VAlign_Center)[SNew(SBox)
                                   .WidthOverride(static_cast<float>(SVertigyroRadialWheel::Width))
                                   .HeightOverride(static_cast<float>(SVertigyroRadialWheel::Height))
                                       [SAssignNew(OutWheel, SVertigyroRadialWheel)
                                            .Items(std::move(Items))
                                            .Title(Title)
                                            .Hint(Hint)
                                            .SelectedIndex(TAttribute<int32>::CreateLambda(
                                                [WeakPawn]
                                                {
                                                    const AVertigyroHelicopterPawn* const Helicopter = WeakPawn.Get();
                                                    // Both wheels read the same index from the pawn, and
                                                    // -1 stands for no selection when the pawn is gone.
                                                    // The lambda holds its own weak pointer, so it does
                                                    // not depend on the overlay.
                                                    return Helicopter ? Helicopter->RadialHighlightIndex : -1;
                                                }))]];
}

// Builds new wheels rather than updating the old ones, so a highlight set earlier through
// SetWheelHighlight is not carried over. SetContent swaps only the inside of each box, and the
// visibility bound to the box stays in place.
void SVertigyroControllerOverlay::RefreshWheels()
{
    if (DispatchWheelBox)
    {
        std::vector<std::string> Entries;
        // Entries are added in index order, so a position on the wheel is also the index for
        // GetDispatchWheelEntry.
        for (int32 Entry = 0; Entry < DispatchWheelEntryCount; ++Entry)
        {
            Entries.push_back(GetDispatchWheelEntry(Entry).Label);
        }
        DispatchWheelBox->SetContent(MakeWheel(std::move(Entries),
                                               NSLOCTEXT("VertigyroController", "DispatchWheel", "DISPATCH"),
                                               NSLOCTEXT("VertigyroController", "DispatchInstructions",
                                                         "RELEASE RB  DISPATCH\nB  CANCEL     Y  RECALL ALL"),
                                               DispatchWheel));
    }
    if (ToolWheelBox)
    {
        ToolWheelBox->SetContent(MakeWheel(
            GetToolWheelItems(), NSLOCTEXT("VertigyroController", "ToolWheel", "SELECT TOOL"),
            NSLOCTEXT("VertigyroController", "ToolInstructions", "RELEASE LB  EQUIP     B  CANCEL\nX  PASSENGERS"),
            ToolWheel));
    }
}

// Keeps the order of the pawn's ToolWheelEntries, so position 2 on the wheel is the third entry
// there.
std::vector<std::string> SVertigyroControllerOverlay::GetToolWheelItems() const
{
    std::vector<std::string> Items;
    if (const AVertigyroHelicopterPawn* const Helicopter = Pawn.Get())
    {
        for (const uint8 Tool : Helicopter->ToolWheelEntries)
        {
            Items.emplace_back(GetToolDisplayName(Tool));
        }
    }
    // Reached with no pawn as well as with an empty tool list, so the wheel gets at least one
    // entry. That entry has no counterpart in ToolWheelEntries.
    if (Items.empty())
    {
        Items.emplace_back(NoToolsEntry);
    }
    return Items;
}

void SVertigyroControllerOverlay::SetWheelHighlight(uint8 WheelKind, int32 Index)
{
    // The nullptr branch makes this expression a temporary shared pointer, which the const
    // reference keeps alive to the end of the method. An unknown kind gives null and is ignored,
    // unlike in IsWheelShown.
    const std::shared_ptr<SVertigyroRadialWheel>& Wheel =
        WheelKind == ToolWheelKind ? ToolWheel : (WheelKind == DispatchWheelKind ? DispatchWheel : nullptr);
    if (Wheel)
    {
        Wheel->SetHighlightedIndex(Index);
    }
}

// Appends to OutWidgets without clearing it, in the order dispatch wheel, tool wheel, pause panel.
void SVertigyroControllerOverlay::GatherVisibleChildren(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const
{
    // The casts give the braced list one element type. A null box stays null through the cast and
    // is skipped below.
    for (const std::shared_ptr<SWidget>& Child :
         {std::static_pointer_cast<SWidget>(DispatchWheelBox), std::static_pointer_cast<SWidget>(ToolWheelBox),
          std::static_pointer_cast<SWidget>(PausedPanel)})
    {
        if (Child && Child->GetVisibility().IsVisible())
        {
            OutWidgets.push_back(Child);
        }
    }
}

FText SVertigyroControllerOverlay::GetPassengerTitle() const
{
    const AVertigyroHelicopterPawn* const Helicopter = Pawn.Get();
    if (Helicopter && Helicopter->RadialMenuState == EVertigyroRadialMenuState::PassengerAction)
    {
        return NSLOCTEXT("VertigyroController", "PassengerAction", "PASSENGER ACTION");
    }
    // Also the title when there is no pawn, though the panel is collapsed then.
    return NSLOCTEXT("VertigyroController", "PassengerSelect", "SELECT PASSENGER");
}

FText SVertigyroControllerOverlay::GetPassengerBody() const
{
    const AVertigyroHelicopterPawn* const Helicopter = Pawn.Get();
    if (!Helicopter)
    {
        return FText::GetEmpty();
    }
    const int32 Index = Helicopter->SelectedPassengerIndex;
    const int32 Count = static_cast<int32>(Helicopter->MissionPassengerSlots.size());
    // Covers an empty slot list too: with a count of 0 no index passes, and the slot access below
    // is not reached.
    if (Index < 0 || Index >= Count)
    {
        return NSLOCTEXT("VertigyroController", "NoPassengers", "NO PASSENGERS");
    }
    // The index counts from 0 and the text from 1, so index 1 of 3 with a medevac passenger reads
    // "MEDEVAC PASSENGER  2 / 3".
    const std::string Line = Printf(
        "%s PASSENGER  %d / %d", GetPassengerKindWord(Helicopter->MissionPassengerSlots[Index].Kind), Index + 1, Count);
    if (Helicopter->RadialMenuState != EVertigyroRadialMenuState::PassengerAction)
    {
        return FText::FromString(Line);
    }
    // Index 0 puts the ">" marker before DROP, and any other value puts it before CANCEL. The
    // unmarked choice gets a space instead, so the line keeps the same number of characters.
    const bool bDrop = Helicopter->PassengerActionIndex == 0;
    return FText::FromString(Printf("%s\n\n%s DROP     %s CANCEL", Line.c_str(), bDrop ? ">" : " ", bDrop ? " " : ">"));
}
