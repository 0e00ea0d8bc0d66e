/*
 * Tests the settings menu widget by opening it in a test environment, driving it with clicks,
 * hovers, keys and gamepad buttons, and comparing the lit row, the reported actions and the count
 * of one-shot sounds. The fixture's open step must come first in a test, since it creates the menu
 * that the other helpers dereference. Actions flow back through a delegate into a log that each
 * opening clears. The menu has seven rows, or eight when City Settings is shown on top, which
 * shifts the other rows down by one index.
 */
#include "UI/InCity/SVertigyroSettingsMenu.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "VertigyroRadoda/UI/FrontEnd/FrontEndTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EAction = EVertigyroSettingsMenuAction;

class SettingsMenuTest : public testing::Test
{
protected:
    // Can be called repeatedly in one test: each call empties the log and replaces the menu, so
    // selection starts again at row 0. With bBound false the delegate stays unbound and the log
    // cannot fill.
    void Open(bool bShowCitySettings, bool bBound = true)
    {
        Actions.clear();
        FOnVertigyroSettingsMenuAction OnAction;
        if (bBound)
        {
            OnAction =
                FOnVertigyroSettingsMenuAction::CreateLambda([this](EAction Action) { Actions.push_back(Action); });
        }
        Menu = SNew(SVertigyroSettingsMenu).Art(Env.Art).bShowCitySettings(bShowCitySettings).OnAction(OnAction);
        Env.Show(Menu);
    }
    bool Key(const FKey& Pressed) { return FFrontEndTestEnvironment::ScreenKey(*Menu, Pressed); }
    std::vector<std::shared_ptr<SWidget>> Hotspots()
    {
        std::vector<std::shared_ptr<SWidget>> Items;
        Menu->CollectFocusableItems(Menu, Menu->GetCachedGeometry(), Items);
        return Items;
    }
    // Page and window share units here: the window is 640 x 480.
    static FVector2D HotspotCentre(bool bShowCitySettings, int32 Row)
    {
        // The 23 is a 10-unit inset plus half of the 26-unit hotspot height. Row 0 without City
        // Settings gives 104 + 23 = 127, midway between 114 and 140; x 225 is midway between 70
        // and 380.
        return FVector2D(225, (bShowCitySettings ? 64 : 104) + 23 + 40 * Row);
    }

    // Members are destroyed in reverse order, so the fixture drops its reference to the menu
    // before the environment goes.
    FFrontEndTestEnvironment Env;
    std::shared_ptr<SVertigyroSettingsMenu> Menu;
    std::vector<EAction> Actions;
};
} // namespace

TEST_F(SettingsMenuTest, RowsStandForTheirActionsWithAndWithoutCitySettings)
{
    Open(false);
    EXPECT_EQ(Menu->GetRowCount(), 7);
    const std::vector<std::shared_ptr<SWidget>> Items = Hotspots();
    // Must be an ASSERT, because items 0 and 6 are indexed below.
    ASSERT_EQ(Items.size(), 7u) << "the hotspots are the only items";
    const FSlateRect First = PaintedRect(Items[0]);
    EXPECT_NEAR(First.Left, 70, 1e-3);
    EXPECT_NEAR(First.Top, 114, 1e-3);
    EXPECT_NEAR(First.Right, 380, 1e-3);
    EXPECT_NEAR(First.Bottom, 140, 1e-3);
    EXPECT_NEAR(PaintedRect(Items[6]).Top, 114 + 6 * 40, 1e-3);
    Env.Click(HotspotCentre(false, 0));
    // Comparing the whole log also proves that one click reports exactly one action.
    EXPECT_EQ(Actions, std::vector<EAction>{EAction::Options});
    Env.Click(HotspotCentre(false, 6));
    EXPECT_EQ(Actions.back(), EAction::Continue);
    EXPECT_EQ(Menu->GetRowAction(7), EAction::Continue) << "clamped past the last action";

    Open(true);
    EXPECT_EQ(Menu->GetRowCount(), 8);
    EXPECT_NEAR(PaintedRect(Hotspots()[0]).Top, 74, 1e-3);
    Env.Click(HotspotCentre(true, 0));
    EXPECT_EQ(Actions, std::vector<EAction>{EAction::CitySettings});
    Env.Click(HotspotCentre(true, 5));
    EXPECT_EQ(Actions.back(), EAction::SaveGameAs);
    EXPECT_EQ(Menu->GetRowAction(-1), EAction::CitySettings);

    // Label indices follow the eight-row layout, where row 5 reports SaveGameAs. Out-of-range
    // labels come back empty, whereas out-of-range actions clamp to the nearest end.
    EXPECT_EQ(SVertigyroSettingsMenu::GetRowLabel(5).ToString(), "Save Game As");
    EXPECT_TRUE(SVertigyroSettingsMenu::GetRowLabel(8).IsEmpty());
    EXPECT_TRUE(SVertigyroSettingsMenu::GetRowLabel(2).IdenticalTo(SVertigyroSettingsMenu::GetRowLabel(2)))
        << "made once";
}

TEST_F(SettingsMenuTest, KeysLightRowsAndChooseActions)
{
    struct FCase
    {
        const char* Name;
        bool bShowCitySettings;
        std::vector<FKey> Keys;
        // Result of the final key only; earlier keys in the sequence are not checked for being
        // handled.
        bool bLastHandled;
        int32 CurrentRow;
        std::vector<EAction> Actions;
        size_t MenuSounds;
    };
    const FKey C("C"), S("S"), LowerS("s"), Z("Z");
    // A letter picks the first matching row from the top, not the next one after the lit row: Down
    // moves 0 to 1, then C returns to 0 although Controls lies further down, giving two sounds. A
    // key that leaves the lit row unchanged adds no sound.
    const FCase Cases[] = {
        {"C lights City Settings in a user game", true, {EKeys::Down, C}, true, 0, {}, 2},
        {"C lights Controls in a career game, again keeps it", false, {C, C}, true, 2, {}, 1},
        {"S lights Sound, not Save Game", true, {S}, true, 2, {}, 1},
        {"a lower-case name folds to upper", false, {LowerS}, true, 1, {}, 1},
        {"no row starts with Z", true, {Z}, false, 0, {}, 0},
        {"Tab is not a row key", true, {EKeys::Tab}, false, 0, {}, 0},
        {"Up on the first row wraps to Continue", true, {EKeys::Up}, true, 7, {}, 1},
        {"PageUp on the first row stays", false, {EKeys::PageUp}, true, 0, {}, 0},
        {"PageDown steps on", false, {EKeys::PageDown}, true, 1, {}, 1},
        {"End lights Continue", false, {EKeys::End}, true, 6, {}, 1},
        {"Home goes back up", true, {EKeys::End, EKeys::Home}, true, 0, {}, 2},
        {"Enter fires the lit row", false, {EKeys::Down, EKeys::Down, EKeys::Enter}, true, 2, {EAction::Controls}, 2},
        {"Escape fires Continue with Leave City lit",
         true,
         {EKeys::End, EKeys::Up, EKeys::Escape},
         true,
         6,
         {EAction::Continue},
         2},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Open(Case.bShowCitySettings);
        // Taken after opening, so any sound made while showing the menu is left out of the
        // difference.
        const size_t SoundsBefore = Env.OneShotCount();
        bool bHandled = false;
        for (const FKey& Pressed : Case.Keys)
        {
            bHandled = Key(Pressed);
        }
        EXPECT_EQ(bHandled, Case.bLastHandled);
        EXPECT_EQ(Menu->GetCurrentRow(), Case.CurrentRow);
        EXPECT_EQ(Actions, Case.Actions);
        EXPECT_EQ(Env.OneShotCount() - SoundsBefore, Case.MenuSounds);
    }
}

TEST_F(SettingsMenuTest, HoverLightsWithASoundOnlyOnAChange)
{
    Open(true);
    ASSERT_NE(Env.Audio(), nullptr);
    const size_t Start = Env.OneShotCount();
    Env.Hover(HotspotCentre(true, 0));
    EXPECT_EQ(Env.OneShotCount(), Start) << "the lit row stays silent";
    Env.Hover(HotspotCentre(true, 3));
    EXPECT_EQ(Menu->GetCurrentRow(), 3);
    EXPECT_EQ(Env.OneShotCount(), Start + 1);
    // Moves to x 265, still inside row 3's 70 to 380 span, so the pointer moves without changing
    // rows.
    Env.Hover(HotspotCentre(true, 3) + FVector2D(40, 0));
    EXPECT_EQ(Env.OneShotCount(), Start + 1);
    EXPECT_TRUE(Actions.empty()) << "hovering chooses nothing";

    // Row 3 has the lit colour and row 0, lit on opening, is back to the unlit one.
    EXPECT_EQ(Menu->GetRowColor(3), FLinearColor(234.0f / 255.0f, 239.0f / 255.0f, 154.0f / 255.0f, 1.0f));
    EXPECT_EQ(Menu->GetRowColor(0), FLinearColor(128.0f / 255.0f, 133.0f / 255.0f, 74.0f / 255.0f, 1.0f));
}

TEST_F(SettingsMenuTest, GamepadMovesBetweenHotspotsClicksAndBacksOut)
{
    Open(false);
    Env.Pad(EKeys::Gamepad_DPad_Down);
    Env.Pad(EKeys::Gamepad_DPad_Down);
    EXPECT_EQ(Menu->GetCurrentRow(), 2);
    Env.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Actions, std::vector<EAction>{EAction::Controls});
    // Leaves row 1 lit, so the Continue reported next must come from the back button and not from
    // the selection; the lit row stays put.
    Env.Pad(EKeys::Gamepad_DPad_Up);
    Env.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Menu->GetCurrentRow(), 1);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(Actions, (std::vector<EAction>{EAction::Controls, EAction::Continue}));
}

TEST_F(SettingsMenuTest, AnUnboundMenuStillTakesItsKeys)
{
    // With no delegate to observe, the handled results and the row lit by the click are the
    // evidence that input still works.
    Open(true, false);
    EXPECT_TRUE(Key(EKeys::Enter));
    EXPECT_TRUE(Key(EKeys::Escape));
    Env.Click(HotspotCentre(true, 4));
    EXPECT_EQ(Menu->GetCurrentRow(), 4);
}
