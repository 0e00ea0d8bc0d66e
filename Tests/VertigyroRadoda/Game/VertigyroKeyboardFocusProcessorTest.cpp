/*
 * Checks how the keyboard focus processor decides whether the gamepad is in use, whether the left
 * thumbstick flips the controller help, and when keyboard focus goes from a widget back to the
 * viewport. The fixture starts a city with a HUD button that can take the focus. Its helpers
 * either call the processor's handlers directly, to see the processor's own answer, or queue input
 * in the backend and pump it, to see the whole route to the pawn. Results are read from flags on
 * the player controller, from Slate's focused widget and from the pawn. The last test runs with
 * neither a city nor Slate.
 */
#include "Game/VertigyroKeyboardFocusProcessor.h"

#include "Game/VertigyroPlayerController.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/SViewport.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/SVertigyroReplayPanel.h"
#include "World/Engine.h"
#include "World/GameFramework/InputModes.h"
#include "World/Viewport/GameViewportClient.h"

#include "Core/Logging/LogCapture.h"
#include "Fixtures/Cities/PlayerControllerInputCity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The started city with a HUD button in the top left corner of the viewport, laid out.
class VertigyroKeyboardFocusProcessorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        // A fatal failure here makes gtest skip the test body, so the tests can use the city's
        // controller and pawn without checking that the start worked.
        ASSERT_TRUE(City.Start(Error)) << Error;
        // SelfHitTestInvisible takes the wrapping box out of hit tests but leaves its children in,
        // so the box does not catch clicks meant for the viewport around the 100 by 40 button.
        GEngine->GameViewport->AddViewportWidgetContent(
            SNew(SBox)
                .Visibility(EVisibility::SelfHitTestInvisible)
                .HAlign(HAlign_Left)
                .VAlign(
                    VAlign_Top)[SNew(SBox).WidthOverride(100.0f).HeightOverride(40.0f)[SAssignNew(HudButton, SButton)]],
            25);
        // The button gets its geometry in this frame, and without it a click would find no
        // laid-out widget under the cursor.
        City.SlateFrame();
    }

    IInputProcessor& Processor() const { return *Controller()->InputProcessor; }
    AVertigyroPlayerController* Controller() const { return City.Controller; }
    // Carries the device id of the city's pad. With bRepeat set it stands for one of the repeats
    // that a held button sends.
    FKeyEvent PadKey(const FKey& Key, bool bRepeat = false) const
    {
        return FKeyEvent(Key, FModifierKeysState(), 0, bRepeat, 0, City.PadId);
    }
    // Goes past Slate's routing and returns the processor's own answer: true means that the key is
    // consumed and travels no further.
    bool KeyDown(const FKeyEvent& Event) const { return Processor().HandleKeyDownEvent(City.App(), Event); }
    void Analog(const FKey& Key, float Value) const
    {
        Processor().HandleAnalogInputEvent(City.App(),
                                           FAnalogInputEvent(Key, FModifierKeysState(), 0, false, Value, City.PadId));
    }
    // Position and Last together give the movement, so passing the same point twice makes a click
    // without any motion.
    static FPointerEvent Mouse(const FVector2D& Position, const FVector2D& Last, const FKey& Button = FKey())
    {
        return FPointerEvent(0, Position, Last, {}, Button, 0.0f, FModifierKeysState());
    }
    std::shared_ptr<SWidget> Focused() const { return City.App().GetKeyboardFocusedWidget(); }
    std::shared_ptr<SWidget> Viewport() const { return GEngine->GameViewport->GetGameViewportWidget(); }
    // A click on the HUD button, delivered without the Slate tick that would hand the focus back.
    void ClickHudButton()
    {
        // The button is 100 by 40 in the top left corner, so (50, 20) is its centre.
        City.Backend.QueueMouseMove(FVector2D(50.0, 20.0), FVector2D(50.0, 20.0));
        City.Backend.QueueMouseButton(EKeys::LeftMouseButton, true, FVector2D(50.0, 20.0));
        City.Backend.QueueMouseButton(EKeys::LeftMouseButton, false, FVector2D(50.0, 20.0));
        City.Pump();
        // In a helper a failed ASSERT ends the helper alone, and the calling test carries on.
        ASSERT_EQ(Focused(), HudButton);
    }

    FPlayerControllerInputCity City;
    // Declared after City, so this reference is dropped before the city is torn down.
    std::shared_ptr<SButton> HudButton;
};
} // namespace

TEST_F(VertigyroKeyboardFocusProcessorTest, RegistersAfterTheOthersUnderItsName)
{
    // Processor() dereferences this pointer, so a null one has to end the test here.
    ASSERT_NE(Controller()->InputProcessor, nullptr);
    EXPECT_EQ(City.App().GetNumInputPreProcessors(), 1);
    EXPECT_STREQ(Processor().GetDebugName(), "VertigyroKeyboardFocus");
    EXPECT_TRUE(GEngine->GameViewport->GetSuppressTransitionMessage());
    ASSERT_NE(Controller()->SettingsArt, nullptr);
    EXPECT_EQ(Controller()->SettingsArt->GetName(), "SettingsArt");
}

TEST_F(VertigyroKeyboardFocusProcessorTest, OnlyRealStickMovesOfAPadKeyMarkTheGamepadInUse)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // One stick value sent to the processor, and whether that value alone should mark the pad as
    // in use.
    struct FStep
    {
        FKey Key;
        float Value;
        bool bInUse;
    };
    const struct
    {
        const char* Name;
        std::vector<FStep> Steps;
    } Cases[] = {
        {"a nudge within 0.15", {{EKeys::Gamepad_LeftX, 0.1f, false}, {EKeys::Gamepad_LeftX, -0.14f, false}}},
        {"the band up to 0.25 never counts", {{EKeys::Gamepad_LeftX, 0.25f, false}}},
        {"beyond 0.25 by more than 0.1", {{EKeys::Gamepad_LeftX, 0.3f, true}}},
        {"a drift of 0.1 or less does not", {{EKeys::Gamepad_LeftX, 0.3f, true}, {EKeys::Gamepad_LeftX, 0.38f, false}}},
        {"each key keeps its own value",
         {{EKeys::Gamepad_LeftX, 0.3f, true},
          {EKeys::Gamepad_LeftY, 0.3f, true},
          {EKeys::Gamepad_LeftX, 0.35f, false}}},
        {"a non-finite value counts as centred",
         {{EKeys::Gamepad_LeftX, 0.3f, true}, {EKeys::Gamepad_LeftX, NaN, false}, {EKeys::Gamepad_LeftX, 0.3f, true}}},
        {"an analog key of the mouse never does", {{EKeys::MouseX, 0.9f, false}}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Error;
        // The processor remembers the values it was sent, so each case needs a fresh city. The
        // fourth case, for example, opens with LeftX at 0.3 just as the third one ended; without
        // the reopening that would be a drift of 0 and would not count.
        ASSERT_TRUE(City.Reopen(Error)) << Error;
        for (const FStep& Step : Case.Steps)
        {
            // Cleared before every step, so a false result means that this step did not set the
            // flag, whatever the steps before it did. With LeftX at 0.3 and then 0.38, the second
            // step moves by only 0.08 and the flag stays false.
            Controller()->bGamepadInUse = false;
            Analog(Step.Key, Step.Value);
            EXPECT_EQ(Controller()->bGamepadInUse, Step.bInUse) << Step.Key.ToString() << " " << Step.Value;
        }
    }
}

TEST_F(VertigyroKeyboardFocusProcessorTest, KeysMouseJitterAndClicksDecideWhetherThePadIsInUse)
{
    const FVector2D Origin(400.0, 300.0);
    const struct
    {
        // Where an input should change the flag, bInUseBefore is the opposite of bInUseAfter.
        // Where it should be ignored, as with the key repeat and the 2 pixel jitter, both are
        // true, so a wrong reset would show.
        const char* Name;
        bool bInUseBefore;
        std::function<void()> Send;
        bool bInUseAfter;
    } Cases[] = {
        {"a pad button", false, [this] { KeyDown(PadKey(EKeys::Gamepad_FaceButton_Bottom)); }, true},
        {"a keyboard key", true, [this] { KeyDown(City.App().MakeKeyEvent(EKeys::W)); }, false},
        {"a repeat of a keyboard key", true, [this] { KeyDown(City.App().MakeKeyEvent(EKeys::W, true)); }, true},
        {"a 2 pixel jitter", true,
         [this, Origin] { Processor().HandleMouseMoveEvent(City.App(), Mouse(Origin + FVector2D(2.0, 0.0), Origin)); },
         true},
        {"a 3 pixel move", true,
         [this, Origin] { Processor().HandleMouseMoveEvent(City.App(), Mouse(Origin + FVector2D(0.0, 3.0), Origin)); },
         false},
        {"a click", true,
         [this, Origin]
         { Processor().HandleMouseButtonDownEvent(City.App(), Mouse(Origin, Origin, EKeys::LeftMouseButton)); },
         false},
    };
    for (const auto& Case : Cases)
    {
        // Set afresh for each row, which lets all of them share one city.
        Controller()->bGamepadInUse = Case.bInUseBefore;
        Case.Send();
        EXPECT_EQ(Controller()->bGamepadInUse, Case.bInUseAfter) << Case.Name;
    }
    // The pad family stays as the last detection found it: an unknown pad is not a PlayStation one.
    EXPECT_FALSE(Controller()->bPlayStationPad);
}

TEST_F(VertigyroKeyboardFocusProcessorTest, AHeldLeftThumbstickFlipsTheHelpOnceAndItsRepeatsStayAwayFromTheGame)
{
    EXPECT_TRUE(KeyDown(PadKey(EKeys::Gamepad_LeftThumbstick)));
    // Each repeat is consumed but must not flip the help. If the repeats did flip it, the press
    // and three repeats would make four flips and leave the flag false, which the check after the
    // loop would catch.
    for (int32 Repeat = 0; Repeat < 3; ++Repeat)
    {
        EXPECT_TRUE(KeyDown(PadKey(EKeys::Gamepad_LeftThumbstick, true)));
    }
    EXPECT_TRUE(Controller()->bControllerHelpToggled);
    // A new press that is not a repeat flips the help back off.
    EXPECT_TRUE(KeyDown(PadKey(EKeys::Gamepad_LeftThumbstick)));
    EXPECT_FALSE(Controller()->bControllerHelpToggled);
    // Through the whole route the pawn's own binding of the button never fires.
    City.App().OnControllerButtonPressed(EKeys::Gamepad_LeftThumbstick, FPlatformUserId::CreateFromInternalId(0),
                                         City.PadId, false);
    // The button queued through Slate is the third real press, so the help is on again, while the
    // pawn's counter stays at 0 because the processor consumed the key first.
    City.Pump();
    EXPECT_TRUE(Controller()->bControllerHelpToggled);
    EXPECT_EQ(City.Pawn->ThumbstickPresses, 0);
    // The right thumbstick is not consumed and stays available to the game.
    EXPECT_FALSE(KeyDown(PadKey(EKeys::Gamepad_RightThumbstick)));
}

TEST_F(VertigyroKeyboardFocusProcessorTest, WhilePausedInAMenuOrWithoutAPawnTheThumbstickIsLeftAlone)
{
    const struct
    {
        const char* Name;
        // Enter puts the controller into the state under test and Leave takes it out again for the
        // next row. The case without a pawn has nothing to undo because it comes last; a row added
        // after it would run without a pawn.
        std::function<void(AVertigyroPlayerController&)> Enter;
        std::function<void(AVertigyroPlayerController&)> Leave;
    } Cases[] = {
        {"paused", [](AVertigyroPlayerController& C) { ASSERT_TRUE(C.SetPause(true)); },
         [](AVertigyroPlayerController& C) { C.SetPause(false); }},
        {"an in-city menu's input mode", [](AVertigyroPlayerController& C) { C.SetInputMode(FInputModeUIOnly()); },
         [](AVertigyroPlayerController& C) { C.SetInputMode(FInputModeGameAndUI()); }},
        {"on no pawn", [](AVertigyroPlayerController& C) { C.UnPossess(); }, [](AVertigyroPlayerController&) {}},
    };
    for (const auto& Case : Cases)
    {
        Case.Enter(*Controller());
        // False means that the key is passed on instead of being used for the help.
        EXPECT_FALSE(KeyDown(PadKey(EKeys::Gamepad_LeftThumbstick))) << Case.Name;
        EXPECT_FALSE(Controller()->bControllerHelpToggled) << Case.Name;
        // The button still tells that the pad is in use.
        EXPECT_TRUE(Controller()->bGamepadInUse) << Case.Name;
        Case.Leave(*Controller());
    }
}

TEST_F(VertigyroKeyboardFocusProcessorTest, AClickedHudButtonGivesTheKeysBackAtOnce)
{
    ClickHudButton();
    City.Backend.QueueKey(EKeys::W, true);
    City.Pump();
    EXPECT_EQ(Focused(), Viewport());
    // The W press that brings the focus back is not lost: the same event still reaches the pawn
    // and sets its pitch to 1.
    EXPECT_FLOAT_EQ(City.Pawn->Pitch, 1.0f);
}

TEST_F(VertigyroKeyboardFocusProcessorTest, FocusReturnsOnAKeyOrATickUnlessSomethingElseWantsTheKeyboard)
{
    // The panel goes into the viewport so that its clip name box can take keyboard focus there.
    const std::shared_ptr<SVertigyroReplayPanel> Panel = SNew(SVertigyroReplayPanel);
    GEngine->GameViewport->AddViewportWidgetContent(
        SNew(SBox)
            .Visibility(EVisibility::SelfHitTestInvisible)
            .HAlign(HAlign_Left)
            .VAlign(VAlign_Bottom)[SNew(SBox).WidthOverride(200.0f).HeightOverride(30.0f)[Panel]],
        80);
    City.SlateFrame();
    const std::shared_ptr<SWidget> Popup = SNew(SBox).WidthOverride(50.0f).HeightOverride(50.0f);
    // Never added to a window, so focusing it puts the focus outside the viewport.
    const std::shared_ptr<SButton> Elsewhere = SNew(SButton);
    struct FCase
    {
        const char* Name;
        // Focus moves the keyboard focus away from the viewport, Send delivers one input or tick,
        // and bReturns tells whether the viewport should then have the focus again.
        std::function<void()> Focus;
        std::function<void()> Send;
        bool bReturns;
    };
    const auto Click = [this] { ClickHudButton(); };
    const auto KeyUp = [this] { Processor().HandleKeyUpEvent(City.App(), City.App().MakeKeyEvent(EKeys::W)); };
    const auto Tick = [this] { City.App().Tick(FPlayerControllerInputCity::FrameSeconds); };
    const FCase Cases[] = {
        {"a key press", Click, [this] { KeyDown(City.App().MakeKeyEvent(EKeys::W)); }, true},
        {"a key release", Click, KeyUp, true},
        {"a Slate tick", Click, Tick, true},
        {"a stick move", Click, [this] { Analog(EKeys::Gamepad_RightY, 0.1f); }, true},
        {"a pop-up menu open", [this, Click, Popup] { Click(), City.App().PushMenu(HudButton, Popup, {}); }, Tick,
         false},
        {"the clip name typed",
         [this, Panel]
         {
             // The controller is given the panel first, so that it can tell the name box from an
             // ordinary HUD widget.
             Controller()->ReplayPanelWidget = Panel;
             ASSERT_TRUE(City.App().SetKeyboardFocus(Panel->GetClipNameBox()));
         },
         Tick, false},
        {"a focus outside the viewport's window",
         [this, Elsewhere] { ASSERT_TRUE(City.App().SetKeyboardFocus(Elsewhere)); }, Tick, false},
        {"the in-city menu's input mode",
         [this, Click]
         {
             Click();
             GEngine->GameViewport->SetIgnoreInput(true);
         },
         Tick, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Focus();
        // Read after Focus has run, so a case that must not return the focus is compared with the
        // widget that really held it.
        const std::shared_ptr<SWidget> Before = Focused();
        Case.Send();
        EXPECT_EQ(Focused(), Case.bReturns ? Viewport() : Before);
        // These three steps undo what single cases set up; an open menu, a known replay panel or
        // an ignoring viewport would otherwise hold the focus back in the next case too.
        City.App().DismissAllMenus();
        Controller()->ReplayPanelWidget.reset();
        GEngine->GameViewport->SetIgnoreInput(false);
    }
}

TEST_F(VertigyroKeyboardFocusProcessorTest, InputFocusCommandDescribesTheFocusedWidget)
{
    // The command answers only in the log, so the capture has to be in place before the first
    // call.
    FLogCapture Log(true);
    ClickHudButton();
    Controller()->VyrInputFocus();
    City.App().ClearKeyboardFocus();
    Controller()->VyrInputFocus();
    std::vector<std::string> Lines;
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        // Other categories may log during the click as well, and they must not upset the count of
        // two lines.
        if (Line.Category == "LogVertigyroPlayerController")
        {
            Lines.push_back(Line.Message);
        }
    }
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_NE(Lines[0].find("viewportTakesInput=1 viewportFocused=0 focusWithinViewport=1 menusVisible=0 typingText=0 "
                            "focused=SButton"),
              std::string::npos)
        << Lines[0];
    // With nothing focused at all, focusWithinViewport is still 1: a missing focus counts as
    // inside the viewport.
    EXPECT_NE(Lines[1].find("viewportFocused=0 focusWithinViewport=1 menusVisible=0 typingText=0 focused=<none>"),
              std::string::npos)
        << Lines[1];
}

// A plain TEST without the fixture, because the city would bring Slate up. It relies on earlier
// tests having shut Slate down again, and the ASSERT stops it when that is not so.
TEST(VertigyroKeyboardFocusState, WithoutSlateAllIsFalseAndNothingIsDescribed)
{
    ASSERT_FALSE(FSlateApplication::IsInitialized());
    EXPECT_EQ(AVertigyroPlayerController::DescribeKeyboardFocus(), "<slate not initialised>");
}
