/*
 * Runs the game's player controller on a bare test map, with a pawn that records which bindings
 * reached it. The constructor only fills the input mappings; Start then brings up the back end,
 * Slate, the engine and the window, and looks up the controller and pawn. From there a test queues
 * events on the back end and calls Frame, which pumps the engine before Slate. The destructor
 * takes the pieces down again, the engine first.
 */
#include "Fixtures/Cities/PlayerControllerInputCity.h"

#include "Game/VertigyroPlayerController.h"
#include "Input/InputComponent.h"
#include "Slate/Application/SlateApplication.h"
#include "World/Engine.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

IMPLEMENT_CLASS(AVertigyroInputRecordingPawn);

namespace
{
class AVertigyroControllerInputGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroControllerInputGameMode, AGameModeBase)

    AVertigyroControllerInputGameMode()
    {
        PlayerControllerClass = AVertigyroPlayerController::StaticClass();
        DefaultPawnClass = AVertigyroInputRecordingPawn::StaticClass();
    }
};
} // namespace
IMPLEMENT_CLASS(AVertigyroControllerInputGameMode);

void AVertigyroInputRecordingPawn::SetupPlayerInputComponent(UInputComponent* Input)
{
    // The weak lambdas are tied to this pawn, so a binding that outlives it no longer runs and
    // does not touch its fields.
    Input->BindAxis("VertigyroPitch",
                    FInputAxisHandlerSignature::CreateWeakLambda(this, [this](float V) { Pitch = V; }));
    Input->BindAction("VertigyroTestHold", IE_Pressed,
                      FInputActionHandlerSignature::CreateWeakLambda(this, [this] { bHoldHeld = true; }));
    Input->BindAction("VertigyroTestHold", IE_Released,
                      FInputActionHandlerSignature::CreateWeakLambda(this, [this] { bHoldHeld = false; }));
    Input->BindKey(EKeys::Gamepad_LeftThumbstick, IE_Pressed,
                   FInputActionHandlerSignature::CreateWeakLambda(this, [this] { ++ThumbstickPresses; }));
    // Key bindings are skipped while the game is paused unless they ask otherwise, so without this
    // flag an Escape press during a pause would go uncounted.
    Input
        ->BindKey(EKeys::Escape, IE_Pressed,
                  FInputActionHandlerSignature::CreateWeakLambda(this, [this] { ++EscapePresses; }))
        .bExecuteWhenPaused = true;
    Input->BindAction("VertigyroCycleCamera", IE_Pressed,
                      FInputActionHandlerSignature::CreateWeakLambda(this, [this] { ++CycleCameraPresses; }));
}

FPlayerControllerInputCity::FPlayerControllerInputCity()
{
    UInputSettings& Settings = Mappings.Settings;
    const struct
    {
        const char* Name;
        FKey Key;
    } Actions[] = {
        {"VertigyroSettingsMenu", EKeys::Escape},
        {"VertigyroReplayPanel", EKeys::Tab},
        {"VertigyroReplayHideHud", EKeys::U},
        {"VertigyroCycleCamera", EKeys::V},
        {"VertigyroCameraDrag", EKeys::RightMouseButton},
        {"VertigyroReplayPlayPause", EKeys::P},
        {"VertigyroReplayStepBack", EKeys::Comma},
        {"VertigyroReplayStepForward", EKeys::Period},
        {"VertigyroReplayGoToStart", EKeys::Home},
        {"VertigyroReplayBookmark", EKeys::M},
        {"VertigyroTestHold", EKeys::H},
    };
    // The false passed with each mapping puts off the keymap rebuild, which then happens once,
    // after the last axis is in.
    for (const auto& Action : Actions)
    {
        Settings.AddActionMapping({Action.Name, Action.Key}, false);
    }
    const struct
    {
        const char* Name;
        FKey Key;
    } Axes[] = {
        {"VertigyroPitch", EKeys::W},
        {"VertigyroRoll", EKeys::D},
        {"VertigyroCollective", EKeys::SpaceBar},
        {"VertigyroMouseLookYaw", EKeys::MouseX},
        {"VertigyroMouseLookPitch", EKeys::MouseY},
        {"VertigyroCameraZoom", EKeys::MouseWheelAxis},
    };
    for (const auto& Axis : Axes)
    {
        Settings.AddAxisMapping({Axis.Name, Axis.Key, 1.0f}, false);
    }
    Settings.ForceRebuildKeymaps();
}

// The engine stops while Slate and the back end still exist, and the global back end pointer is
// cleared last because Backend dies with this object.
FPlayerControllerInputCity::~FPlayerControllerInputCity()
{
    if (bStarted)
    {
        Engine.Stop();
    }
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Shutdown();
    }
    SetInputBackend(nullptr);
}

bool FPlayerControllerInputCity::Start(std::string& OutError)
{
    SetInputBackend(&Backend);
    FSlateApplication::Create();
    // Set before the engine is asked to start, so the destructor also stops an engine whose start
    // failed halfway.
    bStarted = true;
    if (!Engine.Start(MapPath, AVertigyroControllerInputGameMode::StaticClass(), &Stage, OutError))
    {
        return false;
    }
    GEngine->GameViewport->CreateViewportWindow(FVector2D(1280.0, 720.0));
    return FindPlayer(OutError);
}

bool FPlayerControllerInputCity::Reopen(std::string& OutError)
{
    // The load replaces the world, so the controller and pawn must be looked up anew; pointers a
    // test copied earlier are stale after this.
    return GEngine->LoadMap(MapPath, OutError) && FindPlayer(OutError);
}

// Needs a loaded game world. A missing controller, a controller without a pawn and a pawn of
// another class all end in the same message, because Cast gives null for the wrong class.
bool FPlayerControllerInputCity::FindPlayer(std::string& OutError)
{
    Controller = GEngine->GetGameWorld()->GetFirstPlayerController<AVertigyroPlayerController>();
    Pawn = Controller ? Cast<AVertigyroInputRecordingPawn>(Controller->GetPawn()) : nullptr;
    if (!Pawn)
    {
        OutError = "the map has no game controller with a recording pawn";
        return false;
    }
    return true;
}

FSlateApplication& FPlayerControllerInputCity::App() const
{
    return FSlateApplication::Get();
}

void FPlayerControllerInputCity::Pump(float DeltaSeconds) const
{
    GEngine->Tick(DeltaSeconds);
}

void FPlayerControllerInputCity::SlateFrame(float DeltaSeconds) const
{
    // The tick comes before the paint, so the paint shows what this frame's input changed.
    App().Tick(DeltaSeconds);
    App().TickAndDrawWidgets();
}
