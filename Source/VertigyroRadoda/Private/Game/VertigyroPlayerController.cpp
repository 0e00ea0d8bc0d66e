/*
 * Routes the player's keys and axes to the in-city menu, the replay review and the free review
 * camera, and connects the controller to Slate and the replay while it is in play. BeginPlay makes
 * the connections and EndPlay undoes them. The bindings stay in place all the time, and each
 * handler checks at the moment of input whether the panel is open, a review runs or the free
 * camera flies. While that camera flies, the controlled pawn's input is switched off and the pawn
 * is remembered, so that its input can be given back later.
 */
#include "Game/VertigyroPlayerController.h"

// Sections: life cycle, input bindings, free review camera, keyboard focus.

#include "Core/Logging/LogMacros.h"
#include "Game/VertigyroKeyboardFocusProcessor.h"
#include "Input/InputComponent.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Replay/VertigyroReplayFreeCamera.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWidget.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/Pawn.h"
#include "World/Viewport/GameViewportClient.h"

#include <cmath>

IMPLEMENT_CLASS(AVertigyroPlayerController);

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroPlayerController, Log, All);

namespace
{
// One press of a frame-step key moves the review by one recorded frame.
constexpr float ReplayStepSeconds = 0.05f;
// Below this an axis value is noise, not a look or zoom.
constexpr float AxisDeadValue = 1e-8f;

const TAutoExecFunction<AVertigyroPlayerController>
    InputFocus("VyrInputFocus", &AVertigyroPlayerController::VyrInputFocus,
               "Logs whether the game viewport takes input and holds the keyboard focus, whether the focus lies "
               "inside it, whether a pop-up menu or the replay clip-name box keeps it, and the focused widget.");
} // namespace

AVertigyroPlayerController::AVertigyroPlayerController()
{
    bShowMouseCursor = true;
}

// Section: life cycle

void AVertigyroPlayerController::BeginPlay()
{
    Super::BeginPlay();
    // The art comes first because BuildSettingsScreen hands this pointer to each screen it makes.
    SettingsArt = NewHangarArt(this, "SettingsArt");
    SettingsArt->SetOriginalGameRoot(FindOriginalGameRoot());
    if (GEngine && GEngine->GameViewport)
    {
        // The engine's paused and loading captions would sit over the in-city menu.
        GEngine->GameViewport->SetSuppressTransitionMessage(true);
    }
    if (UVertigyroSettings* Settings = GetVertigyroSettingsForObject(this))
    {
        Settings->ApplyAudioSettings(this);
    }
    if (UVertigyroReplaySubsystem* Replay = UVertigyroReplaySubsystem::Get(this))
    {
        // The handle is kept so that EndPlay can remove exactly this binding.
        ReplayChangedHandle = Replay->OnChanged.AddUObject(this, &AVertigyroPlayerController::OnReplayChanged);
    }
    // Without Slate the processor stays null and the activation handle stays unset; EndPlay makes
    // the same test before it undoes these steps.
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication& Application = FSlateApplication::Get();
        InputProcessor = std::make_shared<FVertigyroKeyboardFocusProcessor>(this);
        Application.RegisterInputPreProcessor(InputProcessor);
        // Keys let go while another program has the window's focus never reach the game.
        ActivationChangedHandle =
            Application.OnApplicationActivationStateChanged().AddWeakLambda(this,
                                                                            [this](const bool bActive)
                                                                            {
                                                                                if (!bActive)
                                                                                {
                                                                                    // Only the loss of activation flushes. Without it a
                                                                                    // key held during the switch would still count as
                                                                                    // pressed when the player comes back.
                                                                                    FlushPressedKeys();
                                                                                }
                                                                            });
    }
}

void AVertigyroPlayerController::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (UVertigyroReplaySubsystem* Replay = UVertigyroReplaySubsystem::Get(this))
    {
        // The handler goes before the panel and menu are closed below, so a change announced
        // during the shutdown no longer reaches this controller.
        Replay->OnChanged.Remove(ReplayChangedHandle);
    }
    ReplayChangedHandle.Reset();
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication& Application = FSlateApplication::Get();
        // The processor was given this controller, so Slate must let go of it before the
        // controller ends.
        Application.UnregisterInputPreProcessor(InputProcessor);
        Application.OnApplicationActivationStateChanged().Remove(ActivationChangedHandle);
    }
    ActivationChangedHandle.Reset();
    InputProcessor.reset();
    CloseReplayPanel();
    RemoveReplayStatusLine();
    // If a screen is open this also gives back its pause request and restores the game input,
    // which is why it runs before the base class ends play.
    CloseSettingsMenu();
    Super::EndPlay(EndPlayReason);
}

// Section: input bindings

void AVertigyroPlayerController::SetupInputComponent()
{
    Super::SetupInputComponent();
    if (!InputComponent)
    {
        return;
    }
    using FController = AVertigyroPlayerController;
    // These run before the pawn's bindings, so only the menu keys swallow their key; the rest
    // share theirs with the pawn. All of them work while the game is paused.
    const struct
    {
        const char* ActionName;
        EInputEvent Event;
        bool bConsumes;
        // The lambdas in the table capture nothing, so they convert to plain function pointers and
        // the controller is passed in as an argument.
        void (*Run)(FController&);
    } Actions[] = {
        {"VertigyroSettingsMenu", IE_Pressed, true, [](FController& C) { C.VyrSettings(); }},
        {"VertigyroReplayPanel", IE_Pressed, true, [](FController& C) { C.VyrReplay(); }},
        {"VertigyroReplayHideHud", IE_Pressed, true, [](FController& C) { C.ToggleReplayHud(); }},
        {"VertigyroCycleCamera", IE_Pressed, false, [](FController& C) { C.CycleReplayCamera(); }},
        {"VertigyroCameraDrag", IE_Pressed, false, [](FController& C) { C.BeginFreeCameraDrag(); }},
        {"VertigyroCameraDrag", IE_Released, false, [](FController& C) { C.EndFreeCameraDrag(); }},
        {"VertigyroReplayPlayPause", IE_Pressed, false,
         [](FController& C) { C.RunWhileReviewing([](UVertigyroReplaySubsystem& R) { R.TogglePlayback(); }); }},
        {"VertigyroReplayStepBack", IE_Pressed, false, [](FController& C) { C.StepReplay(-ReplayStepSeconds); }},
        {"VertigyroReplayStepForward", IE_Pressed, false, [](FController& C) { C.StepReplay(ReplayStepSeconds); }},
        {"VertigyroReplayGoToStart", IE_Pressed, false,
         [](FController& C) { C.RunWhileReviewing([](UVertigyroReplaySubsystem& R) { R.GoToStart(); }); }},
        {"VertigyroReplayBookmark", IE_Pressed, false, [](FController& C) { C.AddReplayMark(); }},
    };
    for (const auto& Row : Actions)
    {
        // The pointer is copied because the table is local to this method, while the binding runs
        // long after it has returned.
        const auto Run = Row.Run;
        FInputActionBinding& Binding = InputComponent->BindAction(
            Row.ActionName, Row.Event,
            FInputActionHandlerSignature::CreateWeakLambda(this, [this, Run] { Run(*this); }));
        // A consumed key does not go on to the pawn. The camera and playback keys are left
        // unconsumed so the pawn still hears them outside a review.
        Binding.bConsumeInput = Row.bConsumes;
        Binding.bExecuteWhenPaused = true;
    }
    // The flight axes steer the free camera while it flies; the pawn has no input meanwhile.
    const struct
    {
        const char* AxisName;
        void (*Feed)(AVertigyroReplayFreeCamera&, float, bool bDragging);
    } Axes[] = {
        {"VertigyroPitch",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool) {
             // Pitch, roll and collective each fill one component of the move vector: a pitch of
             // 0.5 arrives as {0.5, 0, 0} and a collective of 0.5 as {0, 0, 0.5}.
             Camera.AddMoveInput({V, 0.0, 0.0});
         }},
        {"VertigyroRoll",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool) {
             Camera.AddMoveInput({0.0, V, 0.0});
         }},
        {"VertigyroCollective",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool) {
             Camera.AddMoveInput({0.0, 0.0, V});
         }},
        {"VertigyroMouseLookYaw",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool bDragging)
         {
             // Mouse movement turns the camera only during a drag; at other times the mouse is
             // free to point at the panel.
             if (bDragging && std::fabs(V) > AxisDeadValue)
             {
                 Camera.AddLookInput(V, 0.0);
             }
         }},
        {"VertigyroMouseLookPitch",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool bDragging)
         {
             if (bDragging && std::fabs(V) > AxisDeadValue)
             {
                 // The pitch sign is turned round: an axis value of 0.5 is fed to the camera as
                 // -0.5.
                 Camera.AddLookInput(0.0, -V);
             }
         }},
        {"VertigyroCameraZoom",
         [](AVertigyroReplayFreeCamera& Camera, float V, bool)
         {
             if (std::fabs(V) > AxisDeadValue)
             {
                 Camera.Zoom(V);
             }
         }},
    };
    for (const auto& Row : Axes)
    {
        const auto Feed = Row.Feed;
        FInputAxisBinding& Binding = InputComponent->BindAxis(
            Row.AxisName, FInputAxisHandlerSignature::CreateWeakLambda(
                              this,
                              [this, Feed](float Value)
                              {
                                  // The camera is looked up for each axis event and not captured,
                                  // because it can come and go while the bindings stay. With no
                                  // active camera the value is dropped.
                                  if (AVertigyroReplayFreeCamera* Camera = GetActiveFreeCamera())
                                  {
                                      Feed(*Camera, Value, bFreeCameraDragActive);
                                  }
                              }));
        // The pawn shares these axes and needs them whenever the free camera is not flying.
        Binding.bConsumeInput = false;
        Binding.bExecuteWhenPaused = true;
    }
}

void AVertigyroPlayerController::ToggleReplayHud()
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    // The open panel is the condition here, not the reviewing state, so the key also works while
    // the panel is open in another state.
    if (Replay && ReplayPanelWidget)
    {
        Replay->SetHudHidden(!Replay->IsHudHidden());
    }
}

void AVertigyroPlayerController::CycleReplayCamera()
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    if (Replay && ReplayPanelWidget)
    {
        Replay->CycleCameraView();
        // The new view may enter or leave the free camera, so the pawn's input has to be settled
        // again straight away.
        UpdateFreeCameraInput();
    }
}

void AVertigyroPlayerController::AddReplayMark()
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    if (Replay && ReplayPanelWidget)
    {
        Replay->AddMark("Mark");
    }
}

void AVertigyroPlayerController::RunWhileReviewing(void (*Run)(UVertigyroReplaySubsystem&))
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    // Unlike the panel keys, playback keys depend on the replay's state and work in a review
    // whether or not the panel is open.
    if (Replay && Replay->GetState() == EVertigyroReplayState::Reviewing)
    {
        Run(*Replay);
    }
}

void AVertigyroPlayerController::StepReplay(float Seconds)
{
    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    if (Replay && Replay->GetState() == EVertigyroReplayState::Reviewing)
    {
        // Playback stops first, otherwise it would run on from the new position and the single
        // step would be lost.
        Replay->Pause();
        // With the playhead at 12.00 a step back seeks to 11.95 and a step forward to 12.05.
        Replay->SeekTo(Replay->GetPlayhead() + Seconds);
    }
}

void AVertigyroPlayerController::BeginFreeCameraDrag()
{
    // The flag is assigned on each press, so a press without a free camera clears it and the
    // matching release leaves the cursor alone.
    bFreeCameraDragActive = IsFreeCameraActive();
    if (bFreeCameraDragActive)
    {
        bShowMouseCursor = false;
    }
}

void AVertigyroPlayerController::EndFreeCameraDrag()
{
    // A release that ends no camera drag must not change the cursor, since the same key is shared
    // with the pawn.
    if (bFreeCameraDragActive)
    {
        // Only the panel and the menus are clicked; otherwise the cursor stays out of the review.
        bShowMouseCursor = ReplayPanelWidget != nullptr || CurrentScreen != EVertigyroSettingsScreen::None;
    }
    bFreeCameraDragActive = false;
}

// Section: free review camera

bool AVertigyroPlayerController::IsFreeCameraActive() const
{
    const UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    return Replay && Replay->IsFreeCameraActive();
}

AVertigyroReplayFreeCamera* AVertigyroPlayerController::GetActiveFreeCamera() const
{
    const UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(this);
    // The result can be null, so callers test it before use.
    return Replay && Replay->IsFreeCameraActive() ? Replay->GetFreeCamera() : nullptr;
}

void AVertigyroPlayerController::UpdateFreeCameraInput()
{
    // Safe to repeat after any change of camera or pawn: the remembered pawn shows what was done
    // last time, and the steps below first undo that when it no longer fits, then suspend the
    // current pawn if the camera flies.
    const bool bActive = IsFreeCameraActive();
    // The reference is weak, so a pawn destroyed in the meantime reads as null and needs no input
    // back.
    if (APawn* const Suspended = FreeCameraSuspendedPawn.Get())
    {
        // This pawn is already suspended for the flying camera, so nothing has to change.
        if (bActive && Suspended == GetPawn())
        {
            return;
        }
        // A pawn this controller no longer holds only gets its own flag back: enabling it for this
        // controller would push its bindings onto this controller's input beside the new pawn's.
        Suspended->EnableInput(Suspended->GetController() == this ? this : nullptr);
    }
    // If pawn A was suspended and the controller now holds B with the camera still flying, A is
    // released above, forgotten here, and B is suspended below.
    FreeCameraSuspendedPawn.Reset();
    if (APawn* const Controlled = GetPawn(); bActive && Controlled)
    {
        Controlled->DisableInput(this);
        // Only a pawn suspended here is remembered, so input is handed back just to a pawn this
        // method switched off.
        FreeCameraSuspendedPawn = Controlled;
    }
}

// Section: keyboard focus

std::string AVertigyroPlayerController::DescribeKeyboardFocus()
{
    if (!FSlateApplication::IsInitialized() || !GEngine || !GEngine->GameViewport)
    {
        return "<slate not initialised>";
    }
    const std::shared_ptr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
    return Focused ? Focused->GetTypeAsString() : "<none>";
}

void AVertigyroPlayerController::VyrInputFocus()
{
    // The flags are gathered together before logging, so the line describes one moment.
    const FVertigyroKeyboardFocusState State = FVertigyroKeyboardFocusState::Of(*this);
    UE_LOG(LogVertigyroPlayerController, Display,
           "VyrInputFocus viewportTakesInput=%d viewportFocused=%d focusWithinViewport=%d menusVisible=%d "
           "typingText=%d focused=%s",
           State.bViewportTakesInput, State.bViewportFocused, State.bFocusWithinViewport, State.bMenusVisible,
           State.bTypingText, DescribeKeyboardFocus().c_str());
}
