/*
 * Sends mouse, key and pad input to the control settings page and checks which bindings it
 * captures, when it keeps them to itself and when it writes them to the input settings. The
 * fixture writes a defaults file and a user file, loads them, and only then builds and shows the
 * page, which lists what was loaded. Captures change the page's own edited list; OK, or Enter with
 * nothing armed or selected, applies that list, while Cancel drops it. The two callbacks log their
 * name and copy the settings as they stand at that moment, so a test can tell whether applying
 * came before reporting.
 */
#include "UI/InCity/SVertigyroControlSettings.h"

#include "Fixtures/Scopes/ScopedInputProject.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Slate/Widgets/Views/SListView.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string Section = "[/Script/Engine.InputSettings]\n";
// The live bindings, rows 0 to 5: Interact, Search Light, Collective up and down, Pitch (+) and (-);
// Interact and Collective up share the space bar.
const std::string LiveBindings = Section + "ActionMappings=(ActionName=\"VertigyroEngineStart\",Key=I)\n"
                                           ".ActionMappings=(ActionName=\"VertigyroInteract\",Key=SpaceBar)\n"
                                           ".ActionMappings=(ActionName=\"VertigyroSearchLight\",Key=H)\n"
                                           "AxisMappings=(AxisName=\"VertigyroCollective\",Scale=1.0,Key=SpaceBar)\n"
                                           ".AxisMappings=(AxisName=\"VertigyroCollective\",Scale=-1.0,Key=C)\n"
                                           ".AxisMappings=(AxisName=\"VertigyroPitch\",Scale=1.0,Key=W)\n"
                                           ".AxisMappings=(AxisName=\"VertigyroPitch\",Scale=-1.0,Key=S)\n";
// Differs from the live set on purpose: two rows instead of six and Interact on X, so both the row
// count and the first key show that Defaults replaced the list.
const std::string ShippedBindings = Section +
                                    "+ActionMappings=(ActionName=\"VertigyroInteract\",Key=X)\n"
                                    "+AxisMappings=(AxisName=\"VertigyroCollective\",Scale=1.0,Key=SpaceBar)\n";
const std::string IdleInstructions =
    "Instructions:\nClick a command to change it, then press the key or button you want. A binding another command "
    "already owns is shown in red. Defaults puts back the bindings the game shipped with.";

// Page and window share units: the window is 640 x 480.
const FVector2D ListAllButton(399, 383);
// Clicks go to these fixed points, so a layout change that moves a button needs its point changed
// here too.
const FVector2D DefaultsButton(517, 383);
const FVector2D OkButton(399, 417);
const FVector2D CancelButton(517, 417);
// A left press here reaches the page itself, where a left press on a row is taken by the list.
const FVector2D BareArt(40, 440);

// Lists actions first, then axes, in the order the settings hold them. The scale goes through
// std::to_string, so -1 prints with six decimals, as in "VertigyroCollective -1.000000:C", and the
// key is its name ("SpaceBar"), not its display text ("Space Bar").
std::vector<std::string> DescribeSettings(const UInputSettings& Settings)
{
    std::vector<std::string> Lines;
    for (const FInputActionKeyMapping& Mapping : Settings.GetActionMappings())
    {
        Lines.push_back(Mapping.ActionName.ToString() + ":" + Mapping.Key.ToString());
    }
    for (const FInputAxisKeyMapping& Mapping : Settings.GetAxisMappings())
    {
        Lines.push_back(Mapping.AxisName.ToString() + " " + std::to_string(Mapping.Scale) + ":" +
                        Mapping.Key.ToString());
    }
    return Lines;
}

class ControlSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both files must exist before Load, and Load must run before the page is built, or the
        // page would not list these bindings.
        Input.WriteDefaults(ShippedBindings);
        Input.WriteUserFile(LiveBindings);
        Input.Load();
        Page = SNew(SVertigyroControlSettings)
                   .Art(Env.Art)
                   .OnAccepted_Lambda(
                       [this]
                       {
                           Events.push_back("accepted");
                           // Copied inside the callback, not after it: a page that reported first
                           // and applied later would leave the old bindings here.
                           SettingsAtClose = DescribeSettings(Input.Settings());
                       })
                   .OnCancelled_Lambda(
                       [this]
                       {
                           Events.push_back("cancelled");
                           SettingsAtClose = DescribeSettings(Input.Settings());
                       });
        Env.Show(Page);
    }
    // Uses the geometry cached by the last layout, so a frame must have run since the rows last
    // changed. A row without a generated widget gives (-1, -1), a point outside the page, and the
    // press then misses instead of hitting another row.
    FVector2D RowCentre(int32 Index) const
    {
        const std::shared_ptr<ITableRow> Row = Page->GetMappingList()->WidgetFromItem(Page->GetRowItems()[Index]);
        if (!Row)
        {
            return FVector2D(-1, -1);
        }
        const FSlateRect Rect = Row->AsWidget()->GetCachedGeometry().GetRenderBoundingRect();
        return Rect.GetTopLeft() + Rect.GetSize() * 0.5;
    }
    // A double click arrives as down, up, double click, up: the second press comes as the
    // double-click event in place of another down. The closing frame lets the list lay itself out
    // before the next position is read.
    void DoubleClickRow(int32 Index)
    {
        const FVector2D At = RowCentre(Index);
        Env.Hover(At);
        FSlateApplication::Get().OnMouseDown(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnMouseUp(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnMouseDoubleClick(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnMouseUp(EKeys::LeftMouseButton, At, KeyboardMouseInputDeviceId);
        Env.Frame();
    }
    void Press(const FKey& Button, const FVector2D& At)
    {
        Env.Hover(At);
        FSlateApplication::Get().OnMouseDown(Button, At, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnMouseUp(Button, At, KeyboardMouseInputDeviceId);
        Env.Frame();
    }
    // The text as drawn, which is the prompt while the row is armed; KeyOf gives the key name from
    // the edited list instead.
    std::string KeyText(int32 Index) const { return Page->GetRowKeyText(Index).ToString(); }
    FLinearColor KeyColor(int32 Index) const { return Page->GetRowKeyColor(Index).GetSpecifiedColor(); }
    std::string KeyOf(int32 Index) const { return Page->GetEditedMappings()[Index].Key.ToString(); }
    std::string Instructions() const { return Page->GetInstructionsText()->GetText().ToString(); }

    FFrontEndTestEnvironment Env;
    FScopedInputProject Input;
    std::shared_ptr<SVertigyroControlSettings> Page;
    std::vector<std::string> Events;
    std::vector<std::string> SettingsAtClose;
};
} // namespace

TEST_F(ControlSettingsTest, ListsTheLiveBindingsWithClashesInRedUntilOneIsBoundElsewhere)
{
    // The live file has three actions and four axis entries; leaving out the engine start action
    // makes six rows.
    ASSERT_EQ(Page->GetRowItems().size(), 6u) << "the engine action is not offered";
    EXPECT_EQ(Instructions(), IdleInstructions);
    const char* const Keys[] = {"Space Bar", "H", "Space Bar", "C", "W", "S"};
    for (int32 Index = 0; Index < 6; ++Index)
    {
        SCOPED_TRACE(Index);
        EXPECT_EQ(KeyText(Index), Keys[Index]);
        // Rows 0 and 2 are both on the space bar, and a clash colours both owners.
        const bool bClash = Index == 0 || Index == 2;
        EXPECT_EQ(KeyColor(Index),
                  bClash ? SVertigyroControlSettings::ConflictKeyColor : SVertigyroControlSettings::RowTextColor);
    }

    DoubleClickRow(0);
    EXPECT_EQ(Page->GetArmedIndex(), 0);
    EXPECT_TRUE(Page->WantsRawKeys());
    EXPECT_EQ(KeyText(0), "press a key...");
    EXPECT_EQ(KeyColor(0), SVertigyroControlSettings::ArmedKeyColor);
    EXPECT_EQ(Instructions(), "Press a key or button for Interact, or Escape to leave it alone.");
    // Enter, which accepts while idle, is a key like any other while armed.
    EXPECT_TRUE(Env.Key(EKeys::Enter));
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    EXPECT_FALSE(Page->WantsRawKeys());
    EXPECT_EQ(KeyText(0), "Enter");
    EXPECT_EQ(KeyColor(0), SVertigyroControlSettings::RowTextColor);
    // Row 2 was never edited; it loses its red because row 0 moved to Enter and no longer shares
    // its key.
    EXPECT_EQ(KeyColor(2), SVertigyroControlSettings::RowTextColor);
    EXPECT_EQ(Instructions(), IdleInstructions);
    EXPECT_TRUE(Events.empty());
}

TEST_F(ControlSettingsTest, EscapeWhileArmedLeavesTheBindingAndAnotherRowTakesTheCapture)
{
    DoubleClickRow(1);
    // Double-clicking another row while row 1 is armed moves the capture. The left presses are not
    // bound to row 1, which keeps H.
    DoubleClickRow(3);
    EXPECT_EQ(Page->GetArmedIndex(), 3);
    EXPECT_EQ(KeyText(1), "H");
    EXPECT_EQ(Instructions(), "Press a key or button for Collective Down / Stop Engine, or Escape to leave it alone.");
    EXPECT_TRUE(Env.Key(EKeys::Escape));
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    EXPECT_EQ(KeyText(3), "C");
    EXPECT_EQ(Instructions(), IdleInstructions);
    EXPECT_TRUE(Events.empty()) << "only an idle Escape leaves";
}

TEST_F(ControlSettingsTest, PadButtonsWhileArmedBindThemselvesExceptTheRightFaceButton)
{
    Press(EKeys::LeftMouseButton, RowCentre(1));
    ASSERT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed) << "a single click only selects";
    EXPECT_TRUE(Env.Key(EKeys::Enter));
    ASSERT_EQ(Page->GetArmedIndex(), 1) << "Enter arms the selected row";
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(KeyOf(1), "Gamepad_FaceButton_Bottom");
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);

    // The pad moves the selection and Enter arms whichever row it landed on, so the index is read
    // back instead of assumed.
    Env.Pad(EKeys::Gamepad_DPad_Down);
    Env.Key(EKeys::Enter);
    const int32 Armed = Page->GetArmedIndex();
    ASSERT_NE(Armed, SVertigyroControlSettings::NotArmed);
    const std::string Before = KeyOf(Armed);
    // While armed this button ends the capture like Escape, so it cannot itself be bound.
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    EXPECT_EQ(KeyOf(Armed), Before);
    EXPECT_TRUE(Events.empty());

    // Idle, it backs out as Escape: the edits are dropped.
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Events, std::vector<std::string>{"cancelled"});
    // Row 1 held the bottom face button until the cancel, which reloads the edited list from the
    // live bindings.
    EXPECT_EQ(KeyOf(1), "H");
}

TEST_F(ControlSettingsTest, MouseButtonsReachingThePageWhileArmedAreBound)
{
    DoubleClickRow(4);
    // The list leaves a right press on a row alone, so it reaches the page and is bound even over
    // the row.
    Press(EKeys::RightMouseButton, RowCentre(4));
    EXPECT_EQ(KeyOf(4), "RightMouseButton");
    DoubleClickRow(5);
    Press(EKeys::LeftMouseButton, BareArt);
    EXPECT_EQ(KeyOf(5), "LeftMouseButton");
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    Press(EKeys::MiddleMouseButton, BareArt);
    EXPECT_EQ(KeyOf(5), "LeftMouseButton") << "idle presses bind nothing";
}

TEST_F(ControlSettingsTest, DefaultsReplaceTheListOnlyFromAUsableFileAndListAllGoesBackToTheTop)
{
    // The only action here is one the page does not offer, so the file yields no rows and the list
    // and the armed row stay as they are.
    Input.WriteDefaults(Section + "+ActionMappings=(ActionName=\"VertigyroEngineStart\",Key=I)\n");
    DoubleClickRow(2);
    Press(EKeys::LeftMouseButton, DefaultsButton);
    EXPECT_EQ(Page->GetArmedIndex(), 2) << "nothing changed";
    EXPECT_EQ(Page->GetRowItems().size(), 6u);

    Input.WriteDefaults(ShippedBindings);
    Press(EKeys::LeftMouseButton, DefaultsButton);
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    ASSERT_EQ(Page->GetRowItems().size(), 2u);
    EXPECT_EQ(KeyText(0), "X");
    EXPECT_EQ(Page->GetMappingList()->GetNumGeneratedChildren(), 2);

    DoubleClickRow(1);
    Page->GetMappingList()->GetScrollBox()->SetScrollOffset(30.0f);
    Press(EKeys::LeftMouseButton, ListAllButton);
    EXPECT_EQ(Page->GetArmedIndex(), SVertigyroControlSettings::NotArmed);
    EXPECT_TRUE(Page->GetMappingList()->IsItemSelected(Page->GetRowItems()[0]));
    EXPECT_EQ(Page->GetMappingList()->GetScrollBox()->GetScrollOffset(), 0.0f);
    EXPECT_EQ(Instructions(), IdleInstructions);
    EXPECT_TRUE(Events.empty()) << "defaults wait for OK";
}

TEST_F(ControlSettingsTest, CancelAfterCapturesAndDefaultsLeavesTheInputSettingsUntouched)
{
    const std::vector<std::string> Live = DescribeSettings(Input.Settings());
    DoubleClickRow(0);
    Env.Key(EKeys::Z);
    DoubleClickRow(4);
    Env.Key(EKeys::Up);
    Press(EKeys::LeftMouseButton, DefaultsButton);
    Press(EKeys::LeftMouseButton, CancelButton);
    EXPECT_EQ(Events, std::vector<std::string>{"cancelled"});
    EXPECT_EQ(SettingsAtClose, Live);
    // Compared as raw text, so even a save of unchanged bindings in another layout would show.
    EXPECT_EQ(Input.ReadUserFile(), LiveBindings) << "nothing saved";
    EXPECT_EQ(KeyOf(0), "SpaceBar");
}

TEST_F(ControlSettingsTest, EnterWithoutASelectionAppliesEveryEditAndLeaves)
{
    // Calling the handler directly arms the row without selecting it. With a selection, the idle
    // Enter below would arm that row again instead of accepting.
    Page->HandleRowDoubleClicked(Page->GetRowItems()[1]);
    Env.Key(EKeys::F);
    ASSERT_EQ(Page->GetMappingList()->GetNumItemsSelected(), 0);
    EXPECT_TRUE(Env.Key(EKeys::Enter));
    EXPECT_EQ(Events, std::vector<std::string>{"accepted"});
    // Not in row order: within an axis the entries follow the key name, C before SpaceBar and S
    // before W. The engine start action is not among them.
    const std::vector<std::string> Applied = {
        "VertigyroInteract:SpaceBar",      "VertigyroSearchLight:F",
        "VertigyroCollective -1.000000:C", "VertigyroCollective 1.000000:SpaceBar",
        "VertigyroPitch -1.000000:S",      "VertigyroPitch 1.000000:W",
    };
    EXPECT_EQ(SettingsAtClose, Applied) << "applied before the page reports";
    EXPECT_EQ(DescribeSettings(Input.Load()), Applied) << "and saved";
}

TEST_F(ControlSettingsTest, OkAppliesThenReports)
{
    DoubleClickRow(3);
    Env.Key(EKeys::V);
    Press(EKeys::LeftMouseButton, OkButton);
    EXPECT_EQ(Events, std::vector<std::string>{"accepted"});
    ASSERT_EQ(SettingsAtClose.size(), 6u);
    // On V the down binding sorts after SpaceBar and lands at index 3; on C, as in the test above,
    // it would be at index 2.
    EXPECT_EQ(SettingsAtClose[3], "VertigyroCollective -1.000000:V");
}
