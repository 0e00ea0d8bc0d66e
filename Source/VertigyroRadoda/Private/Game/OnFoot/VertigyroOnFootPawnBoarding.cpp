// The pilot's way into a helicopter, the person he carries, and the helicopter kept parked at hand.
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
// A spawned parked helicopter stands this far above the ground it is snapped to.
constexpr float ParkedHelicopterSnapHeightCm = 86.0f;
// Keeps a snapped point just clear of the surface.
constexpr double SnapClearanceCm = 2.0;
// Measured from the pilot's centre, level with it.
constexpr double DropAheadCm = 60.0;
// Carry mode that seats a person as a passenger.
constexpr int32 SeatedCarryMode = 0;
// Lying across the arms.
const FRotator CarriedPersonRotation(0.0, 90.0, 88.0);
} // namespace

// Measures the gap from the capsule's side to each airframe and keeps the smallest. With a radius
// of 9.5, an airframe 12.5 cm from the centre leaves a gap of 3, inside the automatic reach of 4.
// An overlap counts as 0, and on equal gaps the first one found stays.
AVertigyroHelicopterPawn* AVertigyroOnFootPawn::FindHelicopterInReach(float ReachCm) const
{
    UWorld* const World = GetWorld();
    const UCapsuleComponent* const Capsule = GetCapsuleComponent();
    if (!World || !Capsule)
    {
        return nullptr;
    }
    const FVector Scale = Capsule->GetComponentScale();
    // The smaller horizontal scale is used, so uneven scaling does not stretch the reach.
    const double Radius = Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y);
    const double Reach = std::max(0.0f, ReachCm);
    const FVector Location = GetActorLocation();
    AVertigyroHelicopterPawn* Best = nullptr;
    double BestGap = std::numeric_limits<double>::max();
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        const double Gap = std::max(0.0, (*It)->GetDistanceToAirframeCm(Location, false) - Radius);
        if (Gap <= Reach && Gap < BestGap)
        {
            Best = *It;
            BestGap = Gap;
        }
    }
    return Best;
}

// Compares actor origins, not airframes, so a large helicopter can be close by its hull and still
// be out of range here.
AVertigyroHelicopterPawn* AVertigyroOnFootPawn::FindNearestHelicopterWithin(float DistanceCm) const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const FVector Location = GetActorLocation();
    AVertigyroHelicopterPawn* Nearest = nullptr;
    // Starting at the squared limit lets one comparison do both jobs, range and nearest; a
    // helicopter exactly at the limit counts.
    double NearestSquared = static_cast<double>(DistanceCm) * DistanceCm;
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        const double Squared = FVector::DistSquared((*It)->GetActorLocation(), Location);
        // On equal distances the later one wins.
        if (Squared <= NearestSquared)
        {
            Nearest = *It;
            NearestSquared = Squared;
        }
    }
    return Nearest;
}

bool AVertigyroOnFootPawn::EnterHelicopterInReach(float ReachCm)
{
    // A search that finds nothing passes null on, which EnterHelicopter refuses.
    return EnterHelicopter(FindHelicopterInReach(ReachCm));
}

bool AVertigyroOnFootPawn::EnterHelicopter(AVertigyroHelicopterPawn* Helicopter)
{
    APlayerController* const Player = GetController<APlayerController>();
    // Seating the carried person comes last because it changes state: it must not happen when the
    // pilot himself cannot board.
    if (!Helicopter || !Player || IsActorBeingDestroyed() || !BoardCarriedPersonInto(Helicopter))
    {
        return false;
    }
    RemoveControllerOverlay();
    Helicopter->EnterHelicopter(Player, true);
    return true;
}

bool AVertigyroOnFootPawn::BoardCarriedPersonInto(AVertigyroHelicopterPawn* Helicopter)
{
    // A carried person who has since been destroyed reads as null here and counts as nobody
    // carried, so boarding goes on.
    AVertigyroGroundAgent* const Person = CarriedPerson.Get();
    if (!Person)
    {
        return true;
    }
    // On failure the person stays in the pilot's arms, and EnterHelicopter gives up too, so the
    // two are not parted.
    if (!Helicopter || Helicopter->GetAvailablePassengerSeats() <= 0 ||
        !Person->AttachToCarrier(Helicopter, SeatedCarryMode, false, false))
    {
        return false;
    }
    ClearCarriedPerson();
    return true;
}

// The cooldown after a drop is tested by CanTakePatient, not here.
bool AVertigyroOnFootPawn::TakeCarriedPerson(AVertigyroGroundAgent* Person)
{
    UCapsuleComponent* const Capsule = GetCapsuleComponent();
    if (!Person || CarriedPerson.IsValid() || !Capsule)
    {
        return false;
    }
    CarriedPerson = Person;
    CarriedPersonEventId = Person->MissionEventId;
    Person->AttachAsHeldBody(Capsule, CarriedMissionPersonOffsetCm, CarriedPersonRotation);
    return true;
}

void AVertigyroOnFootPawn::DropCarriedPerson()
{
    AVertigyroGroundAgent* const Person = CarriedPerson.Get();
    if (!Person)
    {
        return;
    }
    // Cleared before the release, so the pawn no longer counts as carrying while it runs; the
    // local pointer still holds the person.
    ClearCarriedPerson();
    // Only yaw is used, which keeps the drop level: facing 90 degrees, it is (0, 60, 0) from the
    // pilot.
    const FVector Ahead = FRotator(0.0, GetActorRotation().Yaw, 0.0).Vector() * DropAheadCm;
    Person->ReleaseHeldBody(GetActorLocation() + Ahead);
    // The person lies just ahead, so without this wait CanTakePatient would be true again at once.
    RepickupCooldownSeconds = MissionDropRepickupCooldownSeconds;
}

void AVertigyroOnFootPawn::ClearCarriedPerson()
{
    CarriedPerson.Reset();
    CarriedPersonEventId = -1;
}

// InOutPoint changes only on a hit, and then only in Z. With ground at 100 and a height of 86 it
// becomes 188.
bool AVertigyroOnFootPawn::SnapPointToGround(FVector& InOutPoint, float HeightCm) const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return false;
    }
    // The pawn itself is left out, as the trace starts at or near its own body.
    FCollisionQueryParams Query(FName("VertigyroOnFootGroundSnap"), false, this);
    FHitResult Hit;
    // Starting a little higher lets a point that is slightly below the surface still find it.
    const FVector Start(InOutPoint.X, InOutPoint.Y, InOutPoint.Z + GroundProbeLiftCm);
    const FVector End(InOutPoint.X, InOutPoint.Y, InOutPoint.Z - GroundProbeDistanceCm);
    if (!World->LineTraceSingleByChannel(Hit, Start, End, ECC_Camera, Query) || !Hit.bBlockingHit)
    {
        return false;
    }
    InOutPoint.Z = Hit.ImpactPoint.Z + HeightCm + SnapClearanceCm;
    return true;
}

void AVertigyroOnFootPawn::FindOrSpawnParkedHelicopter()
{
    ParkedHelicopter = FindNearestHelicopterWithin(ParkedHelicopterSearchRadiusCm);
    UWorld* const World = GetWorld();
    UClass* const Class = HelicopterClass.Get();
    // A helicopter already in range is used as it is. With an unusable class none is spawned and
    // ParkedHelicopter stays null.
    if (ParkedHelicopter || !World || !GetCapsuleComponent() || !Class ||
        !Class->IsChildOf(AVertigyroHelicopterPawn::StaticClass()))
    {
        return;
    }
    const FRotator Rotation(0.0, GetActorRotation().Yaw, 0.0);
    // The offset turns with the pilot's yaw. Facing 90 degrees, (160, 60) becomes (-60, 160) in
    // the world.
    FVector Point = GetActorLocation() + Rotation.Vector() * ParkedHelicopterOffset.X +
                    FRotator(0.0, Rotation.Yaw + 90.0, 0.0).Vector() * ParkedHelicopterOffset.Y;
    // If no ground is found, the point keeps the pilot's own height and the helicopter is spawned
    // there.
    SnapPointToGround(Point, ParkedHelicopterSnapHeightCm);
    FActorSpawnParameters Spawn;
    Spawn.Owner = this;
    // An obstacle may shift the helicopter but does not cancel the spawn.
    Spawn.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    ParkedHelicopter = World->SpawnActor<AVertigyroHelicopterPawn>(Class, Point, Rotation, Spawn);
}
