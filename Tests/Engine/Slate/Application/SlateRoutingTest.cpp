/*
 * Drives the Slate application with made-up keyboard, mouse, wheel and gamepad input and checks
 * which widgets hear of it and in what order. A test places probes in the window, runs a frame so
 * that they have a layout to be hit, then sends input and compares the shared log with the
 * expected lines. Placing and focusing can log events too, so the log is often cleared just before
 * the step that matters. Later tests cover capture, drag and drop, menus, focus, tool tips, the
 * cursor and scrolling.
 */
#include "Engine/Slate/Application/EventProbe.h"
#include "Engine/Slate/SlateApplicationFixture.h"

#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SScrollBox.h"

namespace
{
// Stands in front of the widgets and logs into the same vector as the probes, so one comparison
// shows the order of both. bConsume can be switched in the middle of a test, and Ticks counts the
// frames it saw.
class FRecordingProcessor : public IInputProcessor
{
public:
    FRecordingProcessor(std::string InName, std::vector<std::string>& InLog, bool bInConsume)
        : Name(std::move(InName)), Log(InLog), bConsume(bInConsume)
    {
    }
    void Tick(const float, FSlateApplication&, std::shared_ptr<ICursor>) override { ++Ticks; }
    bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent&) override
    {
        Log.push_back(Name + ":KeyDown");
        return bConsume;
    }
    bool HandleMouseButtonDownEvent(FSlateApplication&, const FPointerEvent&) override
    {
        Log.push_back(Name + ":MouseDown");
        return bConsume;
    }
    std::string Name;
    std::vector<std::string>& Log;
    bool bConsume;
    int32 Ticks = 0;
};

// Handles nothing and has no content unless told otherwise. The square brackets fill the probe's
// default slot, which is how the tests nest one probe in another.
std::shared_ptr<SEventProbe> Probe(const std::string& Name, std::vector<std::string>& Log,
                                   std::vector<std::string> Handles = {},
                                   std::shared_ptr<SWidget> Content = SNullWidget::NullWidget)
{
    return SNew(SEventProbe).Name(Name).Log(&Log).Handles(std::move(Handles))[Content];
}
} // namespace

class SlateRoutingTest : public SlateApplicationFixture
{
protected:
    // The log without the events a test is not about.
    std::vector<std::string> Only(const std::string& Event) const
    {
        std::vector<std::string> Kept;
        for (const std::string& Line : Log)
        {
            // Compares the end of the line. Passing the colon as well, as in ":MouseDown", makes
            // the whole event name match; plain "KeyDown" would also pick up "PreviewKeyDown".
            if (Line.size() > Event.size() && Line.compare(Line.size() - Event.size(), Event.size(), Event) == 0)
            {
                Kept.push_back(Line);
            }
        }
        return Kept;
    }
    std::vector<std::string> Log;
};

TEST_F(SlateRoutingTest, PreProcessorsSeeEventsFirstInOrderAndMayConsume)
{
    const auto Widget = Place(Probe("W", Log, {"KeyDown", "MouseDown"}), 0, 0, 100, 100);
    Frame();
    App().SetKeyboardFocus(Widget);
    auto First = std::make_shared<FRecordingProcessor>("First", Log, false);
    auto Second = std::make_shared<FRecordingProcessor>("Second", Log, false);
    EXPECT_TRUE(App().RegisterInputPreProcessor(Second));
    // Second is registered before First, so seeing First at the head of the log proves that index
    // 0 was respected. A processor already in the list is refused.
    EXPECT_TRUE(App().RegisterInputPreProcessor(First, 0));
    EXPECT_FALSE(App().RegisterInputPreProcessor(First));
    Log.clear();
    App().OnKeyDown(EKeys::A, 0, false, KeyboardMouseInputDeviceId);
    EXPECT_EQ(Log, (std::vector<std::string>{"First:KeyDown", "Second:KeyDown", "W:PreviewKeyDown", "W:KeyDown"}));

    // A consuming processor stops the event for the processors behind it as well as for the
    // widgets, and the application still reports the press as handled.
    First->bConsume = true;
    Log.clear();
    EXPECT_TRUE(App().OnMouseDown(EKeys::LeftMouseButton, FVector2D(10, 10), KeyboardMouseInputDeviceId));
    EXPECT_EQ(Log, (std::vector<std::string>{"First:MouseDown"}));
    Frame();
    // The earlier frame ran before registration, so this is Second's first tick. Consuming input
    // in First does not keep Second from ticking.
    EXPECT_EQ(Second->Ticks, 1);
    App().UnregisterInputPreProcessor(First);
    EXPECT_EQ(App().GetNumInputPreProcessors(), 1);
}

TEST_F(SlateRoutingTest, KeysTunnelToTheFocusedWidgetThenBubbleUp)
{
    std::shared_ptr<SEventProbe> Inner = Probe("Inner", Log);
    // Middle handles KeyDown, so the bubbling stops there and Outer sees the preview but not the
    // key itself.
    std::shared_ptr<SEventProbe> Middle = Probe("Middle", Log, {"KeyDown"}, Inner);
    Place(Probe("Outer", Log, {}, Middle), 0, 0, 100, 100);
    Frame();
    ASSERT_TRUE(App().SetKeyboardFocus(Inner, EFocusCause::SetDirectly));
    Log.clear();
    EXPECT_TRUE(App().ProcessKeyDownEvent(App().MakeKeyEvent(EKeys::B)));
    EXPECT_EQ(Log, (std::vector<std::string>{"Outer:PreviewKeyDown", "Middle:PreviewKeyDown", "Inner:PreviewKeyDown",
                                             "Inner:KeyDown", "Middle:KeyDown"}));
}

TEST_F(SlateRoutingTest, HandlersMaySendFurtherEventsFromInside)
{
    const auto Target = Place(Probe("Target", Log, {"KeyDown"}), 0, 0, 50, 50);
    const auto Sender = Place(Probe("Sender", Log), 100, 0, 50, 50);
    Frame();
    // While Enter is still being routed, this moves the focus and sends a second key. The inner
    // key must go to Target by the new focus, and the outer route must still finish with Sender's
    // own reply.
    Sender->OnKey = [this, Target](const FKeyEvent& Event)
    {
        if (Event.GetKey() == EKeys::Enter)
        {
            App().SetKeyboardFocus(Target);
            App().ProcessKeyDownEvent(App().MakeKeyEvent(EKeys::SpaceBar));
            return FReply::Handled();
        }
        return FReply::Unhandled();
    };
    App().SetKeyboardFocus(Sender);
    Log.clear();
    EXPECT_TRUE(App().ProcessKeyDownEvent(App().MakeKeyEvent(EKeys::Enter)));
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Target);
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Target:KeyDown"), Log.end());
}

TEST_F(SlateRoutingTest, UnhandledKeysNavigateSpatiallyAndByTab)
{
    // Right sits 10 units lower than Left and Below 5 units further right, so navigation has to
    // accept neighbours that are not exactly in line. The probes handle no keys, which leaves the
    // keys free to navigate.
    const auto Left = Place(Probe("Left", Log), 10, 100, 50, 30);
    const auto Right = Place(Probe("Right", Log), 200, 110, 50, 30);
    const auto Below = Place(Probe("Below", Log), 15, 200, 50, 30);
    Frame();
    App().SetKeyboardFocus(Left);
    Key(EKeys::Right);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Right);
    Key(EKeys::Left);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Left);
    Key(EKeys::Gamepad_DPad_Down);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Below);
    Key(EKeys::Down);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Below) << "nothing further down";
    Key(EKeys::Tab);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Left) << "Tab wraps to the first";

    // The stick navigates once per push past half way.
    const FPlatformUserId User = PrimaryPlatformUserId;
    const FInputDeviceId Pad = FInputDeviceId::CreateFromInternalId(1);
    // 0.7 passes half way and moves to Right. 0.9 is the same push, so nothing happens. 0.2 ends
    // the push, and only then does -0.6 count as a new one, to the left.
    App().OnControllerAnalog(EKeys::Gamepad_LeftX, User, Pad, 0.7f);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Right);
    App().OnControllerAnalog(EKeys::Gamepad_LeftX, User, Pad, 0.9f);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Right);
    App().OnControllerAnalog(EKeys::Gamepad_LeftX, User, Pad, 0.2f);
    App().OnControllerAnalog(EKeys::Gamepad_LeftX, User, Pad, -0.6f);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Left);

    // A widget's own answer wins: stop keeps focus, explicit sends it elsewhere.
    Left->OnNav = [](const FNavigationEvent&) { return FNavigationReply::Stop(); };
    // Stop still counts as an answer, so the key is reported as handled although the focus stays.
    EXPECT_TRUE(Key(EKeys::Right));
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Left);
    Left->OnNav = [Below](const FNavigationEvent& Event)
    {
        EXPECT_EQ(Event.GetNavigationGenesis(), EUINavigationGenesis::Keyboard);
        return FNavigationReply::Explicit(Below);
    };
    // Nothing lies above Left, so reaching Below shows that the widget's explicit answer was used
    // instead of the spatial search.
    Key(EKeys::Up);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Below);
}

TEST_F(SlateRoutingTest, MouseHitTestsThroughVisibilityTransformsAndClipping)
{
    const auto Under = Place(Probe("Under", Log, {"MouseDown"}), 0, 0, 200, 200);
    const auto Glass = Place(Probe("Glass", Log, {"MouseDown"}), 0, 0, 200, 200);
    // Glass covers Under completely and would handle the press. Being invisible to hit tests, it
    // lets the click fall through.
    Glass->SetVisibility(EVisibility::HitTestInvisible);
    // The 100 by 20 widget has its centre at (300, 60). Turned by 90 degrees around it, it covers
    // X 290 to 310 and Y 10 to 110, so (300, 95) hits and (340, 60) misses.
    const auto Turned = Place(Probe("Turned", Log, {"MouseDown"}), 250, 50, 100, 20);
    Turned->SetRenderTransform(std::optional<FSlateRenderTransform>(FSlateRenderTransform::MakeRotation(90.0)));
    Turned->SetRenderTransformPivot(FVector2D(0.5, 0.5));
    const auto Clipped = Probe("Clipped", Log, {"MouseDown"});
    // The border spans X 0 to 50 and Y 250 to 290 and clips its content there. The click at X 150
    // falls within the box's 300 units of width but beyond the clip.
    Place(SNew(SBorder)
              .Clipping(EWidgetClipping::ClipToBounds)
              .Padding(FMargin(0.0f))[SNew(SBox).WidthOverride(std::optional<float>(300.0f))[Clipped]],
          0, 250, 50, 40);
    Frame();

    Click(50, 50);
    Click(300, 95);  // inside the turned widget, outside where it would be unturned
    Click(340, 60);  // where it would be unturned, outside now
    Click(40, 260);  // inside the clip
    Click(150, 260); // the clipped part of the box
    EXPECT_EQ(Only(":MouseDown"),
              (std::vector<std::string>{"Under:MouseDown", "Turned:MouseDown", "Clipped:MouseDown"}));
}

TEST_F(SlateRoutingTest, CaptureIsLostAtEveryEndOfCapture)
{
    const auto A = Place(Probe("A", Log), 0, 0, 100, 100);
    const auto B = Place(Probe("B", Log), 200, 0, 100, 100);
    // Raw captures: a widget holding a handler that holds the widget would never be freed.
    SEventProbe* const RawA = A.get();
    SEventProbe* const RawB = B.get();
    A->OnDown = [RawA](const FPointerEvent&) { return FReply::Handled().CaptureMouse(RawA->shared_from_this()); };
    B->OnDown = [RawB](const FPointerEvent&) { return FReply::Handled().CaptureMouse(RawB->shared_from_this()); };
    Frame();

    Press(50, 50);
    EXPECT_EQ(App().GetMouseCaptor(), A);
    Log.clear();
    // The cursor is over B here, yet B hears nothing while A holds the capture.
    MoveTo(250, 50);
    EXPECT_EQ(Log, (std::vector<std::string>{"A:MouseMove"})) << "the captor gets moves outside itself";
    Release(250, 50);
    EXPECT_EQ(App().GetMouseCaptor(), nullptr);
    // The probe's reply to the button up releases the capture, so the loss is logged after the
    // button event.
    EXPECT_EQ(Log.back(), "A:CaptureLost");

    // Losing the window, being hidden, and a drag starting all end the capture too.
    Press(50, 50);
    Log.clear();
    App().OnWindowActivationChanged(false);
    EXPECT_EQ(Log, (std::vector<std::string>{"A:CaptureLost"}));
    App().OnWindowActivationChanged(true);

    Press(50, 50);
    Log.clear();
    // Hiding the widget is followed by a frame before the check, as the frame is where the lost
    // captor is expected to be noticed.
    A->SetVisibility(EVisibility::Hidden);
    Frame();
    EXPECT_EQ(Log, (std::vector<std::string>{"A:CaptureLost"}));
    EXPECT_EQ(App().GetMouseCaptor(), nullptr);
    Release(50, 50);

    Press(250, 50);
    EXPECT_EQ(App().GetMouseCaptor(), B);
    Log.clear();
    App().ReleaseAllPointerCapture();
    EXPECT_EQ(Log, (std::vector<std::string>{"B:CaptureLost"}));
    Release(250, 50);
}

namespace
{
class FTestDragOperation : public FDragDropOperation
{
public:
    // Gives the class the type identity that IsOfType and GetOperationAs compare.
    DRAG_DROP_OPERATOR_TYPE(FTestDragOperation, FDragDropOperation)
    void OnDrop(bool bDropWasHandled, const FPointerEvent&) override { Drops.push_back(bDropWasHandled); }
    std::shared_ptr<SWidget> GetDefaultDecorator() const override { return Decorator; }
    std::vector<bool> Drops;
    std::shared_ptr<SWidget> Decorator;
};

// Exists as a second type, so that the type checks can be shown to refuse an operation of another
// class.
class FOtherOperation : public FDragDropOperation
{
public:
    DRAG_DROP_OPERATOR_TYPE(FOtherOperation, FDragDropOperation)
};
} // namespace

TEST_F(SlateRoutingTest, DragIsDetectedPastFiveUnitsAndEndsInADropOrACancel)
{
    const auto Source = Place(Probe("Source", Log), 0, 0, 100, 100);
    const auto Target = Place(Probe("Target", Log, {"Drop"}), 200, 0, 100, 100);
    // One operation serves both drags below, so Drops collects the results in turn: true for the
    // drop, then false for the cancel.
    auto Operation = std::make_shared<FTestDragOperation>();
    Operation->Decorator = Probe("Decorator", Log);
    SEventProbe* const RawSource = Source.get();
    Source->OnDown = [RawSource](const FPointerEvent&)
    { return FReply::Handled().DetectDrag(RawSource->shared_from_this()); };
    Source->OnDrag = [Operation] { return FReply::Handled().BeginDragDrop(Operation); };
    App().SetApplicationScale(2.0f);
    Window->SetFixedDPIScale(1.0f);
    // The probes were placed before the scale changed and are placed anew here. At scale 2,
    // Target's X range of 100 to 200 units becomes 200 to 400 pixels, so a move to pixel 250 lands
    // on it.
    Canvas->ClearChildren();
    Place(Source, 0, 0, 100, 100);
    Place(Target, 100, 0, 100, 100);
    Frame();

    // At scale 2 five units are ten pixels.
    Press(20, 20);
    // Nine pixels from the press is still below the threshold of ten; the move to 31 makes it
    // eleven.
    MoveTo(29, 20);
    EXPECT_FALSE(App().IsDragDropping());
    Log.clear();
    MoveTo(31, 20);
    ASSERT_TRUE(App().IsDragDropping());
    EXPECT_EQ(Log.front(), "Source:DragDetected");
    EXPECT_TRUE(App().GetDragDroppingContent()->IsOfType<FTestDragOperation>());
    EXPECT_FALSE(App().GetDragDroppingContent()->IsOfType<FOtherOperation>());
    // Built by hand to check the typed access: the right type gives the operation back, another
    // type gives null.
    FDragDropEvent Event(App().MakePointerEvent(FVector2D(), FKey()), Operation);
    EXPECT_EQ(Event.GetOperationAs<FTestDragOperation>(), Operation);
    EXPECT_EQ(Event.GetOperationAs<FOtherOperation>(), nullptr);

    Log.clear();
    MoveTo(250, 50);
    EXPECT_EQ(Operation->DecoratorPosition, FVector2D(250, 50));
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Target:DragEnter"), Log.end());
    // The decorator is drawn by the application during a drag and not placed in the canvas, so it
    // needs a frame before it can count as painted.
    Frame();
    bool bDecoratorPainted = Operation->Decorator->HasBeenPainted();
    EXPECT_TRUE(bDecoratorPainted);
    Release(250, 50);
    EXPECT_FALSE(App().IsDragDropping());
    EXPECT_EQ(Operation->Drops, (std::vector<bool>{true}));
    // Target hears of the leave after the drop, so a widget that highlights itself on enter can
    // clear up in one place.
    EXPECT_EQ(Log.back(), "Target:DragLeave");

    // Escape cancels: the operation hears of a drop nobody handled.
    Press(20, 20);
    MoveTo(60, 20);
    ASSERT_TRUE(App().IsDragDropping());
    Key(EKeys::Escape);
    EXPECT_FALSE(App().IsDragDropping());
    EXPECT_EQ(Operation->Drops, (std::vector<bool>{true, false}));
    // Escape ended the drag with the button still down; this ends the press.
    Release(60, 20);
}

TEST_F(SlateRoutingTest, MenusStackAndAClickOutsideDismissesThemAll)
{
    const auto Behind = Place(Probe("Behind", Log, {"MouseDown"}), 0, 0, 400, 300);
    const auto Menu = SNew(SBox)
                          .WidthOverride(std::optional<float>(50.0f))
                          .HeightOverride(std::optional<float>(40.0f))[Probe("Menu", Log, {"MouseDown"})];
    const auto Submenu = SNew(SBox)
                             .WidthOverride(std::optional<float>(50.0f))
                             .HeightOverride(std::optional<float>(40.0f))[Probe("Submenu", Log, {"MouseDown"})];
    Frame();
    // Each menu is 50 by 40, so the second one opens right beside the first, and the clicks at
    // (120, 120) and (160, 110) each fall into one of them. Clicking the first leaves the second
    // open.
    App().PushMenu(Behind, Menu, FVector2D(100, 100));
    App().PushMenu(Behind, Submenu, FVector2D(150, 100));
    EXPECT_TRUE(App().AnyMenusVisible());
    Click(120, 120);
    Click(160, 110);
    EXPECT_EQ(Only(":MouseDown"), (std::vector<std::string>{"Menu:MouseDown", "Submenu:MouseDown"}));
    App().DismissMenuByWidget(Menu);
    EXPECT_FALSE(App().IsMenuOpen(Submenu)) << "closing a menu closes those opened after it";

    App().PushMenu(Behind, Menu, FVector2D(100, 100));
    Log.clear();
    // The press is reported as handled because closing the menus uses it up. Behind would have
    // logged it otherwise, as it lies under the cursor and handles presses.
    EXPECT_TRUE(App().OnMouseDown(EKeys::LeftMouseButton, FVector2D(10, 10), KeyboardMouseInputDeviceId));
    EXPECT_FALSE(App().AnyMenusVisible());
    EXPECT_TRUE(Only(":MouseDown").empty()) << "the dismissing click goes no further";
    App().OnMouseUp(EKeys::LeftMouseButton, FVector2D(10, 10), KeyboardMouseInputDeviceId);
    App().PushMenu(Behind, Menu, FVector2D(100, 100));
    App().DismissAllMenus();
    EXPECT_FALSE(App().AnyMenusVisible());

    // A menu opened at the window's edge moves back inside it, whole.
    App().PushMenu(Behind, Menu, FVector2D(380, 290));
    Log.clear();
    Click(352, 262);
    Click(345, 255);
    EXPECT_EQ(Only(":MouseDown"), (std::vector<std::string>{"Menu:MouseDown"}));
}

TEST_F(SlateRoutingTest, FocusChangesTellBothWidgetsAndFollowClicks)
{
    const auto A = Place(Probe("A", Log, {"MouseDown"}), 0, 0, 100, 100);
    const auto B = Place(Probe("B", Log, {"MouseDown"}), 200, 0, 100, 100);
    Frame();
    App().SetKeyboardFocus(A);
    Log.clear();
    Click(250, 50);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), B);
    // The press reaches B before the focus moves. Then the old widget hears of its loss before the
    // new one hears of its gain, and the button up comes last.
    EXPECT_EQ(Log,
              (std::vector<std::string>{"B:MouseMove", "B:MouseDown", "A:FocusLost", "B:FocusReceived", "B:MouseUp"}));
    EXPECT_TRUE(B->HasKeyboardFocus());

    // Focus is kept per user: giving user 1 another widget leaves the keyboard's focus on B, until
    // SetAllUserFocus moves them together.
    App().SetUserFocus(1, A, EFocusCause::Navigation);
    EXPECT_EQ(App().GetUserFocusedWidget(1), A);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), B);
    App().SetAllUserFocus(A);
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), A);
    App().ClearKeyboardFocus();
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), nullptr);
}

TEST_F(SlateRoutingTest, ToolTipTextIsReadOnlyWhenTheToolTipShows)
{
    // Counts how often the text is fetched, since the attribute runs the lambda on each read.
    int32 Reads = 0;
    const auto Widget = Place(Probe("Tip", Log), 0, 0, 100, 100);
    Widget->SetToolTipText(TAttribute<FText>::CreateLambda(
        [&Reads]
        {
            ++Reads;
            return FText::FromString("Fuel left");
        }));
    Frame();
    MoveTo(50, 50);
    // The first frame starts the rest; half a second later the tool tip shows.
    Frame(0.2f);
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_FALSE(App().IsToolTipShown());
    EXPECT_EQ(Reads, 0);
    Frame(0.2f);
    ASSERT_TRUE(App().IsToolTipShown());
    EXPECT_EQ(App().GetShownToolTipText().ToString(), "Fuel left");
    Frame(0.2f);
    // Neither asking for the shown text nor drawing another frame fetches it again, so the text is
    // held while the tool tip is up.
    EXPECT_EQ(Reads, 1);
    MoveTo(300, 200);
    Frame(0.2f);
    EXPECT_FALSE(App().IsToolTipShown());
}

TEST_F(SlateRoutingTest, CursorQueryGoesThroughTheCursorSeam)
{
    // Stands in for the platform's cursor and remembers the type it was given, so the test can
    // read back the result of a query.
    auto Cursor = std::make_shared<FNullCursor>();
    App().SetPlatformCursor(Cursor);
    const auto Widget = Place(Probe("W", Log), 0, 0, 100, 100);
    Widget->SetCursor(EMouseCursor::Hand);
    Frame();
    MoveTo(50, 50);
    EXPECT_EQ(Cursor->GetType(), EMouseCursor::Hand);
    // Off the widget nothing asks for a cursor, so the type must return to the default and not
    // keep the hand.
    MoveTo(300, 50);
    EXPECT_EQ(Cursor->GetType(), EMouseCursor::Default);
}

TEST_F(SlateRoutingTest, ActivationChangesAreBroadcast)
{
    std::vector<bool> Seen;
    // The list collects each broadcast, so a missing or doubled one would show as well as a wrong
    // value.
    App().OnApplicationActivationStateChanged().AddLambda([&Seen](const bool bActive) { Seen.push_back(bActive); });
    App().OnWindowActivationChanged(false);
    EXPECT_FALSE(App().IsActive());
    App().OnWindowActivationChanged(true);
    EXPECT_EQ(Seen, (std::vector<bool>{false, true}));
}

TEST_F(SlateRoutingTest, WheelScrollsTheScrollBoxUnderTheCursorUntilAnEnd)
{
    std::shared_ptr<SScrollBox> Scroll = SNew(SScrollBox);
    // Ten rows of 40 units make 400 units of content in a box 100 high, which leaves room to
    // scroll.
    for (int32 Row = 0; Row < 10; ++Row)
    {
        Scroll->AddSlot()[SNew(SBox).HeightOverride(std::optional<float>(40.0f))];
    }
    Place(Scroll, 0, 0, 100, 100);
    Frame();
    // A negative wheel delta scrolls towards the end, one step of WheelScrollUnits per notch.
    EXPECT_TRUE(App().OnMouseWheel(-1.0f, FVector2D(50, 50), KeyboardMouseInputDeviceId));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), SScrollBox::WheelScrollUnits);
    // Two notches back from one step down would pass the start, so the offset stops at 0. The
    // event still counts as handled because the box moved.
    EXPECT_TRUE(App().OnMouseWheel(2.0f, FVector2D(50, 50), KeyboardMouseInputDeviceId));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
    // Already at the start, the box cannot move and leaves the event unhandled, so an outer widget
    // could use it.
    EXPECT_FALSE(App().OnMouseWheel(1.0f, FVector2D(50, 50), KeyboardMouseInputDeviceId));
    EXPECT_FALSE(App().OnMouseWheel(-1.0f, FVector2D(250, 50), KeyboardMouseInputDeviceId)) << "not over the box";
}
