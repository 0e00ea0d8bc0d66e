/*
 * Runs the helicopter's controller menus as one state machine: RadialMenuState decides what a face
 * button or the D-pad does, and None means plain flying. The two wheels follow open, highlight,
 * commit: opening clears the highlight, the right stick moves it, and committing acts on it and
 * returns to None. The passenger modes are entered from the tool wheel and work on
 * SelectedPassengerIndex, which is clamped again after most state changes because it points into
 * MissionPassengerSlots.
 */
#include "Flight/Passengers/VertigyroDispatchUnits.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include <algorithm>

namespace
{
using enum EVertigyroRadialMenuState;

// Stick deflection below this length highlights nothing: (0.3, 0.3) has length 0.42 and gives -1.
constexpr double RadialHighlightDeadZone = 0.45;
constexpr int32 ToolWheelKind = 0;
constexpr int32 DispatchWheelKind = 1;
constexpr int32 PassengerActionDrop = 0;
constexpr int32 PassengerActionCancel = 1;
// Count serves both as the loop bound over the tools and as the mark that no tool was remembered.
constexpr uint8 NoTool = static_cast<uint8>(EVertigyroHelicopterTool::Count);
} // namespace

// Moving the highlight on the tool wheel changes no tool until the commit, while on the dispatch
// wheel a new highlight moves SelectedDispatchUnit at once. A centred stick clears the highlight
// but keeps the last selected unit.
void AVertigyroHelicopterPawn::UpdateRadialHighlight()
{
    int32 Count = 0;
    if (RadialMenuState == DispatchWheel)
    {
        Count = DispatchWheelEntryCount;
    }
    else if (RadialMenuState == ToolWheel)
    {
        Count = static_cast<int32>(ToolWheelEntries.size());
    }
    else
    {
        return;
    }
    const int32 Pick = PickRadialSector(FVector2D(ControllerRightX, ControllerRightY), Count, RadialHighlightIndex,
                                        RadialHighlightDeadZone);
    if (Pick == RadialHighlightIndex)
    {
        return;
    }
    RadialHighlightIndex = Pick;
    if (RadialMenuState == DispatchWheel && Pick != -1)
    {
        // Several sectors can share a unit: sector 3 is the police chase and stores unit 1, just
        // as sector 1 does.
        SelectedDispatchUnit = GetDispatchWheelEntry(Pick).UnitKind;
    }
}

// The cancelling way out of any menu. Both openers call it first, so it also clears button and
// tool holds before a wheel appears.
void AVertigyroHelicopterPawn::CloseRadialMenus()
{
    bFaceBottomHeld = false;
    bFaceRightHeld = false;
    // The remembered tool has to be put back before the state is reset, because this test still
    // needs to see ToolWheel.
    if (RadialMenuState == ToolWheel && ToolAtWheelOpen != NoTool)
    {
        SetSelectedTool(static_cast<EVertigyroHelicopterTool>(ToolAtWheelOpen));
    }
    RadialMenuState = None;
    bPrimaryToolHeld = false;
    bPrimaryToolUsePending = false;
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::OpenDispatchWheel()
{
    // Closing comes first because it ends in None and would wipe out the new state.
    CloseRadialMenus();
    RadialMenuState = DispatchWheel;
    RadialHighlightIndex = -1;
    RefreshWheels();
    ClampPassengerSelection();
}

void AVertigyroHelicopterPawn::CommitDispatchWheel()
{
    if (RadialMenuState != DispatchWheel)
    {
        return;
    }
    // The stick is read once more so that the commit uses its position now, not that of the last
    // update. Inside the dead zone the index is -1, the entry is the empty one with UnitKind -1,
    // and nothing is requested.
    UpdateRadialHighlight();
    const FVertigyroDispatchWheelEntry Entry = GetDispatchWheelEntry(RadialHighlightIndex);
    if (Entry.UnitKind != -1)
    {
        RequestDispatch(Entry.UnitKind, Entry.bChase, false);
    }
    SetWheelHighlight(DispatchWheelKind, RadialHighlightIndex);
    RadialMenuState = None;
    ClampPassengerSelection();
}

// Builds the list that maps sectors to tools. Tools that cannot be used are left out, so a sector
// index is not a tool number: if only tools 0, 2 and 5 qualify, sector 1 stands for tool 2.
void AVertigyroHelicopterPawn::OpenToolWheel()
{
    CloseRadialMenus();
    ToolWheelEntries.clear();
    // Read after CloseRadialMenus, which may itself have put an earlier tool back. This is the
    // tool that cancelling returns to.
    ToolAtWheelOpen = static_cast<uint8>(SelectedTool);
    for (uint8 Number = 0; Number < NoTool; ++Number)
    {
        const auto Tool = static_cast<EVertigyroHelicopterTool>(Number);
        if (IsToolSelectable(Tool) && GetToolAvailability(Tool) != EVertigyroToolAvailability::Unavailable)
        {
            ToolWheelEntries.push_back(Number);
        }
    }
    RadialHighlightIndex = -1;
    RadialMenuState = ToolWheel;
    RefreshWheels();
    ClampPassengerSelection();
}

void AVertigyroHelicopterPawn::CommitToolWheel()
{
    if (RadialMenuState != ToolWheel)
    {
        return;
    }
    UpdateRadialHighlight();
    // The index is -1 when the stick is centred or the wheel has no entries, and must not reach
    // the vector then.
    const bool bValid = RadialHighlightIndex >= 0 && RadialHighlightIndex < static_cast<int32>(ToolWheelEntries.size());
    if (bValid)
    {
        SetSelectedTool(static_cast<EVertigyroHelicopterTool>(ToolWheelEntries[RadialHighlightIndex]));
    }
    SetWheelHighlight(ToolWheelKind, bValid ? RadialHighlightIndex : -1);
    // The state is set directly because CloseRadialMenus would restore the tool remembered at
    // opening and undo the pick.
    RadialMenuState = None;
    ClampPassengerSelection();
}

// Brings the index back into the list after either has changed: with three passengers 5 becomes 2
// and -1 becomes 0, and an empty list gives -1. Callers set RadialMenuState first, since
// IsPassengerSelected depends on it.
void AVertigyroHelicopterPawn::ClampPassengerSelection()
{
    const int32 Count = static_cast<int32>(MissionPassengerSlots.size());
    SelectedPassengerIndex = Count > 0 ? std::clamp(SelectedPassengerIndex, 0, Count - 1) : -1;
    RebuildPassengerSeats();
}

bool AVertigyroHelicopterPawn::IsPassengerSelected(int32 Slot) const
{
    return (RadialMenuState == PassengerSelect || RadialMenuState == PassengerAction) &&
           Slot == SelectedPassengerIndex && IsValidPassengerSlot(Slot);
}

bool AVertigyroHelicopterPawn::IsValidPassengerSlot(int32 Slot) const
{
    return Slot >= 0 && Slot < static_cast<int32>(MissionPassengerSlots.size());
}

void AVertigyroHelicopterPawn::CycleSelectedDispatchUnit(int32 Delta)
{
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder. With three units, stepping -1 from 0 gives -1, then 2.
    SelectedDispatchUnit = ((SelectedDispatchUnit + Delta) % DispatchUnitCount + DispatchUnitCount) % DispatchUnitCount;
}

void AVertigyroHelicopterPawn::StepSelectedPassenger(int32 Step)
{
    const int32 Count = static_cast<int32>(MissionPassengerSlots.size());
    // An empty list has to leave here, as the remainder by zero below would be undefined.
    if (Count < 1)
    {
        SelectedPassengerIndex = -1;
        return;
    }
    // The old index may be -1 or past the end of a shortened list, so it is bounded before the
    // step. With four passengers, index 3 and step 1 wrap to 0.
    const int32 From = std::max(std::min(SelectedPassengerIndex, Count - 1), 0);
    SelectedPassengerIndex = std::clamp(((From + Step) % Count + Count) % Count, 0, Count - 1);
    RebuildPassengerSeats();
}

void AVertigyroHelicopterPawn::OnFaceButtonBottomPressed()
{
    switch (RadialMenuState)
    {
    case None:
        bFaceBottomHeld = true;
        break;
    case PassengerSelect:
        // With nobody aboard the index is -1, and the menu stays in PassengerSelect.
        if (IsValidPassengerSlot(SelectedPassengerIndex))
        {
            RadialMenuState = PassengerAction;
            PassengerActionIndex = PassengerActionDrop;
            ClampPassengerSelection();
        }
        break;
    case PassengerAction:
        if (PassengerActionIndex == PassengerActionDrop)
        {
            if (IsValidPassengerSlot(SelectedPassengerIndex))
            {
                UnloadPassenger(SelectedPassengerIndex);
            }
            // Returns to the selection rather than to flight, so that several passengers can be
            // dropped in a row. The clamp then fits the index to whatever list is left.
            RadialMenuState = PassengerSelect;
            ClampPassengerSelection();
        }
        else
        {
            RadialMenuState = PassengerSelect;
        }
        break;
    default:
        break;
    }
}

// Steps back one level: the action choice returns to the passenger selection, and the selection or
// a wheel returns to flight. Leaving the tool wheel this way also puts back the tool held when it
// opened.
void AVertigyroHelicopterPawn::OnFaceButtonRightPressed()
{
    switch (RadialMenuState)
    {
    case None:
        bFaceRightHeld = true;
        break;
    case DispatchWheel:
        CloseRadialMenus();
        break;
    case ToolWheel:
        if (ToolAtWheelOpen != NoTool)
        {
            SetSelectedTool(static_cast<EVertigyroHelicopterTool>(ToolAtWheelOpen));
        }
        RadialMenuState = None;
        ClampPassengerSelection();
        break;
    case PassengerSelect:
        RadialMenuState = None;
        ClampPassengerSelection();
        break;
    case PassengerAction:
        RadialMenuState = PassengerSelect;
        ClampPassengerSelection();
        break;
    }
}

void AVertigyroHelicopterPawn::OnFaceButtonLeftPressed()
{
    switch (RadialMenuState)
    {
    case None:
        if (bControllerModifierHeld)
        {
            ToggleSearchLight();
        }
        else
        {
            StartPrimaryToolUse();
        }
        break;
    case ToolWheel:
        CloseRadialMenus();
        // Set after CloseRadialMenus, which ends in None. That call also drops any tool change
        // made while the wheel was open.
        RadialMenuState = PassengerSelect;
        ClampPassengerSelection();
        break;
    case PassengerSelect:
    case PassengerAction:
        RadialMenuState = None;
        ClampPassengerSelection();
        break;
    default:
        break;
    }
}

// Leaves the helicopter only from plain flight. On the dispatch wheel the same button clears the
// dispatched vehicles, and in the other menus it does nothing.
void AVertigyroHelicopterPawn::OnFaceButtonTopPressed()
{
    if (RadialMenuState == None)
    {
        TryExitHelicopter();
    }
    else if (RadialMenuState == DispatchWheel)
    {
        ClearAllDispatchVehicles();
        CloseRadialMenus();
    }
}

void AVertigyroHelicopterPawn::OnSpecialLeftPressed()
{
    if (RadialMenuState == None)
    {
        CycleCameraMode();
    }
}

void AVertigyroHelicopterPawn::OnDPadPressed(int32 Direction)
{
    // Up, down, left, right.
    bool* const Held[] = {&bDPadUpHeld, &bDPadDownHeld, &bDPadLeftHeld, &bDPadRightHeld};
    // Has to precede the array access below. A valid press is recorded as held in every menu
    // state, even where the menu ignores it.
    if (Direction < 0 || Direction > 3)
    {
        return;
    }
    *Held[Direction] = true;
    const bool bHorizontal = Direction >= 2;
    // Up and down also yield 1 here, but Step is used only in the horizontal branches.
    const int32 Step = Direction == 2 ? -1 : 1;
    switch (RadialMenuState)
    {
    case None:
        if (bHorizontal && !bControllerModifierHeld && SelectedTool == EVertigyroHelicopterTool::Megaphone)
        {
            CycleMegaphoneMessage(Step);
        }
        break;
    case PassengerSelect:
        if (bHorizontal)
        {
            StepSelectedPassenger(Step);
        }
        break;
    case PassengerAction:
        if (bHorizontal)
        {
            // With just two choices, left and right both flip between 0 and 1, whatever the sign
            // of Step.
            PassengerActionIndex = (PassengerActionIndex + 1) % 2;
        }
        else
        {
            PassengerActionIndex = Direction == 0 ? PassengerActionDrop : PassengerActionCancel;
        }
        break;
    default:
        break;
    }
}
