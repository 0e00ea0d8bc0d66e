/*
 * Drives SVertigyroNavigableMenu with gamepad, mouse and keyboard input and checks which item is
 * current, whether it is being edited, who has the keyboard focus and which keys reach the screen.
 * Two plain tests call the static direction search and the kind lookup; the others share a fixture
 * that puts a page of widgets into a real Slate window. Input enters through the application and
 * goes by way of the focused menu to the current item, while callbacks on the widgets record
 * clicks, picks and commits in the fixture. A frame has to be drawn and the menu focused before
 * input is sent, which SetUp does, and again after a layout change before positions or drawn
 * elements are read.
 */
#include "Engine/Slate/SlateTestHelpers.h"

#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SCheckBox.h"
#include "Slate/Widgets/Input/SComboBox.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "Slate/Widgets/Views/SListView.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <gtest/gtest.h>

#include <functional>

using FItem = std::shared_ptr<std::string>;
// Named in full where they are made: the menu knows them by the type name SNew records.
using FItemCombo = SComboBox<FItem>;
using FItemList = SListView<FItem>;

namespace
{
// A screen that records what the base tells it.
class STestMenu : public SVertigyroNavigableMenu
{
public:
    // The index is the item's place in the menu's walk of the page, so ButtonB is 1. Keeping the
    // whole sequence shows steps that one press makes in between, not just where it ended.
    void SelectRow(int32 ItemIndex) override { SelectedRows.push_back(ItemIndex); }
    bool WantsRawKeys() const override { return bRawKeys; }
    // Replying handled ends the key's route here. The vector holds what got past both the base's
    // own gamepad handling and the focused child: in a list edit Enter arrives but the arrow keys
    // do not.
    FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
    {
        KeysReceived.push_back(InKeyEvent.GetKey());
        if (OnKey)
        {
            OnKey(InKeyEvent);
        }
        return FReply::Handled();
    }

    std::vector<int32> SelectedRows;
    std::vector<FKey> KeysReceived;
    std::function<void(const FKeyEvent&)> OnKey;
    bool bRawKeys = false;
};

// Takes four edges, so Rect(20, 0, 30, 10) is 10 by 10. The fixture's Add takes a position and a
// size instead.
FBox2D Rect(double Left, double Top, double Right, double Bottom)
{
    return FBox2D(FVector2D(Left, Top), FVector2D(Right, Bottom));
}

// Slate's y axis points down the screen, so Up is the negative one.
const FVector2D Left(-1, 0);
const FVector2D Right(1, 0);
const FVector2D Up(0, -1);
const FVector2D Down(0, 1);
} // namespace

// The search works on bare rectangles, so this test needs no widgets and no application. Current
// and Expected are indexes into Rects, with -1 for no item.
TEST(NavigableMenuSearchTest, PicksByForwardDistanceSidewaysOffsetAndGap)
{
    struct FCase
    {
        const char* Name;
        std::vector<FBox2D> Rects;
        int32 Current;
        FVector2D Direction;
        int32 Expected;
    };
    const FBox2D Origin = Rect(0, 0, 10, 10);
    // Measured between centres, the sideways case has both candidates 20 ahead of (5, 5) but 6 and
    // 3 off its line, so index 2 wins. In the gap case index 2 is only 12 ahead against 30, yet it
    // lies 20 to the side with 10 empty units between the edges, and loses. In the last case index
    // 1 is 20 ahead but shares no column with the origin; index 2 is 40 ahead, overlaps it from x
    // 5 to 10, and wins.
    const FCase Cases[] = {
        {"no current gives the first", {Origin, Rect(20, 0, 30, 10)}, -1, Right, 0},
        {"an empty list gives none", {}, -1, Right, -1},
        {"less sideways offset wins at equal distance",
         {Origin, Rect(20, 6, 30, 16), Rect(20, 3, 30, 13)},
         0,
         Right,
         2},
        {"identical scores keep the earlier", {Origin, Rect(20, 5, 30, 15), Rect(20, -5, 30, 5)}, 0, Right, 1},
        {"nothing further keeps the current (no wrap)", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, 1, Right, 1},
        {"exactly 1 ahead is no candidate", {Origin, Rect(1, 20, 11, 30)}, 0, Right, 0},
        {"1.5 ahead is one", {Origin, Rect(1.5, 20, 11.5, 30)}, 0, Right, 1},
        {"a gap across costs four times", {Origin, Rect(30, 0, 40, 10), Rect(12, 20, 22, 30)}, 0, Right, 1},
        {"up looks at smaller y", {Rect(0, 50, 10, 60), Rect(0, 70, 10, 80), Rect(0, 20, 10, 30)}, 0, Up, 2},
        {"left looks at smaller x", {Rect(50, 0, 60, 10), Rect(20, 0, 30, 10), Rect(80, 0, 90, 10)}, 0, Left, 1},
        {"down with overlapping columns", {Origin, Rect(40, 20, 50, 30), Rect(5, 40, 15, 50)}, 0, Down, 2},
    };
    for (const FCase& Case : Cases)
    {
        // Adds the row's name to a failure message, since all rows fail on the same source line.
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(SVertigyroNavigableMenu::FindItemInDirection(Case.Rects, Case.Current, Case.Direction),
                  Case.Expected);
    }
}

TEST(NavigableMenuKindTest, KindsComeFromTypeNamesIgnoringCase)
{
    const auto Kind = [](const char* TypeName)
    {
        // The widget is an SBox whatever name it is given, so the recorded name alone can decide
        // the kind.
        const std::shared_ptr<SBox> Widget = MakeSlateDecl<SBox>(TypeName) <<= SBox::FArguments();
        return SVertigyroNavigableMenu::GetItemKind(*Widget);
    };
    using EKind = SVertigyroNavigableMenu::EItemKind;
    EXPECT_EQ(Kind("sbutton"), EKind::Button);
    EXPECT_EQ(Kind("SCHECKBOX"), EKind::CheckBox);
    EXPECT_EQ(Kind("SVertigyroCheckupSlider"), EKind::Slider);
    EXPECT_EQ(Kind("scombobox<FItem>"), EKind::ComboBox);
    EXPECT_EQ(Kind("SListView<std::shared_ptr<FRow>>"), EKind::ListView);
    EXPECT_EQ(Kind("SEditableTextBox"), EKind::TextBox);
    EXPECT_EQ(Kind("SButtonRow"), EKind::None) << "only the two template families match by prefix";
    // This name is the beginning of SEditableTextBox, so a text box has to match by its full name.
    EXPECT_EQ(Kind("SEditableText"), EKind::None);
}

// A 640 x 480 page: three buttons in a row, a check box, a slider beside a locked one, a combo,
// a list below the fold of a scroll box, a text box; a collapsed and a disabled button.
class NavigableMenuTest : public ::testing::Test
{
protected:
    // The order matters. The application exists before the window is added to it, and a frame is
    // drawn before any input because moves compare the places that layout gave the items.
    void SetUp() override
    {
        FSlateApplication::Create();
        Options = {std::make_shared<std::string>("One"), std::make_shared<std::string>("Two"),
                   std::make_shared<std::string>("Three")};
        Canvas = SNew(SConstraintCanvas);
        const auto AddButton = [this](const char* Name, float X, float Y)
        {
            // Name is captured as a pointer, not as a copy of the text, so callers must pass a
            // literal or something else that outlives the button.
            std::shared_ptr<SButton> Button = SNew(SButton).OnClicked_Lambda(
                [this, Name]
                {
                    Clicks.push_back(Name);
                    return FReply::Handled();
                });
            Add(Button, X, Y, 100, 40);
            return Button;
        };
        ButtonA = AddButton("A", 100, 40);
        ButtonB = AddButton("B", 300, 40);
        ButtonC = AddButton("C", 500, 40);
        CheckBox = Add(SNew(SCheckBox), 100, 120, 40, 40);
        Slider = Add(SNew(SVertigyroCheckupSlider), 300, 120, 30, 118);
        // No pointer is kept because the walk must leave this one out. It stands between the
        // slider at x 300 and the combo at x 500, so a move left from the combo has to pass over
        // it.
        Add(SNew(SVertigyroCheckupSlider).Locked(true), 400, 120, 30, 118);
        Combo =
            Add(SNew(SComboBox<FItem>)
                    .OptionsSource(&Options)
                    .OnGenerateWidget_Lambda([](FItem Item) { return SNew(STextBlock).Text(FText::FromString(*Item)); })
                    .OnSelectionChanged_Lambda(
                        [this](FItem Item, ESelectInfo::Type)
                        {
                            // Stored before the hook runs, because a test's OnPick may replace the
                            // page and drop the menu.
                            Picked = Item;
                            if (OnPick)
                            {
                                OnPick();
                            }
                        })[SNew(STextBlock).Text(FText::FromString("Pick"))],
                500, 120, 100, 30);
        List = SNew(SListView<FItem>)
                   .ListItemsSource(&Options)
                   .OnGenerateRow_Lambda(
                       [](FItem Item, const std::shared_ptr<STableViewBase>& Owner) -> std::shared_ptr<ITableRow>
                       { return SNew(STableRow<FItem>, Owner)[SNew(STextBlock).Text(FText::FromString(*Item))]; });
        // The filler takes the first 150 units of content and the list the next 60, while the view
        // shows 100. At offset 0 the list is wholly out of view; the content ends at 210, so an
        // offset of 210 - 100 = 110 shows all of it.
        ScrollBox = Add(SNew(SScrollBox) + SScrollBox::Slot()[SNew(SBox).HeightOverride(std::optional<float>(150.0f))] +
                            SScrollBox::Slot()[SNew(SBox).HeightOverride(std::optional<float>(60.0f))[List]],
                        100, 300, 200, 100);
        TextBox = Add(SNew(SEditableTextBox)
                          .OnTextCommitted_Lambda(
                              [this](const FText& Text, ETextCommit::Type How)
                              {
                                  // A text box can also commit for other reasons, such as losing
                                  // the focus. Those are not recorded, so Commits counts Enter
                                  // only, while OnCommit below runs for every kind of commit.
                                  if (How == ETextCommit::OnEnter)
                                  {
                                      Commits.push_back(Text.ToString());
                                  }
                                  if (OnCommit)
                                  {
                                      OnCommit();
                                  }
                              }),
                      300, 420, 150, 30);
        Add(SNew(SButton).Visibility(EVisibility::Collapsed), 500, 420, 100, 40);
        Add(SNew(SButton).IsEnabled(false), 500, 300, 100, 40);

        Menu = SNew(STestMenu)[Canvas];
        // With a scale of 1.0 and the page filling the client area, the numbers given to Add are
        // also window coordinates, and the mouse can be aimed with them.
        Window = SNew(SWindow).ClientSize(FVector2D(640, 480)).FixedDPIScale(1.0f)[Menu];
        FSlateApplication::Get().AddWindow(Window);
        Frame();
        // Controller input is routed to the focused widget, so without this the menu would not see
        // the presses.
        FSlateApplication::Get().SetKeyboardFocus(Menu);
    }
    // Runs before the fixture's members are destroyed, so the widgets held by them outlive the
    // application.
    void TearDown() override { FSlateApplication::Shutdown(); }

    template <typename WidgetType>
    std::shared_ptr<WidgetType> Add(std::shared_ptr<WidgetType> Widget, float X, float Y, float W, float H)
    {
        // The last two margin fields serve as width and height here, not as distances from the
        // right and bottom edges.
        Canvas->AddSlot().Offset(FMargin(X, Y, W, H))[Widget];
        return Widget;
    }
    FSlateApplication& App() { return FSlateApplication::Get(); }
    void Frame(float DeltaSeconds = 0.016f)
    {
        // Tick advances the application's time; the call after it lays out and paints the widgets,
        // which refreshes cached geometry and the draw elements.
        App().Tick(DeltaSeconds);
        App().TickAndDrawWidgets();
    }
    // A gamepad button pressed (with Repeats repeat events) and released.
    void Pad(const FKey& Key, int32 Repeats = 0)
    {
        const FInputDeviceId Device = FInputDeviceId::CreateFromInternalId(1);
        App().OnControllerButtonPressed(Key, PrimaryPlatformUserId, Device, false);
        // Repeats come on top of the first press, so Pad(Key, 2) sends three press events and one
        // release.
        for (int32 Index = 0; Index < Repeats; ++Index)
        {
            App().OnControllerButtonPressed(Key, PrimaryPlatformUserId, Device, true);
        }
        App().OnControllerButtonReleased(Key, PrimaryPlatformUserId, Device, false);
    }
    // Moves the current item to Target with the D-pad along the given keys.
    void PadPath(std::initializer_list<FKey> Keys)
    {
        // With no current item the first key both takes ButtonA and moves on from it, so a path is
        // written as if it began at ButtonA. Down, Right therefore ends on the slider by way of
        // the check box.
        for (const FKey& Key : Keys)
        {
            Pad(Key);
        }
    }
    // Needs a live Menu, so it must not be called once a test has reset that pointer. The result
    // is for comparing only and keeps no widget alive.
    const SWidget* Current() const { return Menu->GetFocusedItem().get(); }
    const SWidget* Focused() { return App().GetKeyboardFocusedWidget().get(); }

    std::vector<FItem> Options;
    std::shared_ptr<SConstraintCanvas> Canvas;
    std::shared_ptr<SButton> ButtonA, ButtonB, ButtonC;
    std::shared_ptr<SCheckBox> CheckBox;
    std::shared_ptr<SVertigyroCheckupSlider> Slider;
    std::shared_ptr<FItemCombo> Combo;
    std::shared_ptr<FItemList> List;
    std::shared_ptr<SScrollBox> ScrollBox;
    std::shared_ptr<SEditableTextBox> TextBox;
    std::shared_ptr<STestMenu> Menu;
    std::shared_ptr<SWindow> Window;
    std::vector<std::string> Clicks;
    std::vector<std::string> Commits;
    // Empty unless a test sets it. It runs inside the combo's selection callback, while the key
    // press that caused the pick is still being handled.
    std::function<void()> OnPick;
    std::function<void()> OnCommit;
    FItem Picked;
};

TEST_F(NavigableMenuTest, WalkFindsTheItemsInTheOrderThePageAddedThem)
{
    std::vector<std::shared_ptr<SWidget>> Items;
    Menu->CollectFocusableItems(Menu, Menu->GetCachedGeometry(), Items);
    // The scroll box itself is not an item but the list inside it is, even while scrolled out of
    // view. The locked slider and the collapsed and disabled buttons are missing on purpose.
    const std::vector<std::shared_ptr<SWidget>> Expected = {ButtonA, ButtonB, ButtonC, CheckBox,
                                                            Slider,  Combo,   List,    TextBox};
    ASSERT_EQ(Items.size(), Expected.size());
    for (std::size_t Index = 0; Index < Items.size(); ++Index)
    {
        EXPECT_EQ(Items[Index].get(), Expected[Index].get())
            << "item " << Index << ": " << Items[Index]->GetTypeAsString();
    }

    // A hidden container hides what is inside it; a zero-sized item is ignored.
    ButtonB->SetVisibility(EVisibility::Hidden);
    // This button has a height of 20 but no width, so it must not make up for the hidden ButtonB:
    // eight items become seven.
    Canvas->AddSlot().Offset(FMargin(10, 10, 0, 20))[SNew(SButton)];
    Frame();
    Items.clear();
    Menu->CollectFocusableItems(Menu, Menu->GetCachedGeometry(), Items);
    EXPECT_EQ(Items.size(), Expected.size() - 1);
}

TEST_F(NavigableMenuTest, FirstPressStartsAtTheFirstItemAndMovesFromIt)
{
    EXPECT_EQ(Current(), nullptr);
    Pad(EKeys::Gamepad_DPad_Right);
    // One press gives two selections: item 0 because nothing was current, then item 1 as the move
    // to the right.
    EXPECT_EQ(Menu->SelectedRows, (std::vector<int32>{0, 1}));
    EXPECT_EQ(Current(), ButtonB.get());
    EXPECT_TRUE(Menu->IsGamepadNavigation());
    EXPECT_EQ(Focused(), Menu.get()) << "the menu keeps the focus";

    PadPath({EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Right});
    EXPECT_EQ(Current(), ButtonC.get()) << "no wrap past the right-most";
    EXPECT_EQ(Menu->SelectedRows.back(), 2) << "the search gave the current one again";

    // Holding a direction moves once per repeat.
    Pad(EKeys::Gamepad_DPad_Left, 1);
    EXPECT_EQ(Current(), ButtonA.get());
}

TEST_F(NavigableMenuTest, BottomFaceClicksOnceWhileHeld)
{
    // Nothing is current yet, so the press takes the first item and clicks it at once. The three
    // repeats must add no further click, and a button has no edit mode to enter.
    Pad(EKeys::Gamepad_FaceButton_Bottom, 3);
    EXPECT_EQ(Clicks, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Menu->IsEditingItem());

    PadPath({EKeys::Gamepad_DPad_Down});
    ASSERT_EQ(Current(), CheckBox.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(CheckBox->GetCheckedState(), ECheckBoxState::Checked);
}

TEST_F(NavigableMenuTest, ControllerNavigationMovesAndStopsOtherNavigationIsLeft)
{
    // Calling OnNavigation directly lets the test choose the genesis and read the reply, which the
    // application would otherwise consume.
    const FGeometry& Geometry = Menu->GetCachedGeometry();
    const auto Navigate = [&](EUINavigation Type, EUINavigationGenesis Genesis) {
        return Menu->OnNavigation(Geometry, FNavigationEvent(FModifierKeysState(), 0, Type, Genesis)).GetBoundaryRule();
    };
    EXPECT_EQ(Navigate(EUINavigation::Down, EUINavigationGenesis::Controller), EUINavigationRule::Stop);
    EXPECT_EQ(Current(), CheckBox.get());
    // Next has no direction on the page. It is still stopped, so that Slate does not move the
    // focus out of the menu, but the current item stays.
    EXPECT_EQ(Navigate(EUINavigation::Next, EUINavigationGenesis::Controller), EUINavigationRule::Stop);
    EXPECT_EQ(Current(), CheckBox.get());
    // The event moves from (0, 0) to (10, 10), well beyond jitter. The Escape replies that follow
    // leave keyboard and user navigation to Slate, and the current item is untouched.
    Menu->OnMouseMove(Geometry, FPointerEvent(0, FVector2D(10, 10), FVector2D(0, 0), {}, FKey(), 0, {}));
    EXPECT_EQ(Navigate(EUINavigation::Right, EUINavigationGenesis::Keyboard), EUINavigationRule::Escape);
    EXPECT_EQ(Navigate(EUINavigation::Right, EUINavigationGenesis::User), EUINavigationRule::Escape);
    EXPECT_EQ(Current(), CheckBox.get());
    EXPECT_FALSE(Menu->IsGamepadNavigation());

    // The left stick reaches the menu as controller navigation.
    App().OnControllerAnalog(EKeys::Gamepad_LeftX, PrimaryPlatformUserId, FInputDeviceId::CreateFromInternalId(1),
                             0.9f);
    EXPECT_EQ(Current(), Slider.get());
    EXPECT_TRUE(Menu->IsGamepadNavigation());
}

TEST_F(NavigableMenuTest, SliderEditsWithDirectionsUntilTheRightFaceButton)
{
    PadPath({EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Right});
    ASSERT_EQ(Current(), Slider.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Menu->IsEditingItem());
    EXPECT_EQ(Focused(), Menu.get());
    // Three Up events together raise the value to 0.15. While editing, directions belong to the
    // slider, so the current item does not change.
    Pad(EKeys::Gamepad_DPad_Up, 2);
    EXPECT_FLOAT_EQ(Slider->GetValue(), 0.15f);
    EXPECT_EQ(Current(), Slider.get());

    Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Menu->IsEditingItem());
    EXPECT_TRUE(Menu->KeysReceived.empty()) << "leaving edit sends no Escape";
    // The same button means two things: the first press only left the edit, and with no edit
    // active this one reaches the screen as Escape.
    Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_EQ(Menu->KeysReceived, (std::vector<FKey>{EKeys::Escape}));
}

TEST_F(NavigableMenuTest, ComboOpensInEditAndLeavesEditWhenFoundClosed)
{
    PadPath({EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Down});
    ASSERT_EQ(Current(), Combo.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Menu->IsEditingItem());
    EXPECT_TRUE(Combo->IsOpen());
    Frame();
    // Directions reach the drop-down as arrow keys; the second press picks.
    Pad(EKeys::Gamepad_DPad_Down);
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(Menu->IsEditingItem());
    EXPECT_FALSE(Combo->IsOpen());
    // Compares shared pointers, so it holds only for the very entry in Options, not for another
    // string with the same text.
    EXPECT_EQ(Picked, Options[0]);
    EXPECT_EQ(Focused(), Menu.get());

    Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_TRUE(Combo->IsOpen());
    Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(App().AnyMenusVisible()) << "the right face button dismisses the drop-down";
    EXPECT_FALSE(Menu->IsEditingItem());

    Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_TRUE(Menu->IsEditingItem());
    // Closes the drop-down behind the menu's back, with no key press involved. The menu compares
    // its edit state with the combo when it resolves its current item.
    Combo->SetIsOpen(false);
    Menu->ResolveFocusedItem();
    EXPECT_FALSE(Menu->IsEditingItem()) << "a drop-down closed elsewhere ends the edit";
}

TEST_F(NavigableMenuTest, ListScrollsIntoViewAndEditsWithEnterToTheScreen)
{
    PadPath({EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Down});
    ASSERT_EQ(Current(), List.get());
    // The move alone scrolled the box, before any edit began: 150 + 60 - 100 = 110.
    EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), 110.0f) << "the list's bottom comes to the view's end";

    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Menu->IsEditingItem());
    // Unlike the slider, which is edited while the menu keeps the focus, the list takes the focus
    // itself so that it can handle the arrow keys.
    EXPECT_EQ(Focused(), List.get());
    Pad(EKeys::Gamepad_DPad_Down);
    // The first Down selects entry 0 and the second entry 1.
    Pad(EKeys::Gamepad_DPad_Down);
    EXPECT_TRUE(List->IsItemSelected(Options[1])) << "directions are arrow keys to the list";
    EXPECT_EQ(Current(), List.get());
    EXPECT_TRUE(Menu->IsGamepadNavigation()) << "synthetic keys leave the gamepad mode alone";

    Pad(EKeys::Gamepad_FaceButton_Bottom);
    // The list lets Enter through, so it climbs to the menu and the screen decides what it means.
    // That does not end the edit; only the right face button below does.
    EXPECT_EQ(Menu->KeysReceived, (std::vector<FKey>{EKeys::Enter}));
    EXPECT_TRUE(Menu->IsEditingItem());

    Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_FALSE(Menu->IsEditingItem());
    EXPECT_EQ(Focused(), Menu.get());
}

TEST_F(NavigableMenuTest, TextBoxTakesFocusFirstAndCommitsOnTheSecondPress)
{
    PadPath({EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Down});
    ASSERT_EQ(Current(), TextBox.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Focused(), TextBox.get());
    EXPECT_TRUE(Commits.empty()) << "no Enter on the way in";
    App().OnKeyChar(U'x', false, KeyboardMouseInputDeviceId);
    // The typed character and this key come from the keyboard's device, which switches gamepad use
    // off. The edit itself must survive that, or the next press would enter the box again instead
    // of committing.
    App().OnKeyDown(EKeys::End, 0, false, KeyboardMouseInputDeviceId);
    EXPECT_FALSE(Menu->IsGamepadNavigation()) << "a keyboard key ends gamepad use";

    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Commits, (std::vector<std::string>{"x"}));
    EXPECT_FALSE(Menu->IsEditingItem());
    EXPECT_EQ(Focused(), Menu.get());
}

TEST_F(NavigableMenuTest, ReplacedPageTakesNoFocusBackFromTheNextOne)
{
    std::shared_ptr<SButton> NextPage = SNew(SButton);
    OnPick = [&]
    {
        // What a picker does with a chosen row: the host swaps the page.
        Window->SetContent(NextPage);
        Menu.reset();
        App().SetKeyboardFocus(NextPage);
    };
    const std::weak_ptr<STestMenu> Weak = Menu;
    PadPath({EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Down});
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    Pad(EKeys::Gamepad_DPad_Down);
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Picked, Options[0]);
    EXPECT_TRUE(Weak.expired()) << "released once it had delivered the key";
    // One more frame gives any delayed focus change the chance to show before the check.
    Frame();
    EXPECT_EQ(Focused(), NextPage.get());
}

TEST_F(NavigableMenuTest, EnterInADialogThatReplacesThePageLeavesTheNextPageFocused)
{
    std::shared_ptr<SButton> NextPage = SNew(SButton);
    OnCommit = [&]
    {
        Window->SetContent(NextPage);
        Menu.reset();
        App().SetKeyboardFocus(NextPage);
    };
    PadPath({EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Down});
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    // The first press moved the focus into the box and this one sends Enter. The box is empty, yet
    // the commit still happens and replaces the page from inside the box's own callback.
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Commits.size(), 1u);
    Frame();
    EXPECT_EQ(Focused(), NextPage.get()) << "neither the box nor the old menu takes the focus away";
}

TEST_F(NavigableMenuTest, MouseClickThatClosesThePageIsSafe)
{
    const std::weak_ptr<STestMenu> Weak = Menu;
    // Replaces the recorder set up by AddButton, so Clicks stays empty here. The handler drops the
    // page while ButtonA, still held by the fixture, is running its click.
    ButtonA->SetOnClicked(FOnClicked::CreateLambda(
        [this]
        {
            Window->SetContent(SNew(SButton));
            Menu.reset();
            return FReply::Handled();
        }));
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    App().OnMouseMove(FVector2D(150, 60), KeyboardMouseInputDeviceId);
    App().OnMouseDown(EKeys::LeftMouseButton, FVector2D(150, 60), KeyboardMouseInputDeviceId);
    App().OnMouseUp(EKeys::LeftMouseButton, FVector2D(150, 60), KeyboardMouseInputDeviceId);
    // Either end is accepted: the menu is gone, or something still holds it but it is out of the
    // widget tree. The expired check comes first so that lock is not dereferenced when empty.
    EXPECT_TRUE(Weak.expired() || Weak.lock()->GetParentWidget() == nullptr);
    Frame();
}

TEST_F(NavigableMenuTest, RawKeysScreenGetsEveryGamepadKey)
{
    Menu->bRawKeys = true;
    Pad(EKeys::Gamepad_DPad_Down);
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    Pad(EKeys::Gamepad_FaceButton_Right);
    // The right face button arrives as Escape even in this mode, while the other two come through
    // unchanged.
    EXPECT_EQ(Menu->KeysReceived,
              (std::vector<FKey>{EKeys::Gamepad_DPad_Down, EKeys::Gamepad_FaceButton_Bottom, EKeys::Escape}));
    EXPECT_EQ(Current(), nullptr) << "the D-pad did not move the current item";
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(NavigableMenuTest, MainMenuIgnoresTheRightFaceButton)
{
    // The menu recognises the main menu by its recorded type name, so the test class is created
    // under that name. For it the right face button must not turn into Escape.
    const std::shared_ptr<STestMenu> Main = MakeSlateDecl<STestMenu>("SVertigyroMainMenu") <<= STestMenu::FArguments();
    Window->SetContent(Main);
    Frame();
    App().SetKeyboardFocus(Main);
    Pad(EKeys::Gamepad_FaceButton_Right);
    EXPECT_TRUE(Main->KeysReceived.empty());
    EXPECT_TRUE(App().OnKeyDown(EKeys::Escape, 0, false, KeyboardMouseInputDeviceId));
    EXPECT_EQ(Main->KeysReceived, (std::vector<FKey>{EKeys::Escape})) << "the keyboard still reaches it";
    EXPECT_FALSE(Main->IsGamepadNavigation());
}

TEST_F(NavigableMenuTest, MouseJitterKeepsTheOutlineAndALargerMoveHidesIt)
{
    Pad(EKeys::Gamepad_DPad_Right);
    // Puts the cursor at a known spot left of all items, so that the small moves below are
    // measured from there and not from wherever it was. The next press switches gamepad use on
    // again.
    App().OnMouseMove(FVector2D(10, 400), KeyboardMouseInputDeviceId);
    const auto MoveBy = [this](double DX, double DY)
    {
        const FVector2D From = App().GetCursorPos();
        App().OnMouseMove(From + FVector2D(DX, DY), KeyboardMouseInputDeviceId);
    };
    Pad(EKeys::Gamepad_DPad_Right);
    MoveBy(2, 0);
    EXPECT_TRUE(Menu->IsGamepadNavigation()) << "a move of 2 is jitter";
    MoveBy(3, 0);
    EXPECT_FALSE(Menu->IsGamepadNavigation());

    // A click ends an edit.
    PadPath({EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Left});
    ASSERT_EQ(Current(), Slider.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    ASSERT_TRUE(Menu->IsEditingItem());
    // (10, 400) hits no item, so it is the click itself that ends the edit and not a change of
    // current item.
    App().OnMouseDown(EKeys::LeftMouseButton, FVector2D(10, 400), KeyboardMouseInputDeviceId);
    App().OnMouseUp(EKeys::LeftMouseButton, FVector2D(10, 400), KeyboardMouseInputDeviceId);
    EXPECT_FALSE(Menu->IsEditingItem());
}

TEST_F(NavigableMenuTest, OutlineFollowsTheTagThroughAScaledPage)
{
    // The window draws at scale 1.25 and the page is scaled by 1.5 inside the menu.
    Window->SetFixedDPIScale(1.25f);
    Canvas->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform::MakeScale(1.5, 1.5)));
    // The first value is the corner radius as a share of the button's height of 40; the others are
    // left, top, right and bottom as shares of its size. Left is -0.1 * 100 = -10 and bottom is
    // 1.2 * 40 = 48.
    ButtonA->AddMetadata(std::make_shared<FVertigyroMenuFocusOutline>(0.25f, -0.1f, -0.2f, 1.1f, 1.2f));
    Frame();
    const auto LastOutline = [this]() -> const FSlateDrawElement*
    {
        const FSlateDrawElement* Found = nullptr;
        for (const FSlateDrawElement& Element : App().GetLastElementLists().front().GetDrawElements())
        {
            // Outlines are told apart from other boxes by their width of 2. A widget on the page
            // with the same border would be taken for one, and the last match wins.
            if (Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox && Element.Brush.OutlineSettings.Width == 2.0f)
            {
                Found = &Element;
            }
        }
        return Found;
    };
    EXPECT_EQ(LastOutline(), nullptr) << "no outline before the gamepad is used";

    // Nothing is above the first item: it stays current.
    Pad(EKeys::Gamepad_DPad_Up);
    Frame();
    ASSERT_EQ(Current(), ButtonA.get());
    // The pointer leads into the element list of the frame just drawn, so it has to be fetched
    // again after each Frame.
    const FSlateDrawElement* Outline = LastOutline();
    ASSERT_NE(Outline, nullptr);
    // Button A is (100, 40) 100 x 40 on the page; the tag's corners (-10, -8) and (110, 48) land
    // at (135, 48) and (315, 132) in the menu's space, 1.25 times that in the window.
    const FVector2D TopLeft = Outline->Transform.TransformPoint(FVector2D::ZeroVector);
    EXPECT_NEAR(TopLeft.X, 168.75, 1e-3);
    EXPECT_NEAR(TopLeft.Y, 60.0, 1e-3);
    // The tagged area is 120 by 56, and times 1.5 that is 180 by 84. The window's 1.25 is not in
    // the size, because the element's transform carries it.
    EXPECT_NEAR(Outline->LocalSize.X, 180.0, 1e-3);
    EXPECT_NEAR(Outline->LocalSize.Y, 84.0, 1e-3);
    EXPECT_NEAR(Outline->Brush.OutlineSettings.CornerRadii.X, 0.25 * 40 * 1.5, 1e-4);
    const FLinearColor Amber = Outline->Brush.OutlineSettings.Color.GetSpecifiedColor();
    EXPECT_EQ(Amber, FLinearColor(1.0f, 0.8f, 0.15f, 1.0f));
    EXPECT_EQ(Outline->Brush.TintColor.GetSpecifiedColor().A, 0.0f) << "transparent fill";
    int32 HighestOther = 0;
    for (const FSlateDrawElement& Element : App().GetLastElementLists().front().GetDrawElements())
    {
        // Compares addresses, which works because LastOutline searched this same list.
        if (&Element != Outline)
        {
            HighestOther = std::max(HighestOther, Element.Layer);
        }
    }
    EXPECT_GT(Outline->Layer, HighestOther) << "above every child";

    // An untagged item gets the whole item and radius 3; edit mode turns it teal.
    PadPath({EKeys::Gamepad_DPad_Right, EKeys::Gamepad_DPad_Down});
    ASSERT_EQ(Current(), Slider.get());
    Pad(EKeys::Gamepad_FaceButton_Bottom);
    Frame();
    Outline = LastOutline();
    ASSERT_NE(Outline, nullptr);
    // The slider is 30 wide, and 30 * 1.5 = 45. The default radius below stays 3 and does not grow
    // with the page.
    EXPECT_NEAR(Outline->LocalSize.X, 45.0, 1e-3);
    EXPECT_EQ(Outline->Brush.OutlineSettings.CornerRadii.X, 3.0);
    EXPECT_EQ(Outline->Brush.OutlineSettings.Color.GetSpecifiedColor(), FLinearColor(0.2f, 1.0f, 0.8f, 1.0f));

    // Through a menu transform that cannot be inverted nothing is drawn.
    Menu->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform::MakeScale(0.0, 1.0)));
    Frame();
    EXPECT_EQ(LastOutline(), nullptr);
}
