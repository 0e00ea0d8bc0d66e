/*
 * Feeds key and axis events to a player input and checks which bindings fire, in what order and
 * with what values. The harness adds a few mappings to the settings, builds a stack of input
 * components and collects text entries from their handlers. Handlers run when Frame processes the
 * stack, so a scenario is a series of events and frames followed by a look at the log. The binding
 * rules are a table with a fresh harness for each row, while the other tests use a fixture derived
 * from the same harness.
 */
#include "Input/PlayerInput.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Input/InputComponent.h"
#include "Object/ObjectGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Mappings, a player input and a stack of components, with a log of what fired.
class FInputHarness
{
public:
    // Boost needs Shift, so it covers modifiers inside an action mapping. MoveForward has two keys
    // with opposite scales that can cancel out. Turn takes both a stick, which has a dead zone and
    // holds its position, and the mouse, which reports movement.
    FInputHarness()
    {
        Scoped.Settings.AddActionMapping({"Fire", EKeys::F});
        Scoped.Settings.AddActionMapping({"Boost", EKeys::B, /*bShift=*/true});
        Scoped.Settings.AddAxisMapping({"MoveForward", EKeys::W, 1.0f});
        Scoped.Settings.AddAxisMapping({"MoveForward", EKeys::S, -1.0f});
        Scoped.Settings.AddAxisMapping({"Turn", EKeys::Gamepad_LeftX, 1.0f});
        Scoped.Settings.AddAxisMapping({"Turn", EKeys::MouseX, 1.0f});
        // The name is made unique because the table test builds one harness after another.
        Input = NewObject<UPlayerInput>(nullptr, MakeUniqueObjectName(nullptr, UPlayerInput::StaticClass(), "Input"));
    }
    ~FInputHarness()
    {
        // Destruction is begun for each object and the purge then finishes them together, so no
        // frame may be run after this. Scoped is a member and ends after this body, when the input
        // object is already gone.
        for (UObject* Object : Objects)
        {
            Object->ConditionalBeginDestroy();
        }
        Input->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }

    // New components go to the back of the stack, and the stack is served from the front, so the
    // first one added is the topmost.
    UInputComponent* AddComponent()
    {
        UInputComponent* Component =
            NewObject<UInputComponent>(nullptr, MakeUniqueObjectName(nullptr, UInputComponent::StaticClass(), "Input"));
        Objects.push_back(Component);
        Stack.push_back(Component);
        return Component;
    }
    // The handler keeps a pointer to the harness, which must therefore stay where it is while
    // bindings exist. The text is captured by value.
    FInputActionHandlerSignature Log(std::string Entry)
    {
        return FInputActionHandlerSignature::CreateLambda([this, Entry] { Fired.push_back(Entry); });
    }
    // std::to_string prints six decimals, which is why expected entries look like "Top=-1.000000".
    FInputAxisHandlerSignature LogAxis(std::string Name)
    {
        return FInputAxisHandlerSignature::CreateLambda([this, Name](float Value)
                                                        { Fired.push_back(Name + "=" + std::to_string(Value)); });
    }
    void Press(const FKey& Key) { Input->InputKey(Key, IE_Pressed); }
    void Release(const FKey& Key) { Input->InputKey(Key, IE_Released); }
    // One call is one frame: the events sent since the previous call are handled together.
    void Frame(bool bPaused = false) { Input->ProcessInputStack(Stack, 1.0f / 60.0f, bPaused); }

    FScopedInputSettings Scoped;
    UPlayerInput* Input = nullptr;
    std::vector<UInputComponent*> Stack;
    std::vector<UObject*> Objects;
    std::vector<std::string> Fired;
};

// Deriving from the harness lets these tests call Press, Frame and the rest directly. The table
// test uses plain TEST, since it needs a new harness for each row.
class PlayerInputTest : public ::testing::Test, protected FInputHarness
{
};
} // namespace

TEST(PlayerInputBindingRules, FollowTheEnginesStack)
{
    using FRules = FInputHarness;
    // Each row pairs a description with a function that plays the scenario and returns the entries
    // it expects. The loop below the table compares them with what the handlers logged.
    const std::vector<std::pair<const char*, std::function<std::vector<std::string>(FRules&)>>> Cases = {
        {"a Ctrl+Alt chord masks the plain key",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindKey(EKeys::D, IE_Pressed, T.Log("D"));
             // The flags after the key are Shift, Ctrl and Alt in turn. With Ctrl and Alt held the
             // chord alone fires, although the plain binding for D was added first.
             C->BindKey(FInputChord(EKeys::D, false, true, true), IE_Pressed, T.Log("CtrlAltD"));
             T.Press(EKeys::LeftControl);
             T.Press(EKeys::LeftAlt);
             T.Press(EKeys::D);
             T.Frame();
             return std::vector<std::string>{"CtrlAltD"};
         }},
        {"a plain key fires with other modifiers held",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindKey(EKeys::D, IE_Pressed, T.Log("D"));
             C->BindKey(FInputChord(EKeys::D, false, true, true), IE_Pressed, T.Log("CtrlAltD"));
             // Shift is neither Ctrl nor Alt, so the chord does not match and masks nothing. The
             // plain binding does not mind the extra modifier.
             T.Press(EKeys::LeftShift);
             T.Press(EKeys::D);
             T.Frame();
             return std::vector<std::string>{"D"};
         }},
        {"a chord needs its modifiers, also in an action mapping",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindKey(FInputChord(EKeys::M, false, true, true), IE_Pressed, T.Log("CtrlAltM"));
             C->BindAction("Boost", IE_Pressed, T.Log("Boost"));
             T.Press(EKeys::LeftControl);
             // M has only the Ctrl half of its chord and B lacks Shift, so the coming frame logs
             // nothing.
             T.Press(EKeys::M);
             T.Press(EKeys::B);
             T.Frame();
             // B has to go up before it can count as newly pressed again. RightShift then
             // satisfies the mapping's bShift, so either Shift key will do.
             T.Release(EKeys::B);
             T.Frame();
             T.Press(EKeys::RightShift);
             T.Press(EKeys::B);
             T.Frame();
             return std::vector<std::string>{"Boost"};
         }},
        {"a consumed key reaches no lower component",
         [](FRules& T)
         {
             // No flag is set here, so consuming the key is what a binding does by default.
             T.AddComponent()->BindAction("Fire", IE_Pressed, T.Log("Top"));
             T.AddComponent()->BindAction("Fire", IE_Pressed, T.Log("Bottom"));
             T.Press(EKeys::F);
             T.Frame();
             return std::vector<std::string>{"Top"};
         }},
        {"a binding that does not consume passes the key on",
         [](FRules& T)
         {
             T.AddComponent()->BindAction("Fire", IE_Pressed, T.Log("Top")).bConsumeInput = false;
             T.AddComponent()->BindAction("Fire", IE_Pressed, T.Log("Bottom"));
             T.Press(EKeys::F);
             T.Frame();
             return std::vector<std::string>{"Top", "Bottom"};
         }},
        {"every binding of the consuming component still fires",
         [](FRules& T)
         {
             // Consuming works between components, not inside one. The action takes F away from
             // components further down the stack, but the direct key binding beside it still runs.
             UInputComponent* C = T.AddComponent();
             C->BindAction("Fire", IE_Pressed, T.Log("Action"));
             C->BindKey(EKeys::F, IE_Pressed, T.Log("Key"));
             T.Press(EKeys::F);
             T.Frame();
             return std::vector<std::string>{"Action", "Key"};
         }},
        {"a blocking component stops the stack",
         [](FRules& T)
         {
             // This component has no bindings at all, yet the one below it is not reached.
             T.AddComponent()->bBlockInput = true;
             T.AddComponent()->BindAction("Fire", IE_Pressed, T.Log("Bottom"));
             T.Press(EKeys::F);
             T.Frame();
             return std::vector<std::string>{};
         }},
        {"while paused only bindings that execute when paused run",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindAction("Fire", IE_Pressed, T.Log("Paused")).bExecuteWhenPaused = true;
             C->BindKey(EKeys::F, IE_Pressed, T.Log("NotPaused")).bConsumeInput = false;
             // An axis handler is otherwise called in each frame, even with a value of zero. Its
             // absence from the log shows that a pause holds back axes too.
             C->BindAxis("MoveForward", T.LogAxis("Axis"));
             T.Press(EKeys::F);
             T.Frame(/*bPaused=*/true);
             return std::vector<std::string>{"Paused"};
         }},
        {"a press and a release in one frame both fire, press first",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             // The release handler is bound first, so the expected order can only come from the
             // kind of event and not from the order of binding.
             C->BindAction("Fire", IE_Released, T.Log("Released"));
             C->BindAction("Fire", IE_Pressed, T.Log("Pressed"));
             T.Press(EKeys::F);
             T.Release(EKeys::F);
             T.Frame();
             // A second frame without new events must add nothing.
             T.Frame();
             return std::vector<std::string>{"Pressed", "Released"};
         }},
        {"the second click of a double click presses again",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindKey(EKeys::LeftMouseButton, IE_Pressed, T.Log("Pressed"));
             C->BindKey(EKeys::LeftMouseButton, IE_DoubleClick, T.Log("DoubleClick"));
             T.Press(EKeys::LeftMouseButton);
             T.Release(EKeys::LeftMouseButton);
             T.Frame();
             // The double click arrives in place of the second press. It fires the pressed binding
             // as well as its own, with the pressed entry first.
             T.Input->InputKey(EKeys::LeftMouseButton, IE_DoubleClick);
             T.Frame();
             return std::vector<std::string>{"Pressed", "Pressed", "DoubleClick"};
         }},
        {"repeats fire repeat bindings only",
         [](FRules& T)
         {
             UInputComponent* C = T.AddComponent();
             C->BindAction("Fire", IE_Pressed, T.Log("Pressed"));
             C->BindAction("Fire", IE_Repeat, T.Log("Repeat"));
             T.Press(EKeys::F);
             T.Frame();
             // F is still held, so the repeat is not a new press and this frame adds a single
             // entry.
             T.Input->InputKey(EKeys::F, IE_Repeat);
             T.Frame();
             return std::vector<std::string>{"Pressed", "Repeat"};
         }},
        {"axes sum value times scale every frame, consumed keys excluded below",
         [](FRules& T)
         {
             T.AddComponent()->BindAxis("MoveForward", T.LogAxis("Top"));
             T.AddComponent()->BindAxis("MoveForward", T.LogAxis("Bottom"));
             // W gives 1 * 1 and S gives 1 * -1, so Top gets 0 in the first frame and -1 once W is
             // up. Bottom is still called in both frames, but with 0, because Top has consumed the
             // keys.
             T.Press(EKeys::W);
             T.Press(EKeys::S);
             T.Frame();
             T.Release(EKeys::W);
             T.Frame();
             return std::vector<std::string>{"Top=0.000000", "Bottom=0.000000", "Top=-1.000000", "Bottom=0.000000"};
         }},
    };
    for (const auto& Case : Cases)
    {
        // A new harness for each row keeps held keys and log entries out of the next scenario.
        // Running the row both fills Fired and yields the expected list, so it has to come before
        // the comparison.
        FInputHarness Rules;
        const std::vector<std::string> Expected = Case.second(Rules);
        EXPECT_EQ(Rules.Fired, Expected) << Case.first;
    }
}

TEST_F(PlayerInputTest, AnalogValuesPassTheDeadZoneAndSensitivity)
{
    UInputComponent* C = AddComponent();
    // The start value lies outside what the axis delivers here, so a handler that was not called
    // would show up.
    float Turn = -99.0f;
    // The handler writes to a local variable, so no frame may run once this test body has ended.
    C->BindAxis("Turn", FInputAxisHandlerSignature::CreateLambda([&Turn](float Value) { Turn = Value; }));
    struct FCase
    {
        float Stick;
        float Expected;
    };
    // Stick dead zone 0.25: (|v| - 0.25) / 0.75 with the sign kept.
    for (const FCase Case :
         {FCase{0.2f, 0.0f}, FCase{0.25f, 0.0f}, FCase{0.625f, 0.5f}, FCase{-0.625f, -0.5f}, FCase{1.0f, 1.0f}})
    {
        // For 0.625 this is (0.625 - 0.25) / 0.75 = 0.5. A stick at exactly 0.25 still counts as
        // inside the dead zone.
        Input->InputAxis(EKeys::Gamepad_LeftX, Case.Stick, 0.0f, 1, true);
        Frame();
        EXPECT_FLOAT_EQ(Turn, Case.Expected) << Case.Stick;
    }
    // The stick keeps its last position; mouse movement counts for the frame it happened in only,
    // summed, times the mouse sensitivity 0.07.
    Input->InputAxis(EKeys::Gamepad_LeftX, 0.0f, 0.0f, 1, true);
    // The movements add up to 10, and 10 * 0.07 = 0.7. The stick feeds the same axis and was
    // centred first, or its held value would be part of the sum.
    Input->InputAxis(EKeys::MouseX, 6.0f);
    Input->InputAxis(EKeys::MouseX, 4.0f);
    Frame();
    EXPECT_FLOAT_EQ(Turn, 0.7f);
    Frame();
    EXPECT_FLOAT_EQ(Turn, 0.0f);
}

TEST_F(PlayerInputTest, JustPressedAndReleasedLastOneFrame)
{
    // Both events fall into one frame, so the key counts as just pressed and just released while
    // it is no longer down.
    Press(EKeys::Enter);
    Release(EKeys::Enter);
    Frame();
    EXPECT_TRUE(Input->WasJustPressed(EKeys::Enter));
    EXPECT_TRUE(Input->WasJustReleased(EKeys::Enter));
    EXPECT_FALSE(Input->IsPressed(EKeys::Enter));
    Frame();
    EXPECT_FALSE(Input->WasJustPressed(EKeys::Enter));
    EXPECT_FALSE(Input->WasJustReleased(EKeys::Enter));

    // The virtual accept key follows the bottom face button.
    Input->InputKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, 1.0f, true);
    // Only the face button was sent. The virtual accept key reports the press along with it, both
    // as new and as held, while the virtual back key stays up.
    Frame();
    EXPECT_TRUE(Input->WasJustPressed(EKeys::Virtual_Gamepad_Accept));
    EXPECT_TRUE(Input->IsPressed(EKeys::Virtual_Gamepad_Accept));
    EXPECT_FALSE(Input->IsPressed(EKeys::Virtual_Gamepad_Back));
}

TEST_F(PlayerInputTest, FlushReleasesHeldKeysWhichStayUpUntilPressedAgain)
{
    UInputComponent* C = AddComponent();
    C->BindAction("Fire", IE_Pressed, Log("Pressed"));
    C->BindAction("Fire", IE_Released, Log("Released"));
    C->BindAction("Fire", IE_Repeat, Log("Repeat"));
    float Forward = -99.0f;
    C->BindAxis("MoveForward", FInputAxisHandlerSignature::CreateLambda([&Forward](float Value) { Forward = Value; }));
    Press(EKeys::F);
    Press(EKeys::W);
    Frame();
    EXPECT_FLOAT_EQ(Forward, 1.0f);
    // To the bindings a flush looks like a release: the next frame logs Released, and W stops
    // feeding the axis, which drops from 1 to 0.
    Input->FlushPressedKeys();
    Frame();
    EXPECT_FALSE(Input->IsPressed(EKeys::F));
    EXPECT_FLOAT_EQ(Forward, 0.0f);
    // The key is still physically held: its repeats and release are not news.
    Input->InputKey(EKeys::F, IE_Repeat);
    // Neither the repeat nor this late release adds an entry, because the flush has already
    // reported F as up. The press that follows counts as new.
    Release(EKeys::F);
    Frame();
    Press(EKeys::F);
    Frame();
    EXPECT_EQ(Fired, (std::vector<std::string>{"Pressed", "Released", "Pressed"}));
}
