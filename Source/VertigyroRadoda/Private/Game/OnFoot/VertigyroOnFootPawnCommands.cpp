// The pilot's controller overlay, possession and pause, and his console commands.
#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Controls/VertigyroMenuPause.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "UI/Gamepad/SVertigyroControllerOverlay.h"
#include "UI/VertigyroGameViewportFocus.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <limits>

namespace
{
// Connects the walking pilot to the player's viewport, keys and pause state, and gives the console
// a few shortcuts into the mission system. The overlay and the walking voice loop are held by the
// pawn, and EndPlay releases both. The static registrations bind console names to methods here.
// The mission and ambient commands look up the mission system actor, want a player controller on
// the pawn, and otherwise do nothing.
constexpr float OverlayMarginPx = 16.0f;
constexpr int32 OverlayZOrder = 60;
// Where a jump to an ambient vehicle puts the pilot: off to its side and above, looking at it.
const FVector AmbientViewOffsetCm(700.0, -700.0, 500.0);

using Self = AVertigyroOnFootPawn;
const TAutoExecFunction<Self> BoardHelicopter("VyrBoardHelicopter", &Self::VyrBoardHelicopter,
                                              "Boards the nearest helicopter, however far away.");
const TAutoExecFunction<Self> DumpAmbientVehicles("VyrDumpAmbientVehicles", &Self::VyrDumpAmbientVehicles,
                                                  "Has the mission system find or spawn the ambient vehicles.");
const TAutoExecFunction<Self, int32>
    GotoAmbient("VyrGotoAmbient", &Self::VyrGotoAmbient,
                "Moves the pilot beside an ambient vehicle (0 train, 1 boat, 2 aircraft, else a wreck).");
const TAutoExecFunction<Self, int32> StartMission("VyrStartMission", &Self::VyrStartMission,
                                                  "Starts a mission of those type flags.");
} // namespace

void AVertigyroOnFootPawn::CreateControllerOverlay()
{
    // A call while an overlay exists changes nothing, so the viewport holds no more than one from
    // this pawn.
    UGameViewportClient* const Viewport = GetGameViewport();
    if (ControllerOverlay || !Viewport)
    {
        return;
    }
    // No helicopter: on foot the overlay only shows its pause veil.
    ControllerOverlay = SNew(SOverlay) + SOverlay::Slot()
                                             .HAlign(HAlign_Left)
                                             .VAlign(VAlign_Bottom)
                                             .Padding(FMargin(OverlayMarginPx))[SNew(SVertigyroControllerOverlay)];
    Viewport->AddViewportWidgetContent(ControllerOverlay, OverlayZOrder);
}

void AVertigyroOnFootPawn::RemoveControllerOverlay()
{
    // The pointer is dropped even when the viewport is already gone, so a second call is harmless
    // and a later create builds a new overlay.
    if (UGameViewportClient* const Viewport = GetGameViewport(); Viewport && ControllerOverlay)
    {
        Viewport->RemoveViewportWidgetContent(ControllerOverlay);
    }
    ControllerOverlay.reset();
}

void AVertigyroOnFootPawn::PossessedBy(AController* NewController)
{
    Super::PossessedBy(NewController);
    // A controller that is not a player's fails the cast and has no keys to flush. For a player,
    // keys held before the switch would otherwise still count as pressed here.
    if (APlayerController* const Player = Cast<APlayerController>(NewController))
    {
        Player->FlushPressedKeys();
    }
    FocusGameViewport();
}

void AVertigyroOnFootPawn::UnPossessed()
{
    StopWalkVoiceLoop();
    // The controller has to be read before the base call, which detaches it from the pawn.
    if (APlayerController* const Player = GetController<APlayerController>())
    {
        Player->FlushPressedKeys();
    }
    Super::UnPossessed();
}

void AVertigyroOnFootPawn::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    StopWalkVoiceLoop();
    RemoveControllerOverlay();
    Super::EndPlay(EndPlayReason);
}

void AVertigyroOnFootPawn::StopWalkVoiceLoop()
{
    // A loop component that has already gone leaves only the reference to clear. Clearing it also
    // means EndPlay after UnPossessed does not stop the same loop twice.
    if (UAudioComponent* const Loop = WalkVoiceLoop.Get())
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->StopAttachedVoiceLoop(Loop);
        }
    }
    WalkVoiceLoop.Reset();
}

void AVertigyroOnFootPawn::TogglePause()
{
    APlayerController* const Player = GetController<APlayerController>();
    UWorld* const World = GetWorld();
    if (!Player || !World)
    {
        return;
    }
    // A controller without this interface yields null and counts as having no menu that holds the
    // pause. While a menu does hold it, the key can neither pause nor resume.
    const IVertigyroMenuPause* const Menus = dynamic_cast<const IVertigyroMenuPause*>(Player);
    if (Menus && Menus->IsPauseHeldByMenu())
    {
        return;
    }
    Player->SetPause(!World->IsPaused());
}

AVertigyroMissionSystemActor* AVertigyroOnFootPawn::FindMissionSystemActor() const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    TActorIterator<AVertigyroMissionSystemActor> First(World);
    return First ? *First : nullptr;
}

void AVertigyroOnFootPawn::VyrBoardHelicopter()
{
    // The largest float as the radius turns the limited search into one without a distance limit.
    EnterHelicopter(FindNearestHelicopterWithin(std::numeric_limits<float>::max()));
}

void AVertigyroOnFootPawn::VyrDumpAmbientVehicles()
{
    AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    if (Missions && GetController<APlayerController>())
    {
        // Called for its effect alone; the returned actor is not needed.
        Missions->GetAmbientVehiclesActor();
    }
}

void AVertigyroOnFootPawn::VyrGotoAmbient(int32 Kind)
{
    APlayerController* const Player = GetController<APlayerController>();
    AVertigyroMissionSystemActor* const Missions = Player ? FindMissionSystemActor() : nullptr;
    // Each lookup yields null if the one before it did, so the single test of Ambient below also
    // proves that Player is set.
    const AVertigyroAmbientVehiclesActor* const Ambient = Missions ? Missions->GetAmbientVehiclesActor() : nullptr;
    FVector Vehicle;
    if (!Ambient || !Ambient->GetVehicleLocation(Kind, Vehicle))
    {
        return;
    }
    // The offset runs along the world axes, not the vehicle's own. Looking back along (-700, 700,
    // -500) gives a yaw of 135 degrees and a pitch of about -27. The move is not swept, so
    // obstacles on the way do not stop it.
    const FVector Standing = Vehicle + AmbientViewOffsetCm;
    SetActorLocation(Standing, false, nullptr, ETeleportType::TeleportPhysics);
    Player->SetControlRotation((Vehicle - Standing).Rotation());
}

void AVertigyroOnFootPawn::VyrStartMission(int32 MissionType)
{
    AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    if (Missions && GetController<APlayerController>())
    {
        Missions->StartMissionOfType(MissionType);
    }
}
