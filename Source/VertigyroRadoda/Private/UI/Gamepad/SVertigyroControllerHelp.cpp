// The controller help rows. Sections: the pad family, the situation, the rows, the widget.
#include "UI/Gamepad/SVertigyroControllerHelp.h"

#include "Core/Files/Paths.h"
#include "Flight/Controls/VertigyroGamepadInUse.h"
#include "Flight/Helipads/VertigyroOnFootPilot.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "World/Engine.h"
#include "World/GameFramework/Controller.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <array>
#include <cmath>
#include <string_view>

namespace
{
// The family words of PlayStation pads, and Sony's USB vendor number in both device-path spellings.
constexpr std::array<std::string_view, 8> PlayStationWords = {"PlayStation", "DualShock", "DualSense", "Sony",
                                                              "PS4",         "PS5",       "VID_054C",  "VID:054C"};

// Unscoped, so its values convert without a cast to the uint8 Mode of the help state. The numbers
// are also spelled out in the state struct's comment, so both must change together. A default
// state holds 0 and therefore counts as FlyingMode.
enum EHelpMode : uint8
{
    FlyingMode = 0,
    CameraModifierMode = 1,
    ToolWheelMode = 2,
    DispatchWheelMode = 3,
    PassengerSelectMode = 4,
    PassengerActionMode = 5,
    OnFootMode = 6,
};

// Serves as the glyph of the toggle row and as the mark by which RebuildRows recognises that row.
// Another row using the same glyph would get the bold, coloured help look too.
constexpr const char* HelpToggleGlyph = "l3";
constexpr const char* GlyphFolder = "Slate/ControllerIcons";
// The brushes keep this size at every scale. Only the box around a glyph is multiplied by Scale,
// so at scale 1.5 the box is 48 wide and high.
constexpr double GlyphPixels = 32.0;
constexpr float LabelFontSize = 12.0f;
constexpr float HelpRowPadding = 6.0f;
constexpr float LabelPadding = 8.0f;
constexpr float PanelPaddingX = 10.0f;
constexpr float PanelPaddingY = 6.0f;
const FLinearColor PanelColor(0.015f, 0.02f, 0.03f, 0.78f);
const FLinearColor HelpRowColor(1.0f, 0.83f, 0.42f, 1.0f);

// The default branch takes the rescue harness and also each tool without a case of its own, such
// as the megaphone. The megaphone's text from here does not reach the panel, because
// BuildControllerHelpRows writes the broadcast message in its place.
std::string ToolActionText(EVertigyroHelicopterTool Tool)
{
    switch (Tool)
    {
    case EVertigyroHelicopterTool::WaterBucket:
        return "Dump water bucket";
    case EVertigyroHelicopterTool::WaterCannon:
        return "Hold to spray water";
    case EVertigyroHelicopterTool::TearGas:
        return "Fire tear gas";
    case EVertigyroHelicopterTool::VuvedeMissile:
        return "Fire missile";
    case EVertigyroHelicopterTool::VuvedeMachineGun:
        return "Hold to fire machine gun";
    default:
        return "Use rescue harness";
    }
}

// An open radial menu outranks the held camera modifier. The modifier is looked at only when the
// menu state is none of the four named cases, so holding it while the tool wheel is open still
// gives ToolWheelMode.
uint8 HelicopterMode(const AVertigyroHelicopterPawn& Helicopter)
{
    switch (Helicopter.RadialMenuState)
    {
    case EVertigyroRadialMenuState::DispatchWheel:
        return DispatchWheelMode;
    case EVertigyroRadialMenuState::ToolWheel:
        return ToolWheelMode;
    case EVertigyroRadialMenuState::PassengerSelect:
        return PassengerSelectMode;
    case EVertigyroRadialMenuState::PassengerAction:
        return PassengerActionMode;
    default:
        return Helicopter.bControllerModifierHeld ? CameraModifierMode : FlyingMode;
    }
}

// Gives null for no pawn, for a pawn without a controller and for a controller that does not
// implement the interface, so callers need one null check for all three. A dynamic_cast of a null
// pointer is itself null.
const IVertigyroGamepadInUse* FindPilotController(const APawn* Pawn)
{
    return Pawn ? dynamic_cast<const IVertigyroGamepadInUse*>(Pawn->GetController()) : nullptr;
}

// Collapsed gives the panel's room back to the layout, and HitTestInvisible draws it without
// letting it take the mouse.
EVisibility HelpVisibility(const APawn* Pawn)
{
    const IVertigyroGamepadInUse* const Pilot = FindPilotController(Pawn);
    const UWorld* const World = Pawn ? Pawn->GetWorld() : nullptr;
    const UGameViewportClient* const Viewport = GEngine ? GEngine->GameViewport : nullptr;
    // Evaluated left to right, so each pointer is tested before it is used. A missing pawn, world,
    // engine or viewport simply ends in a hidden panel, as do a paused world and a viewport that
    // ignores input.
    const bool bShown =
        Pilot && Pilot->IsGamepadInUse() && World && !World->IsPaused() && Viewport && !Viewport->IgnoreInput();
    return bShown ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
}
} // namespace

// Section: the pad family

bool IsPlayStationController(const std::string& DeviceName)
{
    // One hit is enough and case does not matter: "dualsense wireless controller" matches
    // DualSense. The words match anywhere in the name, so a short word added here could also hit
    // inside a longer, unrelated one.
    for (const std::string_view Word : PlayStationWords)
    {
        if (ContainsIgnoreCase(DeviceName, Word))
        {
            return true;
        }
    }
    return false;
}

// Section: the situation

FVertigyroControllerHelpState BuildControllerHelpState(const APawn* Pawn)
{
    FVertigyroControllerHelpState State;
    const IVertigyroGamepadInUse* const Pilot = FindPilotController(Pawn);
    // Nothing more is gathered while the list is toggled off, because the rows would not use it.
    // The state keeps its defaults, which BuildControllerHelpRows turns into the lone "Show help"
    // row.
    if (!Pilot || !Pilot->IsControllerHelpToggled())
    {
        return State;
    }
    State.bHelpShown = true;
    if (const auto* const Helicopter = dynamic_cast<const AVertigyroHelicopterPawn*>(Pawn))
    {
        State.bHasPassengers = !Helicopter->MissionPassengerSlots.empty();
        State.bCanExit = Helicopter->CanExitHelicopter();
        // Read once, so that the flags and the action text below all describe the same tool.
        const EVertigyroHelicopterTool Tool = Helicopter->GetActiveTool();
        State.bToolUsable = Helicopter->IsToolAvailable(Tool);
        State.bToolRaisesLowers =
            Tool == EVertigyroHelicopterTool::WaterBucket || Tool == EVertigyroHelicopterTool::RescueHarness;
        State.bMegaphone = Tool == EVertigyroHelicopterTool::Megaphone;
        // Filled whichever tool is active; the rows use it only when bMegaphone is set.
        State.MegaphoneMessage =
            std::string(GetMegaphoneMessageName(static_cast<uint8>(Helicopter->GetSelectedMegaphoneMessage())));
        State.ToolActionText = ToolActionText(Tool);
        State.Mode = HelicopterMode(*Helicopter);
    }
    else if (const auto* const OnFoot = dynamic_cast<const IVertigyroOnFootPilot*>(Pawn))
    {
        State.Mode = OnFootMode;
        State.bCarryingPerson = OnFoot->IsCarryingPerson();
        State.bHelicopterInReach = OnFoot->HasHelicopterInReach();
    }
    return State;
}

// Section: the rows

std::vector<FVertigyroControllerHelpRow> BuildControllerHelpRows(const FVertigyroControllerHelpState& State)
{
    std::vector<FVertigyroControllerHelpRow> Rows;
    if (State.bHelpShown)
    {
        // Rows are drawn top to bottom in the order they are added. Each glyph string becomes part
        // of an image file name in FindGlyphBrush, so a new one needs an image for both pad
        // families.
        switch (State.Mode)
        {
        case CameraModifierMode:
            Rows = {{"rs", "Zoom camera"}, {"x", "Toggle spotlight"}, {"r3", "Release to return to tools"}};
            break;
        case ToolWheelMode:
            Rows = {{"rs", "Select tool"}, {"lb", "Release to equip"}, {"b", "Cancel"}};
            if (State.bHasPassengers)
            {
                Rows.push_back({"x", "Select passenger"});
            }
            break;
        case DispatchWheelMode:
            Rows = {{"rs", "Select service"}, {"rb", "Release to dispatch"}, {"b", "Cancel"}, {"y", "Recall all"}};
            break;
        case PassengerSelectMode:
            Rows = {{"horizontal", "Select passenger"}};
            // With nobody aboard there is nothing to choose, which leaves "Select passenger" and
            // "Back".
            if (State.bHasPassengers)
            {
                Rows.push_back({"a", "Choose drop action"});
            }
            Rows.push_back({"b", "Back"});
            break;
        case PassengerActionMode:
            Rows = {{"horizontal", "Drop / Cancel"}, {"a", "Confirm"}, {"b", "Back"}};
            break;
        case OnFootMode:
            Rows = {{"a", "Jump"}};
            if (State.bHelicopterInReach)
            {
                Rows.push_back({"y", "Enter helicopter"});
            }
            if (State.bCarryingPerson)
            {
                Rows.push_back({"x", "Put down passenger"});
            }
            break;
        // Takes FlyingMode and any value outside the enum. A usable water bucket with no exit
        // allowed gives "Dump water bucket", "Raise / lower", "Hold to change tool" and "Hold to
        // dispatch", followed by the toggle row.
        default:
            if (State.bToolUsable)
            {
                Rows.push_back({"x", State.bMegaphone ? "Broadcast: " + State.MegaphoneMessage : State.ToolActionText});
                if (State.bMegaphone)
                {
                    Rows.push_back({"horizontal", "Change message"});
                }
                else if (State.bToolRaisesLowers)
                {
                    Rows.push_back({"vertical", "Raise / lower"});
                }
                Rows.push_back({"lb", "Hold to change tool"});
            }
            Rows.push_back({"rb", "Hold to dispatch"});
            if (State.bCanExit)
            {
                Rows.push_back({"y", "Exit helicopter"});
            }
            break;
        }
    }
    // Outside the switch and the bHelpShown test, so the toggle row ends every list and the result
    // is never empty.
    Rows.push_back({HelpToggleGlyph, State.bHelpShown ? "Hide help" : "Show help"});
    return Rows;
}

// Section: the widget

void SVertigyroControllerHelp::Construct(const FArguments& InArgs)
{
    StateAttribute = InArgs._State;
    IsPlayStationAttribute = InArgs._IsPlayStation;
    // FindGlyphBrush relies on this value when the attribute is a fixed one, since it reads again
    // only a bound attribute.
    bLastIsPlayStation = IsPlayStationAttribute.Get(false);
    Scale = InArgs._Scale;
    // A fixed state is copied here because Tick refreshes only a bound one. Without this copy the
    // panel would keep the default state and offer nothing but "Show help".
    if (StateAttribute.IsSet() && !StateAttribute.IsBound())
    {
        LastState = StateAttribute.Get();
    }
    // Left empty until the first Tick. RowSignature is still empty then, while a new signature
    // holds at least the pad digit, so the two differ and the rows get built.
    RowBox = SNew(SVerticalBox);
    SetContent(SNew(SBorder)
                   .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                   .BorderBackgroundColor(FSlateColor(PanelColor))
                   .Padding(FMargin(PanelPaddingX * Scale, PanelPaddingY * Scale, PanelPaddingX * Scale,
                                    PanelPaddingY * Scale))[RowBox]);
}

const FSlateBrush* SVertigyroControllerHelp::FindGlyphBrush(const std::string& Glyph)
{
    if (IsPlayStationAttribute.IsBound())
    {
        bLastIsPlayStation = IsPlayStationAttribute.Get();
    }
    const std::string FileName = (bLastIsPlayStation ? "playstation_" : "xbox_") + Glyph;
    // The family is part of the key, so playstation_lb and xbox_lb are kept side by side and
    // switching back to an earlier pad creates no new brush.
    if (const auto Found = GlyphBrushes.find(FileName); Found != GlyphBrushes.end())
    {
        return Found->second.get();
    }
    const std::string Path = FPaths::Combine(FPaths::ProjectContentDir(), GlyphFolder, FileName + ".png");
    auto Brush = std::make_shared<FSlateDynamicImageBrush>(Path, FVector2D(GlyphPixels, GlyphPixels));
    Brush->TintColor = FSlateColor(FLinearColor::White);
    // The map owns the brush and the caller gets a bare pointer. Growing the map does not move the
    // brush, which sits behind a shared pointer, but erasing an entry could leave a row image with
    // a dangling pointer.
    return GlyphBrushes.emplace(FileName, std::move(Brush)).first->second.get();
}

void SVertigyroControllerHelp::Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime)
{
    SCompoundWidget::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
    if (StateAttribute.IsBound())
    {
        LastState = StateAttribute.Get();
    }
    const std::vector<FVertigyroControllerHelpRow> Rows = BuildControllerHelpRows(LastState);
    const bool bPlayStation = IsPlayStationAttribute.Get(false);
    // The signature joins the pad digit with each row's glyph and label. An Xbox pad with help off
    // gives "0|l3:Show help". Anything that should cause a new layout must show up in this string.
    std::string Signature(1, bPlayStation ? '1' : '0');
    for (const FVertigyroControllerHelpRow& Row : Rows)
    {
        Signature += "|" + Row.Glyph + ":" + Row.Label;
    }
    if (Signature == RowSignature)
    {
        return;
    }
    RowSignature = std::move(Signature);
    RebuildRows(Rows);
}

void SVertigyroControllerHelp::RebuildRows(const std::vector<FVertigyroControllerHelpRow>& Rows)
{
    // AddSlot only appends, so the old rows have to go first or the lists would pile up.
    RowBox->ClearChildren();
    // Rounds to the nearest whole size: at scale 1.3, 15.6 plus 0.5 is 16.1, which gives 16.
    const float FontSize = std::floor(LabelFontSize * Scale + 0.5f);
    for (const FVertigyroControllerHelpRow& Row : Rows)
    {
        const bool bHelpRow = Row.Glyph == HelpToggleGlyph;
        // The gap sets the toggle row apart from the rows above it. When it is the only row it
        // gets none, and the panel stays tight.
        const float Padding = bHelpRow && Rows.size() > 1 ? HelpRowPadding * Scale : 0.0f;
        const float GlyphSize = static_cast<float>(GlyphPixels) * Scale;
        RowBox->AddSlot().AutoHeight().Padding(FMargin(
            0.0f, Padding, 0.0f,
            Padding))[SNew(SHorizontalBox) +
                      SHorizontalBox::Slot().AutoWidth().VAlign(
                          VAlign_Center)[SNew(SBox).WidthOverride(GlyphSize).HeightOverride(
                          GlyphSize)[SNew(SImage).Image(FindGlyphBrush(Row.Glyph))]] +
                      SHorizontalBox::Slot()
                          .AutoWidth()
                          .VAlign(VAlign_Center)
                          .Padding(FMargin(
                              LabelPadding * Scale, 0.0f, LabelPadding * Scale,
                              0.0f))[SNew(STextBlock)
                                         .Text(FText::FromString(Row.Label))
                                         .Font(FCoreStyle::GetDefaultFontStyle(bHelpRow ? "Bold" : "Regular", FontSize))
                                         .ColorAndOpacity(FSlateColor(bHelpRow ? HelpRowColor : FLinearColor::White))]];
    }
}

// The lambdas hold the pawn weakly, so the panel does not keep it alive. Once the pawn is gone
// they see null, which gives the default state, the Xbox glyphs and a collapsed panel.
std::shared_ptr<SVertigyroControllerHelp> MakeControllerHelpWidget(TWeakObjectPtr<APawn> Pawn, float Scale)
{
    const std::shared_ptr<SVertigyroControllerHelp> Help =
        SNew(SVertigyroControllerHelp)
            .Scale(Scale)
            .State_Lambda([Pawn] { return BuildControllerHelpState(Pawn.Get()); })
            .IsPlayStation_Lambda(
                [Pawn]
                {
                    const IVertigyroGamepadInUse* const Pilot = FindPilotController(Pawn.Get());
                    return Pilot && Pilot->IsPlayStationPad();
                });
    Help->SetVisibility(TAttribute<EVisibility>::CreateLambda([Pawn] { return HelpVisibility(Pawn.Get()); }));
    return Help;
}
