// The tool flaps. Sections: construction, the tool flaps, the layout store's lookups, the rules
// the bound attributes ask, the button handlers. The building blocks every flap shares are in
// VertigyroFlapBuildingBlocks.cpp, the calibration in SVertigyroToolFlapsCalibration.cpp and its
// panel in SVertigyroToolFlapsCalibrationPanel.cpp; the dispatch flap, the weapon flap and the
// megaphone menu each in a file of their own.
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Input/InputProcessor.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SMenuAnchor.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolGlow.h"
#include "UI/Cockpit/VertigyroTriStateStrip.h"

#include <algorithm>

namespace
{
// Construct divides by the text scale, so it must stay above zero.
constexpr float MinTextScale = 0.1f;
constexpr float MinFlapScale = 0.5f;
// Below every flap, in Slate units: not scaled.
constexpr float FlapGap = 12.0f;
// Dispatch units are numbered 0 to 2.
constexpr int32 LastDispatchUnit = 2;

constexpr const char* CanisterLampPng = "red-light.png";
constexpr const char* CanisterLampBitmap = "FLAPBTN1.BMP";
// A cut of 4 by 4 pixels, the size at which a lamp is drawn.
constexpr FVertigyroArtRect CanisterLampRect{34, 4, 38, 8};
constexpr float CanisterLampSize = 4.0f;
// Two rows of five.
constexpr int32 CanisterLampsPerRow = 5;
constexpr float CanisterLampLeft = 18.0f;
constexpr float CanisterLampTop = 12.0f;
constexpr float CanisterLampStepX = 12.0f;
constexpr float CanisterLampStepY = 13.0f;

constexpr const char* WaterGaugeBitmap = "WATERGGE.BMP";
constexpr int32 WaterGaugeCellWidth = 5;
constexpr int32 WaterGaugeCellHeight = 10;
constexpr float WaterGaugeLeft = 16.0f;
constexpr float WaterGaugeTop = 43.0f;

// The frame a calibration shows in every cell.
constexpr std::size_t CalibrationGaugeFrame = 0;
constexpr std::size_t FallbackCalibrationGaugeFrame = 2;

int32 GetEquipmentBitOf(EVertigyroHelicopterTool Tool)
{
    // Flap groups and the pawn's equipment are compared as bit masks, so a tool has to be turned
    // into its bit first.
    return GetEquipmentMask(static_cast<uint8>(Tool));
}
} // namespace

// Section: construction

SVertigyroToolFlaps::~SVertigyroToolFlaps()
{
    // The application can be gone before the widgets at shutdown. While it is there, the hotkey
    // has to be taken out of its list, which would otherwise keep calling it after the flaps are
    // gone.
    if (CalibrationHotkey && FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().UnregisterInputPreProcessor(CalibrationHotkey);
    }
    CalibrationHotkey.reset();
}

std::weak_ptr<SVertigyroToolFlaps> SVertigyroToolFlaps::GetWeakSelf()
{
    // Works only once a shared pointer owns the widget, so not in a constructor. The bound lambdas
    // hold this weak pointer because they are stored in the flaps' own children; a shared one
    // would form a cycle and keep the tree alive.
    return std::static_pointer_cast<SVertigyroToolFlaps>(shared_from_this());
}

void SVertigyroToolFlaps::Construct(const FArguments& InArgs)
{
    Pawn = InArgs._Pawn;
    Art = InArgs._Art;
    TextScale = std::max(InArgs._TextScale, MinTextScale);
    // The text scale is divided out here and multiplied in again below. A scale of 1.5 with a text
    // scale of 0.75 gives a flap scale of 2 and a layout scale of 1.5. When the lower limit
    // applies, the layout scale differs from the requested one: 0.2 with a text scale of 1 ends at
    // 0.5.
    FlapScale = std::max(InArgs._Scale / TextScale, MinFlapScale);
    LayoutScale = FlapScale * TextScale;
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    // The pawn's value is brought into range; without a pawn the first unit is selected.
    SelectedService = Owner ? std::clamp(Owner->SelectedDispatchUnit, 0, LastDispatchUnit) : 0;
    // The stored layout is loaded before the flaps are built, so that the elements' offsets and
    // scales are known when their slots are made.
    LoadFlapLayout();
    RegisterCalibrationHotkey();

    const std::shared_ptr<SVerticalBox> Stack = SNew(SVerticalBox);
    Stack->SetPaintEachChildAbove(true);
    // The order of this list is the order on screen from top to bottom: the dispatch flap, the
    // Vuvede flap, then the tool groups in the order of their table.
    Flaps.push_back(BuildDispatchFlap());
    Flaps.push_back(BuildVuvedeFlap());
    for (const FVertigyroToolFlapGroup& Group : GetToolFlapGroups())
    {
        Flaps.push_back(BuildToolFlap(Group));
    }
    for (const std::shared_ptr<SWidget>& Flap : Flaps)
    {
        Stack->AddSlot().AutoHeight().HAlign(HAlign_Right).Padding(FMargin(0.0f, 0.0f, 0.0f, FlapGap))[Flap];
    }
    SetContent(Stack);
}

void SVertigyroToolFlaps::GatherVisibleChildren(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const
{
    for (const std::shared_ptr<SWidget>& Flap : Flaps)
    {
        // Asks for the visibility at this moment, so flaps collapsed for missing equipment are
        // left out. The order stays that of the column.
        if (Flap->GetVisibility().IsVisible())
        {
            OutWidgets.push_back(Flap);
        }
    }
}

// Section: the tool flaps

std::shared_ptr<SWidget> SVertigyroToolFlaps::BuildToolFlap(const FVertigyroToolFlapGroup& Group)
{
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // The flap's picture goes in first, so that the buttons, lamps and gauge added after it lie on
    // top.
    AddFixedSlot(
        *Canvas, 0.0f, 0.0f, ToolFlapArtWidth, FlapArtHeight,
        MakeArtImage(Group.Art, {0, 0, static_cast<int32>(ToolFlapArtWidth), static_cast<int32>(FlapArtHeight)}));
    for (const FVertigyroFlapButton& Button : Group.Buttons)
    {
        AddToolButton(*Canvas, Button);
    }
    const int32 WaterBits = GetEquipmentBitOf(EVertigyroHelicopterTool::WaterBucket) |
                            GetEquipmentBitOf(EVertigyroHelicopterTool::WaterCannon);
    // The lamps need a group whose mask is the tear gas bit and nothing else. For the gauge one of
    // the two water bits is enough, so a group that holds both gets a single gauge.
    if (Group.EquipmentMask == GetEquipmentBitOf(EVertigyroHelicopterTool::TearGas))
    {
        AddCanisterLamps(*Canvas);
    }
    else if ((Group.EquipmentMask & WaterBits) != 0)
    {
        AddWaterGauge(*Canvas);
    }
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    // The mask is copied for the lambdas, which run long after the reference to the group may have
    // ended.
    const int32 Mask = Group.EquipmentMask;
    // The outer box decides whether the flap takes up room, the glow inside it whether the flap is
    // lit. Both ask again through the weak pointer, and once the flaps are gone the answers are
    // collapsed and not glowing.
    return SNew(SBox).Visibility_Lambda(
        [Weak, Mask]
        {
            const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
            return Flaps ? Flaps->GetToolFlapVisibility(Mask) : EVisibility::Collapsed;
        })[SNew(SVertigyroToolGlow)
               .IsActive_Lambda(
                   [Weak, Mask]
                   {
                       const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                       return Flaps && Flaps->IsToolFlapGlowing(Mask);
                   })[MakeFlapBox(ToolFlapArtWidth, Canvas)]];
}

void SVertigyroToolFlaps::AddToolButton(SConstraintCanvas& Canvas, const FVertigyroFlapButton& Button)
{
    // The button is given a plain pointer to this style, so the style must live as long as the
    // button does.
    const std::shared_ptr<FButtonStyle> Style = KeepButtonStyle();
    Style->Normal = FSlateNoResource();
    Style->Hovered = FSlateNoResource();
    Style->Pressed = FSlateNoResource();
    Style->Disabled = FSlateNoResource();
    // The flap bitmap shows the button; the button itself draws nothing.
    const std::shared_ptr<SButton> Invisible =
        SNew(SButton)
            .ButtonStyle(Style.get())
            .ToolTipText(FText::FromString(std::string(GetFlapButtonDisplayName(Button.Kind))))
            .IsFocusable(false)
            .ContentPadding(FMargin(0.0f))
            .OnPressed(MakeToolButtonHandler(Button.Kind, true))
            .OnReleased(MakeToolButtonHandler(Button.Kind, false));

    const float Width = static_cast<float>(Button.Rect.Width());
    const float Height = static_cast<float>(Button.Rect.Height());
    const std::shared_ptr<SConstraintCanvas> Inner = SNew(SConstraintCanvas);
    // The pressed picture is optional: without a brush the button still works and only shows no
    // change when pushed.
    if (const FSlateBrush* const Pressed =
            GetArtBrush(Button.PressedArt, Button.PressedSrc, VertigyroArtRotation::None))
    {
        const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
        const std::weak_ptr<SButton> WeakButton = Invisible;
        // The pressed picture's position is given in the flap's pixels, but the inner canvas
        // starts at the button's corner. With the button at 20 and the picture at 23 the slot sits
        // at 3.
        AddFixedSlot(*Inner, static_cast<float>(Button.PressedPos.X - Button.Rect.Left),
                     static_cast<float>(Button.PressedPos.Y - Button.Rect.Top),
                     static_cast<float>(Button.PressedSrc.Width()), static_cast<float>(Button.PressedSrc.Height()),
                     SNew(SImage).Image(Pressed).Visibility_Lambda(
                         [Weak, WeakButton]
                         {
                             const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                             const std::shared_ptr<SButton> Pushed = WeakButton.lock();
                             // Calibration shows the pressed picture without a push, so that its
                             // place can be checked. It never takes the mouse, which leaves the
                             // press to the button.
                             const bool bShown =
                                 (Flaps && Flaps->IsCalibrationMode()) || (Pushed && Pushed->IsPressed());
                             return bShown ? EVisibility::HitTestInvisible : EVisibility::Hidden;
                         }));
    }
    AddFixedSlot(*Inner, 0.0f, 0.0f, Width, Height, Invisible);
    // The element name is the key for the stored offset and scale, so changing a display name
    // detaches the button from its saved layout. The name is copied into a string because %s needs
    // a terminating zero.
    AddCalibratableElement(Canvas, Printf("Button_%s", std::string(GetFlapButtonDisplayName(Button.Kind)).c_str()),
                           static_cast<float>(Button.Rect.Left), static_cast<float>(Button.Rect.Top), Width, Height,
                           Inner);
    if (Button.Kind == EVertigyroFlapButton::Megaphone)
    {
        // A one-pixel strip under the button, so that the menu opens below it.
        MegaphoneMenuAnchor = SNew(SMenuAnchor)
                                  .Placement(MenuPlacement_BelowAnchor)
                                  .OnGetMenuContent(FOnGetContent::CreateLambda(
                                      [Weak = GetWeakSelf()]
                                      {
                                          const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                                          // Built anew each time the anchor asks for its content;
                                          // an empty pointer means there is no menu to show.
                                          return Flaps ? Flaps->BuildMegaphoneMenu() : std::shared_ptr<SWidget>();
                                      }));
        AddFixedSlot(Canvas, static_cast<float>(Button.Rect.Left), static_cast<float>(Button.Rect.Bottom), Width, 1.0f,
                     MegaphoneMenuAnchor);
    }
}

void SVertigyroToolFlaps::AddCanisterLamps(SConstraintCanvas& Canvas)
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    // The replacement picture is tried first, then the cut from the original bitmap. With neither,
    // the flap is built without lamps.
    const FSlateBrush* Lamp = Pictures ? Pictures->GetBrush(CanisterLampPng, true) : nullptr;
    if (!Lamp)
    {
        Lamp = GetArtBrush(CanisterLampBitmap, CanisterLampRect, VertigyroArtRotation::None);
    }
    if (!Lamp)
    {
        return;
    }
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    for (int32 Index = 0; Index < CanisterLampCount; ++Index)
    {
        // Lamp 7 is the third in the second row: 7 % 5 = 2 and 7 / 5 = 1 give x = 18 + 24 = 42 and
        // y = 12 + 13 = 25.
        const float X = CanisterLampLeft + CanisterLampStepX * static_cast<float>(Index % CanisterLampsPerRow);
        const float Y = CanisterLampTop + CanisterLampStepY * static_cast<float>(Index / CanisterLampsPerRow);
        AddCalibratableElement(Canvas, Printf("CanisterLamp_%d", Index), X, Y, CanisterLampSize, CanisterLampSize,
                               SNew(SImage).Image(Lamp).Visibility_Lambda(
                                   [Weak, Index]
                                   {
                                       const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                                       return Flaps ? Flaps->GetCanisterLampVisibility(Index) : EVisibility::Collapsed;
                                   }));
    }
}

void SVertigyroToolFlaps::AddWaterGauge(SConstraintCanvas& Canvas)
{
    // The frames are fetched once here and kept; the cells choose among them at each paint by
    // index.
    for (std::size_t Frame = 0; Frame < GaugeBrushes.size(); ++Frame)
    {
        GaugeBrushes[Frame] =
            GetArtBrush(WaterGaugeBitmap,
                        GetTriStateFrameRect(static_cast<uint8>(Frame), WaterGaugeCellWidth, WaterGaugeCellHeight),
                        VertigyroArtRotation::None);
    }
    // Without the first frame no cells are added at all.
    if (!GaugeBrushes[0])
    {
        return;
    }
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    for (int32 Cell = 0; Cell < WaterGaugeCellCount; ++Cell)
    {
        // The cells stand side by side without a gap: cell 3 starts at 16 + 5 * 3 = 31.
        AddCalibratableElement(Canvas, Printf("WaterGauge_%d", Cell),
                               WaterGaugeLeft + static_cast<float>(WaterGaugeCellWidth * Cell), WaterGaugeTop,
                               static_cast<float>(WaterGaugeCellWidth), static_cast<float>(WaterGaugeCellHeight),
                               SNew(SImage)
                                   .Visibility(EVisibility::HitTestInvisible)
                                   .Image_Lambda(
                                       [Weak, Cell]() -> const FSlateBrush*
                                       {
                                           const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                                           return Flaps ? Flaps->GetWaterGaugeCellBrush(Cell) : nullptr;
                                       }));
    }
}

// Section: the layout store's lookups

FVector2D SVertigyroToolFlaps::GetElementOffset(std::string_view Name) const
{
    // Only changed elements need an entry; a name without one gets its default. The lookup adds
    // nothing to the map.
    const auto Found = ElementOffsets.find(Name);
    return Found != ElementOffsets.end() ? Found->second : GetDefaultElementOffset(Name);
}

FVector2D SVertigyroToolFlaps::GetElementScale(std::string_view Name) const
{
    const auto Found = ElementScales.find(Name);
    return Found != ElementScales.end() ? Found->second : GetDefaultElementScale(Name);
}

const FVertigyroFlapElementRect* SVertigyroToolFlaps::FindElementRect(std::string_view Name) const
{
    // A linear search that ignores letter case. The result points into ElementRects, so it should
    // not be kept across a change to that list.
    const auto Found =
        std::find_if(ElementRects.begin(), ElementRects.end(),
                     [Name](const FVertigyroFlapElement& Element) { return EqualsIgnoreCase(Element.Name, Name); });
    return Found != ElementRects.end() ? &Found->Rect : nullptr;
}

FConstraintCanvasSlot* SVertigyroToolFlaps::FindElementSlot(std::string_view Name) const
{
    const auto Found = ElementSlots.find(Name);
    // Null for a name that has no slot, so callers have to check.
    return Found != ElementSlots.end() ? Found->second : nullptr;
}

// Section: the rules the bound attributes ask

EVisibility SVertigyroToolFlaps::GetToolFlapVisibility(int32 EquipmentMask) const
{
    // Calibration shows each flap whatever the helicopter carries, and works without a pawn. The
    // result lets the box itself ignore the mouse while its buttons still receive it.
    if (bCalibrationMode)
    {
        return EVisibility::SelfHitTestInvisible;
    }
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return EVisibility::Collapsed;
    }
    const FVertigyroEquipmentState& Equipment = Owner->EquipmentState;
    // Equipment from the career and from debugging counts alike. One shared bit is enough: with 2
    // and 4 carried the sum is 6, and a flap with mask 4 shows.
    const int32 Carried = (Equipment.CareerEquipmentMask | Equipment.DebugGrantedEquipmentMask) & AllEquipmentBits;
    return (EquipmentMask & Carried) != 0 ? EVisibility::SelfHitTestInvisible : EVisibility::Collapsed;
}

bool SVertigyroToolFlaps::IsToolFlapGlowing(int32 EquipmentMask) const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return false;
    }
    const EVertigyroHelicopterTool Active = Owner->GetActiveTool();
    // The active tool must also be available; a tool that is merely selected does not light its
    // flap.
    return Owner->IsToolAvailable(Active) && (EquipmentMask & GetEquipmentBitOf(Active)) != 0;
}

EVisibility SVertigyroToolFlaps::GetCanisterLampVisibility(int32 Lamp) const
{
    if (bCalibrationMode)
    {
        return EVisibility::HitTestInvisible;
    }
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return EVisibility::Collapsed;
    }
    // The lamps count the used canisters: a full launcher lights none.
    const FVertigyroEquipmentState& Equipment = Owner->EquipmentState;
    // Both supplies are added and the sum is limited to what the launcher holds, so extra rounds
    // light no lamp and a negative count lights no more than an empty launcher.
    const int32 Rounds =
        std::clamp(Equipment.CareerTearGasRounds + Equipment.DebugTearGasRounds, 0, TearGasLauncherRounds);
    // Lamps fill from index 0. With three rounds used the difference is 3, and lamps 0, 1 and 2
    // show.
    return Lamp < TearGasLauncherRounds - Rounds ? EVisibility::HitTestInvisible : EVisibility::Hidden;
}

const FSlateBrush* SVertigyroToolFlaps::GetWaterGaugeCellBrush(int32 Cell) const
{
    if (bCalibrationMode)
    {
        return GaugeBrushes[CalibrationGaugeFrame] ? GaugeBrushes[CalibrationGaugeFrame]
                                                   : GaugeBrushes[FallbackCalibrationGaugeFrame];
    }
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    // The water carried is measured against the maximum load and turned into a number of filled
    // cells; without a pawn none is filled.
    const int32 Lit =
        Owner ? GetFilledCellCount(Owner->BucketWaterPounds, Owner->HelicopterTuning.MaxLoadPounds, WaterGaugeCellCount)
              : 0;
    // GetFillCellState picks the frame for this cell from the filled count, so its result has to
    // be a valid index into GaugeBrushes.
    return GaugeBrushes[GetFillCellState(Cell, Lit)];
}

// Section: the button handlers

FSimpleDelegate SVertigyroToolFlaps::MakeToolButtonHandler(EVertigyroFlapButton Kind, bool bPress)
{
    // One maker serves both events, so a button's press and release carry the same kind. The
    // locked pointer keeps the flaps alive until the handler returns.
    return FSimpleDelegate::CreateLambda(
        [Weak = GetWeakSelf(), Kind, bPress]
        {
            if (const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock())
            {
                bPress ? Flaps->OnToolButtonPressed(Kind) : Flaps->OnToolButtonReleased(Kind);
            }
        });
}

void SVertigyroToolFlaps::OnToolButtonPressed(EVertigyroFlapButton Kind)
{
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    // A visible flap does not mean a usable tool, so the press asks the pawn again and does
    // nothing if the tool is unavailable.
    if (!Owner || !Owner->IsToolAvailable(GetFlapButtonTool(Kind)))
    {
        return;
    }
    using enum EVertigyroFlapButton;
    switch (Kind)
    {
    case WaterCannon:
        Owner->StartWaterCannon();
        break;
    case DumpBucket:
        Owner->StartBucketDump();
        break;
    case RaiseBucket:
    case LowerBucket:
        // The first argument is false for the bucket and true for the harness; the second is 1 to
        // raise and -1 to lower. The input holds until the release sets it to 0.
        Owner->SetWinchHeldInput(false, Kind == RaiseBucket ? 1 : -1);
        break;
    case Megaphone:
        if (MegaphoneMenuAnchor)
        {
            // A second press closes the open menu.
            MegaphoneMenuAnchor->SetIsOpen(!MegaphoneMenuAnchor->IsOpen(), false);
        }
        break;
    case RaiseHarness:
    case LowerHarness:
        Owner->SetWinchHeldInput(true, Kind == RaiseHarness ? 1 : -1);
        break;
    case FireTearGas:
    case FireMissile:
    case MachineGun:
        // The tool is selected before its use starts, because StartPrimaryToolUse is not told
        // which tool to use.
        Owner->SetSelectedTool(GetFlapButtonTool(Kind));
        Owner->StartPrimaryToolUse();
        break;
    }
}

void SVertigyroToolFlaps::OnToolButtonReleased(EVertigyroFlapButton Kind)
{
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    // Unlike the press, the release does not ask whether the tool is available. A tool lost while
    // its button is held must still be stopped, or it would go on running.
    if (!Owner)
    {
        return;
    }
    using enum EVertigyroFlapButton;
    switch (Kind)
    {
    case WaterCannon:
        Owner->StopWaterCannon();
        break;
    case DumpBucket:
        Owner->StopBucketDump();
        break;
    case RaiseBucket:
    case LowerBucket:
        // Either winch button sends 0, which ends the movement in both directions.
        Owner->SetWinchHeldInput(false, 0);
        break;
    case Megaphone:
        // The menu was toggled by the press and stays as it is.
        break;
    case RaiseHarness:
    case LowerHarness:
        Owner->SetWinchHeldInput(true, 0);
        break;
    case FireTearGas:
    case FireMissile:
    case MachineGun:
        // Use ends, but the tool chosen by the press stays selected.
        Owner->StopPrimaryToolUse();
        break;
    }
}
