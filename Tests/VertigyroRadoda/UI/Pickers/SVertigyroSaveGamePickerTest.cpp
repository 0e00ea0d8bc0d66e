/*
 * Tests the saved game page from row text to user input. The first test checks the static row
 * formatter alone. The others build the page over a list of summaries, show it in the Slate window
 * and send keys, pad buttons or a double click through the application. The page answers through
 * its two callbacks, which record the opened slot names and count the cancels.
 */
#include "UI/Pickers/SVertigyroSaveGamePicker.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "VertigyroRadoda/UI/Pickers/PickerPageWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Fills the other fields with fixed values, so the tests can compare whole rows such as "Downtown
// |  Harbor  |  $12500  |  340 pts  |  2026-07-03 09:05 UTC".
FVertigyroSaveSummary MakeSummary(const std::string& Slot, const std::string& Name)
{
    FVertigyroSaveSummary Summary;
    Summary.SlotName = Slot;
    Summary.DisplayName = Name;
    Summary.CityLabel = "Harbor";
    Summary.SavedAtUtc = FDateTime(2026, 7, 3, 9, 5);
    Summary.Cash = 12500;
    Summary.Score = 340;
    return Summary;
}

class SaveGamePickerTest : public testing::Test
{
protected:
    // May be called again within a test to replace the page. Opened and Cancels are not reset, so
    // a later count includes the earlier page's: the second Escape of a test gives 2.
    std::shared_ptr<SVertigyroSaveGamePicker> Show(std::vector<FVertigyroSaveSummary> Saves, bool bCareer = true)
    {
        Page = SNew(SVertigyroSaveGamePicker)
                   .bCareer(bCareer)
                   .Saves(std::move(Saves))
                   .OnOpen_Lambda([this](const std::string& Slot) { Opened.push_back(Slot); })
                   .OnCancel_Lambda([this] { ++Cancels; });
        Window.Show(Page);
        return Page;
    }
    bool Shows(const std::string& Text) const
    {
        const std::vector<std::string> Texts = CollectTexts(Page);
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }

    // Declared before Page, because its constructor starts Slate and its destructor shuts it down.
    // The fixture's page reference is thus released while Slate still runs.
    FPickerPageWindow Window;
    std::shared_ptr<SVertigyroSaveGamePicker> Page;
    std::vector<std::string> Opened;
    int32 Cancels = 0;
};
} // namespace

TEST(SaveGamePickerRowTest, RowsShowEveryFieldAsText)
{
    EXPECT_EQ(SVertigyroSaveGamePicker::MakeRowText(MakeSummary("Slot", "Downtown")),
              "Downtown  |  Harbor  |  $12500  |  340 pts  |  2026-07-03 09:05 UTC");
    // Names from a save file are arguments, never a format; any date still writes.
    FVertigyroSaveSummary Odd = MakeSummary("Slot", "%s %d {0}");
    // An empty label keeps its column, which leaves two separators with four spaces between them.
    Odd.CityLabel = "";
    Odd.Cash = -7;
    Odd.SavedAtUtc = FDateTime::MinValue();
    EXPECT_EQ(SVertigyroSaveGamePicker::MakeRowText(Odd),
              "%s %d {0}  |    |  $-7  |  340 pts  |  0001-01-01 00:00 UTC");
}

TEST_F(SaveGamePickerTest, TitleFollowsTheKindAndAnEmptyPageSaysSo)
{
    Show({}, false);
    EXPECT_TRUE(Shows("Open A Vertigyro User Game"));
    EXPECT_TRUE(Shows("No compatible saved games were found."));
    EXPECT_EQ(Page->GetListView(), nullptr);
    Show({MakeSummary("A", "Downtown")}, true);
    EXPECT_TRUE(Shows("Open A Vertigyro Career Game"));
    EXPECT_FALSE(Shows("No compatible saved games were found."));
    EXPECT_TRUE(Shows("Downtown  |  Harbor  |  $12500  |  340 pts  |  2026-07-03 09:05 UTC"));
}

TEST_F(SaveGamePickerTest, EnterOpensTheSelectionAndEscapeCancels)
{
    Show({MakeSummary("A", "First"), MakeSummary("B", "Second")});
    ASSERT_NE(Page->GetListView(), nullptr);
    EXPECT_TRUE(Page->GetListView()->IsItemSelected(Page->GetItems().front())) << "the first row starts selected";
    Window.Key(EKeys::Enter);
    EXPECT_EQ(Opened, (std::vector<std::string>{"A"}));
    Window.Key(EKeys::Escape);
    EXPECT_EQ(Cancels, 1);
    // Tab is left unhandled, so the page does not swallow keys it has no use for.
    EXPECT_FALSE(Page->OnKeyDown(FGeometry(), FKeyEvent(EKeys::Tab, FModifierKeysState(), 0, false)).IsEventHandled());

    // Nothing to open on an empty page; Escape still backs out, both handled.
    Show({});
    Opened.clear();
    EXPECT_TRUE(Page->OnKeyDown(FGeometry(), FKeyEvent(EKeys::Enter, FModifierKeysState(), 0, false)).IsEventHandled());
    // OpenSelected is also called directly, since an empty page has no list view to take a
    // selection from.
    Page->OpenSelected();
    EXPECT_TRUE(Opened.empty());
    Window.Key(EKeys::Escape);
    EXPECT_EQ(Cancels, 2);
}

TEST_F(SaveGamePickerTest, DoubleClickOpensTheRowClicked)
{
    Show({MakeSummary("A", "First"), MakeSummary("B", "Second"), MakeSummary("C", "Third")});
    const std::shared_ptr<ITableRow> Row = Page->GetListView()->WidgetFromItem(Page->GetItems()[2]);
    ASSERT_NE(Row, nullptr);
    const FSlateRect Rect = PaintedRect(Row->AsWidget());
    // The middle of the third row is clicked while the first is selected by default, so "C" shows
    // that the click chose the row.
    Window.DoubleClick(Rect.GetTopLeft() + Rect.GetSize() * 0.5);
    EXPECT_EQ(Opened, (std::vector<std::string>{"C"}));
}

TEST_F(SaveGamePickerTest, PadEntersTheListMovesAndOpens)
{
    Show({MakeSummary("A", "First"), MakeSummary("B", "Second")});
    Window.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Opened.empty()) << "the first press enters the list";
    // Down moves from the preselected "A" to "B", and the second press opens it.
    Window.Pad(EKeys::Gamepad_DPad_Down);
    Window.Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Opened, (std::vector<std::string>{"B"}));
    Window.Pad(EKeys::Gamepad_FaceButton_Right);
    Window.Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Cancels, 1) << "the first right face button leaves the list, the second backs out";
}
