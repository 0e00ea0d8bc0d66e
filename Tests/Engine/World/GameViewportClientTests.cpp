/*
 * Feeds queued input events through whole engine frames and checks who receives them: the pawn,
 * another actor's input component, or no one. A test queues events on the null backend, calls
 * Frame to have them processed, then compares the log the handlers wrote with the controller's own
 * key state. The fixture maps Fire to the F key and to a pad button, and Turn to a stick axis, so
 * that one binding can be driven from two devices.
 */
#include "Engine/World/TestEngineOnMap.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Input/Backend/NullInputBackend.h"
#include "Input/InputComponent.h"
#include "Input/InputFrameStage.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/MapRegistry.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by the pawn's handlers and the listener's lambda, so the order of entries shows who was
// called first. SetUp empties it, since it outlives a single test.
std::vector<std::string> GInputLog;

class AInputTestPawn : public APawn
{
    DECLARE_CLASS(AInputTestPawn, APawn)
    void SetupPlayerInputComponent(UInputComponent* Input) override
    {
        Input->BindAction("Fire", IE_Pressed, this, &AInputTestPawn::FirePressed);
        Input->BindAction("Fire", IE_Released, this, &AInputTestPawn::FireReleased);
        Input->BindAxis("Turn", this, &AInputTestPawn::TurnAxis);
    }
    void FirePressed() { GInputLog.push_back("Pawn.Fire"); }
    void FireReleased() { GInputLog.push_back("Pawn.FireReleased"); }
    // The axis value goes into a field and not into the log, so the exact log comparisons see
    // presses and releases only.
    void TurnAxis(float Value) { Turn = Value; }
    float Turn = 0.0f;
};

class AInputTestGameMode : public AGameModeBase
{
    DECLARE_CLASS(AInputTestGameMode, AGameModeBase)
    AInputTestGameMode() { DefaultPawnClass = AInputTestPawn::StaticClass(); }
};

// An actor whose input component the test pushes onto the controller's stack.
class AInputTestListener : public AActor
{
    DECLARE_CLASS(AInputTestListener, AActor)
};

class GameViewportClientTest : public ::testing::Test
{
protected:
    // Mappings and backend come before Start, because Start already opens the map and spawns the
    // controller and its pawn, which are fetched right after it.
    void SetUp() override
    {
        GInputLog.clear();
        Scoped.Settings.AddActionMapping({"Fire", EKeys::F});
        Scoped.Settings.AddActionMapping({"Fire", EKeys::Gamepad_FaceButton_Bottom});
        Scoped.Settings.AddAxisMapping({"Turn", EKeys::Gamepad_LeftX, 1.0f});
        SetInputBackend(&Backend);
        std::string Error;
        ASSERT_TRUE(Engine.Start("/Game/TestInputMap", AInputTestGameMode::StaticClass(), &Stage, Error)) << Error;
        Controller = GEngine->GetGameWorld()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        Pawn = Cast<AInputTestPawn>(Controller->GetPawn());
        ASSERT_NE(Pawn, nullptr);
    }
    // The engine stops while the backend is still installed. The global pointer is then cleared,
    // because Backend is a member and dies with the fixture.
    void TearDown() override
    {
        Engine.Stop();
        SetInputBackend(nullptr);
    }
    void Frame() { GEngine->Tick(1.0f / 60.0f); }

    // Members are destroyed in reverse order, so Engine goes before the Stage and Backend it was
    // run with.
    FScopedInputSettings Scoped;
    FNullInputBackend Backend;
    FInputFrameStage Stage;
    FTestEngineOnMap Engine;
    APlayerController* Controller = nullptr;
    AInputTestPawn* Pawn = nullptr;
    const FInputDeviceId PadId = FInputDeviceId::CreateFromInternalId(1);
};
} // namespace

IMPLEMENT_CLASS(AInputTestPawn);
IMPLEMENT_CLASS(AInputTestGameMode);
IMPLEMENT_CLASS(AInputTestListener);

TEST_F(GameViewportClientTest, InputModesDecideGameInputAndMouseCapture)
{
    // bButtonHeld is the input of a step; the other flags and MouseDeltaY are what is expected
    // after its frame.
    struct FStep
    {
        const char* Name;
        bool bButtonHeld;
        bool bGetsKeys;
        bool bRelative;
        bool bCursorVisible;
        float MouseDeltaY;
    };
    struct FModeCase
    {
        const char* Name;
        std::function<void(APlayerController&)> Apply;
        std::vector<FStep> Steps;
    };
    // A mouse move of (0, +10) pixels is 0.7 down, so MouseY reads -0.7 while captured.
    const FModeCase Cases[] = {
        {"game only",
         [](APlayerController& PC) { PC.SetInputMode(FInputModeGameOnly()); },
         {{"idle", false, true, true, false, -0.7f}}},
        {"UI only",
         [](APlayerController& PC) { PC.SetInputMode(FInputModeUIOnly()); },
         {{"idle", false, false, false, true, 0.0f},
          {"button held", true, false, false, true, 0.0f},
          {"released", false, false, false, true, 0.0f}}},
        {"game and UI, cursor hidden during capture",
         [](APlayerController& PC) { PC.SetInputMode(FInputModeGameAndUI().SetHideCursorDuringCapture(true)); },
         {{"idle", false, true, false, true, 0.0f}, {"button held", true, true, true, false, -0.7f}}},
        {"game and UI, cursor shown during capture",
         [](APlayerController& PC) { PC.SetInputMode(FInputModeGameAndUI().SetHideCursorDuringCapture(false)); },
         {{"button held", true, true, false, true, -0.7f}, {"released", false, true, false, true, 0.0f}}},
    };
    // The controller asks for a cursor in all the cases, yet game-only mode still expects it
    // hidden.
    Controller->bShowMouseCursor = true;
    // Lives across the cases on purpose: a button event is queued only when the state changes. The
    // third case ends with the button held and the fourth begins with it held, so no new press is
    // sent and capture must carry over the change of mode.
    bool bHeld = false;
    for (const FModeCase& Case : Cases)
    {
        Case.Apply(*Controller);
        for (const FStep& Step : Case.Steps)
        {
            GInputLog.clear();
            if (Step.bButtonHeld != bHeld)
            {
                bHeld = Step.bButtonHeld;
                Backend.QueueMouseButton(EKeys::RightMouseButton, bHeld, FVector2D(40, 30));
            }
            Backend.QueueMouseMove(FVector2D(40, 40), FVector2D(0, 10));
            Backend.QueueKey(EKeys::F, true);
            Backend.QueueKey(EKeys::F, false);
            Frame();
            const std::string Label = std::string(Case.Name) + ", " + Step.Name;
            // F is pressed and released within one frame, so a mode that lets keys through leaves
            // entries in the log and UI-only mode leaves none.
            EXPECT_EQ(!GInputLog.empty(), Step.bGetsKeys) << Label;
            EXPECT_EQ(Backend.bRelativeMouseMode, Step.bRelative) << Label;
            EXPECT_EQ(Backend.bCursorVisible, Step.bCursorVisible) << Label;
            // Starting from 1 shows that the call really writes both values, even where the
            // expected result is 0.
            float DeltaX = 1.0f;
            float DeltaY = 1.0f;
            Controller->GetInputMouseDelta(DeltaX, DeltaY);
            EXPECT_FLOAT_EQ(DeltaX, 0.0f) << Label;
            EXPECT_FLOAT_EQ(DeltaY, Step.MouseDeltaY) << Label;
        }
    }
    float X = 0.0f;
    float Y = 0.0f;
    ASSERT_TRUE(Controller->GetMousePosition(X, Y));
    // The position follows the last move to (40, 40), not the button events at (40, 30), and is
    // still reported after modes in which the mouse was captured.
    EXPECT_EQ(X, 40.0f);
    EXPECT_EQ(Y, 40.0f);
}

TEST_F(GameViewportClientTest, PushedComponentsComeFirstAndADisabledPawnGetsNothing)
{
    AInputTestListener* Listener = GEngine->GetGameWorld()->SpawnActor<AInputTestListener>();
    ASSERT_NE(Listener, nullptr);
    // Creates the listener's input component, as the next check confirms, and puts it above the
    // pawn's on the controller's stack.
    Listener->EnableInput(Controller);
    ASSERT_NE(Listener->InputComponent, nullptr);
    Listener->InputComponent->BindAction(
        "Fire", IE_Pressed, FInputActionHandlerSignature::CreateLambda([] { GInputLog.push_back("Listener.Fire"); }));
    Backend.QueueKey(EKeys::F, true);
    Frame();
    // The listener's binding consumes the press, so the pawn's handler for the same action is not
    // called.
    EXPECT_EQ(GInputLog, (std::vector<std::string>{"Listener.Fire"}));

    Listener->DisableInput(Controller);
    Pawn->DisableInput(Controller);
    // The key is still down from the first frame, so it must be released before it can count as
    // newly pressed. Both happen in one frame, with no component enabled to hear them.
    Backend.QueueKey(EKeys::F, false);
    Backend.QueueKey(EKeys::F, true);
    Frame();
    EXPECT_EQ(GInputLog.size(), 1u);
    // Disabling the pawn's input silences its bindings only; the controller goes on tracking the
    // keys.
    EXPECT_TRUE(Controller->WasInputKeyJustPressed(EKeys::F));

    Pawn->EnableInput(Controller);
    // The pawn was disabled when F went down, yet once enabled it gets the release.
    Backend.QueueKey(EKeys::F, false);
    Frame();
    EXPECT_EQ(GInputLog.back(), "Pawn.FireReleased");
}

TEST_F(GameViewportClientTest, APadUnpluggedMidPressReleasesItsControlsAndZeroesItsAxes)
{
    Backend.QueueGamepadConnect(PadId, "Test Pad VID_054C&PID_0CE6");
    Backend.QueueGamepadButton(PadId, EKeys::Gamepad_FaceButton_Bottom, true);
    Backend.QueueGamepadAnalog(PadId, EKeys::Gamepad_LeftX, 0.625f);
    Frame();
    EXPECT_EQ(GInputLog, (std::vector<std::string>{"Pawn.Fire"}));
    // The stick's raw 0.625 arrives as 0.5, as with a dead zone of 0.25: (0.625 - 0.25) / (1 -
    // 0.25) = 0.5.
    EXPECT_FLOAT_EQ(Pawn->Turn, 0.5f);
    // The same button press also sets the virtual accept key, so unplugging has to release both
    // keys.
    EXPECT_TRUE(Controller->WasInputKeyJustPressed(EKeys::Virtual_Gamepad_Accept));
    EXPECT_FLOAT_EQ(Controller->GetInputAnalogKeyState(EKeys::Gamepad_LeftX), 0.5f);
    EXPECT_EQ(GetInputBackend().GetInputDeviceHardwareIdentifier(PadId).ToString(),
              "NullGamepad Test Pad VID_054C&PID_0CE6");

    // No button release or centred stick is queued: the disconnect alone has to produce both.
    Backend.QueueGamepadDisconnect(PadId);
    Frame();
    EXPECT_EQ(GInputLog, (std::vector<std::string>{"Pawn.Fire", "Pawn.FireReleased"}));
    EXPECT_FLOAT_EQ(Pawn->Turn, 0.0f);
    EXPECT_FALSE(Controller->IsInputKeyDown(EKeys::Gamepad_FaceButton_Bottom));
    EXPECT_FALSE(Controller->IsInputKeyDown(EKeys::Virtual_Gamepad_Accept));
    EXPECT_EQ(GetInputBackend().GetInputDeviceHardwareIdentifier(PadId).ToString(), "");
}

TEST_F(GameViewportClientTest, LosingTheWindowFocusReleasesHeldKeys)
{
    Backend.QueueKey(EKeys::F, true);
    Frame();
    // Losing activation must release F by itself, as no key event is queued here.
    Backend.QueueActivation(false);
    Frame();
    EXPECT_EQ(GInputLog, (std::vector<std::string>{"Pawn.Fire", "Pawn.FireReleased"}));
    EXPECT_FALSE(Controller->IsInputKeyDown(EKeys::F));
    // The release the other window swallowed arrives late, or never: either way nothing fires.
    Backend.QueueActivation(true);
    Backend.QueueKey(EKeys::F, false);
    Frame();
    // The key already counts as up, so the late release adds no third entry.
    EXPECT_EQ(GInputLog.size(), 2u);
}
