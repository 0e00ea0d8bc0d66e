// The pilot between the on-foot pawn and a helicopter.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Flight/Helipads/VertigyroOnFootPilot.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>

namespace
{
constexpr int32 DoorOpenSlot = 37;
constexpr int32 DoorCloseSlot = 38;
// Winch, water cannon, machine gun and engine loops: the craft falls silent when left.
constexpr int32 LoopSlotsStoppedOnExit[] = {21, 31, 5, 0};
// Feet on the ground: the on-foot pawn's half height above the ground point.
constexpr double ExitSpawnLiftCm = 94.0;
// Any blend time at or below this counts as no blend at all.
constexpr float MinBlendSeconds = 1e-8f;
constexpr float LeftPawnExtraLifeSeconds = 0.1f;

// From the old view straight into a locked blend, so the camera glides instead of cutting.
void BlendViewFrom(APlayerController& Player, AActor* Previous, AActor* Target, float BlendSeconds)
{
    // Possession may already have switched the view, so it is first put back to the old target
    // without a blend. The second call then has something to glide from, and its last argument
    // freezes that outgoing view for the length of the blend.
    Player.SetViewTargetWithBlend(Previous, 0.0f);
    Player.SetViewTargetWithBlend(Target, BlendSeconds, VTBlend_Cubic, 2.0f, true);
}
} // namespace

// Takes the controller over from whatever pawn it has. The old view target and pawn are read
// before Possess, because possession replaces both.
void AVertigyroHelicopterPawn::EnterHelicopter(APlayerController* PlayerController, bool bBlendView)
{
    if (!PlayerController)
    {
        return;
    }
    AActor* const PreviousView = PlayerController->GetViewTarget();
    APawn* const Walking = PlayerController->GetPawn();
    // Only a pawn that is an on-foot pilot is retired below. Coming from any other pawn, such as
    // another helicopter, leaves that pawn as it is and plays no door sound.
    APawn* const LeftPawn = dynamic_cast<IVertigyroOnFootPilot*>(Walking) ? Walking : nullptr;
    PlayerController->Possess(this);
    if (LeftPawn && bBlendView && IsLocallyControlled())
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->PlaySlotAtLocation(DoorOpenSlot, GetActorLocation(), 0);
        }
    }
    // Without blending the view cuts to the craft at once. When a blend was asked for but there is
    // no other view to start from, or the blend time is zero, the view stays as possession left
    // it.
    if (!bBlendView)
    {
        PlayerController->SetViewTargetWithBlend(this, 0.0f);
    }
    else if (PreviousView && PreviousView != this && CameraPossessionBlendSeconds > MinBlendSeconds)
    {
        BlendViewFrom(*PlayerController, PreviousView, this, CameraPossessionBlendSeconds);
    }
    if (LeftPawn)
    {
        // The pilot disappears at once but lives on through the blend, since the camera is still
        // gliding away from its view.
        LeftPawn->SetActorHiddenInGame(true);
        LeftPawn->SetActorEnableCollision(false);
        LeftPawn->SetActorTickEnabled(false);
        // A blend of 0.5 seconds gives a life of 0.6. The extra tenth also matters for a blend of
        // 0, because a life span of 0 would mean no expiry.
        LeftPawn->SetLifeSpan(CameraPossessionBlendSeconds + LeftPawnExtraLifeSeconds);
    }
    PlayerController->bShowMouseCursor = true;
    PlayerController->SetInputMode(FInputModeGameAndUI());
    BuildHudWidgets();
    RestoreGameViewportFocus();
}

// Puts a new on-foot pawn beside the craft and hands it the controller. The conditions are checked
// together before the first side effect, so a refused exit leaves sounds, HUD and possession
// alone.
void AVertigyroHelicopterPawn::ExitHelicopter()
{
    UWorld* const World = GetWorld();
    APlayerController* const Player = GetController<APlayerController>();
    const UClass* const PilotClass = ExitPawnClass.Get();
    // The pawn class is tested through its default object, so a class that is not an on-foot pilot
    // is refused before anything is spawned.
    if (!CanExitHelicopter() || !World || !Player || !PilotClass ||
        !dynamic_cast<const IVertigyroOnFootPilot*>(PilotClass->GetDefaultObject()))
    {
        return;
    }
    if (IsLocallyControlled())
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->PlaySlotAtLocation(DoorCloseSlot, GetActorLocation(), 0);
            for (const int32 Slot : LoopSlotsStoppedOnExit)
            {
                Audio->StopSlot(Slot);
            }
        }
    }
    // Read before Possess, which may change the view target that the blend has to start from.
    AActor* const PreviousView = Player->GetViewTarget();
    RemoveHudWidgets();

    double Forward = ExitOffset.X;
    double Side = ExitOffset.Y;
    // The fixed offset serves only when the airframe has no usable box. Otherwise the pilot stands
    // level with the middle of the body, clear of its right side: an edge at 120 and a clearance
    // of 60 give 180 cm.
    if (FBox Box; GetAirframeBounds(Box))
    {
        Forward = Box.GetCenter().X;
        Side = Box.Max.Y + ExitClearanceCm;
    }
    const FRotator Rotation = GetActorRotation();
    const FVector Point = GetActorLocation() + GetActorForwardVector() * Forward + GetActorRightVector() * Side;
    // Starts from the underside of the capsule, which stands in for the ground when the trace
    // finds nothing.
    double Bottom =
        GetActorLocation().Z - (CollisionComponent ? CollisionComponent->GetScaledCapsuleHalfHeight() : 0.0);

    FCollisionQueryParams Query(FName("VertigyroHelicopterExit"));
    Query.AddIgnoredActor(this);
    FHitResult Hit;
    if (World->LineTraceSingleByChannel(Hit, FVector(Point.X, Point.Y, Bottom + PassengerDropProbeLiftCm),
                                        FVector(Point.X, Point.Y, Bottom - PassengerDropProbeDepthCm), ECC_Camera,
                                        Query) &&
        Hit.bBlockingHit)
    {
        // The trace may lower the point but never raise it. With the underside at 500, a hit at
        // 480 gives 480, while a hit at 520, perhaps on some object beside the craft, leaves 500.
        Bottom = std::min(Bottom, Hit.ImpactPoint.Z);
    }

    FActorSpawnParameters Spawn;
    Spawn.Owner = this;
    // The engine may shift the pawn out of an overlap, and spawns it even when it finds no free
    // spot.
    Spawn.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    APawn* const Pilot =
        World->SpawnActor<APawn>(PilotClass, FVector(Point.X, Point.Y, Bottom + ExitSpawnLiftCm), Rotation, Spawn);
    if (!Pilot)
    {
        return;
    }
    Player->Possess(Pilot);
    if (PreviousView && PreviousView != Pilot && CameraPossessionBlendSeconds > MinBlendSeconds)
    {
        BlendViewFrom(*Player, PreviousView, Pilot, CameraPossessionBlendSeconds);
    }
}
