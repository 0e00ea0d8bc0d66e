/*
 * Works the dispatch wheel, the tool wheel and the passenger menus with a simulated pad, and
 * checks the menu state, the selection and the calls recorded by the rig's pawn. Holding a
 * shoulder button opens a wheel, the stick highlights a sector, and releasing the shoulder commits
 * it unless the wheel was closed first. The passenger menu is reached from the tool wheel with the
 * left face button and then moves between choosing a passenger and choosing an action.
 */
#include "VertigyroRadoda/Flight/Controls/HelicopterControlsRig.h"

#include <gtest/gtest.h>

namespace
{
using enum EVertigyroRadialMenuState;
using enum EVertigyroHelicopterTool;

// An armed type, for which the tool wheel also offers tool 6.
constexpr int32 VuvedeRow = 2;

class VertigyroHelicopterRadialMenusTest : public testing::Test, protected FHelicopterControlsRig
{
protected:
    // Seats default passengers; the tests depend just on how many there are.
    void Board(int32 Count) { Pawn->MissionPassengerSlots.resize(Count); }
    // In the stick plane: -Y is up.
    void Stick(double X, double Y)
    {
        Axis(EKeys::Gamepad_RightX, static_cast<float>(X));
        // The pad reports up as positive, hence the sign change: Stick(0, -1) sends +1.
        Axis(EKeys::Gamepad_RightY, static_cast<float>(-Y));
        Frame();
    }
};
} // namespace

TEST_F(VertigyroHelicopterRadialMenusTest, DispatchWheelSendsThePointedUnit)
{
    // The first round opens and releases without pointing at anything, so it must send no unit.
    Press(EKeys::Gamepad_RightShoulder);
    Frame();
    ASSERT_EQ(Pawn->RadialMenuState, DispatchWheel);
    EXPECT_EQ(Pawn->RadialHighlightIndex, -1);
    Release(EKeys::Gamepad_RightShoulder);
    Frame();
    EXPECT_EQ(Pawn->RadialMenuState, None);

    Press(EKeys::Gamepad_RightShoulder);
    Frame();
    // Left is sector 3 of four, the police chase entry, which stands for unit 1 with the chase
    // flag.
    Stick(-0.9, 0.0);
    Pawn->UpdateRadialHighlight();
    EXPECT_EQ(Pawn->RadialHighlightIndex, 3);
    EXPECT_EQ(Pawn->SelectedDispatchUnit, 1);
    Release(EKeys::Gamepad_RightShoulder);
    Frame();
    // Each release records a Highlight with the unit and the sector. The first has sector -1 and
    // no Send before it; the second sends and then reports sector 3.
    EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"Highlight 1 -1", "Send 1 chase", "Highlight 1 3"}));
}

TEST_F(VertigyroHelicopterRadialMenusTest, TopFaceInsideTheDispatchWheelClearsAllUnits)
{
    Press(EKeys::Gamepad_RightShoulder);
    Frame();
    // The top face button both clears the units and closes the wheel while the shoulder is still
    // down.
    Tap(EKeys::Gamepad_FaceButton_Top);
    EXPECT_EQ(Pawn->RadialMenuState, None);
    Release(EKeys::Gamepad_RightShoulder);
    Frame();
    EXPECT_EQ(Pawn->Calls, std::vector<std::string>{"ClearAll"}) << "the release commits nothing once closed";
}

TEST_F(VertigyroHelicopterRadialMenusTest, ToolWheelListsOnlyToolsThatCanBeUsed)
{
    // With both masks at 0, nothing is owned or granted, so what is left on the wheel needs no
    // equipment.
    Pawn->EquipmentState.CareerEquipmentMask = 0;
    Pawn->EquipmentState.DebugGrantedEquipmentMask = 0;
    Pawn->OpenToolWheel();
    std::vector<uint8> Expected;
    // Goes through tools 0 to 6 in number order, so the comparison checks the order of the wheel
    // as well as its contents.
    for (uint8 Tool = 0; Tool < 7; ++Tool)
    {
        if (Pawn->GetToolAvailability(static_cast<EVertigyroHelicopterTool>(Tool)) !=
            EVertigyroToolAvailability::Unavailable)
        {
            Expected.push_back(Tool);
        }
    }
    EXPECT_EQ(Pawn->ToolWheelEntries, Expected);
    for (uint8 Tool : Pawn->ToolWheelEntries)
    {
        EXPECT_LT(Tool, 5) << "no weapons on an unarmed type";
    }
    // The entries are collected when the wheel opens, so it is closed and opened again for the new
    // type to count.
    Pawn->CloseRadialMenus();
    Pawn->ActiveHelicopterTypeIndex = VuvedeRow;
    Pawn->OpenToolWheel();
    ASSERT_GE(Pawn->ToolWheelEntries.size(), 2u);
    EXPECT_EQ(Pawn->ToolWheelEntries.back(), 6);
}

TEST_F(VertigyroHelicopterRadialMenusTest, ToolWheelCommitsOrKeepsTheToolItOpenedWith)
{
    // -1 has every bit set, which marks all career equipment as owned.
    Pawn->EquipmentState.CareerEquipmentMask = -1;
    Pawn->SetSelectedTool(WaterBucket);
    Press(EKeys::Gamepad_LeftShoulder);
    Frame();
    ASSERT_EQ(Pawn->RadialMenuState, ToolWheel);
    const int32 Count = static_cast<int32>(Pawn->ToolWheelEntries.size());
    ASSERT_GT(Count, 1);
    // Computed from the actual number of entries, so the test does not depend on how many tools
    // the craft offers.
    const FVector2D Last = GetRadialSectorDirection(Count - 1, Count);
    Stick(Last.X, Last.Y);
    Release(EKeys::Gamepad_LeftShoulder);
    Frame();
    EXPECT_EQ(static_cast<uint8>(Pawn->SelectedTool), Pawn->ToolWheelEntries.back());

    Pawn->SetSelectedTool(Megaphone);
    Press(EKeys::Gamepad_LeftShoulder);
    Frame();
    // The stick still points at the last sector from the round before, so there is a highlight
    // that the cancel has to throw away.
    Pawn->UpdateRadialHighlight();
    ASSERT_NE(Pawn->RadialHighlightIndex, -1);
    Tap(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Pawn->RadialMenuState, None);
    EXPECT_EQ(Pawn->SelectedTool, Megaphone);
    Release(EKeys::Gamepad_LeftShoulder);
    Frame();
    EXPECT_EQ(Pawn->SelectedTool, Megaphone);
}

TEST_F(VertigyroHelicopterRadialMenusTest, PassengerMenuStepsDropsAndKeepsTheSelectionValid)
{
    Board(3);
    // -1 means no passenger is selected. Opening the menu with people aboard must turn it into a
    // valid seat.
    Pawn->SelectedPassengerIndex = -1;
    Press(EKeys::Gamepad_LeftShoulder);
    Frame();
    Tap(EKeys::Gamepad_FaceButton_Left);
    ASSERT_EQ(Pawn->RadialMenuState, PassengerSelect);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, 0) << "opening clamps into the seats";
    Pawn->SelectedPassengerIndex = -1;
    Tap(EKeys::Gamepad_DPad_Right);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, 1) << "from no selection right goes to the second";
    Pawn->SelectedPassengerIndex = 0;
    Tap(EKeys::Gamepad_DPad_Left);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, 2) << "from the first left goes to the last";
    EXPECT_TRUE(Pawn->IsPassengerSelected(2));
    EXPECT_FALSE(Pawn->IsPassengerSelected(3));

    Tap(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_EQ(Pawn->RadialMenuState, PassengerAction);
    // Action 1 is cancel, so confirming it must leave all three passengers aboard.
    Tap(EKeys::Gamepad_DPad_Right);
    EXPECT_EQ(Pawn->PassengerActionIndex, 1);
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Pawn->RadialMenuState, PassengerSelect) << "cancel goes back";
    EXPECT_EQ(Pawn->MissionPassengerSlots.size(), 3u);

    // Each round opens the action menu, moves up to the drop action and confirms it. The menu
    // falls back to choosing a passenger, which is where the next round starts.
    for (int32 Left = 3; Left > 0; --Left)
    {
        Tap(EKeys::Gamepad_FaceButton_Bottom);
        Tap(EKeys::Gamepad_DPad_Up);
        Tap(EKeys::Gamepad_FaceButton_Bottom);
    }
    EXPECT_TRUE(Pawn->MissionPassengerSlots.empty());
    EXPECT_EQ(Pawn->RadialMenuState, PassengerSelect);
    // With the last passenger gone there is no valid seat, so the selection returns to -1 and
    // further steps must leave it there.
    EXPECT_EQ(Pawn->SelectedPassengerIndex, -1);
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Pawn->RadialMenuState, PassengerSelect) << "no action menu without a passenger";
    Tap(EKeys::Gamepad_DPad_Left);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, -1);
    Tap(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Pawn->RadialMenuState, None);
}

TEST_F(VertigyroHelicopterRadialMenusTest, OnePassengerStaysSelected)
{
    Board(1);
    Pawn->RadialMenuState = PassengerSelect;
    Pawn->SelectedPassengerIndex = 0;
    // A step to the right wraps straight back to the same seat: (0 + 1) % 1 is 0.
    Tap(EKeys::Gamepad_DPad_Right);
    EXPECT_EQ(Pawn->SelectedPassengerIndex, 0);
}

TEST_F(VertigyroHelicopterRadialMenusTest, FaceButtonsWithNoMenuHoldOrAct)
{
    Press(EKeys::Gamepad_FaceButton_Bottom);
    Frame();
    EXPECT_TRUE(Pawn->bFaceBottomHeld);
    Release(EKeys::Gamepad_FaceButton_Bottom);
    Frame();
    EXPECT_FALSE(Pawn->bFaceBottomHeld);
    Tap(EKeys::Gamepad_FaceButton_Left);
    Press(EKeys::Gamepad_RightThumbstick);
    Tap(EKeys::Gamepad_FaceButton_Left);
    Release(EKeys::Gamepad_RightThumbstick);
    Frame();
    // The bottom button starts the primary action when pressed and stops it when released. The two
    // taps on the left button, one of them with the modifier held, give a single SearchLight.
    EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"StartPrimary", "StopPrimary", "SearchLight", "StopPrimary"}));

    Pawn->SetSelectedTool(Megaphone);
    Tap(EKeys::Gamepad_DPad_Left);
    EXPECT_EQ(Pawn->SelectedMegaphoneMessage, 4);
}

TEST_F(VertigyroHelicopterRadialMenusTest, DispatchUnitCyclesBothWays)
{
    const struct
    {
        // Units run from 0 to 2 and wrap both ways. 1 - 7 is -6, a multiple of 3, and so is 300,
        // so both end at 0. From 0, a step of -1 must give 2, although -1 % 3 is -1 in C++.
        int32 From, Delta, Expected;
    } Cases[] = {{0, -1, 2}, {2, 1, 0}, {1, -7, 0}, {0, 300, 0}};
    for (const auto& Case : Cases)
    {
        Pawn->SelectedDispatchUnit = Case.From;
        Pawn->CycleSelectedDispatchUnit(Case.Delta);
        EXPECT_EQ(Pawn->SelectedDispatchUnit, Case.Expected) << Case.From << " " << Case.Delta;
    }
}
