/*
 * Operates buttons, check boxes, sliders, lists, combo boxes and text boxes the way a user would,
 * through the fixture's mouse and keyboard helpers. Callbacks write into local variables, and the
 * tests compare these and the widgets' own state after each group of events. Widgets need a Frame
 * before they can be clicked, since hit testing uses the geometry of the last layout. Keys go to
 * whichever widget has the focus, so the order of clicks, focus changes and key presses within a
 * test matters.
 */
#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"

#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SCheckBox.h"
#include "Slate/Widgets/Input/SComboBox.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Input/SSlider.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Slate/Widgets/Views/SListView.h"

using FItem = std::shared_ptr<std::string>;

// Adds nothing to the fixture; it only gives these tests a suite name.
class SlateControlsTest : public SlateApplicationFixture
{
};

TEST_F(SlateControlsTest, ButtonsClickByMouseAndBySpaceOrEnter)
{
    int32 Clicks = 0;
    const auto Button = Place(SNew(SButton)
                                  .Text(FText::FromString("Go"))
                                  .OnClicked_Lambda(
                                      [&Clicks]
                                      {
                                          ++Clicks;
                                          return FReply::Handled();
                                      }),
                              10, 10, 100, 40);
    // Takes clicks but refuses the focus, both by mouse and when asked for directly.
    const auto Plain = Place(SNew(SButton).IsFocusable(false), 200, 10, 100, 40);
    Frame();
    Press(50, 30);
    EXPECT_TRUE(Button->IsPressed());
    EXPECT_TRUE(Button->HasMouseCapture());
    Release(50, 30);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Button->HasKeyboardFocus()) << "a click focuses a focusable button";
    // Released outside: no click.
    Press(50, 30);
    // The button holds the mouse capture, so it still receives the release out here. That lets it
    // drop its pressed state without counting a click.
    MoveTo(300, 200);
    Release(300, 200);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(Button->IsPressed());

    // The button still has the focus from the clicks above. One click by mouse and one for each
    // key make three.
    Key(EKeys::SpaceBar);
    Key(EKeys::Enter);
    EXPECT_EQ(Clicks, 3);
    // A button has no use for this key and must report it as not handled.
    EXPECT_FALSE(App().OnKeyDown(EKeys::A, 0, false, KeyboardMouseInputDeviceId));

    Click(250, 30);
    EXPECT_FALSE(Plain->HasKeyboardFocus());
    EXPECT_FALSE(App().SetKeyboardFocus(Plain));
    EXPECT_EQ(Button->GetType(), FName("SButton"));
}

// The click handler removes the button from the canvas and clears the focus while the button is
// still handling the mouse event. The button has to stay alive until its handler returns, and has
// to be freed afterwards.
TEST_F(SlateControlsTest, ButtonRemovedInItsOwnClickIsSafe)
{
    // Only this weak pointer leaves the inner scope, so the test itself doesn't keep the button
    // alive.
    std::weak_ptr<SButton> Weak;
    {
        const auto Button = Place(SNew(SButton).OnClicked_Lambda(
                                      [this]
                                      {
                                          Canvas->ClearChildren();
                                          App().ClearKeyboardFocus();
                                          return FReply::Handled();
                                      }),
                                  10, 10, 100, 40);
        Weak = Button;
    }
    Frame();
    Click(50, 30);
    // Expiry is checked after one more frame, once the window has been laid out and drawn without
    // the button.
    Frame();
    EXPECT_TRUE(Weak.expired());
}

TEST_F(SlateControlsTest, CheckBoxAndSliderFollowInput)
{
    std::vector<ECheckBoxState> States;
    const auto Check =
        Place(SNew(SCheckBox).OnCheckStateChanged_Lambda([&States](ECheckBoxState State) { States.push_back(State); }),
              10, 10, 20, 20);
    float Reported = -1.0f;
    const auto Slider =
        Place(SNew(SSlider).MinValue(0.0f).MaxValue(10.0f).Value(5.0f).StepSize(0.1f).OnValueChanged_Lambda(
                  [&Reported](float Value) { Reported = Value; }),
              50, 100, 108, 20);
    Frame();
    // The click checks the box and also gives it the focus, so the space bar then unchecks it.
    Click(15, 15);
    Key(EKeys::SpaceBar);
    EXPECT_EQ(States, (std::vector<ECheckBoxState>{ECheckBoxState::Checked, ECheckBoxState::Unchecked}));

    App().SetKeyboardFocus(Slider);
    // The step is a fraction of the range, not a value: 0.1 of the range 0 to 10 is 1, so 5
    // becomes 6.
    Key(EKeys::Right);
    EXPECT_FLOAT_EQ(Reported, 6.0f);
    // The thumb is 8 wide: 100 units of travel from x = 54 to 154.
    Press(54, 110);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.0f);
    // Halfway along the travel: (104 - 54) / 100 x 10 = 5.
    MoveTo(104, 110);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 5.0f);
    // Far past the end of the slider, and still delivered because the press captured the mouse.
    // The value stops at the maximum.
    MoveTo(400, 110);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 10.0f);
    Release(400, 110);
    EXPECT_FALSE(Slider->HasMouseCapture());
}

TEST_F(SlateControlsTest, ListSelectsByClickAndKeysAndReportsDoubleClicks)
{
    std::vector<FItem> Items = {std::make_shared<std::string>("one"), std::make_shared<std::string>("two"),
                                std::make_shared<std::string>("three")};
    // Keeps the cause along with the item, so that clicks and keys can be told apart. The handler
    // tests the item before reading it, since a list can report a selection with no item.
    std::vector<std::pair<std::string, ESelectInfo::Type>> Selections;
    std::vector<std::string> Opened;
    std::shared_ptr<SListView<FItem>> List =
        SNew(SListView<FItem>)
            .ListItemsSource(&Items)
            .OnGenerateRow_Lambda(
                [](FItem Item, const std::shared_ptr<STableViewBase>& Owner) -> std::shared_ptr<ITableRow>
                { return SNew(STableRow<FItem>, Owner)[SNew(STextBlock).Text(FText::FromString(*Item))]; })
            .OnSelectionChanged_Lambda([&Selections](FItem Item, ESelectInfo::Type Info)
                                       { Selections.emplace_back(Item ? *Item : "", Info); })
            .OnMouseButtonDoubleClick_Lambda([&Opened](FItem Item) { Opened.push_back(*Item); });
    Place(List, 0, 0, 200, 120);
    Frame();
    EXPECT_EQ(List->GetType().ToString(), "SListView<FItem>");
    ASSERT_EQ(List->GetNumGeneratedChildren(), 3);
    // The row's place is taken from the layout, and the clicks aim at its middle, so the test
    // doesn't depend on the row height.
    const FSlateRect Second = List->WidgetFromItem(Items[1])->AsWidget()->GetCachedGeometry().GetRenderBoundingRect();
    Click(20, (Second.Top + Second.Bottom) * 0.5);
    EXPECT_TRUE(List->IsItemSelected(Items[1]));
    EXPECT_TRUE(List->HasKeyboardFocus());
    // The first Down moves from "two" to "three"; the second finds no further item.
    Key(EKeys::Down);
    Key(EKeys::Down);
    // The double click on "two" is sent by itself, without the presses that would come before it.
    // It opens the item but leaves "three" selected, which the last check builds on.
    App().OnMouseDoubleClick(EKeys::LeftMouseButton, FVector2D(20, (Second.Top + Second.Bottom) * 0.5),
                             KeyboardMouseInputDeviceId);
    ASSERT_EQ(Selections.size(), 2u) << "Down at the last item selects nothing more";
    EXPECT_EQ(Selections[0], std::make_pair(std::string("two"), ESelectInfo::OnMouseClick));
    EXPECT_EQ(Selections[1], std::make_pair(std::string("three"), ESelectInfo::OnNavigation));
    EXPECT_EQ(Opened, (std::vector<std::string>{"two"}));

    // The list reads the vector through a pointer and isn't told about changes, so it needs the
    // refresh request. The selection of "three" is dropped at once, with no frame in between.
    Items.erase(Items.begin() + 2);
    List->RequestListRefresh();
    EXPECT_EQ(List->GetNumItemsSelected(), 0) << "the selected item left the source";
}

// The background and the two selection brushes get colours of their own, so the painted boxes can
// be recognised by tint alone.
TEST_F(SlateControlsTest, ListPaintsItsBackgroundAndTheSelectionByWhetherItHasFocus)
{
    const FLinearColor Background(0.1f, 0.2f, 0.3f, 1.0f);
    const FLinearColor Active(1.0f, 0.0f, 0.0f, 1.0f);
    const FLinearColor Inactive(0.0f, 1.0f, 0.0f, 1.0f);
    // Both styles are handed to the widgets by address, so they have to outlive the painting
    // below.
    FTableViewStyle ListStyle;
    ListStyle.BackgroundBrush = FSlateColorBrush(Background);
    // Starts from the core row style and replaces only the brushes for a selected row, with and
    // without focus.
    FTableRowStyle RowStyle = FCoreStyle::Get().GetWidgetStyle<FTableRowStyle>("TableView.Row");
    RowStyle.ActiveBrush = FSlateColorBrush(Active);
    RowStyle.InactiveBrush = FSlateColorBrush(Inactive);
    std::vector<FItem> Items = {std::make_shared<std::string>("one"), std::make_shared<std::string>("two")};
    std::shared_ptr<SListView<FItem>> List =
        SNew(SListView<FItem>)
            .ListItemsSource(&Items)
            .ListViewStyle(&ListStyle)
            .OnGenerateRow_Lambda(
                [&RowStyle](FItem Item, const std::shared_ptr<STableViewBase>& Owner) -> std::shared_ptr<ITableRow> {
                    return SNew(STableRow<FItem>, Owner)
                        .Style(&RowStyle)[SNew(STextBlock).Text(FText::FromString(*Item))];
                });
    List->SetSelection(Items[0]);
    Place(List, 0, 0, 200, 120);
    Frame();
    // Paints the list again on each call, so the result follows the current focus. Colours come
    // back in paint order, which is why the first one can be taken for the background; text
    // elements are skipped.
    const auto BoxColors = [&List]
    {
        std::vector<FLinearColor> Colors;
        const FSlateWindowElementList Painted = PaintAt(List, FVector2D(200, 120));
        for (const FSlateDrawElement& Element : Painted.GetDrawElements())
        {
            if (Element.Primitive == ESlateDrawPrimitive::Box)
            {
                Colors.push_back(Element.Brush.TintColor.GetSpecifiedColor());
            }
        }
        return Colors;
    };
    const std::vector<FLinearColor> Unfocused = BoxColors();
    ASSERT_FALSE(Unfocused.empty());
    EXPECT_EQ(Unfocused.front(), Background) << "the background goes under the rows";
    // One match, because only one of the two rows is selected.
    EXPECT_EQ(std::count(Unfocused.begin(), Unfocused.end(), Inactive), 1);
    EXPECT_EQ(std::count(Unfocused.begin(), Unfocused.end(), Active), 0);
    App().SetKeyboardFocus(List);
    const std::vector<FLinearColor> Focused = BoxColors();
    EXPECT_EQ(std::count(Focused.begin(), Focused.end(), Active), 1);
    EXPECT_EQ(std::count(Focused.begin(), Focused.end(), Inactive), 0);
}

TEST_F(SlateControlsTest, ComboBoxOpensWithEnterAndPicksTheSelection)
{
    std::vector<FItem> Options = {std::make_shared<std::string>("Low"), std::make_shared<std::string>("High")};
    std::vector<std::string> Picked;
    std::shared_ptr<SComboBox<FItem>> Combo =
        SNew(SComboBox<FItem>)
            .OptionsSource(&Options)
            .InitiallySelectedItem(Options[0])
            .OnGenerateWidget_Lambda([](FItem Item) -> std::shared_ptr<SWidget>
                                     { return SNew(STextBlock).Text(FText::FromString(*Item)); })
            .OnSelectionChanged_Lambda(
                [&Picked](FItem Item, ESelectInfo::Type)
                { Picked.push_back(*Item); })[SNew(STextBlock).Text(FText::FromString("Quality"))];
    Place(Combo, 10, 10, 120, 30);
    Frame();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the name begins with SComboBox and ignores what follows.
    EXPECT_EQ(Combo->GetType().ToString().rfind("SComboBox", 0), 0u);
    App().SetKeyboardFocus(Combo);
    Key(EKeys::Enter);
    ASSERT_TRUE(Combo->IsOpen());
    EXPECT_TRUE(App().AnyMenusVisible());
    // The menu has just been opened and needs a layout pass before it gets keys.
    Frame();
    // Down moves from "Low" to "High", and Enter takes it and closes the menu.
    Key(EKeys::Down);
    Key(EKeys::Enter);
    EXPECT_FALSE(Combo->IsOpen());
    // One entry only: the option selected at the start and the opening of the menu are not
    // reported as picks.
    EXPECT_EQ(Picked, (std::vector<std::string>{"High"}));
    EXPECT_EQ(*Combo->GetSelectedItem().value(), "High");

    // A click on the button toggles it too; a click outside closes it.
    Click(50, 25);
    EXPECT_TRUE(Combo->IsOpen());
    // A far corner of the window, away from both the button and its menu.
    Click(390, 290);
    EXPECT_FALSE(Combo->IsOpen());
}

// Leaves the box in three ways, with Enter, with Escape and by moving the focus, and expects one
// commit of a different kind from each.
TEST_F(SlateControlsTest, EditableTextSelectsAllOnFocusEditsAndCommits)
{
    std::vector<std::pair<std::string, ETextCommit::Type>> Commits;
    const auto Box = Place(SNew(SEditableTextBox)
                               .Text(FText::FromString("Pilot"))
                               .HintText(FText::FromString("Name"))
                               .SelectAllTextWhenFocused(true)
                               .RevertTextOnEscape(true)
                               .OnTextCommitted_Lambda([&Commits](const FText& Text, ETextCommit::Type Kind)
                                                       { Commits.emplace_back(Text.ToString(), Kind); }),
                           10, 10, 200, 30);
    const auto Other = Place(SNew(SButton), 10, 100, 50, 30);
    Frame();
    App().SetKeyboardFocus(Box);
    EXPECT_EQ(Box->GetSelectionStart(), 0);
    EXPECT_EQ(Box->GetSelectionEnd(), 5);
    // The five characters of "Pilot" are selected, so the first one typed replaces them all.
    Type(U"Ace");
    EXPECT_EQ(Box->GetText().ToString(), "Ace");
    Key(EKeys::Home);
    // Goes in front of the text and makes it four characters long. End and BackSpace then take off
    // the last letter, leaving three.
    Type(U"\u00c9");
    Key(EKeys::End);
    Key(EKeys::BackSpace);
    // The literal is split because a hex escape takes in as many hex digits as follow: written in
    // one piece, the "A" and "c" would become part of \x89.
    EXPECT_EQ(Box->GetText().ToString(), "\xC3\x89"
                                         "Ac");
    // Shift has to stay down while Left is pressed, so its two events are sent separately instead
    // of through Key.
    App().OnKeyDown(EKeys::LeftShift, 0, false, KeyboardMouseInputDeviceId);
    Key(EKeys::Left);
    App().OnKeyUp(EKeys::LeftShift, 0, false, KeyboardMouseInputDeviceId);
    // Positions count characters, not bytes. The accented letter takes two bytes in UTF-8 but one
    // position, so the end of the text is 3 and not 4.
    EXPECT_EQ(Box->GetSelectionStart(), 2);
    EXPECT_EQ(Box->GetSelectionEnd(), 3);
    Key(EKeys::Enter);
    EXPECT_FALSE(Box->HasKeyboardFocus());

    App().SetKeyboardFocus(Box);
    // Getting the focus selects everything again, so this replaces the whole text. Escape then
    // brings back the text as it was committed before.
    Type(U"x");
    Key(EKeys::Escape);
    EXPECT_EQ(Box->GetText().ToString(), "\xC3\x89"
                                         "Ac");
    // Nothing is typed this time; moving the focus to another widget commits all the same.
    App().SetKeyboardFocus(Box);
    App().SetKeyboardFocus(Other);
    // The entries are in the order of the exits above, and the size is asserted because they are
    // read by index.
    ASSERT_EQ(Commits.size(), 3u);
    EXPECT_EQ(Commits[0], std::make_pair(std::string("\xC3\x89"
                                                     "Ac"),
                                         ETextCommit::OnEnter));
    EXPECT_EQ(Commits[1].second, ETextCommit::OnCleared);
    EXPECT_EQ(Commits[2].second, ETextCommit::OnUserMovedFocus);

    Box->SetError(FText::FromString("Name taken"));
    Frame();
    bool bErrorShown = false;
    // The fixture opens a single window, so the first list holds what the last frame drew for it.
    // Looking there shows that the message really reaches the screen and isn't just stored in the
    // box.
    for (const FSlateDrawElement& Element : App().GetLastElementLists().front().GetDrawElements())
    {
        bErrorShown = bErrorShown || Element.Text == "Name taken";
    }
    EXPECT_TRUE(bErrorShown);
    Box->SetError(std::string());
    EXPECT_FALSE(Box->HasError());
}
